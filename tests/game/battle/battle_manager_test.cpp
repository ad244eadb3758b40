// The battle manager's time accounting and lookups, and the set-up of a quest's field: the display nodes
// by tag, the button swap, the time quest's label, the kill target and the mob-line paths.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/sprites/Sprite.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/text/Label.h"
#include "engine/ui/controls/Button.h"
#include "engine/ui/controls/Slider.h"
#include "game/common/ui/LayerGauge.h"
#include "tests/game/battle/BattleTestSupport.h"

namespace {

using namespace battletest;
using zr::MngGame;

// Checks the manager's clock on a bare instance, and the rest on quests built from small packed
// records. Records are packed before a battle is built, because the set-up reads the field, the
// gauges, the kill target and the mob lines from them. The manager is a singleton, so a test that
// needs a second battle destroys it first. Time moves by hand through the clock or by stepping
// frames, which keeps the expected values exact.
class BattleManager : public BattleFixture {
protected:
    // Quest 1 is a kill quest with two images, three mob lines and three enemy entries; quest 2 is
    // a time quest without enemies or lines. The lines differ on purpose: one runs right and is
    // scaled, one has a single point and one runs left.
    void SetUp() override {
        BattleFixture::SetUp();
        packQuest(1, R"(mode="kill" cyc="6" time="0")",
                  R"(no="1" stamina="100" cyc="0" damageCyc="0" recoveryCyc="0")",
                  R"(<images><image name="bg_test_far.png" zo="-3" x="0" y="0"/><image name="bg_test_near.png" zo="2" x="10" y="5"/></images>
                     <lines><line area="far" scale="0.5" rate="100" revers="true"><vec2 x="100" y="200"/><vec2 x="500" y="230"/><vec2 x="900" y="260"/></line>
                            <line area="far" scale="1" rate="100"><vec2 x="10" y="10"/></line>
                            <line area="far" scale="1" rate="100"><vec2 x="900" y="300"/><vec2 x="100" y="320"/></line></lines>)",
                  R"(<enemies><enemy no="9" level="1" num="5"/><enemy no="9" level="1" num="3" nocount="true"/><enemy no="9" level="1" type="last" value="0"/></enemies>)");
        packQuest(2, R"(mode="time" time="90")", R"(no="1" stamina="100")", "", "");
        // Below the maximum of 100, so that the gauge's value and its maximum cannot be confused.
        zr::Playdata::getIns()->setQuestStamina(1, 80);
        packRecord("enemy_no9", R"(<root no="9"><char level="1"><status hp="10"/></char><enemy/></root>)");
    }
};

TEST_F(BattleManager, PlayTimeLeavesOutPausesAndTheBackground) {
    MngGame* mng = MngGame::getIns();
    mng->onExit();  // a page pushed before play starts
    engine::Clock::advanceMs(4000);
    mng->onEnter();
    EXPECT_EQ(mng->getTotalStopTime(), 4000u);
    // Starting play resets the stop total, so the 4 s collected above do not count against the
    // play time.
    mng->startPlay();
    EXPECT_EQ(mng->getTotalStopTime(), 0u) << "a span from before play is dropped";

    engine::Clock::advanceMs(1000);
    mng->onExit();  // the pause scene for 10 s
    engine::Clock::advanceMs(10000);
    mng->onEnter();
    // The clock has moved 11 s since the start, 10 of them in the pause, which leaves 1 s.
    EXPECT_EQ(mng->getPlayTime(), 1000u);
    mng->appDidEnterBg();
    engine::Clock::advanceMs(3000);
    mng->appWillEnterFg();
    mng->appWillEnterFg();  // a second return without a new leave adds nothing
    // 10 s of pause plus 3 s in the background.
    EXPECT_EQ(mng->getTotalStopTime(), 13000u);
    EXPECT_EQ(mng->getPlayTime(), 1000u);
    // The two stops overlap for 500 ms. Counted twice, they would take 1000 ms off for 500 ms
    // passed, and the play time would fall to 500.
    mng->onExit();
    mng->appDidEnterBg();  // background while paused: one stop, counted once
    engine::Clock::advanceMs(500);
    mng->appWillEnterFg();
    mng->onEnter();
    EXPECT_EQ(mng->getPlayTime(), 1000u);
}

