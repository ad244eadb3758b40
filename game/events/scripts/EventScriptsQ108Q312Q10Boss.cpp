// The side quests of the later planets and the two scenes in the middle of quest 10's battle: the boss
// steps onto the field, and later falls, changes into its second body and talks the hero through it.

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/WeakRef.h"
#include "game/actors/base/Char.h"
#include "game/common/media/Sound.h"
#include "game/events/EventSceneTags.h"
#include "game/events/EventBattle.h"
#include "game/events/LayerEvent.h"

namespace zr {
namespace {

using engine::Vec2;

// Plays six scenes with the same scheme: a step starts its actions, step goes to -1, and a
// callback writes the next number. The seq14 and seq15 scenes have one or two lines each, written
// in place, while seq16k runs through a table. The two seq16 scenes pass true as the second
// argument of toFinish, asking for the battle to be shown again, whereas the others pass false.
// Boss and newcomer are optional throughout: if one cannot be made, the talk still goes on.
constexpr int kTagNewcomer = eventtag::kFirst;
const engine::Color3B kFallenGrey(100, 100, 100);
constexpr EDirection kPointRight = EDirection::Right;

// One row for each step from 1 to 15 without a gap, so the index is the step less one. Steps 4, 5,
// 13, 14 and 15 use it directly because they also change the stage or the music, or end the scene.
const EventSpeech kBossKilled[] = {
    {1, "enemy", 1, 3, 480, 410, 0.5f, kPointRight},
    {2, "enemy", 2, 3, 530, 410, 0.5f, kPointRight},
    {3, "enemy", 3, 1, 700, 410, 0.5f, kPointRight},
    {4, "hero", 1, 1, 300, 450},
    {5, "enemy", 4, 3, 510, 470, 0.5f, kPointRight},
    {6, "hero", 2, 1, 300, 450},
    {7, "enemy", 5, 3, 490, 470, 0.5f, kPointRight},
    {8, "hero", 3, 2, 420, 490, 0.3f},
    {9, "enemy", 6, 1, 650, 470, 0.5f, kPointRight},
    {10, "enemy", 7, 3, 430, 470, 0.5f, kPointRight},
    {11, "hero", 4, 3, 300, 490},
    {12, "enemy", 8, 3, 400, 470, 0.5f, kPointRight},
    {13, "hero", 5, 2, 300, 490},
    {14, "hero", 6, 1, 300, 470},
    {15, "enemy", 9, 3, 530, 470, 0.5f, kPointRight},
};

}  // namespace

void LayerEvent::seq14s(float) {
    switch (step) {
        case 0:
            adventHero();
            if (Char* boss = downBoss(30)) {
                // downBoss puts the boss at its resting place. That place is remembered, the boss
                // is moved out to x 1336, and it glides back in three seconds, the same time as
                // the timer for step 1.
                const Vec2 rest = boss->getPosition();
                boss->setPosition(Vec2(1336, kGroundY));
                easedMove(boss, rest, 3.0f, false, 2.0f, {});
                boss->setColor(kFallenGrey);  // after the tint: grey whatever the battle's light
            }
            afterOnLayer(3.0f, 1);
            break;
        case 1:
            speak(EventSpeech{1, "enemy", 1, 1, 820, 500, 0.8f}, live([this] {
                      // The newcomer is made only after the line has been read, and rushes from x
                      // 1336 to 1050 in 0.2 seconds.
                      if (Char* newcomer = place(makeEnemy(35), Vec2(1336, kGroundY), EDirection::Left,
                                                 {kTagNewcomer})) {
                          newcomer->Char::walk();
                          newcomer->runAction(engine::MoveTo::create(0.2f, Vec2(1050, kGroundY)));
                      }
                      // Stands outside the test for the newcomer, so step 2 is reached without one
                      // as well.
                      blastBossThen(toStep(2));
                  }));
            break;
        case 2: speak(EventSpeech{2, "enemy", 2, 1, 900, 400, 0.8f}, toFinish(true, false)); break;
        default: return;
    }
    step = -1;
}

void LayerEvent::seq14e(float) {
    switch (step) {
        case 0:
            stopMusicAndSounds();
            dim([this] {
                hideBattle();
                standHero(1);
                // Unlike seq14s, the boss stays where downBoss puts it and keeps its tint.
                downBoss(111);
                afterOnLayer(1.0f, 1);
            });
            break;
        case 1:
            speak(EventSpeech{1, "enemy", 1, 1, 600, 450, 0.5f, kPointRight},
                  live([this] { blastBossThen(toFinish(false, false)); }));
            break;
        default: return;
    }
    step = -1;
}

void LayerEvent::seq15s(float) {
    switch (step) {
        case 0:
            adventHero();
            // Six enemies with the same record, 100 apart from x 600 to 1100. None needs a tag, as
            // nobody moves later.
            for (float x : {600.0f, 700.0f, 800.0f, 900.0f, 1000.0f, 1100.0f})
                if (Char* enemy = place(makeEnemy(133), Vec2(x, kGroundY), EDirection::Left, {}))
                    enemy->Char::idle(false);
            // Three seconds instead of the one used after dim, leaving time for the hero's entry.
            afterOnLayer(3.0f, 1);
            break;
        case 1: speak(EventSpeech{1, "enemy", 1, 1, 580, 520}, toFinish(true, false)); break;
        default: return;
    }
    step = -1;
}

void LayerEvent::seq15e(float) {
    switch (step) {
        case 0:
            stopMusicAndSounds();
            dim([this] {
                hideBattle();
                standHero(1);
                downBoss(121);
                afterOnLayer(1.0f, 1);
            });
            break;
        case 1:
            // Reading the line blasts the boss, and only the end of the blast finishes the scene.
            speak(EventSpeech{1, "enemy", 1, 3, 580, 450, 0.5f, kPointRight},
                  live([this] { blastBossThen(toFinish(false, false)); }));
            break;
        default: return;
    }
    step = -1;
}

void LayerEvent::seq16p(float) {
    switch (step) {
        case 0:
            Sound::getIns()->stop(ESoundSeNone);  // the battle's music plays on
            dim([this] {
                hideBattle();
                // The hero the player fights with; hero record 1 when the battle has none to show.
                const Char* fighter = eventBattleHero();
                // 0 stands for no hero, whether the battle has none or its record number is 0, so
                // both end up at record 1. A fighter with number 3 is staged as hero 3.
                unsigned heroNo = fighter ? fighter->getData().no : 0;
                if (heroNo == 0) {
                    engine::logWarn("LayerEvent", "no battle hero to stage: hero record 1 steps in");
                    heroNo = 1;
                }
                standHero(heroNo);
                // Upright here; seq16k shows the same record, 220, lying down.
                standBoss(220);
                afterOnLayer(1.0f, 1);
            });
            break;
        case 1: speak(EventSpeech{1, "enemy", 1, 2, 450, 470, 0.5f, kPointRight}, toFinish(true, true)); break;
        default: return;
    }
    step = -1;
}

void LayerEvent::seq16k(float) {
    switch (step) {
        case 0:
            stopMusicAndSounds();
            dim([this] {
                hideBattle();
                // Record 1 is staged here whoever is fighting, unlike in seq16p.
                standHero(1);
                downBoss(220);
                afterOnLayer(1.0f, 1);
            });
            break;
        case 4: {
            se(48);
            // Both bodies carry the boss tag until the fallen one has faded away.
            Char* fallen = actor(kTagBoss);
            // Read before the new body is made, so that the new one can be placed relative to it.
            // Without a fallen body, 0 is used.
            const int z = fallen ? fallen->getLocalZOrder() : 0;
            if (fallen) {
                // Lets the fade reach the child nodes the body is drawn with, not just the node
                // itself.
                fallen->setCascadeOpacityEnabled(true);
                // Removal after the one-second fade leaves the new body as the only holder of the
                // boss tag.
                fallen->runAction(engine::Sequence::create(engine::FadeOut::create(1.0f), engine::RemoveSelf::create()));
            }
            // One below the fading body: with the old one at 0 the new one gets -1 and shows
            // through from behind as the old one vanishes.
            if (Char* changed = downBoss(221)) changed->setLocalZOrder(z - 1);
            speak(kBossKilled[3], toStep(5));
            break;
        }
        case 5:
            music(10);
            // The new body was staged lying down by downBoss and gets up here, as the music
            // starts.
            if (Char* changed = actor(kTagBoss)) changed->Char::idle(false);
            speak(kBossKilled[4], toStep(6));
            break;
        case 13:
            // The track from step 5 ends here, so this line is spoken without music until step 14
            // starts another.
            Sound::getIns()->stopBGM(false);
            speak(kBossKilled[12], toStep(14));
            break;
        case 14:
            music(6);
            speak(kBossKilled[13], toStep(15));
            break;
        case 15: speak(kBossKilled[14], toFinish(true, true)); break;
        default: {
            const EventSpeech* speech = speechAt(kBossKilled, step);
            // Steps without a case of their own are looked up in the table; -1 has no row, so
            // waiting calls return before step is touched.
            if (!speech || step == 0) return;
            speak(*speech, toStep(step + 1));
            break;
        }
    }
    step = -1;
}

}  // namespace zr
