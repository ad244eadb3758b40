// The score and kill counts, the kill chain with its window and caption, the level-up caption and the
// boss gauge, on a battle in play stepped frame by frame.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/sprites/Scale9Sprite.h"
#include "engine/text/Label.h"
#include "game/actors/enemies/Boss.h"
#include "game/common/Util.h"
#include "game/common/ui/LayerGauge.h"
#include "tests/game/battle/BattleTestSupport.h"

namespace {

using namespace battletest;
using zr::MngGame;

// Fixture for a battle that is already in play. SetUp builds the quest and starts it, the tests
// call the battle's own methods directly, and frame steps serve to move the clock and the running
// actions. The tests read and write the battle's fields to reach edge values at once, such as a
// score near INT32_MAX.
class BattleScore : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        // The pack, the stamina, the localized word and the red bar frame are all in place before
        // play() starts the battle.
        packQuest(1, R"(mode="kill" cyc="0" chain="3")", R"(no="1" stamina="100")", "", "");
        zr::Playdata::getIns()->setQuestStamina(1, 100);
        // The word starts with a space because the caption is the number followed directly by this
        // text: 2 and " chain" give "2 chain".
        zrutil::Util::getIns()->localized["word_chain"] = " chain";
        // The battle's own sheet holds the red bar; here it is one more white frame.
        std::vector<uint8_t> pixels(static_cast<size_t>(16 * 16 * 4), 255);
        auto* cache = engine::SpriteFrameCache::getInstance();
        cache->addSpriteFrame(engine::SpriteFrame::createWithTexture(
                                  engine::Texture2D::createWithPixels(pixels.data(), 16, 16), engine::Rect(0, 0, 16, 16)),
                              "ui_cmg_gauge_red.png");
        mng = play(1, 1);
    }
    // Looked up anew at each call, so it reflects the layer as it is now; the result is null when
    // no child has the tag or the child is no Label.
    engine::Label* chainLabel() const { return dynamic_cast<engine::Label*>(mng->layerChild(4, MngGame::kTagChain)); }
    /// Steps until the engine clock has moved by ms.
    void wait(uint64_t ms) { harness->step(static_cast<int>(ms * 60 / 1000)); }
    // Puts the boss on layer 1 and into enemyList by hand, since no spawn code runs here. The
    // explicit null return follows EXPECT_NE because an ASSERT macro cannot be used in a function
    // that returns a value; the caller asserts on the result instead.
    zr::Boss* addBoss(uint32_t hp) {
        zr::SDataEnemy data;
        data.no = 1;
        data.image = zr::EImage::Spine;
        data.level = 1;
        data.status.hp = hp;
        data.weapon = 2;
        data.armor = 2;
        data.hitbox = {-1, -1, 1.0f, 0, 0};
        zr::Boss* boss = zr::Boss::createBoss(data);
        EXPECT_NE(boss, nullptr);
        if (!boss) return nullptr;
        mng->getGame().layers[1]->addChild(boss);
        mng->enemyList.pushBack(boss);
        return boss;
    }
    MngGame* mng = nullptr;
};

// Trace: 40 - 15 = 25, then 25 - 100 would be -75 and is held at 0.
TEST_F(BattleScore, TheScoreNeverFallsBelowZeroAndNeedsItsLabel) {
    mng->addScoreCnt(40);
    mng->addScoreCnt(-15);
    EXPECT_EQ(mng->getScoreCnt(), 25);
    EXPECT_EQ(dynamic_cast<engine::Label*>(mng->layerChild(4, MngGame::kTagScore))->getString(), "25");
    mng->addScoreCnt(-100);
    EXPECT_EQ(mng->getScoreCnt(), 0) << "a loss larger than the score leaves 0";
    // The score is one below the limit, so adding 10 would overflow an int32; the sum has to stop
    // at INT32_MAX.
    mng->scoreCnt = INT32_MAX - 1;
    mng->addScoreCnt(10);
    EXPECT_EQ(mng->getScoreCnt(), INT32_MAX) << "no wrap into the negative";
    mng->scoreCnt = 7;
    // With the label gone the later gain of 5 leaves the 7 standing, so the count and its display
    // change together or not at all.
    mng->getGame().layers[4]->removeChildByTag(MngGame::kTagScore);
    mng->addScoreCnt(5);
    EXPECT_EQ(mng->getScoreCnt(), 7) << "without the label nothing changes";
}

