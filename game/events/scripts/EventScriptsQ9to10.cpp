// The story scenes of the end of quest 9 and of quest 10: the ninth commander falls, two envoys meet the
// hero before the last quest, and at the very end the last commander's soul floats to the hero.

#include "engine/actions/Actions.h"
#include "engine/base/WeakRef.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Node.h"
#include "game/actors/base/Char.h"
#include "game/battle/layers/LayerShadow.h"
#include "game/events/EventSceneTags.h"
#include "game/events/LayerBalloon.h"
#include "game/events/LayerEvent.h"

namespace zr {
namespace {

using Keys = std::vector<std::string>;
using engine::Vec2;

// Handed to enemy balloons in the two quest 10 scenes; the hero's lines leave this argument out.
const EventBalloon kPointRight{0.5f, EDirection::Right};

}  // namespace

// Runs one step per call and parks step at -1, which falls to default and changes nothing until a
// callback names the next step. A new step must therefore be named by the one before it, or the
// scene stops there.
void LayerEvent::seq9e(float) {
    switch (step) {
        case 0:
            // The lambda sets up the support and the beaten boss, whom steps 2 and 4 look up by
            // tag.
            openEndScene([this] {
                standSupport();
                downBoss(210);
            });
            break;
        case 1: balloon(Keys{"enemy1_1"}, Vec2(800, 450), toStep(2), ratio(0.75f)); break;
        case 2:
            // The boss dies only after his balloon is closed, and his shadow is removed with him
            // so that none stays on the ground. The timer below is outside the test, so the scene
            // goes on even if no boss is found.
            if (Char* boss = actor(kTagBoss)) {
                boss->forceDeath();
                if (LayerShadow* shadow = getShadow()) shadow->del(boss);
            }
            afterOnLayer(1.0f, 3);
            break;
        case 3: balloon(Keys{"hero1_1"}, Vec2(310, 460), toStep(4)); break;
        case 4:
            if (Char* support = actor(kTagSupport)) support->setDirection(EDirection::Left);
            balloon(Keys{"hero2_1"}, Vec2(310, 460), toStep(5));
            break;
        case 5: balloon(Keys{"enemy2_1"}, Vec2(450, 460), toStep(6)); break;
        // The last step hands over toFinish instead of a next number, so closing this balloon ends
        // the scene.
        case 6: balloon(Keys{"hero3_1"}, Vec2(310, 460), toFinish(false, false)); break;
        default: return;
    }
    step = -1;
}

// The first envoy is placed in step 0 and the second walks in at step 10; steps 11 to 13 are enemy
// lines only. The steps chain through callbacks as in seq9s, but here -1 is caught by default.
void LayerEvent::seq10s(float) {
    using namespace eventtag;
    switch (step) {
        case 0:
            adventHero();
            if (Char* e = place(makeEnemy(220), Vec2(0, kGroundY), EDirection::Left, {kFirst})) {
                // bossX needs the finished actor to work out its place, so the envoy is created at
                // x 0 and moved at once, within the same call.
                e->setPositionX(static_cast<float>(bossX(e)));
                e->Char::idle(false);
            }
            afterOnLayer(3.0f, 1);
            break;
        case 1: balloon(Keys{"hero1_1"}, Vec2(310, 460), toStep(2)); break;
        case 2: balloon(Keys{"enemy1_1", "enemy1_2", "enemy1_3"}, Vec2(390, 470), toStep(3), kPointRight); break;
        case 3: balloon(Keys{"hero2_1", "hero2_2", "hero2_3"}, Vec2(310, 490), toStep(4)); break;
        case 4: balloon(Keys{"enemy2_1", "enemy2_2", "enemy2_3"}, Vec2(410, 470), toStep(5), kPointRight); break;
        case 5: balloon(Keys{"hero3_1", "hero3_2", "hero3_3"}, Vec2(310, 490), toStep(6)); break;
        case 6: balloon(Keys{"hero4_1"}, Vec2(310, 460), toStep(7)); break;
        case 7: balloon(Keys{"enemy3_1", "enemy3_2", "enemy3_3"}, Vec2(410, 470), toStep(8), kPointRight); break;
        case 8: balloon(Keys{"enemy4_1", "enemy4_2"}, Vec2(430, 470), toStep(9), kPointRight); break;
        case 9: balloon(Keys{"hero5_1"}, Vec2(310, 460), toStep(10)); break;
        case 10: {
            Char* envoy = place(makeEnemy(290), Vec2(1236, 200), EDirection::Left, {kSecond});
            if (!envoy) {
                // With no second envoy, a timer of 1 s, as long as the walk would take, leads to
                // the same step 11.
                afterOnLayer(1.0f, 11);
                break;
            }
            envoy->Char::walk();
            engine::WeakRef<Char> weak(envoy);
            // Covers 1236 - 1000 = 236 units in 1 s. The target reuses the envoy's own height, so
            // the move is purely horizontal.
            envoy->runAction(engine::Sequence::create(engine::MoveTo::create(1.0f, Vec2(1000, envoy->getPositionY())),
                                                      engine::CallFunc::create(live([this, weak] {
                                                          if (Char* e = weak.get()) e->Char::idle(false);
                                                          // Set when the walk ends, long after the -1 below,
                                                          // so the next balloon waits for the envoy to arrive.
                                                          step = 11;
                                                      }))));
            break;
        }
        case 11: balloon(Keys{"enemy5_1"}, Vec2(710, 390), toStep(12), kPointRight); break;
        case 12: balloon(Keys{"enemy6_1", "enemy6_2", "enemy6_3"}, Vec2(470, 470), toStep(13), kPointRight); break;
        case 13: balloon(Keys{"enemy7_1"}, Vec2(690, 390), toStep(14), kPointRight); break;
        case 14:
            if (Char* e = actor(kFirst)) {
                e->Char::walk();
                // The distance is the envoy's own width over 3 s, but the finish below comes after
                // 2 s, so the scene ends while it is still walking: an envoy 300 wide has moved
                // 200 by then.
                e->runAction(engine::MoveBy::create(3.0f, Vec2(e->getContentSize().width, 0)));
            }
            // The delay runs on the layer and not on the envoy, so the scene finishes even when
            // the first envoy is absent.
            runAction(engine::Sequence::create(engine::DelayTime::create(2.0f),
                                               engine::CallFunc::create(toFinish(true, false))));
            break;
        default: return;
    }
    step = -1;
}

// Balloons carry the scene up to step 12, where the boss fades and his soul leaves; two more steps
// of talk follow before the finish.
void LayerEvent::seq10e(float) {
    switch (step) {
        case 0:
            openEndScene([this] {
                standSupport();
                downBoss(221);
            });
            break;
        case 1: balloon(Keys{"enemy1_1"}, Vec2(500, 470), toStep(2), kPointRight); break;
        case 2: balloon(Keys{"hero1_1", "hero1_2"}, Vec2(310, 460), toStep(3)); break;
        case 3: balloon(Keys{"enemy2_1", "enemy2_2", "enemy2_3"}, Vec2(400, 470), toStep(4), kPointRight); break;
        case 4: balloon(Keys{"enemy3_1", "enemy3_2", "enemy3_3"}, Vec2(410, 470), toStep(5), kPointRight); break;
        case 5: balloon(Keys{"enemy4_1", "enemy4_2"}, Vec2(450, 470), toStep(6)); break;
        case 6: balloon(Keys{"enemy5_1", "enemy5_2", "enemy5_3"}, Vec2(500, 470), toStep(7), kPointRight); break;
        case 7: balloon(Keys{"hero2_1"}, Vec2(310, 460), toStep(8)); break;
        case 8: balloon(Keys{"enemy6_1", "enemy6_2", "enemy6_3"}, Vec2(510, 470), toStep(9), kPointRight); break;
        case 9: balloon(Keys{"enemy7_1", "enemy7_2", "enemy7_3"}, Vec2(470, 470), toStep(10), kPointRight); break;
        case 10: balloon(Keys{"hero3_1"}, Vec2(310, 460), toStep(11)); break;
        case 11: balloon(Keys{"enemy8_1", "enemy8_2", "enemy8_3"}, Vec2(500, 470), toStep(12), kPointRight); break;
        case 12: {
            Char* boss = actor(kTagBoss);
            // The soul's starting point is taken before the boss shrinks and is captured by value,
            // so the later callback doesn't need the boss. Without a boss it starts from x 800 on
            // the ground.
            const Vec2 from = boss ? midHeight(boss) : Vec2(800, kGroundY);
            if (boss)
                boss->runAction(engine::Spawn::create(engine::ScaleTo::create(3.0f, 0.0f, 1.0f),
                                                      engine::FadeOut::create(3.0f)));
            runAction(engine::Sequence::create(engine::DelayTime::create(2.0f),
                                               engine::CallFunc::create(live([this, from] { soulToHero(from, 13); }))));
            particle("ps_advent.plist", Vec2(568, 100), 1.0f);
            se(37);
            break;
        }
        case 13: balloon(Keys{"enemy9_1", "enemy9_2", "enemy9_3"}, Vec2(450, 490), toStep(14)); break;
        case 14: balloon(Keys{"hero4_1", "hero4_2"}, Vec2(310, 460), toFinish(false, false)); break;
        default: return;
    }
    step = -1;
}

}  // namespace zr
