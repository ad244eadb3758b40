// Headless replays of whole battles on the sample content, with screenshots: quest 2's last boss from the
// start caption through its banner, gauge and pinch, a boost chosen in the pause (and the give-up question
// answered no), a special attack of a double flick, its defeat, the clear and the result screen; the guardian rising again behind its kill scene,
// which hides and shows the field; and a lost battle from the planet's last stamina through the destruction
// screen and the game-over banner to the stage map.
// The replays play by touches; only what would take minutes is scripted: the kill counts, a boss's HP and
// the planet's stamina.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <iterator>

#include "engine/scene/sprites/Scale9Sprite.h"
#include "engine/testing/Harness.h"
#include "game/actors/enemies/Boss.h"
#include "game/actors/heroes/Hero.h"
#include "game/battle/banners/LayerGameTitle.h"
#include "game/battle/destroy/LayerDestory.h"
#include "game/battle/pause/ScenePause.h"
#include "game/common/media/Sound.h"
#include "game/common/ui/LayerGauge.h"
#include "game/common/ui/LayerListSelect.h"
#include "game/common/ui/LayerMsgWindow.h"
#include "game/common/ui/LayerYesNo.h"
#include "game/scenes/result/SceneResult.h"
#include "game/scenes/stage/SceneStage.h"
#include "tests/game/battle/flow/BattleReplaySupport.h"