// With a 3 s window the gaps of 2, 2, 4 and 12 s give chains 1, 2, 3, 0 and 1. The late kill at 8
// s ends the chain and does not start a new one; because it clears killTime, the kill at 20 s
// counts as a first one despite its long gap.
TEST_F(BattleScore, KillsChainWithinTheWindowAndABreakStartsAfresh) {
    struct Kill {
        uint64_t at;  // s after the first kill
        uint32_t chain;
        const char* caption;  // empty: the caption is not shown by this kill
    };
    // The caption shows the chain less one, so a chain of 3 reads "2 chain" and a first kill shows
    // nothing.
    const Kill kills[] = {{0, 1, ""}, {2, 2, "1 chain"}, {4, 3, "2 chain"}, {8, 0, ""}, {20, 1, ""}};
    const uint64_t start = now();
    for (const Kill& k : kills) {
        // The wait is measured from the first kill, not from the previous one, so rounding to
        // whole frames does not add up over the rows.
        wait(start + k.at * 1000 - now());
        mng->addKillCnt(1);
        EXPECT_EQ(mng->chainCnt, k.chain) << "kill at " << k.at << " s";
        if (k.chain == 0) {
            EXPECT_EQ(mng->killTime, 0u) << "a break clears the time";
        }
        if (*k.caption) {
            EXPECT_EQ(chainLabel()->getString(), k.caption) << k.at;
        }
    }
    // Kills that break a chain still count as kills, and the longest chain of 3 outlives the
    // break.
    EXPECT_EQ(mng->getKillCnt(), 5);
    EXPECT_EQ(mng->getChainMaxCnt(), 3u);
    // 5 - 9 would be -4; the count stops at 0.
    mng->addKillCnt(-9);
    EXPECT_EQ(mng->getKillCnt(), 0) << "never below 0";
    EXPECT_EQ(mng->chainCnt, 0u) << "a negative count breaks the chain";
}

TEST_F(BattleScore, ChainCaptionsMarkEachFurtherDigitAndFadeWithTheWindow) {
    // One mark is added for each digit after the first: 9 has none, 10 and 99 have one, 100 has
    // two.
    for (const auto& [k, text] : std::vector<std::pair<uint32_t, std::string>>{
             {1, "1 chain"}, {9, "9 chain"}, {10, "10 chain!"}, {99, "99 chain!"}, {100, "100 chain!!"}})
        EXPECT_EQ(MngGame::chainText(k, " chain"), text);

    // Gaps of 1 s stay inside the window, so eleven kills make one chain of 11, captioned with 10.
    // The loop also ends with a wait, which leaves the last kill 1 s in the past.
    for (int i = 0; i < 11; ++i) {
        mng->addKillCnt(1);
        wait(1000);
    }
    EXPECT_EQ(mng->chainCnt, 11u);
    EXPECT_EQ(chainLabel()->getString(), "10 chain!") << "a chain of 11";
    // The last kill was 1 s ago: the caption starts fading 1 s before the 3 s window closes.
    wait(900);
    EXPECT_TRUE(chainLabel()->isVisible());
    EXPECT_EQ(chainLabel()->getOpacity(), 255);
    // 1 + 0.9 + 0.6 = 2.5 s after the last kill lies inside the fade from 2 to 3 s; the next 0.7 s
    // leads to 3.2 s, past the window.
    wait(600);
    EXPECT_LT(chainLabel()->getOpacity(), 255);
    wait(700);
    EXPECT_FALSE(chainLabel()->isVisible()) << "gone with the window";
}

TEST_F(BattleScore, AHiddenCaptionPopsUpACopyAndAShownOneShakes) {
    // Counts labels on layer 4 that carry the caption's present text, leaving out the caption
    // itself.
    auto popups = [&] {
        int n = 0;
        for (engine::Node* child : mng->getGame().layers[4]->getChildren()) {
            auto* label = dynamic_cast<engine::Label*>(child);
            if (label && label != chainLabel() && label->getString() == chainLabel()->getString()) ++n;
        }
        return n;
    };
    // The first kill shows no caption, so it is the second one that finds it hidden and makes the
    // copy.
    mng->addKillCnt(1);
    mng->addKillCnt(1);
    EXPECT_TRUE(chainLabel()->isVisible());
    EXPECT_EQ(popups(), 1);
    wait(100);
    // This kill turns the caption into "2 chain". A copy left from before still reads "1 chain"
    // and is not counted by popups(), so 0 means that no new copy was made.
    mng->addKillCnt(1);
    EXPECT_EQ(popups(), 0) << "a shown caption shakes and makes no copy";
    wait(4000);
    // The old text is searched for literally, because the caption no longer carries it.
    for (engine::Node* child : mng->getGame().layers[4]->getChildren()) {
        auto* label = dynamic_cast<engine::Label*>(child);
        EXPECT_FALSE(label && label != chainLabel() && label->getString() == "1 chain") << "the copy is removed";
    }
}

