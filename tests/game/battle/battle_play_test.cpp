// The play frame: the spawn timers on play time, the reversed mob paths, planet stamina, the end tests of
// each quest mode, the weather chosen by the stamina's share, the tint and the E-up hold.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "engine/platform/Random.h"
#include "game/actors/items/Item.h"
#include "game/app/LaunchConfig.h"
#include "game/common/Util.h"
#include "game/common/ui/LayerGauge.h"
#include "game/platform/AdMob.h"
#include "game/platform/Pif.h"
#include "host/ads/BannerAd.h"
#include "tests/game/battle/BattleTestSupport.h"

namespace {

using namespace battletest;
using zr::EMngGameState;
using zr::MngGame;

// Fixture for tests that drive the manager by hand. SetUp has to pack the records and set the
// stamina before a test calls play, which builds its battle from them. A test then moves the
// engine clock, calls updatePlay or updateUI itself and reads the manager's fields.
class BattlePlay : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        // Quest 1: kill mode, enemies every 6 s, a two-way mob line, drain every 5 s, two weather changes.
        packQuest(1, R"(mode="kill" cyc="6")", R"(no="1" stamina="100" cyc="4" damageCyc="5" recoveryCyc="0")",
                  R"(<envchanges><envchange rate="0.5" type="cloud"/><envchange rate="0.2" type="thunderstorm"/></envchanges>
                     <lines><line area="far" scale="1" rate="100" revers="true"><vec2 x="100" y="200"/><vec2 x="900" y="200"/></line></lines>)",
                  R"(<enemies><enemy no="1" num="2"/><enemy no="1" type="last" value="0"/></enemies>)");
        // The time quest has no enemies and no mob lines, so nothing but its recovery of 1 every 3
        // s moves the stamina before the 60 s are up.
        packQuest(2, R"(mode="time" time="60")", R"(no="1" stamina="100" recoveryCyc="3" recovery="1")", "", "");
        packQuest(3, R"(mode="survival")", R"(no="1" stamina="100")", "",
                  R"(<enemies><enemy no="1" num="1"/></enemies>)");
        packRecord("enemy_no1", R"(<root no="1"><char level="1"><status hp="10"/></char><enemy/></root>)");
        zr::Playdata::getIns()->setQuestStamina(1, 100);
        // Starts at half of the quest's 100, which leaves room for the recovery to show.
        zr::Playdata::getIns()->setQuestStamina(2, 50);
        zr::Playdata::getIns()->setQuestStamina(3, 100);
    }
    /// Runs play frames for ms of engine time.
    void frames(MngGame* mng, uint64_t ms) {
        // Multiplying before dividing keeps spans below a second: 100 ms gives 6 frames and 5050
        // ms gives 303, where dividing first would give 0 for the 100 ms. A span under 17 ms runs
        // no frame.
        for (uint64_t frame = 0; frame < ms * 60 / 1000; ++frame) {
            harness->step(1);
            mng->updatePlay();
        }
    }
};

TEST_F(BattlePlay, TheEnemyTimerRunsOnPlayTimeAndFasterInTheSuperForm) {
    MngGame* mng = play(1, 1);
    // 6 frames are far short of the 6 s interval, so the time of the last spawn is still 0. The
    // next call brings play to about 6.1 s and crosses the interval once.
    frames(mng, 100);
    EXPECT_EQ(mng->enemyTime, 0u);
    frames(mng, 6000);
    EXPECT_GE(mng->enemyTime, 6000u);
    EXPECT_LT(mng->enemyTime, 6100u);
    const uint64_t last = mng->enemyTime;
    mng->onExit();  // paused for 20 s
    // The clock moves while the manager is exited. If these 20 s counted as play time, the 6 s
    // interval would be over and the next frames would move enemyTime.
    engine::Clock::advanceMs(20000);
    mng->onEnter();
    frames(mng, 100);
    EXPECT_EQ(mng->enemyTime, last) << "the pause does not advance it";
    // The super form is set up in two places, the hero's tag and heroForm, and the tests set both
    // together.
    mng->getHero()->setTag(MngGame::kTagSuperHero);
    mng->heroForm = 2;
    // A third of 6 s is 2 s. About 200 ms of play have passed since the last spawn, so 2000 ms
    // more reach the shortened interval but not the full one.
    frames(mng, 2000);
    EXPECT_GE(mng->enemyTime, last + 2000) << "a third of the interval";
}