namespace {

using engine::Vec2;
using replaytest::ReplayFixture;
using stagetest::runningLayer;
using zr::EMngGameState;
using zr::MngGame;

constexpr uint32_t kBossQuest = 2;      // the sample boss quest, its own planet
constexpr uint32_t kLastBossNo = 244;   // its last boss, after the eight counted kills
constexpr uint32_t kPinchMusic = 14;

class BattleReplay : public ReplayFixture {
protected:
    /// The battle of quest 2 from the explanations to the first frame of play.
    zr::SceneGame* playBossQuest() {
        returningPlayer(kBossQuest, kBossQuest, 120);
        zr::SceneGame* battle = showBattle(kBossQuest, kBossQuest);
        MngGame* mng = MngGame::getIns();
        EXPECT_GE(until([&] { return mng->layerChild(4, MngGame::kTagStartCaption) != nullptr; }, 120), 0)
            << "the start caption";
        EXPECT_EQ(mng->getMngGameState(), EMngGameState::Start);
        EXPECT_GE(until([&] { return mng->getMngGameState() == EMngGameState::Play; }, 300), 0);
        harness->step(2);
        return battle;
    }
    static zr::Boss* lastBoss(MngGame* mng) {
        for (zr::Enemy* e : mng->enemyList)
            if (auto* boss = dynamic_cast<zr::Boss*>(e); boss && boss->getData().no == kLastBossNo) return boss;
        return nullptr;
    }
    /// Taps shots from the right half every half second until done holds (at most 20 s).
    bool shootUntil(const std::function<bool()>& done) {
        for (int shot = 0; shot < 40 && !done(); ++shot) {
            harness->tap(Vec2(900, 250), 3);
            seconds(0.5f);
        }
        return done();
    }
    static zr::Boss* bossNo(MngGame* mng, uint32_t no) {
        for (zr::Enemy* e : mng->enemyList)
            if (auto* boss = dynamic_cast<zr::Boss*>(e); boss && boss->getData().no == no) return boss;
        return nullptr;
    }
    static zr::ESoundBgm music() { return zr::Sound::getIns()->getPlaying(); }
    template <class T>
    static T* child(engine::Node* parent, int tag) {
        return parent ? dynamic_cast<T*>(parent->getChildByTag(tag)) : nullptr;
    }
};

TEST_F(BattleReplay, TheBossQuestFromTheStartCaptionToTheResult) {
    zr::SceneGame* battle = playBossQuest();
    ASSERT_EQ(battle->seq, 4);
    MngGame* mng = MngGame::getIns();
    ASSERT_EQ(mng->enemies, 8u) << "the sample quest's kill target";

    // Eight counted kills: the last boss is due at the next spawn tick; its banner stops the music.
    mng->enemyKillMap[0] = 4;
    mng->enemyKillMap[1] = 4;
    ASSERT_GE(until([&] { return mng->layerChild(4, zr::LayerGameTitle::kTagLayer) != nullptr; }, 60 * 4), 0);
    EXPECT_TRUE(mng->bossTitle);
    EXPECT_EQ(music(), zr::ESoundBgmNone);
    seconds(0.9f);  // resting in the middle of the screen
    shoot("replay_boss_banner.png");

    // It walks in, gets its gauge 1.5 s later and starts at its post 3 s after that.
    ASSERT_GE(until([&] { return lastBoss(mng) != nullptr; }, 60), 0) << "the banner brings the boss in";
    zr::Boss* boss = lastBoss(mng);
    EXPECT_EQ(boss->getEnemyType(), zr::EEnemyType::Last);
    ASSERT_GE(until([&] { return boss->getStart(); }, 60 * 6), 0);
    auto* gauge = dynamic_cast<zr::LayerGauge*>(mng->layerChild(4, MngGame::kTagBossGauge));
    ASSERT_NE(gauge, nullptr);
    EXPECT_EQ(gauge->getGaugeMax(), boss->getStatusMax().hp);
    EXPECT_NE(music(), zr::ESoundBgmNone) << "the boss's own music";

    // Below 30 % the gauge blinks and the pinch music plays.
    boss->setHP(boss->getStatusMax().hp / 5);
    ASSERT_GE(until([&] { return music() == static_cast<zr::ESoundBgm>(kPinchMusic); }, 60 * 8), 0);
    EXPECT_LT(gauge->getGaugePar(), 0.3f);
    ASSERT_NE(gauge->getWindow(), nullptr);
    EXPECT_NE(gauge->getWindow()->getActionByTag(MngGame::kTagBossBlink), nullptr);
    shoot("replay_boss_pinch.png");

    // The pause button, the boost list, two taps on the attack boost and a yes.
    tapButton(mng->layerChild(4, MngGame::kTagPause));
    harness->step(2);
    zr::ScenePause* pause = runningLayer<zr::ScenePause>();
    ASSERT_NE(pause, nullptr);
    tapButton(pause->getChildByTag(zr::ScenePause::kTagBoostBtn));
    harness->step(30);
    auto* list = child<zr::LayerListSelect>(pause, zr::ScenePause::kTagBoostList);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getButtons().size(), 3u);
    engine::ui::Button* attackRow = list->getButtons().at(0);
    tapButton(attackRow);
    harness->step(10);
    EXPECT_FALSE(mng->getAtkBoost()) << "the first tap only explains";
    shoot("replay_pause_boosts.png");
    tapButton(attackRow);
    harness->step(30);
    auto* window = child<zr::LayerMsgWindow>(pause, zr::LayerMsgWindow::kTagLayer);
    ASSERT_NE(window, nullptr);
    tapButton(engine::Harness::findByTag(window, zr::LayerYesNo::kTagYes));
    // The bar closes, then the window: the answer comes a second after the tap.
    EXPECT_GE(until([&] { return mng->getAtkBoost(); }, 90), 30);
    EXPECT_TRUE(mng->getAtkBoost());
    EXPECT_FALSE(mng->getDefBoost());
    EXPECT_FALSE(mng->getAllBoost());
    // The give-up question stands over the buttons it asks about; no keeps the battle.
    tapButton(pause->getChildByTag(zr::ScenePause::kTagGiveUpBtn));
    harness->step(40);
    auto* giveUp = child<zr::LayerMsgWindow>(pause, zr::LayerMsgWindow::kTagLayer);
    ASSERT_NE(giveUp, nullptr);
    shoot("replay_pause_giveup.png");
    tapButton(engine::Harness::findByTag(giveUp, zr::LayerYesNo::kTagNo));
    ASSERT_GE(until([&] { return child<zr::LayerMsgWindow>(pause, zr::LayerMsgWindow::kTagLayer) == nullptr; }, 120), 0);
    EXPECT_FALSE(mng->getGiveUp());
    tapButton(pause->getChildByTag(zr::ScenePause::kTagBackBtn));
    ASSERT_GE(until([&] { return runningLayer<zr::SceneGame>() == battle; }, 60), 0);
    harness->step(2);
    EXPECT_EQ(mng->getMngGameState(), EMngGameState::Play);

