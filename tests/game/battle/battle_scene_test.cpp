// The battle scene: its layers and cover, the manager's state choosing its sequence, the touch map kept
// through the real dispatcher (a button press never reaching it), the paused span, the first-time
// explanations and pages, and a headless replay of a few touches from the start caption into play, with
// a screenshot.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/base/RefPtr.h"
#include "engine/draw/DrawNode.h"
#include "engine/scene/Director.h"
#include "game/battle/layers/LayerElements.h"
#include "game/battle/scene/SceneGame.h"
#include "game/common/ui/LayerMsgWindow.h"
#include "game/data/loading/LayerLoading.h"
#include "game/scenes/title/SceneTitle.h"
#include "game/scenes/tutorial/LayerHowToPlay.h"
#include "game/scenes/tutorial/SceneTuto.h"
#include "tests/game/battle/BattleTestSupport.h"

namespace {

using namespace battletest;
using engine::Director;
using zr::EMngGameState;
using zr::MngGame;
using zr::SceneGame;

// Touch phases by the numbers queueTouch takes. The enum is unscoped so that its names convert to
// them without a cast.
enum Phase { Began = 0, Moved = 1, Ended = 2, Cancelled = 3 };

// Fixture for tests that go through a running scene: touches are queued in the harness, delivered
// by the next step, and handled by the scene and its manager. show builds the scene and the field,
// and toPlay then takes it through the start caption. A test that needs an explanation or a sub
// item sets up the player data before show.
class BattleScene : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        packQuest(1, R"(mode="kill" cyc="0")", R"(no="1" stamina="100")", "", "");
        zr::Playdata::getIns()->setQuestStamina(1, 100);
        // Marks the explanations and pages as seen, so a battle goes straight to its start. Tests
        // about one of them clear its flag again.
        for (int flag : {14, 27, 28, 29}) zr::Playdata::getIns()->setEventFlag(static_cast<zr::EEventFlag>(flag), true);
    }
    /// A battle scene made running whose field is built at once, in place of the downloads.
    SceneGame* show(uint32_t quest = 1) {
        zr::SGame game{1, quest, nullptr, {}};  // planet 1, the quest given
        engine::Scene* engineScene = SceneGame::createScene(game);
        // The SceneGame node is the second child of the engine scene that createScene returns.
        auto* battle = dynamic_cast<SceneGame*>(engineScene->getChildren().at(1));
        // Has to come before the scene runs. The first frame would otherwise begin the loading
        // sequence, and 99 parks the scene outside its own sequences.
        battle->setSeq(99);  // no downloads here
        Director::getInstance()->replaceScene(engineScene);
        harness->step(1);
        // The manager gets the scene's own SGame, so both work on the same layers.
        MngGame::getIns()->init(battle->getGame());
        harness->step(2);
        return battle;
    }
    /// Lets the scene open the battle from its explanations (all seen): cover, start caption, then play.
    void toPlay(SceneGame* battle) {
        battle->setSeq(2);
        // The limit of 200 frames, about 3.3 s, turns a battle that never starts into a failed
        // test instead of an endless loop.
        for (int i = 0; i < 200 && MngGame::getIns()->getMngGameState() != EMngGameState::Play; ++i) harness->step(1);
        // The scene picks up the manager's state in its own update, so it gets one more frame to
        // move to sequence 4.
        harness->step(1);
        // A failed ASSERT leaves this helper alone; the calling test goes on.
        ASSERT_EQ(battle->seq, 4);
    }
};

