// The battle banners: the game-over caption's letters and music, its touch that waits 3 s, leaves once and
// marks the planet (not the played sub-quest) destroyed, and where it leaves to; the boss warning's call
// back while it rests mid-screen and its going away, with or without a callback.

#include <gtest/gtest.h>

#include "engine/audio/AudioEngine.h"
#include "engine/scene/Director.h"
#include "engine/scene/transitions/Transition.h"
#include "engine/text/Label.h"
#include "game/battle/banners/LayerGameTitle.h"
#include "game/scenes/result/SceneResult.h"
#include "game/scenes/stage/SceneStage.h"
#include "tests/game/battle/BattleTestSupport.h"

namespace {

using namespace battletest;
using zr::ELayerGameTitle;
using zr::LayerGameTitle;
using zr::MngGame;

// Puts battle banners on a running scene, lets frames pass and taps, then looks at the labels, the
// save and the scene being faded in. SetUp() writes a kill quest 1 and two sub-quests that belong
// to it, 101 (kill) and 102 (survival), and gives 1 and 101 different stamina so that a write to
// the wrong record shows. build() starts a battle on one of them, gameOver() adds the banner to
// it, and nextScene() tells where a touch leads. Time is counted in frames of 1/60 s.
class BattleBanner : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        packQuest(1, R"(mode="kill" cyc="600")", R"(no="1" stamina="100")", "", "");
        packQuest(101, R"(mode="kill" cyc="600")", R"(useParent="true" no="1" stamina="100")", "", "");
        packQuest(102, R"(mode="survival" cyc="600")", R"(useParent="true" no="1" stamina="100")", "", "");
        zr::Playdata::getIns()->setQuestStamina(1, 80);
        zr::Playdata::getIns()->setQuestStamina(101, 90);
    }
    /// The letters of a banner, in the order they were added.
    static std::vector<engine::Label*> captions(LayerGameTitle* banner) {
        std::vector<engine::Label*> out;
        for (engine::Node* child : banner->getChildren())
            if (auto* label = dynamic_cast<engine::Label*>(child)) out.push_back(label);
        return out;
    }
    /// The scene a transition leads to, seen as its scene layer (the child at z 1), or null.
    template <class T>
    static T* nextScene() {
        // While the running scene is not a fade the answer is null, both before a touch has worked
        // and after the fade has ended, so the tests ask right after the tap.
        auto* fade = dynamic_cast<engine::TransitionFade*>(engine::Director::getInstance()->getRunningScene());
        engine::Scene* in = fade ? fade->getInScene() : nullptr;
        return in && in->getChildrenCount() > 1 ? dynamic_cast<T*>(in->getChildren().at(1)) : nullptr;
    }
    LayerGameTitle* gameOver() {
        // The empty braces mean no callback: this banner is left by touch.
        LayerGameTitle* banner = LayerGameTitle::createLayer(ELayerGameTitle::GameOver, {});
        EXPECT_NE(banner, nullptr);
        root->addChild(banner, 10);
        return banner;
    }
};

TEST_F(BattleBanner, TheGameOverLettersDropOntoOneLineToItsMusic) {
    build(101, 1);
    LayerGameTitle* banner = gameOver();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->getTag(), LayerGameTitle::kTagLayer);
    const std::vector<engine::Label*> letters = captions(banner);
    // Eleven letters and one label for the three dots make 12. The text has no blank; the gap
    // between the words comes from the x positions alone, 500 for the t and 580 for the F.
    ASSERT_EQ(letters.size(), 12u);
    std::string text;
    for (engine::Label* l : letters) text += l->getString();
    EXPECT_EQ(text, "QuestFailed...");
    EXPECT_EQ(letters[0]->getPosition(), Vec2(240, 740)) << "above the screen";
    // At 1.1 s the first letter has landed. The dots start 11 steps of 0.1 s later, so they are
    // still above the line now and reach it by 2.1 s, after the next 60 frames.
    frames(60 + 6);
    EXPECT_EQ(letters[0]->getPosition(), Vec2(240, 420));
    EXPECT_GT(letters[11]->getPosition().y, 420.0f) << "the dots come 1.1 s later";
    frames(60);
    const float xs[12] = {240, 320, 390, 450, 500, 580, 640, 690, 730, 790, 860, 960};
    for (size_t i = 0; i < 12; ++i) EXPECT_EQ(letters[i]->getPosition(), Vec2(xs[i], 420)) << i;
    const std::vector<engine::MusicPlay> music = engine::AudioEngine::getInstance()->getPlayedMusic();
    ASSERT_FALSE(music.empty());
    EXPECT_NE(music.back().file.find("bgm_no7.ogg"), std::string::npos);
    EXPECT_FALSE(music.back().loop);
}

