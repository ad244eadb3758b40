// The story scenes of the end of quest 7 and of quest 8: a long confession at quest 7's end, an ambush at
// quest 8's start, and at its end a hologram's dark beam that a barrier holds and a fallen ally replaces.

#include "engine/actions/Actions.h"
#include "engine/base/WeakRef.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Node.h"
#include "engine/skeleton/SkeletonNode.h"
#include "game/actors/base/Char.h"
#include "game/battle/layers/LayerShadow.h"
#include "game/common/Util.h"
#include "game/common/media/Sound.h"
#include "game/events/EventSceneTags.h"
#include "game/events/LayerBalloon.h"
#include "game/events/LayerEvent.h"

namespace zr {
namespace {

using Keys = std::vector<std::string>;
using engine::Vec2;

}  // namespace

// Plays three scenes as step chains: a case starts something and sets step to -1, and the balloon,
// timer or action it started stores the next number. seq7e runs on balloons alone once its stage
// is set. seq8s and seq8e add actors that come and go, and seq8e also particles and a looping
// sound that last over several steps. These nodes are found again by tag, and a tag can pass to
// another node within a scene, so the order of lookup, removal and placing matters.
void LayerEvent::seq7e(float) {
    switch (step) {
        case 0: openEndScene([this] { lyingEnemy(190, eventtag::kFirst, false); }); break;
        case 1: balloon(Keys{"enemy1_1"}, Vec2(750, 550), toStep(2), ratio(0.75f)); break;
        case 2: balloon(Keys{"hero1_1"}, Vec2(360, 460), toStep(3), ratio(0.4f)); break;
        case 3: balloon(Keys{"enemy2_1"}, Vec2(920, 530), toStep(4)); break;
        case 4:
            // This track plays under steps 4 to 17 and is stopped at the start of step 18, so
            // moving either speech also moves its music cue.
            music(11);
            balloon(Keys{"enemy2_2"}, Vec2(920, 550), toStep(5));
            break;
        case 5: balloon(Keys{"enemy3_1", "enemy3_2", "enemy3_3"}, Vec2(650, 530), toStep(6), ratio(0.75f)); break;
        case 6: balloon(Keys{"enemy4_1", "enemy4_2", "enemy4_3"}, Vec2(650, 530), toStep(7), ratio(0.75f)); break;
        case 7: balloon(Keys{"hero2_1"}, Vec2(310, 460), toStep(8)); break;
        case 8: balloon(Keys{"enemy5_1", "enemy5_2", "enemy5_3"}, Vec2(650, 530), toStep(9), ratio(0.75f)); break;
        case 9: balloon(Keys{"enemy6_1", "enemy6_2", "enemy6_3"}, Vec2(680, 530), toStep(10), ratio(0.75f)); break;
        case 10: balloon(Keys{"enemy7_1", "enemy7_2", "enemy7_3"}, Vec2(680, 530), toStep(11), ratio(0.75f)); break;
        case 11: balloon(Keys{"hero3_1", "hero3_2", "hero3_3"}, Vec2(450, 500), toStep(12), ratio(0.3f)); break;
        case 12: balloon(Keys{"enemy8_1"}, Vec2(920, 530), toStep(13)); break;
        case 13: balloon(Keys{"enemy9_1", "enemy9_2", "enemy9_3"}, Vec2(700, 530), toStep(14), ratio(0.75f)); break;
        case 14: balloon(Keys{"enemy10_1", "enemy10_2", "enemy10_3"}, Vec2(680, 530), toStep(15), ratio(0.75f)); break;
        case 15: balloon(Keys{"hero4_1", "hero4_2", "hero4_3"}, Vec2(450, 500), toStep(16), ratio(0.3f)); break;
        case 16: balloon(Keys{"enemy11_1", "enemy11_2"}, Vec2(700, 550), toStep(17), ratio(0.75f)); break;
        case 17: balloon(Keys{"hero5_1"}, Vec2(310, 460), toStep(18)); break;
        case 18:
            Sound::getIns()->stopBGM(false);
            balloon(Keys{"enemy12_1"}, Vec2(920, 530), toStep(19));
            break;
        case 19: balloon(Keys{"hero6_1"}, Vec2(310, 460), toStep(20)); break;
        case 20: balloon(Keys{"enemy13_1", "enemy13_2", "enemy13_3"}, Vec2(640, 530), toStep(21), ratio(0.75f)); break;
        case 21: balloon(Keys{"enemy14_1", "enemy14_2", "enemy14_3"}, Vec2(650, 530), toStep(22), ratio(0.75f)); break;
        case 22: balloon(Keys{"hero7_1"}, Vec2(310, 460), toStep(23)); break;
        case 23: balloon(Keys{"enemy15_1", "enemy15_2", "enemy15_3"}, Vec2(670, 530), toStep(24), ratio(0.75f)); break;
        case 24:
            // No step removes the beaten enemy or blows it up, so it is still on stage when this
            // last speech closes.
            balloon(Keys{"enemy16_1", "enemy16_2", "enemy16_3"}, Vec2(690, 530), toFinish(false, false), ratio(0.75f));
            break;
        default: return;
    }
    step = -1;
}

// Steps 0 to 6 alternate speeches around the first enemy's exit. Step 7 brings in a second enemy
// of the same kind, and its arrival leads to the hero's last line.
void LayerEvent::seq8s(float) {
    using namespace eventtag;
    switch (step) {
        case 0: {
            adventHero();
            Char* a = makeEnemy(1001);
            Char* b = makeEnemy(71);
            // The result of place replaces the pointer, so an enemy that could not be placed
            // leaves null here and is skipped.
            if ((a = place(a, Vec2(700, kGroundY), EDirection::Right, {kFirst}))) a->Char::idle(false);
            if ((b = place(b, Vec2(900, kGroundY), EDirection::Left, {kSecond}))) b->Char::idle(false);
            balloon(Keys{"enemy1_1"}, Vec2(700, 450), toStep(1));
            break;
        }
        case 1:
            blackHoleExit(actor(kFirst));
            afterOnLayer(0.5f, 2);
            break;
        case 2: balloon(Keys{"hero1_1"}, Vec2(310, 460), toStep(3)); break;
        case 3: balloon(Keys{"enemy2_1"}, Vec2(750, 460), toStep(4), ratio(0.75f)); break;
        case 4: balloon(Keys{"hero2_1"}, Vec2(310, 460), toStep(5)); break;
        case 5: balloon(Keys{"enemy3_1"}, Vec2(750, 460), toStep(6), ratio(0.75f)); break;
        case 6: balloon(Keys{"hero3_1"}, Vec2(310, 460), toStep(7)); break;
        case 7: {
            repeatedJumps(actor(kSecond), 3);  // looked up before the second one takes the same tag
            // From here on two nodes can carry kSecond, so a further lookup by that tag would be
            // ambiguous; step 8 makes none.
            if (Char* c = place(makeEnemy(71), Vec2(1236, kGroundY), EDirection::Left, {kSecond})) {
                c->Char::walk();
                engine::WeakRef<Char> weak(c);
                // Covers 186 units in one second, from x 1236 to 1050. The arrival leads to step
                // 8, not the closing of the balloon below.
                c->runAction(engine::Sequence::create(engine::MoveTo::create(1.0f, Vec2(1050, kGroundY)),
                                                      engine::CallFunc::create(live([this, weak] {
                                                          if (Char* e = weak.get()) e->Char::idle(false);
                                                          step = 8;
                                                      }))));
            } else {
                afterOnLayer(1.0f, 8);  // without the newcomer the scene still reaches its last speech
            }
            balloon(Keys{"enemy4_1"}, Vec2(780, 460), {}, ratio(0.75f));  // closes itself, outside the chain
            break;
        }
        case 8: balloon(Keys{"hero4_1"}, Vec2(310, 460), toFinish(true, false)); break;
        default: return;
    }
    step = -1;
}

// Falls into four stretches: the boss's farewell up to step 4, the hologram's talk from 5 to 13,
// the beam and the rescue from 14 to 20, and the talk with the second ally from 21 on. kSecond is
// the hologram from step 5 to step 31. kFirst is the ally that comes in step 17 and, after its
// removal in step 20, the actor placed in step 21.
void LayerEvent::seq8e(float) {
    using namespace eventtag;
    switch (step) {
        case 0: openEndScene([this] { downBoss(91); }); break;
        case 1: balloon(Keys{"enemy1_1"}, Vec2(820, 450), toStep(2)); break;
        case 2:
            deathBoss();
            balloon(Keys{"hero1_1", "hero1_2", "hero1_3"}, Vec2(300, 500), toStep(3));
            break;
        // Passes no direction, as the hologram is not placed until step 5.
        case 3: balloon(Keys{"enemy2_1"}, Vec2(600, 450), toStep(4), {0.0f, EDirection::None}); break;
        case 4: balloon(Keys{"hero2_1"}, Vec2(310, 460), toStep(5)); break;
        case 5: {
            Char* holo = place(makeEnemy(1010), Vec2(0, kGroundY), EDirection::Left, {kSecond, 0, false, false, 1.0f});
            if (!holo) {
                // Two seconds, like the normal path with its one-second fade and one-second delay.
                afterOnLayer(2.0f, 6);
                break;
            }
            holo->setPositionX(static_cast<float>(bossX(holo)));
            holo->Char::idle(false);
            hologram(holo);
            engine::Node* body = bodyOf(holo);
            body->setOpacity(0);
            engine::WeakRef<Char> weak(holo);
            // The shadow is added once the figure is fully visible, so none lies on the ground
            // during the fade. Step 31 does the reverse and drops the shadow before the figure
            // fades out.
            body->runAction(engine::Sequence::create(engine::FadeIn::create(1.0f),
                                                     engine::CallFunc::create(live([this, weak] {
                                                         if (Char* h = weak.get())
                                                             if (LayerShadow* shadow = getShadow()) shadow->add(h);
                                                         music(10);
                                                     })),
                                                     engine::DelayTime::create(1.0f),
                                                     engine::CallFunc::create(toStep(6))));
            break;
        }
        case 6: balloon(Keys{"hero3_1"}, Vec2(310, 460), toStep(7)); break;
        case 7: balloon(Keys{"enemy3_1", "enemy3_2", "enemy3_3"}, Vec2(650, 460), toStep(8), ratio(0.9f)); break;
        case 8: balloon(Keys{"hero4_1", "hero4_2"}, Vec2(310, 460), toStep(9)); break;
        case 9: balloon(Keys{"enemy4_1", "enemy4_2", "enemy4_3"}, Vec2(730, 460), toStep(10), ratio(0.9f)); break;
        case 10: balloon(Keys{"enemy5_1", "enemy5_2", "enemy5_3"}, Vec2(670, 460), toStep(11), ratio(0.9f)); break;
        case 11: balloon(Keys{"hero5_1", "hero5_2"}, Vec2(310, 460), toStep(12)); break;
        case 12: balloon(Keys{"enemy6_1", "enemy6_2", "enemy6_3"}, Vec2(850, 460), toStep(13), ratio(0.75f)); break;
        case 13:
            Sound::getIns()->stopBGM(false);
            balloon(Keys{"enemy7_1"}, Vec2(790, 420), toStep(14), ratio(0.8f));
            break;
        case 14: {
            // The beam starts half a width to the left of the hologram and at half its height: at
            // x 900 with a width of 200 it begins at x 800. It is tagged because steps 17, 19 and
            // 20 resize it.
            if (Char* holo = actor(kSecond)) {
                holo->Char::attack(0, nullptr, 0.0f);
                const engine::Size size = holo->getContentSize();
                if (engine::ParticleSystem* beam = particle(
                        "ps_darkness_shot.plist",
                        Vec2(holo->getPositionX() - 0.5f * size.width, holo->getPositionY() + 0.5f * size.height), -1.0f)) {
                    // The minus sign turns the effect round, towards the hero's side. The later
                    // ScaleTo calls keep negative values so that it does not flip back while it
                    // changes length.
                    beam->setScale(-1.0f);
                    beam->setTag(kBeam);
                }
            }
            // The loop runs on over the next steps until step 17 stops it. Step 19 starts it again
            // and step 20 stops it, so a change to one of these steps has to keep start and stop
            // paired.
            seLoop(40);
            balloon(Keys{"hero6_1"}, Vec2(310, 460), toStep(15));
            if (Char* hero = actor(kTagHero)) {
                hero->Char::guard();
                const Vec2 at(hero->getPositionX(), hero->getPositionY() + 0.5f * hero->getContentSize().height - 30.0f);
                if (engine::ParticleSystem* barrier = particle("ps_barrier.plist", at, -1.0f)) barrier->setTag(kBarrier);
            }
            se(21);
            zrutil::Util::getIns()->runShake(this, 200, 3);
            break;
        }
        case 15: {
            balloon(Keys{"enemy8_1", "enemy8_2", "enemy8_3"}, Vec2(710, 460), toStep(16), ratio(0.9f));
            // Hero and barrier slide back 50 units together in two seconds. Two nodes need two
            // action objects, so the barrier gets a clone and the hero the original.
            engine::ActionInterval* push = engine::EaseIn::create(engine::MoveBy::create(2.0f, Vec2(-50, 0)), 0.5f);
            if (engine::Node* barrier = getChildByTag(kBarrier)) barrier->runAction(push->clone());
            if (Char* hero = actor(kTagHero)) hero->runAction(push);
            break;
        }
        case 16: balloon(Keys{"hero7_1", "hero7_2"}, Vec2(350, 480), toStep(17), ratio(0.3f)); break;
        case 17: {
            Sound::getIns()->stop(ESoundSe(40));
            // Has to go before the healing starts below. healing puts its own picture under
            // kBarrier, as seq6e also relies on, and steps 19 and 20 mean that picture.
            if (engine::Node* barrier = getChildByTag(kBarrier)) barrier->removeFromParent();
            se(10);
            if (Char* ally = place(makeEnemy(1001), Vec2(400, kGroundY), EDirection::Right, {kFirst, 0, true, false, 1.0f})) {
                ally->Char::idle(false);
                // No width at first, so the ally is not seen in the 0.1 seconds before
                // blackHoleEntry starts.
                ally->setScale(0.0f, 1.0f);
            }
            // Two clocks run from here. In this sequence the entry starts at 0.1 seconds, and at
            // 1.1 the beam begins to shrink, the hero drops the guard and the healing starts. The
            // layer timer below opens step 18 at 1.5, while the beam is still shrinking until 2.1.
            runAction(engine::Sequence::create(
                engine::DelayTime::create(0.1f),
                engine::CallFunc::create(live([this] { blackHoleEntry(actor(eventtag::kFirst)); })),
                engine::DelayTime::create(1.0f), engine::CallFunc::create(live([this] {
                    if (engine::Node* beam = getChildByTag(eventtag::kBeam))
                        beam->runAction(engine::ScaleTo::create(1.0f, -0.5f, -1.0f));
                    if (Char* hero = actor(kTagHero)) hero->Char::idle(false);
                    Char* ally = actor(eventtag::kFirst);
                    // Without the ally the healing keeps the same spot, since x 400 is where the
                    // ally is placed.
                    const Vec2 over = ally ? Vec2(ally->getPositionX(), ally->getPositionY() + 100.0f)
                                           : Vec2(400, kGroundY + 100.0f);
                    healing(ally, over);
                }))));
            afterOnLayer(1.5f, 18);
            break;
        }
        case 18: balloon(Keys{"enemy9_1", "enemy9_2"}, Vec2(830, 450), toStep(19), ratio(0.75f)); break;
        case 19:
            seLoop(40);
            // The healing picture is pushed 150 units left while the beam grows from half to three
            // quarters of its full length. Both take two seconds, and the timer below leaves one
            // more before the blast.
            if (engine::Node* barrier = getChildByTag(kBarrier))
                barrier->runAction(engine::MoveBy::create(2.0f, Vec2(-150, 0)));
            if (engine::Node* beam = getChildByTag(kBeam)) beam->runAction(engine::ScaleTo::create(2.0f, -0.75f, -1.0f));
            afterOnLayer(3.0f, 20);
            break;
        case 20: {
            Sound::getIns()->stop(ESoundSe(40));
            if (Char* holo = actor(kSecond)) holo->Char::idle(false);
            // Both effects read the ally's position, so they come before its removal further down.
            if (Char* ally = actor(kFirst)) {
                particle("ps_cloud_popup.plist", midHeight(ally), 2.0f);
                particle("ps_fire_bom.plist", ally->getPosition(), 2.0f);
            }
            se(33);
            if (engine::Node* barrier = getChildByTag(kBarrier)) barrier->removeFromParent();
            // Shrinks the beam to no width; the node itself stays on the layer.
            if (engine::Node* beam = getChildByTag(kBeam)) beam->runAction(engine::ScaleTo::create(0.2f, 0.0f, -1.0f));
            if (Char* ally = actor(kFirst)) {
                // The ally leaves the staged list and the shadow layer first, and removeFromParent
                // comes last because the pointer may no longer be valid after it. Its removal also
                // frees kFirst for the actor of step 21.
                stagedNodes.eraseObject(ally);
                if (LayerShadow* shadow = getShadow()) shadow->del(ally);
                ally->removeFromParent();
            }
            afterOnLayer(2.0f, 21);
            break;
        }
        case 21:
            // Takes over the spot at x 400 and the tag kFirst from the removed ally, so the lookup
            // in step 32 finds this actor.
            if (Char* ally = place(makeEnemy(1000), Vec2(400, kGroundY), EDirection::Right, {kFirst, -1}))
                ally->Char::idle(false);
            // The new track and step 22 come from the same callback, so the music starts just
            // before the next speech.
            runAction(engine::Sequence::create(engine::DelayTime::create(3.0f), engine::CallFunc::create(live([this] {
                                                   music(12);
                                                   step = 22;
                                               }))));
            break;
        case 22: balloon(Keys{"enemy10_1"}, Vec2(850, 420), toStep(23), ratio(0.75f)); break;
        case 23: balloon(Keys{"enemy11_1", "enemy11_2"}, Vec2(400, 460), toStep(24)); break;
        case 24: balloon(Keys{"enemy12_1", "enemy12_2"}, Vec2(820, 450), toStep(25), ratio(0.75f)); break;
        case 25: balloon(Keys{"enemy13_1", "enemy13_2", "enemy13_3"}, Vec2(670, 460), toStep(26), ratio(0.9f)); break;
        case 26: balloon(Keys{"enemy14_1", "enemy14_2"}, Vec2(400, 470), toStep(27)); break;
        case 27: balloon(Keys{"enemy15_1", "enemy15_2", "enemy15_3"}, Vec2(710, 460), toStep(28), ratio(0.9f)); break;
        case 28: balloon(Keys{"enemy16_1"}, Vec2(400, 450), toStep(29)); break;
        case 29: balloon(Keys{"enemy17_1", "enemy17_2"}, Vec2(700, 450), toStep(30), ratio(0.9f)); break;
        case 30: balloon(Keys{"enemy18_1", "enemy18_2", "enemy18_3"}, Vec2(710, 460), toStep(31), ratio(0.9f)); break;
        case 31: {
            Char* holo = actor(kSecond);
            hologram(holo);
            if (!holo) {
                // One second, the length of the fade it stands in for.
                afterOnLayer(1.0f, 32);
                break;
            }
            if (LayerShadow* shadow = getShadow()) shadow->del(holo);
            engine::WeakRef<Char> weak(holo);
            bodyOf(holo)->runAction(engine::Sequence::create(
                engine::FadeOut::create(1.0f), engine::CallFunc::create(live([this, weak] {
                    // Removed on its own next frame: this callback runs inside the actor's body.
                    if (Char* h = weak.get()) h->runAction(engine::RemoveSelf::create());
                    step = 32;
                }))));
            break;
        }
        case 32:
            Sound::getIns()->stopBGM(false);
            // The ally turns round at two seconds and speaks at three. step stays at -1 until that
            // balloon closes and leads to step 33.
            runAction(engine::Sequence::create(
                engine::DelayTime::create(2.0f), engine::CallFunc::create(live([this] {
                    if (Char* ally = actor(eventtag::kFirst)) ally->setDirection(EDirection::Left);
                })),
                engine::DelayTime::create(1.0f), engine::CallFunc::create(live([this] {
                    balloon(Keys{"enemy19_1", "enemy19_2", "enemy19_3"}, Vec2(470, 500), toStep(33), ratio(0.4f));
                }))));
            break;
        case 33: balloon(Keys{"hero8_1"}, Vec2(250, 460), toFinish(false, false)); break;
        default: return;
    }
    step = -1;
}

}  // namespace zr