TEST_F(BattleScene, LayersCoverAndTheStateDrivenSequence) {
    SceneGame* battle = show();
    const zr::SGame& game = battle->getGame();
    EXPECT_EQ(game.sceneNode, battle);
    // Five layers stack directly on each other and the last stands apart at 7. The cover at 8
    // hides them all.
    const int z[6] = {0, 1, 2, 3, 4, 7};
    for (size_t i = 0; i < 6; ++i) {
        ASSERT_NE(game.layers[i], nullptr);
        EXPECT_EQ(game.layers[i]->getParent(), battle);
        EXPECT_EQ(game.layers[i]->getLocalZOrder(), z[i]);
    }
    engine::Node* cover = battle->getChildByTag(SceneGame::kTagCover);
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->getLocalZOrder(), 8);
    MngGame* mng = MngGame::getIns();
    EXPECT_EQ(mng->getGame().layers[1], game.layers[1]) << "the manager draws into the scene's layers";
    battle->setSeq(2);
    battle->checkMngGameState();
    // Sequences below 3 belong to the scene, so a manager without a state must not overwrite the 2
    // set here.
    EXPECT_EQ(battle->seq, 2) << "state None leaves the scene's own sequences";
    // States 1 to 8 map to sequences 3 to 10: Start at 1 gives 3, and Play at 2 gives 4.
    for (int s = 1; s <= 8; ++s) {
        mng->setMngGameState(static_cast<EMngGameState>(s));
        battle->checkMngGameState();
        EXPECT_EQ(battle->seq, s + 2) << s;
    }
}

TEST_F(BattleScene, TheTouchMapFollowsTheDispatcher) {
    SceneGame* battle = show();
    toPlay(battle);
    // A reference, so the checks below see each change the dispatcher makes without fetching the
    // map again.
    const auto& map = battle->getTouchMap();
    harness->queueTouch(Began, 1, {900, 300});
    harness->step(1);
    ASSERT_EQ(map.count(1), 1u);
    EXPECT_TRUE(map.at(1).startCaptured);
    EXPECT_EQ(map.at(1).force, 0.0f) << "a mouse reports no pressure";
    const uint64_t first = map.at(1).beganTime;
    // Lets the clock move on, so a start time wrongly renewed by the move would differ from the
    // first.
    harness->step(5);
    harness->queueTouch(Moved, 1, {920, 330});
    harness->step(1);
    EXPECT_EQ(map.at(1).location, Vec2(920, 330));
    EXPECT_EQ(map.at(1).beganTime, first) << "a move keeps the start";
    harness->queueTouch(Began, 1, {950, 300});
    harness->step(1);
    EXPECT_GT(map.at(1).beganTime, first) << "the same id beginning again replaces the entry";
    // The cancel leaves the entry in the map, so a finger whose touch was cancelled still counts
    // as held.
    harness->queueTouch(Cancelled, 1, {950, 300});
    harness->step(1);
    EXPECT_EQ(map.count(1), 1u) << "a cancelled touch stays until an end";
    harness->queueTouch(Began, 1, {960, 300});  // the same id's next touch takes the entry over and ends it
    harness->step(1);
    harness->queueTouch(Ended, 1, {960, 300});
    harness->step(1);
    EXPECT_EQ(map.count(1), 0u);

    // A press on E-up belongs to the button alone.
    harness->queueTouch(Began, 2, {1011, 55});
    harness->step(1);
    EXPECT_EQ(map.count(2), 0u);
    // eUpTime is non-zero while the button is held and returns to 0 on release.
    EXPECT_NE(MngGame::getIns()->eUpTime, 0u);
    harness->queueTouch(Ended, 2, {1011, 55});
    harness->step(1);
    EXPECT_EQ(MngGame::getIns()->eUpTime, 0u);

    // A page pushed over the battle: its span is no play time, and held touches are forgotten.
    harness->queueTouch(Began, 3, {900, 300});
    harness->step(1);
    const uint64_t play = MngGame::getIns()->getPlayTime();
    // Pushing a scene takes the battle off the screen without destroying it, so the same battle
    // and map are there after the pop.
    Director::getInstance()->pushScene(engine::Scene::create());
    harness->step(120);
    Director::getInstance()->popScene();
    harness->step(1);
    EXPECT_TRUE(map.empty());
    // 120 frames are 2 s of engine time. Less than 100 ms may count as play, which covers the
    // frames around the push and pop.
    EXPECT_LT(MngGame::getIns()->getPlayTime() - play, 100u);
    harness->queueTouch(Began, 4, {900, 300});
    harness->step(1);
    battle->appDidEnterBg();
    EXPECT_TRUE(map.empty()) << "the background forgets held touches too";
    // Pairs with the call above, so the battle does not end the test in its background state.
    battle->appWillEnterFg();
}