TEST_F(BattleManager, ANewManagerStartsFromZeroAndLooksUpItsNodes) {
    MngGame* mng = build(1, 1);
    EXPECT_EQ(mng->getMngGameState(), zr::EMngGameState::None);
    EXPECT_EQ(mng->getScoreCnt(), 0);
    ASSERT_NE(mng->getHero(), nullptr);
    // The form is changed by hand, so no super node exists. getHero must not fall back to the
    // normal hero, and callers have to expect null.
    mng->heroForm = 2;
    EXPECT_EQ(mng->getHero(), nullptr) << "the super form looks only for its own node";
    mng->heroForm = 1;
    EXPECT_FALSE(mng->existBonus());
    mng->setBonus(4);
    EXPECT_TRUE(mng->existBonus()) << "asked for counts before the bonus character appears";
    EXPECT_EQ(mng->getStamina(), 80u);

    // The next getIns makes a new instance, which must not keep anything from the battle before.
    MngGame::destroyIns();
    EXPECT_EQ(MngGame::getIns()->envColor, 255);
    EXPECT_EQ(MngGame::getIns()->getKillCnt(), 0);
}

TEST_F(BattleManager, SetUpBuildsTheDisplayAndTheHero) {
    MngGame* mng = build(1, 1);
    zr::Hero* hero = mng->getHero();
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->getPosition(), Vec2(300, 150));
    EXPECT_EQ(hero->getParent(), mng->getGame().layers[1]);
    for (int tag : {MngGame::kTagEnGauge, MngGame::kTagHpGauge, MngGame::kTagSpGauge1, MngGame::kTagSpGauge2,
                    MngGame::kTagSpGauge4, MngGame::kTagStamina})
        EXPECT_NE(mng->gauge(tag), nullptr) << tag;
    EXPECT_EQ(mng->layerChild(4, 42009), nullptr) << "no gauge for the inside flick";
    for (int tag : {MngGame::kTagScore, MngGame::kTagGold, MngGame::kTagChain, MngGame::kTagTime})
        EXPECT_NE(dynamic_cast<engine::Label*>(mng->layerChild(4, tag)), nullptr) << tag;
    EXPECT_FALSE(mng->layerChild(4, MngGame::kTagChain)->isVisible());
    EXPECT_EQ(mng->gauge(MngGame::kTagHpGauge)->getGauge(), hero->getStatusNow().hp);
    EXPECT_EQ(mng->gauge(MngGame::kTagStamina)->getGaugeMax(), 100u);
    EXPECT_EQ(mng->gauge(MngGame::kTagStamina)->getGauge(), 80u);
    EXPECT_FALSE(mng->gauge(MngGame::kTagEnGauge)->getViewLine());
    // The line is kept as a share of the hero's EN, so 60 EN out of 100 would give 0.6.
    EXPECT_FLOAT_EQ(mng->enBorderline, 60.0f / static_cast<float>(hero->getStatusNow().en));
    EXPECT_EQ(mng->minZOrder, -3);
    EXPECT_EQ(mng->maxZOrder, 2);
    // Both images lie on layer 0, including the near one with its positive order; the orders -3
    // and 2 only set the range checked above.
    EXPECT_EQ(mng->getGame().layers[0]->getChildrenCount(), 2u);
    EXPECT_TRUE(mng->layerChild(4, MngGame::kTagKillSlider)->isVisible());
    auto* eup = dynamic_cast<engine::ui::Button*>(mng->layerChild(4, MngGame::kTagEUp));
    ASSERT_NE(eup, nullptr);
    EXPECT_FALSE(eup->isEnabled()) << "until play starts";
    mng->startPlay();
    EXPECT_TRUE(eup->isEnabled());
    // The special-attack speeds: 5 s fills 3 a frame, 2 s 8 a frame, and a time of 0 fills at once.
    EXPECT_EQ(mng->spFill[0], 3);
    // The gauge holds 1000, so 5 s or 300 frames give 3.33 a frame and 2 s or 120 frames give
    // 8.33, both cut to whole numbers. A time of 0 has to be caught before that division and gets
    // the full 1000.
    EXPECT_EQ(mng->spFill[1], 1000);
    EXPECT_EQ(mng->spFill[3], 8);
}

TEST_F(BattleManager, TheButtonSwapOptionExchangesTheEnergyButtons) {
    for (bool swapped : {false, true}) {
        MngGame::destroyIns();
        // Set before the build, since the buttons get their places during set-up.
        zr::Playdata::getIns()->getPdataForDebug().replaceEbtn = swapped;
        MngGame* mng = build(1, 1);
        EXPECT_EQ(mng->layerChild(4, MngGame::kTagEUp)->getPositionX(), swapped ? 125.0f : 1011.0f);
        EXPECT_EQ(mng->layerChild(4, MngGame::kTagEDown)->getPositionX(), swapped ? 1011.0f : 125.0f);
    }
}