TEST_F(BattleScore, OneLevelUpCaptionAtATime) {
    mng->showLevelup();
    engine::Node* caption = mng->layerChild(3, MngGame::kTagLevelup);
    ASSERT_NE(caption, nullptr);
    // Taken before any frame runs, as the start of the 50 point rise checked 0.3 s later.
    const float y = caption->getPositionY();
    mng->showLevelup();
    int captions = 0;
    for (engine::Node* child : mng->getGame().layers[3]->getChildren())
        if (child->getTag() == MngGame::kTagLevelup) ++captions;
    EXPECT_EQ(captions, 1) << "a second level-up while the first shows adds none";
    wait(300);
    EXPECT_NEAR(caption->getPositionY(), y + 50, 0.5f);
    bool played = false;
    // Matching a part of the name keeps the check independent of folder and extension.
    for (const std::string& file : playedEffects()) played = played || file.find("se_no30") != std::string::npos;
    EXPECT_TRUE(played);
    // 0.7 s after the first call the caption has removed itself, which frees the tag for the next
    // level-up.
    wait(400);
    EXPECT_EQ(mng->layerChild(3, MngGame::kTagLevelup), nullptr);
    mng->showLevelup();
    EXPECT_NE(mng->layerChild(3, MngGame::kTagLevelup), nullptr) << "the next one shows again";
}

TEST_F(BattleScore, TheBossGaugeFollowsItsBossAndBlinksInThePinch) {
    EXPECT_EQ(mng->isExistBoss(), nullptr);
    // A null boss must leave the layer without a gauge.
    mng->showBossGauge(nullptr);
    EXPECT_EQ(mng->layerChild(4, MngGame::kTagBossGauge), nullptr);
    zr::Boss* boss = addBoss(200);
    ASSERT_NE(boss, nullptr);
    ASSERT_EQ(mng->isExistBoss(), boss);
    mng->showBossGauge(boss);
    auto* gauge = dynamic_cast<zr::LayerGauge*>(mng->layerChild(4, MngGame::kTagBossGauge));
    ASSERT_NE(gauge, nullptr);
    EXPECT_EQ(gauge->getGaugeMax(), boss->getStatusMax().hp);
    EXPECT_EQ(gauge->getPositionX(), 1136.0f) << "slides in from the right";
    // This second call comes while the gauge is still off screen; the same gauge must still arrive
    // at x 0 within 1.1 s.
    mng->showBossGauge(boss);
    wait(1100);
    EXPECT_EQ(gauge->getPositionX(), 0.0f);

    engine::Scale9Sprite* frame = gauge->getWindow();
    const uint32_t max = boss->getStatusMax().hp;
    struct Step {
        uint32_t hp;
        bool blinking;
    };
    // For a maximum of 200 the steps are 100, 50, 40 and 60. A quarter already blinks and 30 % no
    // longer does, so the last step checks that healing stops the blink.
    for (const Step& s : {Step{max / 2, false}, Step{max / 4, true}, Step{max / 5, true}, Step{max * 3 / 10, false}}) {
        boss->setHP(s.hp);
        mng->updateBossGauge(gauge, boss);
        EXPECT_EQ(gauge->getGauge(), s.hp);
        EXPECT_EQ(frame->getActionByTag(MngGame::kTagBossBlink) != nullptr, s.blinking) << s.hp;
        wait(500);
    }
    EXPECT_EQ(frame->getColor(), engine::Color3B::WHITE) << "healed to 30 %: white again";
    // A null gauge or a null boss must be passed over without a crash.
    mng->updateBossGauge(nullptr, boss);
    mng->updateBossGauge(gauge, nullptr);

    // The boss is still in enemyList here, so isExistBoss has to look at the death flag and not
    // just at the list.
    boss->setDeathFlag(true);
    EXPECT_EQ(mng->isExistBoss(), nullptr) << "a handled death is no boss on the field";
}

}  // namespace