TEST_F(BattleScene, QuestOneHundredFiveExplainsTheElementsOnce) {
    // Flag 29 records that the elements were explained. It is cleared before the scene is made,
    // and the closing tap has to set it again.
    zr::Playdata::getIns()->setEventFlag(static_cast<zr::EEventFlag>(29), false);
    SceneGame* battle = show(105);
    battle->setSeq(2);
    harness->step(2);
    ASSERT_NE(battle->getChildByTag(zr::LayerElements::kTagLayer), nullptr);
    harness->tap({500, 300});
    EXPECT_NE(battle->getChildByTag(zr::LayerElements::kTagLayer), nullptr) << "locked for 3 s";
    // 200 frames are about 3.3 s, just past the lock of 3 s that swallowed the first tap.
    harness->step(200);
    harness->tap({500, 300});
    EXPECT_EQ(battle->getChildByTag(zr::LayerElements::kTagLayer), nullptr);
    EXPECT_TRUE(zr::Playdata::getEventFlag(static_cast<zr::EEventFlag>(29)));
    // 40 frames are about 0.67 s, enough for the half second between closing the layer and the
    // start.
    harness->step(40);
    EXPECT_EQ(MngGame::getIns()->getMngGameState(), EMngGameState::Start) << "half a second later the start";
}

TEST_F(BattleScene, AHeadlessReplayShootsJumpsAndChargesThroughTheScene) {
    // The flick down further on needs a sub weapon to change to, and the hero takes his equipment
    // when the field is built.
    zr::Playdata::getIns()->getPdataForDebug().hero.weaponSub = 3;
    SceneGame* battle = show();
    toPlay(battle);
    MngGame* mng = MngGame::getIns();
    zr::Hero* hero = mng->getHero();
    harness->tap({900, 300});
    EXPECT_EQ(mng->heroSkillList.size(), 1u) << "a tap on the right shoots";
    // Travels 140 upwards, more than the 100 a flick needs.
    harness->flick({200, 200}, {200, 340});
    EXPECT_EQ(hero->getState(), zr::EHeroState::JumpStand) << "a flick up on the left jumps";
    // One second is enough for the jump to land. The hero has to stand again before the next
    // action is tried.
    harness->step(60);
    EXPECT_EQ(hero->getState(), zr::EHeroState::Stand);
    // 45 frames at 60 a second are 750 ms, beyond the 600 ms of the second charge level.
    harness->hold({900, 300}, 45);  // 750 ms: charge level 2, fired on release
    EXPECT_EQ(hero->getChargeShot(), 0);
    EXPECT_GE(mng->heroSkillList.size(), 2u);
    harness->flick({200, 300}, {200, 160});
    EXPECT_TRUE(mng->useSubWeapon) << "a flick down changes the weapon";
    harness->step(60);
    // The end is judged from the entry as the last move left it, not from where the touch was let go.
    harness->queueTouch(Began, 6, {200, 200});
    harness->step(1);
    harness->queueTouch(Moved, 6, {200, 340});
    harness->step(1);
    // The end is reported at the starting point, a travel of 0. Judged by that place alone it
    // would be no flick, and the hero would not jump.
    harness->queueTouch(Ended, 6, {200, 200});
    harness->step(1);
    EXPECT_EQ(hero->getState(), zr::EHeroState::JumpStand);
    EXPECT_TRUE(battle->getTouchMap().empty());
    harness->step(60);
    // The picture is not compared with anything; the test asks that it can be taken and written.
    const std::filesystem::path shot = std::filesystem::path(TOLVARN_TEST_OUTPUT_DIR) / "battle_replay.png";
    EXPECT_TRUE(harness->screenshot(shot.string()));
}

