// The story scenes of quests 1 to 3: the hero warps in and the first enemies speak at each start; at each
// end the defeated enemy lies at its boss position and talks until it blows up.

#include "engine/actions/Actions.h"
#include "engine/base/WeakRef.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Node.h"
#include "engine/skeleton/SkeletonNode.h"
#include "game/actors/base/Char.h"
#include "game/common/media/Sound.h"
#include "game/events/EventSceneTags.h"
#include "game/events/LayerBalloon.h"
#include "game/events/LayerEvent.h"

namespace zr {
namespace {

using Keys = std::vector<std::string>;
using engine::Vec2;

// Runs six dialogue scenes as small state machines over the shared member step. A call handles the
// case that step names, starts a balloon, move or timer, and then sets step to -1, so later calls
// fall into the default branch and wait. The callback given to that balloon, move or timer stores
// the next number, and the next call goes on from there. Actors needed by a later step carry a tag
// and are looked up again. Start scenes finish with true as the first argument, end scenes with
// false.
constexpr float kScreenWidth = 1136.0f;
constexpr int kTagLying = eventtag::kFirst;        // the defeated enemy of an end scene (not the boss tag)
constexpr int kTagHologram = eventtag::kSecond;    // the enemy shown in a hologram
// Put on the particle effect in seq2e so that the fade-out six steps later can find it without a
// kept pointer.
constexpr int kTagHoloEffect = eventtag::kHoloEffect;

// Shared by enemy speeches in seq1e, seq2e and seq3e, so a change here alters balloons in all
// three end scenes.
const EventBalloon kPointRight{0.5f, EDirection::Right};

}  // namespace

// Step 0 has two ways to reach step 1: the end of the enemy's walk, or a plain timer when no enemy
// could be placed. Steps 1 and 2 are then chained by the balloons alone.
void LayerEvent::seq1s(float) {
    switch (step) {
        case 0: {
            adventHero();
            Char* enemy = place(makeEnemy(30), Vec2(kScreenWidth, kGroundY), EDirection::Left, {});
            if (enemy) {
                // Moved out by its own width, which can be read only once the enemy exists. With a
                // width of 200 it starts at 1136 + 200 = 1336 and covers 536 units to x 800 in two
                // seconds.
                enemy->setPositionX(kScreenWidth + enemy->getContentSize().width);
                enemy->Char::walk();  // the plain motion: the move below carries it
                // The walk outlasts this call, so the callback holds a weak reference and checks
                // it before use.
                engine::WeakRef<Char> weak(enemy);
                enemy->runAction(engine::Sequence::create(
                    engine::MoveTo::create(2.0f, Vec2(800, kGroundY)), engine::CallFunc::create(live([this, weak] {
                        if (Char* e = weak.get()) e->idle(false);
                        step = 1;
                    }))));
            } else {
                afterOnLayer(2.0f, 1);  // without its enemy the scene still reaches its speeches
            }
            break;
        }
        case 1: balloon(Keys{"enemy1_1", "enemy1_2", "enemy1_3"}, Vec2(790, 420), toStep(2)); break;
        case 2: balloon(Keys{"hero1_1"}, Vec2(310, 460), toFinish(true, false)); break;
        default: return;
    }
    // Without this line the same case would start again on the next call. Step 0 leaves -1 here,
    // the walk stores 1 two seconds later, and the next call opens the enemy's balloon and leaves
    // -1 again. A callback has to fire after this line, or its number would be overwritten.
    step = -1;
}

// The stage is built inside the callback of dim, so step 1 cannot come until that callback has run
// and its one-second timer is over. Step 5 hands toStep(6) to explosionBoss, so the hero's last
// line waits until the explosion reports back.
void LayerEvent::seq1e(float) {
    switch (step) {
        case 0:
            stopMusicAndSounds();
            dim([this] {
                hideBattle();
                standHero(1);
                downBoss(110);
                afterOnLayer(1.0f, 1);
            });
            break;
        case 1: balloon(Keys{"enemy1_1", "enemy1_2", "enemy1_3"}, Vec2(450, 500), toStep(2), kPointRight); break;
        case 2: balloon(Keys{"enemy1_4", "enemy1_5", "enemy1_6"}, Vec2(450, 500), toStep(3), kPointRight); break;
        case 3: balloon(Keys{"hero1_1", "hero1_2", "hero1_3"}, Vec2(310, 490), toStep(4)); break;
        case 4: balloon(Keys{"enemy2_1", "enemy2_2", "enemy2_3"}, Vec2(450, 500), toStep(5), kPointRight); break;
        case 5: explosionBoss(toStep(6)); break;
        case 6: balloon(Keys{"hero2_1"}, Vec2(310, 460), toFinish(false, false)); break;
        default: return;
    }
    step = -1;
}

// Same shape as seq1s, but the enemy starts at x 1000 and walks 250 units in two seconds, 125 a
// second.
void LayerEvent::seq2s(float) {
    switch (step) {
        case 0: {
            adventHero();
            Char* enemy = place(makeEnemy(50), Vec2(1000, kGroundY), EDirection::Left, {});
            if (enemy) {
                enemy->Char::walk();  // the plain motion: the move below carries it
                engine::WeakRef<Char> weak(enemy);
                enemy->runAction(engine::Sequence::create(
                    engine::MoveTo::create(2.0f, Vec2(750, kGroundY)), engine::CallFunc::create(live([this, weak] {
                        if (Char* e = weak.get()) e->idle(false);
                        step = 1;
                    }))));
            } else {
                afterOnLayer(2.0f, 1);  // without its enemy the scene still reaches its speeches
            }
            break;
        }
        case 1: balloon(Keys{"enemy1_1", "enemy1_2"}, Vec2(470, 550), toStep(2), ratio(0.75f)); break;
        case 2: balloon(Keys{"hero1_1", "hero1_2", "hero1_3"}, Vec2(310, 490), toFinish(true, false)); break;
        default: return;
    }
    step = -1;
}

// Two parts joined by step 7: the beaten enemy talks and blows up, then a hologram appears and
// talks. The two actors have different tags, so the lookups in steps 7 and 14 cannot mix them up.
void LayerEvent::seq2e(float) {
    switch (step) {
        case 0:
            stopMusicAndSounds();
            dim([this] {
                hideBattle();
                standHero(1);
                if (Char* lying = place(makeEnemy(51), Vec2(0, kGroundY), EDirection::Left,
                                        {kTagLying, 0, false, true, 1.0f})) {
                    // bossX takes the actor itself, so the enemy is first placed at x 0 and moved
                    // to the boss position afterwards.
                    lying->setPositionX(static_cast<float>(bossX(lying)));
                    lying->down();
                }
                afterOnLayer(1.0f, 1);
            });
            break;
        case 1: balloon(Keys{"enemy1_1", "enemy1_2", "enemy1_3"}, Vec2(760, 530), toStep(2), ratio(0.75f)); break;
        case 2: balloon(Keys{"hero1_1", "hero1_2", "hero1_3"}, Vec2(450, 490), toStep(3), ratio(0.3f)); break;
        case 3: balloon(Keys{"hero1_4", "hero1_5"}, Vec2(310, 460), toStep(4)); break;
        case 4: balloon(Keys{"enemy2_1", "enemy2_2", "enemy2_3"}, Vec2(750, 530), toStep(5), ratio(0.75f)); break;
        case 5: balloon(Keys{"enemy2_4", "enemy2_5", "enemy2_6"}, Vec2(750, 530), toStep(6), ratio(0.75f)); break;
        case 6: balloon(Keys{"enemy2_7"}, Vec2(940, 520), toStep(7)); break;
        case 7: {
            // Looked up by tag because the pointer from step 0 lived only in that callback. Both
            // branches below wait two seconds, so the hologram comes at the same moment either
            // way.
            Char* lying = actor(kTagLying);
            blowUp(lying);
            if (!lying) afterOnLayer(2.0f, 8);  // nothing to blow up: the scene still goes on
            else afterOn(lying, 2.0f, toStep(8));
            break;
        }
        case 8: {
            se(48);
            Char* holo = place(makeEnemy(121), Vec2(0, kGroundY), EDirection::Left,
                               {kTagHologram, 0, false, false, 1.0f});
            if (!holo) {
                // As long as the normal path: one second of fade plus one second of delay.
                afterOnLayer(2.0f, 9);
                // Leaves the switch but still reaches step = -1. A return here would keep step at
                // 8 and run this case again on the next call.
                break;
            }
            holo->setPositionX(static_cast<float>(bossX(holo)));
            holo->idle(false);
            // One z-order below the hologram, so the effect is drawn behind it. Step 14 takes it
            // down by its tag.
            if (engine::ParticleSystem* ps = particle("ps_hologram.plist", holo->getPosition(), -1.0f,
                                                      holo->getLocalZOrder() - 1))
                ps->setTag(kTagHoloEffect);
            engine::Node* body = bodyOf(holo);
            // Set before the fade begins, so the figure does not show at full strength first. The
            // fade runs on the body node, not on the Char.
            body->setOpacity(0);
            body->runAction(engine::Sequence::create(engine::FadeIn::create(1.0f),
                                                     engine::CallFunc::create(live([this] { music(10); })),
                                                     engine::DelayTime::create(1.0f),
                                                     engine::CallFunc::create(toStep(9))));
            break;
        }
        case 9: balloon(Keys{"enemy3_1", "enemy3_2"}, Vec2(550, 500), toStep(10), kPointRight); break;
        case 10: balloon(Keys{"enemy3_3", "enemy3_4", "enemy3_5"}, Vec2(590, 500), toStep(11), kPointRight); break;
        case 11: balloon(Keys{"enemy3_6", "enemy3_7", "enemy3_8"}, Vec2(520, 500), toStep(12), kPointRight); break;
        case 12: balloon(Keys{"enemy3_9", "enemy3_10", "enemy3_11"}, Vec2(530, 500), toStep(13), kPointRight); break;
        case 13: balloon(Keys{"enemy3_12", "enemy3_13", "enemy3_14"}, Vec2(590, 500), toStep(14), kPointRight); break;
        case 14: {
            se(48);
            Char* holo = actor(kTagHologram);
            if (!holo) {
                finish(false, false);
                break;
            }
            engine::Node* body = bodyOf(holo);
            engine::WeakRef<Char> weak(holo);
            body->runAction(engine::Sequence::create(engine::FadeOut::create(1.0f),
                                                     engine::CallFunc::create(live([this, weak] {
                                                         // The actor is hidden, not removed: the sequence
                                                         // runs on its body and still has a delay and the
                                                         // finish to go.
                                                         if (Char* h = weak.get()) h->setVisible(false);
                                                         if (engine::Node* fx = getChildByTag(kTagHoloEffect))
                                                             fx->removeFromParent();
                                                         Sound::getIns()->stopBGM(false);
                                                     })),
                                                     engine::DelayTime::create(1.0f),
                                                     engine::CallFunc::create(toFinish(false, false))));
            break;
        }
        default: return;
    }
    step = -1;
}

void LayerEvent::seq3s(float) {
    switch (step) {
        case 0:
            adventHero();
            // The three enemies get no tag, as no later step looks them up. The qualified
            // Char::idle runs Char's own version even where an enemy's class overrides it.
            for (float x : {800.0f, 900.0f, 1000.0f})
                if (Char* enemy = place(makeEnemy(130), Vec2(x, kGroundY), EDirection::Left, {})) enemy->Char::idle(false);
            afterOnLayer(3.0f, 1);
            break;
        case 1:
            // One speech in three balloons that overlap in time; only the third one's closing ends the scene.
            balloon(Keys{"enemy1_1"}, Vec2(650, 500), {}, {0.75f, EDirection::Down, 27012});
            // The delays add up: the second balloon opens 1.5 seconds after the first and the
            // third at 3.0.
            runAction(engine::Sequence::create(
                engine::DelayTime::create(1.5f), engine::CallFunc::create(live([this] {
                    balloon(Keys{"enemy1_2"}, Vec2(770, 500), {}, {0.75f, EDirection::Down, 27013});
                })),
                engine::DelayTime::create(1.5f), engine::CallFunc::create(live([this] {
                    balloon(Keys{"enemy1_3"}, Vec2(900, 500), toFinish(true, false), {0.75f, EDirection::Down, 27014});
                }))));
            break;
        default: return;
    }
    step = -1;
}

// The balloon of one step opens the next, so removing or renumbering a step also means changing
// the toStep of the one before it. Step 17 finds the enemy from step 0 by its tag.
void LayerEvent::seq3e(float) {
    switch (step) {
        case 0:
            stopMusicAndSounds();
            dim([this] {
                hideBattle();
                standHero(1);
                if (Char* lying = place(makeEnemy(120), Vec2(0, kGroundY), EDirection::Left,
                                        {kTagLying, 0, false, true, 1.0f})) {
                    lying->setPositionX(static_cast<float>(bossX(lying)));
                    lying->down();
                }
                // Stands outside the null check, so the dialogue starts even if no enemy could be
                // placed.
                afterOnLayer(1.0f, 1);
            });
            break;
        case 1: balloon(Keys{"enemy1_1", "enemy1_2", "enemy1_3"}, Vec2(550, 450), toStep(2), kPointRight); break;
        case 2: balloon(Keys{"hero1_1", "hero1_2"}, Vec2(310, 460), toStep(3)); break;
        case 3: balloon(Keys{"enemy2_1", "enemy2_2", "enemy2_3"}, Vec2(610, 450), toStep(4), kPointRight); break;
        case 4: balloon(Keys{"enemy2_4", "enemy2_5", "enemy2_6"}, Vec2(590, 450), toStep(5), kPointRight); break;
        case 5: balloon(Keys{"hero2_1"}, Vec2(310, 430), toStep(6)); break;
        case 6: balloon(Keys{"enemy3_1"}, Vec2(620, 450), toStep(7), kPointRight); break;
        case 7: balloon(Keys{"enemy3_2", "enemy3_3", "enemy3_4"}, Vec2(570, 450), toStep(8), kPointRight); break;
        case 8: balloon(Keys{"hero3_1", "hero3_2", "hero3_3"}, Vec2(430, 490), toStep(9), ratio(0.3f)); break;
        case 9:
            music(11);
            balloon(Keys{"enemy4_1", "enemy4_2", "enemy4_3"}, Vec2(490, 450), toStep(10), kPointRight);
            break;
        case 10: balloon(Keys{"enemy4_4", "enemy4_5"}, Vec2(510, 450), toStep(11), kPointRight); break;
        case 11: balloon(Keys{"enemy4_6", "enemy4_7"}, Vec2(530, 450), toStep(12), kPointRight); break;
        case 12: balloon(Keys{"enemy4_8", "enemy4_9", "enemy4_10"}, Vec2(460, 450), toStep(13), kPointRight); break;
        case 13: balloon(Keys{"hero4_1", "hero4_2"}, Vec2(310, 460), toStep(14)); break;
        case 14: balloon(Keys{"enemy5_1", "enemy5_2"}, Vec2(530, 450), toStep(15), kPointRight); break;
        case 15: balloon(Keys{"hero5_1"}, Vec2(310, 430), toStep(16)); break;
        case 16: balloon(Keys{"enemy6_1", "enemy6_2", "enemy6_3"}, Vec2(640, 450), toStep(17), kPointRight); break;
        case 17: {
            Char* lying = actor(kTagLying);
            blowUp(lying);
            // Leaves two seconds for the explosion before the scene finishes; without an enemy
            // there is nothing to wait for and it ends at once.
            if (lying) afterOn(lying, 2.0f, toFinish(false, false));
            else finish(false, false);
            break;
        }
        default: return;
    }
    step = -1;
}

}  // namespace zr