TEST_F(BattlePlay, ATwoWayMobLineBuildsItsReversedPathOnFirstUse) {
    MngGame* mng = play(1, 1);
    ASSERT_EQ(mng->mobPathRevList.size(), 1u);
    // The list keeps a slot for the two-way line from the start, but its points are filled in
    // later.
    EXPECT_TRUE(mng->mobPathRevList.at(0)->points.empty());
    // 4.1 s of play go just past the stage's cycle of 4 s, which is when the line is first used.
    frames(mng, 4100);
    const std::vector<Vec2>& forward = mng->mobPathList.at(0)->points;
    const std::vector<Vec2> reversed(forward.rbegin(), forward.rend());
    EXPECT_EQ(mng->mobPathRevList.at(0)->points, reversed);
}

TEST_F(BattlePlay, ManyEnemiesOnTheFieldDrainThePlanet) {
    MngGame* mng = play(1, 1);
    // The counts are written straight into the map, so the drain can be tested without spawning 25
    // enemies.
    mng->enemyFieldMap = {{0, 20}, {1, 5}};  // 25 counted enemies
    zr::LayerGauge* stamina = mng->gauge(MngGame::kTagStamina);
    // 5.05 s cross the 5 s drain once, which takes 100 to 98. The second run of the same length
    // crosses it again at about 10 s, where 9 / 10 is 0 in whole numbers.
    frames(mng, 5050);
    EXPECT_EQ(stamina->getGauge(), 98u) << "25 / 10 = 2 every 5 s";
    mng->enemyFieldMap = {{0, 9}};
    frames(mng, 5050);
    EXPECT_EQ(stamina->getGauge(), 98u) << "fewer than ten drain nothing";
}

TEST_F(BattlePlay, EndTestsByQuestMode) {
    MngGame* mng = play(1, 1);
    // Two kills meet the quest's num of 2 for its first enemy entry, so the boss is the one
    // condition still open.
    mng->enemyKillMap = {{0, 2}};
    mng->updateUI();
    EXPECT_EQ(mng->getMngGameState(), EMngGameState::Play) << "the last boss still stands";
    mng->lastBossDead = true;
    mng->updateUI();
    EXPECT_EQ(mng->getMngGameState(), EMngGameState::Clear);

    // The manager is a singleton, so the old battle has to go before another quest is played. The
    // pointer from before is dead after this.
    MngGame::destroyIns();
    mng = play(3, 3);
    // 50 kills are far above the entry's num of 1 and would end a kill quest.
    mng->enemyKillMap = {{0, 50}};
    mng->updateUI();
    EXPECT_EQ(mng->getMngGameState(), EMngGameState::Play) << "survival never clears by kills";
    mng->setGiveUp(true);
    mng->updateUI();
    EXPECT_EQ(mng->getMngGameState(), EMngGameState::Destroy);

    MngGame::destroyIns();
    mng = play(2, 2);
    frames(mng, 59000);
    EXPECT_EQ(mng->getMngGameState(), EMngGameState::Play);
    // 59 s hold 19 whole spans of 3 s, so 50 becomes 69.
    EXPECT_EQ(mng->gauge(MngGame::kTagStamina)->getGauge(), 50u + 19) << "recovery every 3 s";
    // Jumps to exactly 60000 ms of play without running a frame, so the end of time and the
    // give-up below are first seen by the same updateUI call.
    engine::Clock::advanceMs(60000 - mng->getPlayTime());
    mng->setGiveUp(true);
    mng->updateUI();
    EXPECT_EQ(mng->getMngGameState(), EMngGameState::Clear) << "time up wins over a loss in the same frame";
}

TEST_F(BattlePlay, WeatherFollowsTheStaminaShare) {
    MngGame* mng = play(1, 1);
    zr::LayerGauge* stamina = mng->gauge(MngGame::kTagStamina);
    EXPECT_EQ(mng->envType, 0) << "full stamina: clear sky";
    struct Case {
        uint32_t value;
        int envType;
        int grey;
    };
    // The shares are 0.40, 0.15 and 0.60 of 100, against the limits 0.5 and 0.2. 40 lies under the
    // first limit alone and gives type 1, 15 lies under both and gives type 3, and 60 clears the
    // sky again. The repeated 40 shows that weather can return after clearing.
    for (const Case& c : {Case{40, 1, 200}, Case{15, 3, 100}, Case{60, 0, 255}, Case{40, 1, 200}}) {
        stamina->setGauge(c.value, false, false);
        // Without this second the next check would be skipped and the old weather would stay.
        engine::Clock::advanceMs(1000);
        mng->updateEnvchanges();
        EXPECT_EQ(mng->envType, c.envType) << c.value;
        EXPECT_EQ(mng->envColor, c.grey) << c.value;
        EXPECT_EQ(mng->layerChild(0, MngGame::kTagWeatherBack) != nullptr, c.envType != 0) << c.value;
    }
    // No time has passed since the loop's last check, so a share that would choose type 3 is not
    // looked at yet.
    stamina->setGauge(15, false, false);
    mng->updateEnvchanges();
    EXPECT_EQ(mng->envType, 1) << "at most one check a second";
}