TEST_F(BattleScene, TheHowToPlayOverlayClosesOnlyAfterItsTapCaption) {
    zr::Playdata::getIns()->setEventFlag(static_cast<zr::EEventFlag>(14), false);
    SceneGame* battle = show();
    battle->setSeq(2);
    harness->step(1);
    ASSERT_NE(battle->getChildByTag(zr::LayerHowToPlay::kTagLayer), nullptr);
    // About one second has passed at the first tap, still inside the lock. The 150 frames after it
    // bring the total to about 3.5 s.
    harness->step(60);
    harness->tap({500, 300});
    EXPECT_NE(battle->getChildByTag(zr::LayerHowToPlay::kTagLayer), nullptr) << "locked for 3 s";
    harness->step(150);
    harness->tap({500, 300});
    EXPECT_EQ(battle->getChildByTag(zr::LayerHowToPlay::kTagLayer), nullptr);
    EXPECT_TRUE(zr::Playdata::getEventFlag(static_cast<zr::EEventFlag>(14)));
    harness->step(3);
    // Flags 27 and 28 are still set from SetUp, so no page comes between the overlay and the
    // start.
    EXPECT_EQ(battle->seq, 3) << "no pages: the cover fades and the start follows";
    harness->step(70);
    EXPECT_EQ(battle->getChildByTag(SceneGame::kTagCover), nullptr);
}

TEST_F(BattleScene, SubEquipmentPagesFollowOneAnother) {
    for (int flag : {27, 28}) zr::Playdata::getIns()->setEventFlag(static_cast<zr::EEventFlag>(flag), false);
    zr::SPlaydataHero& hero = zr::Playdata::getIns()->getPdataForDebug().hero;
    // Both sub slots are filled, so both pages have something to explain.
    hero.weaponSub = 3;
    hero.armorSub = 3;
    SceneGame* battle = show();
    battle->setSeq(2);
    harness->step(3);
    // A page is a scene pushed over the battle, so the running scene is no longer the battle's.
    EXPECT_NE(Director::getInstance()->getRunningScene(), battle->scene) << "the sub weapon's page";
    EXPECT_TRUE(zr::Playdata::getEventFlag(static_cast<zr::EEventFlag>(27)));
    // The second page waits its turn. Its flag is set when it is shown, not when the first one
    // opens.
    EXPECT_FALSE(zr::Playdata::getEventFlag(static_cast<zr::EEventFlag>(28)));
    Director::getInstance()->popScene();
    // 20 frames are about 333 ms, too early for the second page. The next 20 bring it to about 667
    // ms, past the half second.
    harness->step(20);
    EXPECT_FALSE(zr::Playdata::getEventFlag(static_cast<zr::EEventFlag>(28))) << "half a second after the first";
    harness->step(20);
    EXPECT_TRUE(zr::Playdata::getEventFlag(static_cast<zr::EEventFlag>(28)));
    Director::getInstance()->popScene();
    harness->step(40);
    EXPECT_EQ(MngGame::getIns()->getMngGameState(), EMngGameState::Start) << "then the start";
}

}  // namespace

