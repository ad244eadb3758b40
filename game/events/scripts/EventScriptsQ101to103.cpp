// The side quests of the first planet: three sentries greet the hero, a deserter slips away, the sentry
// that jumps over the hero; their ends blow the commander up and talk with whoever came to watch.

#include "engine/actions/Actions.h"
#include "engine/base/WeakRef.h"
#include "game/actors/base/Char.h"
#include "game/data/save/Playdata.h"
#include "game/events/EventSceneTags.h"
#include "game/events/LayerEvent.h"

namespace zr {
namespace {

using engine::Vec2;

// Plays the start and end scenes of three quests as state machines over the layer's step. A call
// starts the actions for the current step and sets step to -1, which makes further calls do
// nothing until a read balloon, a timer or a finished move writes the next number. Plain lines go
// through the default case, which finds their row in the scene's table; steps with staging have a
// case of their own. The tags are reused, so kTagFirst means whichever actor the running scene
// gave it to.
constexpr int kTagFirst = eventtag::kFirst;
constexpr int kTagSecond = eventtag::kSecond;
constexpr int kTagThird = eventtag::kThird;
// Cast to EEventFlag when it is set, so the number must keep matching that enum.
constexpr int kFlagSideTwoDone = 2;
constexpr int kFlagWhistleGift = 3;
constexpr uint32_t kToolWhistle = 1;
constexpr const char* kSideTwoStart = "serif_q102_s_";  // the hero's lines of the second side quest's end

// The first number of a row is the step at which it is spoken. Step 3 has its own case, which
// takes the row by index as [2].
const EventSpeech kSide1Start[] = {
    {1, "enemy", 1, 1, 570, 400, 0.75f},
    {2, "enemy", 2, 1, 750, 400, 0.75f},
    {3, "enemy", 3, 1, 800, 400, 0.9f},
};

// Steps 3 and 4 take their rows by index, [2] and [3], so a row inserted above them would shift
// what they say.
const EventSpeech kSide2Start[] = {
    {1, "enemy", 1, 3, 350, 450, 0.75f},
    {2, "enemy", 2, 3, 630, 450, 0.75f},
    {3, "enemy", 3, 2, 850, 450, 0.9f},
    {4, "enemy", 4, 3, 420, 450, 0.6f},
};

// There is no row for step 2, which is the newcomer's silent walk. From there on the index is two
// less than the step: step 17 speaks [15].
const EventSpeech kSide2End[] = {
    {1, "enemy", 1, 1, 830, 500, 0.75f},
    {3, "enemy", 2, 2, 680, 450, 0.2f},
    {4, "hero", 1, 1, 300, 450, 0.5f, EDirection::Down, kSideTwoStart},
    {5, "enemy", 3, 3, 700, 450, 0.15f},
    {6, "enemy", 4, 2, 700, 450, 0.2f},
    {7, "hero", 2, 1, 300, 450, 0.5f, EDirection::Down, kSideTwoStart},
    {8, "enemy", 5, 3, 730, 450, 0.2f},
    {9, "enemy", 6, 2, 670, 450, 0.2f},
    {10, "enemy", 7, 2, 660, 450, 0.2f},
    {11, "enemy", 8, 3, 690, 450, 0.2f},
    {12, "hero", 3, 2, 370, 500, 0.4f, EDirection::Down, kSideTwoStart},
    {13, "enemy", 9, 3, 590, 450, 0.4f},
    {14, "enemy", 10, 3, 590, 450, 0.4f},
    {15, "enemy", 11, 3, 600, 450, 0.4f},
    {16, "hero", 4, 1, 300, 450, 0.5f, EDirection::Down, kSideTwoStart},
    {17, "enemy", 12, 3, 720, 450, 0.2f},
};

// Steps 1, 2 and 5 come through the default case; 3, 4, 6 and 7 have cases that name their row by
// index.
const EventSpeech kSide3Start[] = {
    {1, "enemy", 1, 1, 570, 400, 0.75f},
    {2, "enemy", 2, 1, 750, 400, 0.9f},
    {3, "enemy", 3, 2, 730, 400, 0.75f},
    {4, "enemy", 4, 1, 590, 400, 0.75f},
    {5, "enemy", 5, 1, 720, 400, 0.9f},
    {6, "enemy", 6, 1, 750, 400, 0.75f},
    {7, "enemy", 7, 1, 200, 400},
};

// Only steps 1, 2 and 11 name their row by index, as they also blast, turn or hand over to the
// tutorial.
const EventSpeech kSide3End[] = {
    {1, "enemy", 1, 1, 790, 500, 0.75f},
    {2, "enemy", 2, 2, 680, 400, 0.2f},
    {3, "hero", 1, 1, 300, 450},
    {4, "enemy", 3, 2, 680, 400, 0.2f},
    {5, "enemy", 4, 3, 640, 400, 0.2f},
    {6, "hero", 2, 1, 500, 450, 0.25f},
    {7, "enemy", 5, 3, 700, 400, 0.2f},
    {8, "enemy", 6, 3, 700, 400, 0.2f},
    {9, "hero", 3, 1, 300, 450},
    {10, "enemy", 7, 3, 720, 400, 0.22f},
    {11, "enemy", 8, 3, 680, 400, 0.2f},
};

}  // namespace

void LayerEvent::seq11s(float) {
    switch (step) {
        case 0:
            adventHero();
            // Gives enemy 32 x 1000, 31 x 850 and 30 x 700. They get no tag, since no later step
            // has to find them. One that could not be made leaves a gap and the scene goes on.
            for (const auto& [no, x] : {std::pair<unsigned, float>{32, 1000}, {31, 850}, {30, 700}})
                if (Char* enemy = place(makeEnemy(no), Vec2(x, kGroundY), EDirection::Left, {})) enemy->Char::idle(false);
            afterOnLayer(3.0f, 1);
            break;
        case 3: speak(kSide1Start[2], toFinish(true, false)); break;
        default: {
            const EventSpeech* speech = speechAt(kSide1Start, step);
            // With step at -1 there is no matching row, so calls made while a line is being read
            // leave here.
            if (!speech) return;
            speak(*speech, toStep(step + 1));
            break;
        }
    }
    // Keeps the row from starting again on the next call. It runs after the switch, so a callback
    // that writes step must come later than this line, or its number would be lost.
    step = -1;
}

void LayerEvent::seq11e(float) {
    switch (step) {
        case 0:
            stopMusicAndSounds();
            // Hero and boss are set up inside dim's callback, together with the timer, so the
            // first line cannot come before they are placed.
            dim([this] {
                hideBattle();
                standHero(1);
                downBoss(30);
                afterOnLayer(1.0f, 1);
            });
            break;
        case 1:
            // The chain is balloon, blast, finish: reading the line starts the blast, and the
            // blast is handed the callback that ends the scene.
            speak(EventSpeech{1, "enemy", 1, 1, 820, 500, 0.75f},
                  live([this] { blastBossThen(toFinish(false, false)); }));
            break;
        default: return;
    }
    step = -1;
}

void LayerEvent::seq12s(float) {
    switch (step) {
        case 0:
            // This is the deserter, tagged so that step 4 can send it away.
            if (Char* a = place(makeEnemy(1020), Vec2(800, kGroundY), EDirection::Left, {kTagThird})) a->Char::idle(false);
            if (Char* a = place(makeEnemy(32), Vec2(1050, kGroundY), EDirection::Left, {kTagFirst})) a->Char::idle(false);
            if (Char* a = place(makeEnemy(30), Vec2(500, kGroundY), EDirection::Right, {kTagSecond})) a->Char::idle(false);
            afterOnLayer(1.0f, 1);
            break;
        case 3:
            // The hero enters only with the third line; the first two are spoken among the
            // enemies.
            adventHero();
            speak(kSide2Start[2], toStep(4));
            break;
        case 4: {
            // Until now this enemy faced right, towards the others; it turns left once the hero
            // has come.
            if (Char* turner = actor(kTagSecond)) turner->setDirection(EDirection::Left);
            if (Char* walker = actor(kTagFirst)) {
                walker->Char::walk();
                engine::WeakRef<Char> weak(walker);
                // Walks 400 to the left in one second. The deserter's move hangs on the end of
                // this walk, so it starts only after the walker has arrived.
                walker->runAction(engine::Sequence::create(
                    engine::MoveTo::create(1.0f, Vec2(650, kGroundY)), engine::CallFunc::create(live([this, weak] {
                        if (Char* w = weak.get()) w->Char::idle(false);
                        // The deserter slips off to the right, still facing left.
                        easedMove(actor(kTagThird), Vec2(1436, kGroundY), 3.0f, true, 2.0f, {});
                    }))));
            }
            // Spoken while the walk is still under way. Reading the balloon finishes the scene
            // without waiting for either move.
            speak(kSide2Start[3], toFinish(true, false));
            break;
        }
        default: {
            const EventSpeech* speech = speechAt(kSide2Start, step);
            if (!speech) return;
            speak(*speech, toStep(step + 1));
            break;
        }
    }
    step = -1;
}

void LayerEvent::seq12e(float) {
    switch (step) {
        case 0:
            stopMusicAndSounds();
            dim([this] {
                hideBattle();
                standHero(1);
                downBoss(30);
                afterOnLayer(1.0f, 1);
            });
            break;
        // The boss is blasted before step 2, so the newcomer walks in after the blast has handed
        // over.
        case 1: speak(kSide2End[0], live([this] { blastBossThen(toStep(2)); })); break;
        case 2: {
            Char* newcomer = place(makeEnemy(1020), Vec2(1336, kGroundY), EDirection::Left, {kTagFirst});
            if (!newcomer) {
                afterOnLayer(2.0f, 3);  // without the newcomer the talk still goes on
                break;
            }
            // The walk pose and the move are separate: the pose starts here, and the callback of
            // the move returns it to idle on arrival.
            newcomer->Char::walk();
            engine::WeakRef<Char> weak(newcomer);
            // Step 3 is written by the end of the move, from x 1336 to 500, and also when the
            // newcomer no longer exists by then.
            easedMove(newcomer, Vec2(500, kGroundY), 2.0f, false, 2.0f, live([this, weak] {
                          if (Char* n = weak.get()) n->Char::idle(false);
                          step = 3;
                      }));
            break;
        }
        case 17:
            // The last line sets the save flag before finish, so the flag is already up when the
            // scene closes.
            speak(kSide2End[15], live([this] {
                      // Set on every visit to this end, also when it is set already.
                      Playdata::getIns()->setEventFlag(static_cast<EEventFlag>(kFlagSideTwoDone), true);
                      finish(false, false);
                  }));
            break;
        default: {
            const EventSpeech* speech = speechAt(kSide2End, step);
            if (!speech) return;
            speak(*speech, toStep(step + 1));
            break;
        }
    }
    step = -1;
}

void LayerEvent::seq13s(float) {
    switch (step) {
        case 0:
            // Two enemies with the same record stand on either side of enemy 1. Tags tell them
            // apart, because each moves or turns in a different step.
            if (Char* a = place(makeEnemy(30), Vec2(1000, kGroundY), EDirection::Left, {kTagSecond})) a->Char::idle(false);
            if (Char* a = place(makeEnemy(30), Vec2(720, kGroundY), EDirection::Right, {kTagThird})) a->Char::idle(false);
            if (Char* a = place(makeEnemy(1), Vec2(850, kGroundY), EDirection::Left, {kTagFirst})) a->Char::idle(false);
            afterOnLayer(1.0f, 1);
            break;
        case 3:
            adventHero();
            speak(kSide3Start[2], toStep(4));
            break;
        case 4:
            // It stood facing right, towards enemy 1, and turns left now that the hero has
            // entered.
            if (Char* turner = actor(kTagThird)) turner->setDirection(EDirection::Left);
            speak(kSide3Start[3], toStep(5));
            break;
        case 6: {
            speak(kSide3Start[5], {});  // goes on from the jump, not from this balloon
            // Moves from x 1000 to 900 in half a second, closing up while the jump goes on. No
            // step waits for it.
            if (Char* mover = actor(kTagSecond)) {
                mover->setDirection(EDirection::Left);
                mover->runAction(engine::MoveTo::create(0.5f, Vec2(900, kGroundY)));
            }
            Char* jumper = actor(kTagFirst);
            // The jump's callback is what sets step 7, so without a jumper a timer has to do it.
            if (!jumper) {
                afterOnLayer(1.0f, 7);
                break;
            }
            engine::WeakRef<Char> weak(jumper);
            // The jump goes from x 850 to 200. On landing the jumper turns right, back towards the
            // others, before step 7 speaks at its new place.
            easedJump(jumper, Vec2(200, kGroundY), 300.0f, 1.0f, 0.5f, live([this, weak] {
                          if (Char* j = weak.get()) j->setDirection(EDirection::Right);
                          step = 7;
                      }));
            break;
        }
        case 7: speak(kSide3Start[6], toFinish(true, false)); break;
        default: {
            const EventSpeech* speech = speechAt(kSide3Start, step);
            if (!speech) return;
            speak(*speech, toStep(step + 1));
            break;
        }
    }
    step = -1;
}

void LayerEvent::seq13e(float) {
    switch (step) {
        case 0:
            stopMusicAndSounds();
            dim([this] {
                hideBattle();
                standHero(1);
                downBoss(30);
                // Enemy 1 stands at x 200, where it landed in the start scene, and keeps the tag
                // by which step 2 finds it.
                if (Char* friendOne = place(makeEnemy(1), Vec2(200, kGroundY), EDirection::Right, {kTagFirst})) {
                    friendOne->Char::idle(false);
                    engine::WeakRef<Char> weak(friendOne);
                    // The delay sits on the actor itself and equals the scene's own one second
                    // below, so the jump to x 500 begins about when the first line appears.
                    afterOn(friendOne, 1.0f, [this, weak] {
                        easedJump(weak.get(), Vec2(500, kGroundY), 100.0f, 1.0f, 0.5f, {});
                    });
                }
                afterOnLayer(1.0f, 1);
            });
            break;
        case 1: speak(kSide3End[0], live([this] { blastBossThen(toStep(2)); })); break;
        case 2:
            // Turns round before its line; it was placed facing right.
            if (Char* friendOne = actor(kTagFirst)) friendOne->setDirection(EDirection::Left);
            speak(kSide3End[1], toStep(3));
            break;
        case 11:
            // Does not call finish directly: the tutorial gets the flag and the tool number and
            // closes the scene after itself.
            speak(kSide3End[10], live([this] {
                      tutorialThenFinish(kFlagWhistleGift, "tuto_title_2", "tuto_text_2", "ui_tuto_whistle.png",
                                         kToolWhistle, false);
                  }));
            break;
        default: {
            const EventSpeech* speech = speechAt(kSide3End, step);
            if (!speech) return;
            speak(*speech, toStep(step + 1));
            break;
        }
    }
    step = -1;
}

}  // namespace zr