TEST_F(BattlePlay, HoldingEnergyUpStepsEveryThirteenthFrame) {
    MngGame* mng = play(1, 1);
    zr::LayerGauge* en = mng->gauge(MngGame::kTagEnGauge);
    mng->pressEup();
    harness->step(1);
    int steps = 0;
    uint32_t last = en->getGauge();
    std::vector<int> at;
    for (int frame = 1; frame <= 40; ++frame) {
        harness->step(1);
        mng->updateUI();
        if (en->getGauge() != last) {
            at.push_back(frame);
            last = en->getGauge();
            ++steps;
        }
    }
    // Guards the two reads below. 40 frames have room for three steps of 13.
    ASSERT_GE(at.size(), 2u);
    // The gap between two steps is tested, not the frame of the first, which depends on when the
    // press began.
    EXPECT_EQ(at[1] - at[0], 13);
}

TEST_F(BattlePlay, ATapOnTheBannerRemovesItSwitchesAdsOffAndNowAndThenSendsAGift) {
    packRecord("option_no8", R"(<root no="8"><option duration="5"/></root>)");
    auto eventually = [](const std::function<bool()>& condition) {  // the ad thread's set-up
        // Real time is used here because the set-up runs on its own thread, while the engine clock
        // moves just when a test moves it. Ten seconds bound the wait if the set-up never
        // finishes.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    };
    // A seed whose first roll of 0..100 is below 1 (the gift), and one whose first roll is not.
    auto firstRoll = [](uint64_t seed) {
        // Seeding makes the roll repeatable: the same seed set again just before updateUI yields
        // this same value there.
        engine::Random::game().seed(seed);
        return zrutil::Util::getIns()->getRandFloat(0, 100);
    };
    zr::LaunchConfig::get().bannerUnitId = "banner-unit";
    uint64_t lucky = 1, plain = 1;
    while (firstRoll(lucky) >= 1.0f) ++lucky;
    while (firstRoll(plain) < 1.0f) ++plain;
    for (const auto& [seed, gift] : {std::pair{lucky, true}, std::pair{plain, false}}) {
        SCOPED_TRACE(gift);
        zr::MngGame::destroyIns();
        fb_admob::AdMob::destroyIns();
        // The previous round's tap switched ads off, so they are turned on again before the banner
        // is made.
        zr_pif::Pif::getIns()->setAdCtl(true);
        ASSERT_EQ(fb_admob::AdMob::initializeSdk("app-id").error(), 0);
        ASSERT_TRUE(eventually([] { return host::ads::isInitialized(); }));
        fb_admob::AdMob* ads = fb_admob::AdMob::getIns();
        ads->initAdMobBanner(0);
        ASSERT_TRUE(eventually([ads] { return ads->getBannerViewInit(); }));
        MngGame* mng = play(1, 1);
        const size_t items = mng->itemList.size();
        ads->setTouchAdMobBanner(1, 0);
        // Seeded as late as possible, because any roll drawn while the battle is built would use
        // up the one that was searched for.
        engine::Random::game().seed(seed);
        mng->updateUI();
        EXPECT_EQ(ads->getBannerView(), nullptr) << "the tapped banner is gone";
        EXPECT_FALSE(zr_pif::Pif::getIns()->getAdCtl());
        ASSERT_EQ(mng->itemList.size(), items + (gift ? 1 : 0));
        host::ads::terminate();
        if (!gift) continue;
        zr::Item* option = mng->itemList.back();
        EXPECT_EQ(option->getParent(), mng->game.layers[2]);
        EXPECT_EQ(option->getPosition(), Vec2(1704, 600));
        // The option's duration is 5 s, so 150 frames cover half of the 2272 travelled: 1704 -
        // 1136 = 568, the middle of the screen. At about 7.6 a frame, the tolerance of 20 allows
        // for under three frames.
        harness->step(150);  // 2.5 s: half way across
        EXPECT_NEAR(option->getPositionX(), 1704 - 2272 / 2, 20);
        EXPECT_EQ(option->getPositionY(), 600);
    }
    // The random source, the ad state and the launch settings outlive this test, so they are put
    // back for the tests that follow.
    engine::Random::game().useSystem();
    fb_admob::AdMob::destroyIns();
    host::ads::terminate();
    zr::LaunchConfig::get().bannerUnitId.clear();
    zr_pif::Pif::getIns()->setAdCtl(true);
}

}  // namespace
