// The story scenes of quest 6 and the start of quest 7: a beam duel between two enemies at quest 6's start,
// a healing that fails at its end, and a short exchange before quest 7.

#include "engine/actions/Actions.h"
#include "engine/base/WeakRef.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Node.h"
#include "game/actors/base/Char.h"
#include "game/battle/layers/LayerShadow.h"
#include "game/common/Util.h"
#include "game/events/EventSceneTags.h"
#include "game/events/LayerBalloon.h"
#include "game/events/LayerEvent.h"

namespace zr {
namespace {

using Keys = std::vector<std::string>;
using engine::Vec2;

}  // namespace

// Drives three scenes through the member step, which a handled case leaves at -1 and a later
// callback sets to the next number. The two scenes of quest 6 also start layer sequences that run
// beside the balloons, so effects and dialogue can overlap. Actors needed later are fetched by tag
// inside the callbacks, since one may be gone by then. An enemy that dies in a scene is also taken
// off the shadow layer.
void LayerEvent::seq6s(float) {
    using namespace eventtag;
    switch (step) {
        case 0: {
            adventHero();
            if (Char* a = place(makeEnemy(170), Vec2(600, kGroundY), EDirection::Right, {kFirst})) a->Char::idle(false);
            if (Char* b = place(makeEnemy(160), Vec2(1336, kGroundY), EDirection::Left, {kSecond})) {
                b->Char::walk();
                engine::WeakRef<Char> weak(b);
                // Walks 336 units from x 1336 to 1000 in two seconds. The callback changes the
                // pose and leaves step alone; the three-second layer timer leads to step 1, one
                // second after the arrival.
                b->runAction(engine::Sequence::create(engine::MoveTo::create(2.0f, Vec2(1000, kGroundY)),
                                                      engine::CallFunc::create([weak] {
                                                          if (Char* e = weak.get()) e->Char::idle(false);
                                                      })));
            }
            balloon(Keys{"enemy1_1"}, Vec2(420, 550), {}, ratio(0.75f));  // closes itself, outside the chain
            afterOnLayer(3.0f, 1);
            break;
        }
        case 1: balloon(Keys{"enemy2_1"}, Vec2(920, 520), toStep(2), ratio(0.75f)); break;
        case 2: balloon(Keys{"enemy3_1", "enemy3_2"}, Vec2(470, 550), toStep(3), ratio(0.75f)); break;
        case 3:
            balloon(Keys{"enemy4_1"}, Vec2(920, 520), toStep(4), ratio(0.75f));
            if (Char* b = actor(kSecond)) {
                // Fifty units to the left of the enemy, on the side it faces, and 30 below half
                // its height. For an enemy at x 1000 with a height of 200 the barrier sits at x
                // 950, 70 above the enemy's position.
                const Vec2 at(b->getPositionX() - 50.0f, b->getPositionY() + 0.5f * b->getContentSize().height - 30.0f);
                if (engine::ParticleSystem* barrier = particle("ps_barrier.plist", at, -1.0f)) {
                    // Step 9 finds this barrier by the tag and removes it.
                    barrier->setTag(kBarrier);
                    barrier->setScale(-1.5f);
                }
            }
            se(21);
            break;
        case 4: balloon(Keys{"enemy5_1", "enemy5_2", "enemy5_3"}, Vec2(470, 540), toStep(5), ratio(0.75f)); break;
        case 5:
            beamVolley(kFirst, false, 3, 0.2);
            afterOnLayer(1.0f, 6);
            break;
        case 6: balloon(Keys{"enemy6_1", "enemy6_2", "enemy6_3"}, Vec2(520, 540), toStep(7), ratio(0.75f)); break;
        case 7: balloon(Keys{"enemy7_1", "enemy7_2", "enemy7_3"}, Vec2(770, 530), toStep(8), ratio(0.75f)); break;
        case 8: {
            // Declared outside the hero check so that the last callback can capture it; it stays
            // empty without a hero. The hero's barrier is held this way and not by tag because
            // kBarrier belongs to the enemy's barrier until step 9.
            engine::WeakRef<engine::Node> heroBarrier;
            if (Char* hero = actor(kTagHero)) {
                hero->Char::guard();
                const Vec2 at(hero->getPositionX(), hero->getPositionY() + 0.5f * hero->getContentSize().height - 30.0f);
                heroBarrier = engine::WeakRef<engine::Node>(particle("ps_barrier.plist", at, -1.0f));
            }
            se(21);
            beamVolley(kSecond, true, 10, 0.1);
            // Counted from the start of the step, the first enemy falls at 0.5 seconds. At 2.0 the
            // hero drops the guard, the hero's barrier goes and step 9 opens.
            runAction(engine::Sequence::create(
                engine::DelayTime::create(0.5f), engine::CallFunc::create(live([this] {
                    Char* a = actor(eventtag::kFirst);
                    // Leaves just this callback; the sequence goes on and still reaches step 9.
                    if (!a) return;
                    a->forceDeath();
                    if (LayerShadow* shadow = getShadow()) shadow->del(a);
                })),
                engine::DelayTime::create(1.5f), engine::CallFunc::create(live([this, heroBarrier] {
                    if (Char* hero = actor(kTagHero)) hero->Char::idle(false);
                    if (engine::Node* b = heroBarrier.get()) b->removeFromParent();
                    step = 9;
                }))));
            break;
        }
        case 9:
            if (engine::Node* barrier = getChildByTag(kBarrier)) {
                barrier->stopAllActions();
                barrier->removeFromParent();
            }
            balloon(Keys{"enemy8_1"}, Vec2(750, 500), toFinish(true, false), ratio(0.8f));
            break;
        default: return;
    }
    step = -1;
}

// From step 2 on, two time lines run at once: the balloons lead through steps 3 and 4, while a
// layer sequence brings the ally, the healing and its end. Neither waits for the other, so the
// callbacks look their actors up afresh and allow for a missing one.
void LayerEvent::seq6e(float) {
    using namespace eventtag;
    switch (step) {
        case 0: openEndScene([this] { lyingEnemy(180, kFirst, true); }); break;
        case 1: balloon(Keys{"enemy1_1", "enemy1_2", "enemy1_3"}, Vec2(700, 530), toStep(2), ratio(0.75f)); break;
        case 2: {
            balloon(Keys{"enemy1_4"}, Vec2(880, 550), toStep(3));
            Char* ally = place(makeEnemy(1001), Vec2(600, kGroundY), EDirection::Right, {kSecond, 0, true, false, 1.0f});
            if (ally) ally->Char::idle(false);
            widthFactorZero(ally);
            runAction(engine::Sequence::create(
                engine::DelayTime::create(0.1f),
                engine::CallFunc::create(live([this] { blackHoleEntry(actor(eventtag::kSecond)); })),
                engine::DelayTime::create(2.0f), engine::CallFunc::create(live([this] {
                    Char* lying = actor(eventtag::kFirst);
                    // Aims 100 units above the lying enemy. If it is gone by now, the point falls
                    // back to x 0, 100 above the ground line.
                    const Vec2 over = lying ? Vec2(lying->getPositionX(), lying->getPositionY() + 100.0f)
                                            : Vec2(0, kGroundY + 100.0f);
                    healing(actor(eventtag::kSecond), over);
                    // The healing gives up after five seconds: the picture shrinks away and stays.
                    runAction(engine::Sequence::create(
                        engine::DelayTime::create(5.0f), engine::CallFunc::create(live([this] {
                            if (Char* a = actor(eventtag::kSecond)) a->Char::idle(false);
                            // kBarrier here means the picture that healing put up; this scene sets
                            // no barrier of its own under that tag.
                            if (engine::Node* picture = getChildByTag(eventtag::kBarrier))
                                picture->runAction(engine::Spawn::create(engine::FadeOut::create(0.2f),
                                                                         engine::ScaleTo::create(0.2f, 0.0f)));
                        }))));
                }))));
            break;
        }
        case 3: balloon(Keys{"enemy1_5"}, Vec2(880, 550), toStep(4)); break;
        case 4:
            zrutil::Util::getIns()->runShake(this, 20, 5);
            // The sound plays in both branches, so the blast is heard even with no enemy to show
            // it on. The blast sits at the same 100 units above the enemy as the healing did.
            if (Char* lying = actor(kFirst)) {
                if (engine::ParticleSystem* blast = particle(
                        "ps_planet_explosion.plist", Vec2(lying->getPositionX(), lying->getPositionY() + 100.0f), 2.0f))
                    blast->setScale(0.8f);
                se(33);
                lying->forceDeath();
                // Taken off by hand, so that no shadow stays where the enemy lay.
                if (LayerShadow* shadow = getShadow()) shadow->del(lying);
            } else {
                se(33);
            }
            afterOnLayer(3.0f, 5);
            break;
        case 5: balloon(Keys{"hero1_1"}, Vec2(300, 450), toStep(6)); break;
        case 6: balloon(Keys{"enemy2_1", "enemy2_2"}, Vec2(620, 480), toStep(7)); break;
        case 7: balloon(Keys{"hero2_1", "hero2_2", "hero2_3"}, Vec2(350, 500), toStep(8), ratio(0.45f)); break;
        case 8:
            if (Char* ally = actor(kSecond)) ally->setDirection(EDirection::Left);
            // Gives the ally one second after turning round before its speech opens.
            balloonAfter(1.0f, Keys{"enemy3_1", "enemy3_2", "enemy3_3"}, Vec2(600, 500), toStep(9));
            break;
        case 9: balloon(Keys{"hero3_1"}, Vec2(300, 450), toStep(10)); break;
        case 10: balloon(Keys{"hero3_2"}, Vec2(310, 460), toStep(11)); break;
        case 11: balloon(Keys{"hero4_1", "hero4_2", "hero4_3"}, Vec2(300, 500), toStep(12)); break;
        case 12: balloon(Keys{"enemy4_1", "enemy4_2", "enemy4_3"}, Vec2(600, 500), toStep(13)); break;
        case 13:
            blackHoleExit(actor(kSecond));
            // step stays at -1 for these three seconds, which give the exit time to play before
            // the scene closes.
            runAction(engine::Sequence::create(engine::DelayTime::create(3.0f),
                                               engine::CallFunc::create(toFinish(false, false))));
            break;
        default: return;
    }
    step = -1;
}

// A straight chain: a three-second wait after the entrance, the enemy's speech, then the hero's,
// whose closing ends the scene.
void LayerEvent::seq7s(float) {
    switch (step) {
        case 0:
            adventHero();
            // Untagged: no later step needs this enemy again.
            if (Char* e = place(makeEnemy(160), Vec2(800, kGroundY), EDirection::Left, {})) e->Char::idle(false);
            afterOnLayer(3.0f, 1);
            break;
        case 1: balloon(Keys{"enemy1_1", "enemy1_2"}, Vec2(650, 550), toStep(2), ratio(0.75f)); break;
        case 2: balloon(Keys{"hero1_1", "hero1_2", "hero1_3"}, Vec2(350, 500), toFinish(true, false), ratio(0.4f)); break;
        default: return;
    }
    step = -1;
}

}  // namespace zr