TEST_F(BattleBanner, TheTouchWaitsThreeSecondsAndMarksThePlanetOfTheSubQuestOnce) {
    build(101, 1);
    LayerGameTitle* banner = gameOver();
    // 175 frames are just under 3 s, and the 10 further on bring it to 185, just over.
    frames(175);
    harness->tap(Vec2(568, 320));
    EXPECT_NE(zr::Playdata::getIns()->getQuestState(1), static_cast<uint32_t>(zr::EQuestState::Destroy));
    EXPECT_EQ(nextScene<zr::SceneStage>(), nullptr);
    frames(10);
    harness->tap(Vec2(568, 320));
    EXPECT_EQ(zr::Playdata::getIns()->getQuestState(1), static_cast<uint32_t>(zr::EQuestState::Destroy));
    EXPECT_EQ(zr::Playdata::getIns()->getQuestStamina(1), 0u);
    EXPECT_EQ(zr::Playdata::getIns()->getQuestStamina(101), 90u) << "the played sub-quest keeps its record";
    EXPECT_NE(nextScene<zr::SceneStage>(), nullptr) << "a kill quest without a boost goes to the map";
    // The stamina is already 0, so a second write would go unseen; 50 makes it visible.
    zr::Playdata::getIns()->setQuestStamina(1, 50);
    harness->tap(Vec2(568, 320));
    EXPECT_EQ(zr::Playdata::getIns()->getQuestStamina(1), 50u) << "a later touch does nothing";
    (void)banner;
}

TEST_F(BattleBanner, ABoostOrASurvivalQuestLeavesForTheResultScreen) {
    struct Case {
        uint32_t quest;
        bool atk, def, all;
        bool result;
    };
    // Any single boost sends the kill quest to the result screen, and survival goes there without
    // one. The last row, with neither, is the one that leads to the map.
    const Case cases[] = {{102, false, false, false, true},
                          {101, true, false, false, true},
                          {101, false, true, false, true},
                          {101, false, false, true, true},
                          {101, false, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "quest " << c.quest << " boosts " << c.atk << c.def << c.all);
        MngGame* mng = build(c.quest, 1);
        mng->setAtkBoost(c.atk);
        mng->setDefBoost(c.def);
        mng->setAllBoost(c.all);
        gameOver();
        frames(185);
        harness->tap(Vec2(568, 320));
        // Asking for both scenes also catches a tap that starts no transition, which would leave
        // both null.
        EXPECT_EQ(nextScene<zr::SceneResult>() != nullptr, c.result);
        EXPECT_EQ(nextScene<zr::SceneStage>() != nullptr, !c.result);
        // Back to a fresh battle scene for the next case.
        harness->step(70);
        // The fade has run out by now, so the replacement does not cut into it. The manager goes
        // last, and the next build() makes a new one.
        scene = engine::Scene::create();
        engine::Director::getInstance()->replaceScene(scene);
        harness->step(2);
        zr::MngGame::destroyIns();
    }
}

TEST_F(BattleBanner, TheBossWarningCallsBackWhileItRestsMidScreenAndGoesAway) {
    for (const bool withCallback : {true, false}) {
        SCOPED_TRACE(withCallback);
        int calls = 0;
        float xAtCall = 0.0f;
        engine::Label* caption = nullptr;
        LayerGameTitle* banner = LayerGameTitle::createLayer(
            ELayerGameTitle::Boss, withCallback ? std::function<void()>([&] {
                ++calls;
                xAtCall = caption->getPositionX();
            })
                                                : std::function<void()>());
        ASSERT_NE(banner, nullptr);
        scene->addChild(banner, 100);
        ASSERT_EQ(captions(banner).size(), 1u);
        caption = captions(banner)[0];
        EXPECT_EQ(caption->getString(), "BOSS!!");
        EXPECT_GT(caption->getPositionX(), 1136.0f);
        engine::WeakRef<LayerGameTitle> watched(banner);
        // 89 frames are 1.48 s, 91 are 1.52 s and 121 are 2.02 s, which brackets the call at 1.5 s
        // and the removal at 2 s.
        frames(89);
        EXPECT_EQ(calls, 0) << "not before 1.5 s";
        EXPECT_EQ(caption->getPositionX(), 568.0f);
        frames(2);
        EXPECT_EQ(calls, withCallback ? 1 : 0);
        if (withCallback) {
            EXPECT_EQ(xAtCall, 568.0f);
        }
        frames(30);
        EXPECT_TRUE(watched.expired()) << "gone after 2 s";
        EXPECT_EQ(calls, withCallback ? 1 : 0);
    }
}

}  // namespace