    // Both thumbs flick up with a full gauge: the halo beam, its performer, its cost in EN.
    zr::LayerGauge* sp = mng->gauge(MngGame::kTagHpGauge + static_cast<int>(zr::EDoubleFlick::Up));
    ASSERT_NE(sp, nullptr);
    ASSERT_GE(until([&] { return mng->getHero()->getState() == zr::EHeroState::Stand; }, 120), 0);
    ASSERT_EQ(sp->getGauge(), sp->getGaugeMax());
    mng->setEN(10);
    const uint32_t staminaBefore = mng->gauge(MngGame::kTagStamina)->getGauge();
    harness->twoTouches(Vec2(300, 200), Vec2(800, 200), Vec2(0, 150), 3);
    ASSERT_NE(mng->layerChild(1, MngGame::kTagSpPerformer), nullptr) << "the double flick fired";
    EXPECT_LT(sp->getGauge(), sp->getGaugeMax());
    seconds(1.2f);
    shoot("replay_special.png");
    seconds(2.0f);
    EXPECT_GE(mng->gauge(MngGame::kTagEnGauge)->getGauge(), 40u) << "the beam's EN";
    EXPECT_LE(mng->gauge(MngGame::kTagStamina)->getGauge() + 50, staminaBefore + 1) << "the beam's cost";

    // The last shot: the boss at 1 HP falls to the hero's own shots from the right half.
    ASSERT_GE(until([&] { return mng->getHero()->getState() == zr::EHeroState::Stand; }, 120), 0);
    boss->setHP(1);
    shootUntil([&] { return mng->getMngGameState() != EMngGameState::Play; });
    ASSERT_EQ(mng->getMngGameState(), EMngGameState::Clear) << "the last boss beaten clears the quest";
    EXPECT_EQ(mng->getDeadBossCnt(), 1u);
    EXPECT_TRUE(mng->bossQueue.empty());
    EXPECT_EQ(lastBoss(mng), boss) << "a last boss stays lying on the field";
    seconds(1.6f);  // the caption's letters have bounced in
    shoot("replay_boss_clear.png");
    EXPECT_EQ(battle->seq, 10);

    // After 3 s the first touch hands over to the result screen, which reads the boost and the stamina.
    seconds(1.6f);
    const uint32_t stamina = mng->gauge(MngGame::kTagStamina)->getGauge();
    harness->tap(Vec2(600, 300));
    ASSERT_GE(until([] { return runningLayer<zr::SceneResult>() != nullptr; }, 120), 0);
    ASSERT_TRUE(MngGame::existIns());
    EXPECT_EQ(mng->getLastStamina(), stamina);
    EXPECT_TRUE(mng->getAtkBoost());
    EXPECT_EQ(playdata->getQuestEntry(kBossQuest), 1u) << "the clear counts one more entry";
    EXPECT_EQ(playdata->getQuestClear(kBossQuest), 1u) << "only the result screen counts the clear";
}

TEST_F(BattleReplay, TheGuardianRisesAgainBehindItsKillSceneAndEndsOnce) {
    zr::SceneGame* battle = playBossQuest();
    MngGame* mng = MngGame::getIns();
    mng->enemyOutMap[0] = 4;  // four defeats of any kind call the guardian
    ASSERT_GE(until([&] { return bossNo(mng, 241) != nullptr; }, 60 * 5), 0);
    zr::Boss* guardian = bossNo(mng, 241);
    ASSERT_GE(until([&] { return guardian->getStart(); }, 60 * 6), 0);

    // Beaten, it is revived at once and its kill scene plays; the second body replaces it a second later.
    guardian->setHP(1);
    ASSERT_TRUE(shootUntil([&] { return mng->getMngGameState() == EMngGameState::Event; }));
    EXPECT_EQ(mng->getDeadBossCnt(), 0u) << "a transformation is no defeat";
    EXPECT_EQ(mng->getScoreCnt(), 0) << "and pays nothing";
    harness->step(60);
    EXPECT_FALSE(mng->getHero()->isVisible()) << "the scene hides the field's characters";
    for (int frames = 0; frames < 60 * 150 && mng->getMngGameState() == EMngGameState::Event; frames += 15) {
        harness->tap(Vec2(600, 300));  // the scene's speeches
        harness->step(13);
    }
    ASSERT_EQ(mng->getMngGameState(), EMngGameState::Play) << "the kill scene ended";
    EXPECT_EQ(battle->seq, 4);
    zr::Boss* second = bossNo(mng, 242);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(bossNo(mng, 241), nullptr) << "the first body left the field";
    EXPECT_NE(second->getParentEnemy(), nullptr);
    EXPECT_TRUE(second->isVisible()) << "the scene shows the field's characters again";
    EXPECT_TRUE(second->getStart());
    EXPECT_NE(mng->layerChild(4, MngGame::kTagBossGauge), nullptr) << "a gauge for the second body";
    EXPECT_EQ(mng->bossQueue, (std::deque<uint32_t>{2}));

    // The second body's defeat ends the boss once.
    second->setHP(1);
    ASSERT_TRUE(shootUntil([&] { return mng->getDeadBossCnt() > 0; }));
    harness->step(60);
    EXPECT_EQ(mng->getDeadBossCnt(), 1u);
    EXPECT_TRUE(mng->bossQueue.empty());
    EXPECT_FALSE(mng->bossTitle);
    EXPECT_EQ(mng->getMngGameState(), EMngGameState::Play) << "not the last boss";
}

