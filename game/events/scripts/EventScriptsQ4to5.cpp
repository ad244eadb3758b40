// The story scenes of quests 4 and 5: two look-alike enemies talk over each other at the start of quest 4;
// in quest 5 a hooded ally comes and goes through black holes and heals the beaten enemy.

#include "engine/actions/Actions.h"
#include "engine/base/WeakRef.h"
#include "engine/scene/Node.h"
#include "game/actors/base/Char.h"
#include "game/common/media/Sound.h"
#include "game/events/EventSceneTags.h"
#include "game/events/LayerBalloon.h"
#include "game/events/LayerEvent.h"

namespace zr {
namespace {

using Keys = std::vector<std::string>;
using engine::Vec2;

}  // namespace

// Plays four scenes whose flow hangs on the member step: a call runs one case and resets step to
// -1, and a balloon, timer or action later writes the next number. Balloons with an empty
// continuation, and those opened through secondBalloon, overlap the chain without driving it.
// Actors that stay for several steps are fetched by the tags kFirst and kSecond at the moment they
// are needed. The end scenes hand openEndScene a callback that sets out their own beaten enemy.
void LayerEvent::seq4s(float) {
    using namespace eventtag;
    switch (step) {
        case 0:
            adventHero();
            if (Char* a = place(makeEnemy(310), Vec2(800, kGroundY), EDirection::Right, {kFirst})) a->Char::idle(false);
            if (Char* b = place(makeEnemy(310), Vec2(1000, kGroundY), EDirection::Left, {kSecond})) b->Char::idle(false);
            afterOnLayer(3.0f, 1);
            break;
        case 1:
            // The two face each other at first; now the first one turns left, to the side the hero
            // speaks from.
            if (Char* a = actor(kFirst)) a->setDirection(EDirection::Left);
            balloon(Keys{"enemy1_1"}, Vec2(900, 440), toStep(2), ratio(0.7f));
            break;
        case 2:
            balloon(Keys{"enemy2_1", "enemy2_2"}, Vec2(640, 460), toStep(3), ratio(0.7f));
            // The delay follows the length of the first speech: 3.75 seconds for two keys here,
            // 5.25 for three keys in steps 4 and 6, so 1.5 for the added key. Changing a key list
            // means changing the delay too.
            secondBalloon(3.75f, Keys{"enemy2_3"}, Vec2(950, 440), kSecondBalloon);
            break;
        case 3: balloon(Keys{"hero1_1", "hero1_2"}, Vec2(310, 480), toStep(4)); break;
        case 4:
            balloon(Keys{"enemy3_1", "enemy3_2", "enemy3_3"}, Vec2(630, 480), toStep(5), ratio(0.7f));
            secondBalloon(5.25f, Keys{"enemy3_4"}, Vec2(950, 440), kSecondBalloon);
            break;
        case 5: balloon(Keys{"hero2_1", "hero2_2", "hero2_3"}, Vec2(310, 490), toStep(6)); break;
        case 6:
            balloon(Keys{"enemy4_1", "enemy4_2", "enemy4_3"}, Vec2(780, 480), toStep(7));
            secondBalloon(5.25f, Keys{"enemy4_4"}, Vec2(950, 440), kSecondBalloon);
            break;
        case 7: balloon(Keys{"hero3_1"}, Vec2(310, 450), toFinish(true, false)); break;
        default: return;
    }
    step = -1;
}

// Nothing in this function leads from step 0 to step 1, so openEndScene has to bring the scene
// there itself.
void LayerEvent::seq4e(float) {
    switch (step) {
        case 0: openEndScene([this] { downBoss(100); }); break;
        case 1: balloon(Keys{"enemy1_1"}, Vec2(900, 550), toStep(2)); break;
        case 2: balloon(Keys{"hero1_1", "hero1_2"}, Vec2(310, 480), toFinish(false, false)); break;
        default: return;
    }
    step = -1;
}

// Step 0 starts two things side by side: a balloon that drives nothing and a three-second timer
// that leads to step 1. The enemy tagged kFirst leaves in step 4 and is not looked up afterwards.
void LayerEvent::seq5s(float) {
    using namespace eventtag;
    switch (step) {
        case 0:
            adventHero();
            if (Char* a = place(makeEnemy(1001), Vec2(700, kGroundY), EDirection::Right, {kFirst})) a->Char::idle(false);
            if (Char* b = place(makeEnemy(140), Vec2(900, kGroundY), EDirection::Left, {kSecond})) b->Char::idle(false);
            balloon(Keys{"enemy2_1"}, Vec2(750, 460), {}, ratio(0.75f));  // closes itself, outside the chain
            afterOnLayer(3.0f, 1);
            break;
        case 1: balloon(Keys{"enemy1_1"}, Vec2(700, 460), toStep(2)); break;
        case 2: balloon(Keys{"enemy2_2"}, Vec2(700, 460), toStep(3), ratio(0.75f)); break;
        case 3: balloon(Keys{"enemy1_2"}, Vec2(700, 460), toStep(4)); break;
        case 4:
            blackHoleExit(actor(kFirst));
            balloonAfter(0.5f, Keys{"hero1_1"}, Vec2(310, 460), toStep(5));
            break;
        case 5: balloon(Keys{"hero1_2", "hero1_3"}, Vec2(310, 460), toStep(6)); break;
        case 6: balloon(Keys{"enemy3_1"}, Vec2(750, 460), toStep(7), ratio(0.75f)); break;
        case 7: balloon(Keys{"hero2_1"}, Vec2(310, 460), toFinish(true, false)); break;
        default: return;
    }
    step = -1;
}

// The ally arrives in step 2 and heals in step 3, the beaten enemy rises and moves in step 4, and
// the ally leaves in step 10. Both tags have to stay with these two actors until then.
void LayerEvent::seq5e(float) {
    using namespace eventtag;
    switch (step) {
        case 0: openEndScene([this] { lyingEnemy(150, kFirst, true); }); break;
        case 1: balloon(Keys{"enemy1_1"}, Vec2(700, 550), toStep(2), ratio(0.75f)); break;
        case 2: {
            Char* ally = place(makeEnemy(1001), Vec2(700, kGroundY), EDirection::Right, {kSecond, 0, true, false, 1.0f});
            if (ally) ally->Char::idle(false);
            widthFactorZero(ally);
            // Timed from this step, the entry begins at 0.1 seconds and the hero speaks at 1.1.
            // The ally is looked up when the entry starts, so no raw pointer is held across the
            // wait.
            runAction(engine::Sequence::create(
                engine::DelayTime::create(0.1f),
                engine::CallFunc::create(live([this] { blackHoleEntry(actor(eventtag::kSecond)); })),
                engine::DelayTime::create(1.0f), engine::CallFunc::create(live([this] {
                    balloon(Keys{"hero1_1"}, Vec2(310, 460), toStep(3));
                }))));
            break;
        }
        case 3:
            se(16);
            if (Char* ally = actor(kSecond)) {
                ally->Char::attack(0, nullptr, 0.0f);
                // The effect sits half a width to the right of the ally's position and half its
                // height up. An ally at x 700 with a width of 200 puts it at x 800.
                const engine::Size size = ally->getContentSize();
                particle("ps_heal.plist",
                         Vec2(ally->getPositionX() + 0.5f * size.width, ally->getPositionY() + 0.5f * size.height), 2.0f);
            }
            // This delay repeats the 2.0 given to particle above; keep the two in step if the
            // ally's pose is to match the effect.
            runAction(engine::Sequence::create(engine::DelayTime::create(2.0f), engine::CallFunc::create(live([this] {
                                                   if (Char* ally = actor(eventtag::kSecond)) ally->Char::idle(false);
                                                   step = 4;
                                               }))));
            break;
        case 4:
            if (Char* lying = actor(kFirst)) {
                lying->Char::idle(false);
                // Measured now: the width it has while it stands up.
                lying->runAction(engine::MoveBy::create(2.0f, Vec2(lying->getContentSize().width, 0)));
            }
            // Lasts as long as the enemy's move but runs on the layer, so step 5 also comes when
            // no enemy was found.
            afterOnLayer(2.0f, 5);
            break;
        case 5:
            if (Char* ally = actor(kSecond)) ally->setDirection(EDirection::Left);
            balloon(Keys{"enemy2_1", "enemy2_2"}, Vec2(700, 460), toStep(6));
            break;
        case 6: balloon(Keys{"hero2_1"}, Vec2(310, 460), toStep(7)); break;
        case 7: balloon(Keys{"enemy3_1", "enemy3_2", "enemy3_3"}, Vec2(700, 480), toStep(8)); break;
        case 8: balloon(Keys{"hero4_1"}, Vec2(310, 460), toStep(9)); break;
        case 9: balloon(Keys{"enemy4_1"}, Vec2(700, 460), toStep(10)); break;
        case 10:
            blackHoleExit(actor(kSecond));
            balloonAfter(0.5f, Keys{"hero5_1", "hero5_2"}, Vec2(310, 460), toFinish(false, false));
            break;
        default: return;
    }
    step = -1;
}

}  // namespace zr
