// The hand-over at the end of a battle: a battle scene of quest 1 whose clear is forced goes, on the first
// touch after the clear caption, through a fade to the result screen with the counters it reads, and the
// result screen's OK returns to the stage map with the clear counted once.

#include "tests/game/scenes/StageTestSupport.h"

#include <functional>

#include "engine/scene/Director.h"
#include "engine/scene/transitions/Transition.h"
#include "engine/ui/controls/Button.h"
#include "game/battle/manager/MngGame.h"
#include "game/battle/scene/SceneGame.h"
#include "game/common/Util.h"
#include "game/common/ui/LayerGauge.h"
#include "game/data/save/PlaydataRecords.h"
#include "game/scenes/result/SceneResult.h"

using namespace stagetest;
using engine::Vec2;
using zr::EMngGameState;
using zr::MngGame;

namespace {

class BattleHandOver : public StageFixture {
protected:
    void SetUp() override {
        StageFixture::SetUp();
        engine::FileUtils::getInstance()->addSearchPath(std::string(TOLVARN_ASSETS_DIR) + "/Font");
        records = zr::playdataRecords();
        records.levelTable = [] { return std::vector<uint32_t>{0, 10, 20, 40, 0}; };
        zr::setPlaydataRecords(&records);
        zr::CmUtil::getIns()->clearData();
        zrutil::Util::getIns()->localized["word_chain"] = "chain";
        playdata->getPdata().hero.level = 1;
        playdata->getPdata().hero.exp = 10;
        // The display's frames, from one white texture (the sheets are not built for this bench).
        std::vector<uint8_t> pixels(static_cast<size_t>(64 * 64 * 4), 255);
        engine::Texture2D* texture = engine::Texture2D::createWithPixels(pixels.data(), 64, 64);
        for (const char* name : {"ui_cmg_window.png", "ui_cmg_gauge_green.png", "ui_cmg_gauge_silver.png",
                                 "ui_cmg_gauge_brown.png", "ui_game_pause_off.png", "ui_game_pause_on.png",
                                 "ui_game_pause_dis.png"})
            engine::SpriteFrameCache::getInstance()->addSpriteFrame(
                engine::SpriteFrame::createWithTexture(texture, engine::Rect(0, 0, 60, 60)), name);
    }
    void TearDown() override {
        MngGame::destroyIns();
        zr::setPlaydataRecords(nullptr);
        StageFixture::TearDown();
    }
    /// The battle scene of quest 1 running, its field built at once in place of the downloads, in play.
    zr::SceneGame* showBattle() {
        zr::SGame game{1, 1, nullptr, {}};
        engine::Scene* engineScene = zr::SceneGame::createScene(game);
        auto* battle = dynamic_cast<zr::SceneGame*>(engineScene->getChildren().at(1));
        battle->setSeq(99);  // no downloads here
        engine::Director::getInstance()->replaceScene(engineScene);
        harness->step(1);
        MngGame::getIns()->init(battle->getGame());
        harness->step(2);
        MngGame::getIns()->startPlay();
        return battle;
    }
    int until(const std::function<bool()>& cond, int limit) {
        for (int frame = 0; frame < limit; ++frame) {
            if (cond()) return frame;
            harness->step();
        }
        return -1;
    }
    zr::SPlaydataRecords records;
};

TEST_F(BattleHandOver, AForcedClearOfQuestOneGoesToTheResultAndOkBackToTheMap) {
    zr::SceneGame* battle = showBattle();
    MngGame* mng = MngGame::getIns();
    zr::LayerGauge* stamina = mng->gauge(MngGame::kTagStamina);
    ASSERT_NE(stamina, nullptr);
    harness->step(60);
    mng->scoreCnt = 120;
    mng->enemies = 10;
    mng->setMngGameState(EMngGameState::Clear);  // as if the last kill had been made
    harness->step(2);
    ASSERT_EQ(battle->seq, 10) << "the scene follows into its clear sequence";
    EXPECT_EQ(playdata->getQuestEntry(1), 1u);
    mng->setStamina(77);  // the planet loses stamina while the caption shows

    harness->step(170);
    harness->tap(Vec2(600, 300));
    harness->step(2);
    EXPECT_EQ(runningLayer<zr::SceneGame>(), battle) << "deaf for 3 s";
    harness->step(20);
    harness->tap(Vec2(600, 300));
    harness->step(2);
    EXPECT_EQ(mng->getLastStamina(), 77u) << "the stamina at the hand-over";
    EXPECT_NE(dynamic_cast<engine::TransitionFade*>(engine::Director::getInstance()->getRunningScene()), nullptr)
        << "a fade through black";
    ASSERT_GE(until([] { return runningLayer<zr::SceneResult>() != nullptr; }, 90), 0);
    ASSERT_TRUE(MngGame::existIns()) << "the manager outlives the battle scene";
    EXPECT_EQ(mng->getScoreCnt(), 120);
    EXPECT_EQ(mng->getMngGameState(), EMngGameState::Clear);
    EXPECT_GE(mng->getEndTime(), mng->getStartTime());

    zr::SceneResult* result = runningLayer<zr::SceneResult>();
    harness->tap(Vec2(500, 300));  // every line at once
    ASSERT_GE(until([&] { return result->getChildByTag(zr::SceneResult::kTagOk) != nullptr; }, 3000), 0);
    auto* ok = dynamic_cast<engine::ui::Button*>(result->getChildByTag(zr::SceneResult::kTagOk));
    ASSERT_NE(ok, nullptr);
    harness->step(40);
    harness->tap(ok->getParent()->convertToWorldSpace(ok->getPosition()));
    ASSERT_GE(until([] { return !MngGame::existIns(); }, 300), 0) << "the map frees the battle";
    harness->step(2);
    EXPECT_NE(runningLayer<zr::SceneStage>(), nullptr);
    EXPECT_EQ(playdata->getQuestClear(1), 1u) << "counted once, by the result screen";
    EXPECT_EQ(playdata->getQuestEntry(1), 1u);
    EXPECT_GE(playdata->getQuestScore(1), 120u) << "the battle's score, with the result's rates";
}

}  // namespace