TEST_F(BattleReplay, ALostBattleBreaksPointsLosesThePlanetAndGoesToTheMap) {
    zr::SceneGame* battle = playBossQuest();
    MngGame* mng = MngGame::getIns();

    mng->setStamina(0);
    ASSERT_GE(until([&] { return mng->layerChild(5, zr::LayerDestory::kTagLayer) != nullptr; }, 30), 0);
    EXPECT_EQ(mng->getMngGameState(), EMngGameState::Destroy);
    auto* screen = dynamic_cast<zr::LayerDestory*>(mng->layerChild(5, zr::LayerDestory::kTagLayer));
    ASSERT_NE(screen, nullptr);
    // Taps break what they touch and the revival roll fails; the points spread over the planet and come
    // without delays.
    std::deque<int> percent = {1, 1, 1, 100};
    size_t spread = 0;
    zr::SDestoryRolls rolls;
    rolls.randInt = [&percent, &spread](int lo, int hi) {
        if (lo == 1 && hi == 100) {
            if (percent.empty()) return 100;
            const int roll = percent.front();
            percent.pop_front();
            return roll;
        }
        static constexpr float kShares[] = {0.5f, 0.15f, 0.85f, 0.3f, 0.7f, 0.05f, 0.95f};
        const float share = kShares[spread++ % std::size(kShares)];
        return lo + static_cast<int>(share * static_cast<float>(hi - lo) + 0.5f);
    };
    rolls.randFloat = [](float lo, float) { return lo; };
    screen->setRolls(rolls);

    ASSERT_GE(until([&] { return screen->getBreakPoints().size() >= 6; }, 60 * 6), 0);
    int broken = 0;
    for (size_t i = 0; i < 3; ++i) {
        // The touch box lies above a tap and a point's square below-left of its spot.
        const Vec2 spot = screen->getBreakPoints().at(i).node->getPosition();
        harness->tap(screen->convertToWorldSpace(spot + Vec2(-20, -30)));
        harness->step(1);
    }
    for (const zr::SDestoryRevival& point : screen->getBreakPoints()) broken += point.hit ? 1 : 0;
    EXPECT_EQ(broken, 3) << "a tap beside a point breaks it";
    EXPECT_TRUE(percent.size() == 1) << "the revival roll is still to come";
    shoot("replay_destroy.png");

    // Time up: the roll of 100 loses the planet, the game-over banner comes.
    ASSERT_GE(until([&] { return mng->getMngGameState() == EMngGameState::GameOver; }, 60 * 16), 0);
    EXPECT_EQ(playdata->getQuestState(kBossQuest), static_cast<uint32_t>(zr::EQuestState::Destroy))
        << "a lost roll with points broken marks the planet at once";
    EXPECT_EQ(battle->seq, 9);
    ASSERT_NE(mng->layerChild(5, zr::LayerGameTitle::kTagLayer), nullptr);
    seconds(2.2f);
    shoot("replay_gameover.png");

    // Its touch after 3 s empties the planet and leaves for the map.
    seconds(1.0f);
    harness->tap(Vec2(600, 300));
    ASSERT_GE(until([] { return runningLayer<zr::SceneStage>() != nullptr; }, 180), 0);
    EXPECT_EQ(playdata->getQuestStamina(kBossQuest), 0u);
    EXPECT_EQ(playdata->getQuestState(kBossQuest), static_cast<uint32_t>(zr::EQuestState::Destroy));
    EXPECT_EQ(playdata->getQuestEntry(kBossQuest), 1u);
}

}  // namespace