TEST_F(BattleManager, ATimeQuestShowsItsTimeAndHidesTheKillSlider) {
    MngGame* mng = build(2, 2);
    EXPECT_EQ(dynamic_cast<engine::Label*>(mng->layerChild(4, MngGame::kTagTime))->getString(), "01:30");
    EXPECT_FALSE(mng->layerChild(4, MngGame::kTagKillSlider)->isVisible());
    EXPECT_EQ(mng->getEnemies(), 0u);
}

TEST_F(BattleManager, KillTargetAndMobPaths) {
    // The field is assembled here step by step so that the probes can be examined and changed
    // between init and the first frame.
    MngGame* mng = MngGame::getIns();
    root = engine::Layer::create();
    scene->addChild(root);
    zr::SGame game{1, 1, root, {}};
    for (auto& layer : game.layers) {
        layer = engine::Layer::create();
        root->addChild(layer);
    }
    mng->init(game);
    EXPECT_EQ(mng->getEnemies(), 5u) << "the no-count entry and the boss add nothing";
    EXPECT_TRUE(mng->lastBoss);
    // One probe for each enemy entry, although all three name enemy 9.
    ASSERT_EQ(mng->probeEnemyList.size(), 3u);
    // A probe's width is its body's: the second body is widened to a fractional width, truncated for the margin.
    zr::Enemy* wide = mng->probeEnemyList.at(1);
    // A body is either a skeleton or a sprite, so whichever is present gets scaled.
    engine::Node* body = wide->getSpineBody() ? static_cast<engine::Node*>(wide->getSpineBody()) : wide->getSpriteBody();
    ASSERT_NE(body, nullptr);
    const float narrow = mng->probeEnemyList.at(0)->getContentSize().width;
    // Adds 0.7 to the width. A width of 80.5 becomes 81.2 and is cut to 81, which is still wider
    // than the other probes; the two assertions below make sure the example keeps that shape.
    body->setScaleX((narrow + 0.7f) / narrow);
    const float w = std::trunc(wide->getContentSize().width);
    ASSERT_GT(w, narrow);
    ASSERT_LT(w, wide->getContentSize().width);
    harness->step(2);
    EXPECT_TRUE(mng->probeEnemyList.empty()) << "the probes go after one frame";
    ASSERT_EQ(mng->mobPathList.size(), 3u) << "a line of one point keeps its place";
    // The margin is the width times the line's scale: with a width of 81 the path starts at 59.5
    // and ends at 940.5. Both added points take the height of the first point, 200, even the one
    // after the end at 260.
    EXPECT_EQ(mng->mobPathList.at(0)->points,
              (std::vector<Vec2>{{100 - w / 2, 200}, {100, 200}, {500, 230}, {900, 260}, {900 + w / 2, 200}}))
        << "half the widest width at scale 0.5";
    // The empty path holds the place so that the index of a path still matches the index of its
    // line.
    EXPECT_TRUE(mng->mobPathList.at(1)->points.empty());
    EXPECT_EQ(mng->mobPathList.at(2)->points,
              (std::vector<Vec2>{{900 + w, 300}, {900, 300}, {100, 320}, {100 - w, 300}}))
        << "a leftward line starts beyond its right end and never doubles back";
    // The reversed list also has an entry for each line, though only the first line sets revers.
    EXPECT_EQ(mng->mobPathRevList.size(), 3u);
}

TEST_F(BattleManager, EnergyButtonsCountPressesAcrossEachOther) {
    MngGame* mng = play(1, 1);
    zr::LayerGauge* en = mng->gauge(MngGame::kTagEnGauge);
    en->setGauge(10, false, false);
    // E-down is pressed first and never released before E-up, so the later press has to take over
    // the direction.
    mng->pressEdown();
    mng->pressEup();
    EXPECT_EQ(mng->eDirCnt, 1) << "E-up pressed while E-down is held";
    // No time has passed since the press, so the release counts as a short press and adds one: 10
    // becomes 11.
    mng->releaseEup();
    EXPECT_EQ(en->getGauge(), 11u);
    EXPECT_EQ(mng->eUpTime, 0u);
    mng->releaseEdown();
    EXPECT_EQ(en->getGauge(), 11u) << "E-down no longer counts";
}

}  // namespace