namespace {

using namespace battletest;

// Fixture for downloads that fail. Its show leaves out the manager's init, so no field exists, as
// in a battle whose files never arrived. A test calls loaded with the result a download would
// report and answers the windows through their callbacks.
class BattleLoadFailure : public BattleFixture {
protected:
    /// The message windows in the scene's z-2 layer.
    static std::vector<zr::LayerMsgWindow*> windows(zr::SceneGame* battle) {
        // The list is built afresh on each call, so it has to be fetched again once a window
        // closes or a new one opens.
        std::vector<zr::LayerMsgWindow*> out;
        for (engine::Node* child : battle->layerZ2->getChildren())
            if (auto* w = dynamic_cast<zr::LayerMsgWindow*>(child)) out.push_back(w);
        return out;
    }
    zr::SceneGame* show() {
        zr::SGame game{1, 1, nullptr, {}};
        engine::Scene* engineScene = zr::SceneGame::createScene(game);
        auto* battle = dynamic_cast<zr::SceneGame*>(engineScene->getChildren().at(1));
        // Stops the real download before the first frame, so loaded is called just where the test
        // does it.
        battle->setSeq(99);
        engine::Director::getInstance()->replaceScene(engineScene);
        harness->step(1);
        return battle;
    }
};

TEST_F(BattleLoadFailure, ReconnectRepeatsTheDownloadAndGivingUpEndsOnTheTitle) {
    zr::SceneGame* battle = show();
    battle->loaded(zr::ELayerLoadingResultNoNetwork);
    ASSERT_EQ(windows(battle).size(), 1u);
    windows(battle)[0]->yesnoCb(true);
    // The answer takes effect after some frames, so the loop waits for sequence 1, at most one
    // second.
    for (int i = 0; i < 60 && battle->seq != 1; ++i) harness->step(1);
    EXPECT_EQ(battle->seq, 1) << "reconnect: the download runs again from its start";
    bool loading = false;
    for (engine::Node* child : battle->layerZ2->getChildren()) loading |= dynamic_cast<zr::LayerLoading*>(child) != nullptr;
    EXPECT_TRUE(loading);
    // Parks the scene again, so the repeated download cannot report a result of its own into the
    // second half.
    battle->setSeq(99);
    for (engine::Node* child : battle->layerZ2->getChildren()) child->removeFromParent();

    battle->loaded(zr::ELayerLoadingResultStop);
    ASSERT_EQ(windows(battle).size(), 1u);
    // False declines the reconnection. This leads to step 1 of the loading sequence instead of
    // repeating it.
    windows(battle)[0]->yesnoCb(false);
    harness->step(60);
    EXPECT_EQ(battle->step, 1) << "declined: the return-to-title question comes next";
    battle->seq = 1;  // as in the loading sequence, whose step 1 asks it
    harness->step(1);
    ASSERT_EQ(windows(battle).size(), 1u) << "the return-to-title question";
    EXPECT_FALSE(zr::MngGame::getIns()->getGame().layers[0]) << "no field was built";
    // Kept for comparing addresses alone. The battle may be destroyed once the title replaces it,
    // so it is not read after the answer.
    const engine::Scene* battleScene = battle->scene;
    windows(battle)[0]->yesnoCb(false);
    harness->step(60);
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    ASSERT_NE(running, battleScene);
    // The title node is the second child, as the battle was in its own scene, so there must be two
    // before it is fetched.
    ASSERT_GT(running->getChildrenCount(), 1u);
    EXPECT_NE(dynamic_cast<zr::SceneTitle*>(running->getChildren().at(1)), nullptr) << "the title replaced the battle";
}

TEST_F(BattleScene, TheDebugDrawingTracesEveryMobLine) {
    show();
    auto& lines = MngGame::getIns()->getMobLine();
    lines.clear();
    // The node has no parent to own it, so the RefPtr keeps it alive for the test.
    engine::RefPtr<engine::DrawNode> node(engine::DrawNode::create());
    SceneGame::drawMobLines(node.get());
    EXPECT_EQ(node->getTriangleCount(), 0u);
    zr::PointArray* path = zr::PointArray::create();
    // Four points from beyond the right edge to beyond the left one, enough for a curved spline.
    path->points = {{1200, 150}, {800, 300}, {400, 200}, {-100, 250}};
    lines.pushBack(path);
    SceneGame::drawMobLines(node.get());
    const size_t one = node->getTriangleCount();
    EXPECT_GE(one, 100u) << "a spline of 100 pieces";
    lines.pushBack(path);
    SceneGame::drawMobLines(node.get());
    // Two paths give twice the triangles of one. If the earlier drawing had stayed in the node,
    // the count would be three times as high.
    EXPECT_EQ(node->getTriangleCount(), 2 * one) << "drawn afresh each time, one spline per path";
}

}  // namespace
