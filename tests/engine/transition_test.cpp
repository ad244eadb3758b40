// Transitions: the hand-over protocol with the director, and what each kind draws on the way.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/base/RefPtr.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/transitions/Transition.h"
#include "engine/scene/transitions/TransitionPageTurn.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace {

// Shared by all scenes of a test, with entries such as "A.exit". Being global, it stays readable
// after the scenes have been freed, which the tests that tear scenes down depend on.
std::vector<std::string> g_log;

// A scene filled with one colour that records its lifecycle calls.
class ColourScene : public Scene {
public:
    // The name becomes the prefix of each log entry, so scenes within one test need different
    // names.
    static ColourScene* create(const std::string& name, const Color4B& colour) {
        auto* s = makeAutoreleased<ColourScene>();
        s->setName(name);
        s->addChild(LayerColor::create(colour));
        return s;
    }
    // Each override calls the base class first and logs afterwards, so an entry means that the
    // base class's part of the call is done.
    void onEnter() override { Scene::onEnter(); g_log.push_back(getName() + ".enter"); }
    void onEnterTransitionDidFinish() override { Scene::onEnterTransitionDidFinish(); g_log.push_back(getName() + ".entered"); }
    void onExitTransitionDidStart() override { Scene::onExitTransitionDidStart(); g_log.push_back(getName() + ".exitStart"); }
    void onExit() override { Scene::onExit(); g_log.push_back(getName() + ".exit"); }
    void cleanup() override { Scene::cleanup(); g_log.push_back(getName() + ".cleanup"); }
};

// Compares red, green and blue separately and ignores alpha. The limit is inclusive: with the
// default, a difference of 10 passes and 11 does not.
bool near(Color4B got, Color4B want, int tolerance = 10) {
    return std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
           std::abs(got.b - want.b) <= tolerance;
}

class TransitionTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_log.clear();
        harness_ = std::make_unique<Harness>(200, 100, 200.f, 100.f);
        ASSERT_NE(harness_->view(), nullptr);
        a_ = ColourScene::create("A", Color4B::RED);
        harness_->run(a_);
        b_ = ColourScene::create("B", Color4B::GREEN);
        // Cleared a second time, because running A has logged its own entering. Tests then see
        // only the calls made from their first transition on.
        g_log.clear();
    }
    void TearDown() override {
        // The harness goes before the texture cache, so nothing is left drawing when the textures
        // are dropped.
        harness_.reset();
        TextureCache::destroyInstance();
    }
    Director* director() { return Director::getInstance(); }

    std::unique_ptr<Harness> harness_;
    Scene* a_ = nullptr;
    Scene* b_ = nullptr;
};

TEST_F(TransitionTest, FadeHandsOverToTheInSceneInProtocolOrder) {
    director()->replaceScene(TransitionFade::create(1.0f, b_));
    // replaceScene is followed by one frame before the checks; after it the transition itself is
    // the running scene, A has been told that it is leaving and B has entered.
    harness_->step(1);
    ASSERT_TRUE(director()->getRunningScene()->isTransition());
    EXPECT_EQ(g_log, (std::vector<std::string>{"A.exitStart", "B.enter"}));

    // A quarter in: the out-scene half covered by black.
    harness_->step(14);
    // 1 + 14 frames at 60 a second are 0.25 s, half of the fade to black, so red is down from 255
    // to about 128. One frame changes it by 255 / 30 = 8.5, so the tolerance of 16 allows for less
    // than two frames.
    EXPECT_TRUE(near(harness_->pixel(50, 50), Color4B(128, 0, 0, 255), 16));
    // Three quarters in: the in-scene half uncovered.
    harness_->step(30);
    EXPECT_TRUE(near(harness_->pixel(50, 50), Color4B(0, 128, 0, 255), 16));
    EXPECT_EQ(g_log.size(), 2u);

    harness_->step(16);  // the time is up
    // A must have exited and been cleaned up before B hears that the transition is over.
    EXPECT_EQ(g_log, (std::vector<std::string>{"A.exitStart", "B.enter", "A.exit", "A.cleanup", "B.entered"}));
    harness_->step(1);  // the director switches to the in-scene without entering it again
    EXPECT_EQ(director()->getRunningScene(), b_);
    EXPECT_EQ(g_log.size(), 5u);
    EXPECT_TRUE(near(harness_->pixel(50, 50), Color4B::GREEN));
}

TEST_F(TransitionTest, APushThroughAFadeKeepsTheCoveredScenesActionsForThePop) {
    bool done = false;
    // The 2 s action shows whether A's time passes and whether its actions survive. The callback
    // holds a reference to done, which lives until the test ends.
    a_->runAction(Sequence::create(DelayTime::create(2.0f), CallFunc::create([&] { done = true; })));
    director()->pushScene(TransitionFade::create(1.0f, b_));
    harness_->step(70);  // past the fade: A exited, not cleaned up
    EXPECT_EQ(director()->getRunningScene(), b_);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "A.cleanup"), 0);
    // With the 70 frames before, this makes 190 frames, over 3 s. The action would have finished
    // by now if the covered scene's time had gone on.
    harness_->step(120);
    EXPECT_FALSE(done) << "a covered scene's time stands still";
    director()->popScene();
    // 130 frames are more than the action's full 2 s, so it finishes however little of it had run
    // before A was covered.
    harness_->step(130);
    EXPECT_TRUE(done);
}

TEST_F(TransitionTest, EveryKindEndsOnTheInScene) {
    struct Kind {
        const char* name;
        // A plain function pointer is enough, since the lambdas below capture nothing.
        Scene* (*make)(Scene*);
    };
    const Kind kinds[] = {
        {"fade", [](Scene* in) -> Scene* { return TransitionFade::create(0.5f, in); }},
        {"moveInT", [](Scene* in) -> Scene* { return TransitionMoveInT::create(0.5f, in); }},
        {"pageTurn", [](Scene* in) -> Scene* { return TransitionPageTurn::create(0.5f, in); }},
        {"pageTurnBack", [](Scene* in) -> Scene* { return TransitionPageTurn::create(0.5f, in, true); }},
        {"zeroLength", [](Scene* in) -> Scene* { return TransitionFade::create(0.0f, in); }},
    };
    RefPtr<Scene> out(a_);  // held, so that its state can be read after the director lets go
    int n = 0;
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        // Colours alternate from green, and the first scene is red, so each scene differs from the
        // one it replaces and the final pixel shows which of them is drawn.
        const Color4B inColour = n % 2 ? Color4B::BLUE : Color4B::GREEN;
        Scene* in = ColourScene::create(std::string("S").append(std::to_string(n++)), inColour);
        director()->replaceScene(k.make(in));
        // 0.5 s is 30 frames; the other four leave room for starting the transition and for the
        // director's switch to the in-scene.
        for (int i = 0; i < 34; ++i) harness_->step(1, true);  // drawing every frame on the way
        ASSERT_EQ(director()->getRunningScene(), in);
        EXPECT_FALSE(out->isRunning());
        EXPECT_TRUE(in->isRunning());
        // Some kinds move the scene on its way in, so it has to be back at the origin once it runs
        // alone.
        EXPECT_EQ(in->getPosition(), Vec2::ZERO);
        EXPECT_TRUE(near(harness_->pixel(100, 90), inColour));
        out = in;
    }
}

TEST_F(TransitionTest, MoveInFromTheTopCoversTheTopFirst) {
    director()->replaceScene(TransitionMoveInT::create(1.0f, b_));
    // A third of the way in, with y counted upwards: the in-scene has reached the top rows while
    // the bottom still shows the old scene.
    harness_->step(20);
    EXPECT_TRUE(near(harness_->pixel(100, 95), Color4B::GREEN));
    EXPECT_TRUE(near(harness_->pixel(100, 2), Color4B::RED));
}

TEST_F(TransitionTest, PageTurnShowsTheInSceneFromTheBottomRightCorner) {
    director()->replaceScene(TransitionPageTurn::create(1.0f, b_));
    // At a third of the turn the lower right corner is already uncovered, and the opposite corner
    // still shows the old page.
    harness_->step(20);
    EXPECT_TRUE(near(harness_->pixel(195, 3), Color4B::GREEN));
    EXPECT_TRUE(near(harness_->pixel(5, 95), Color4B::RED));
}

TEST_F(TransitionTest, APageTurnsFlatPartShowsNoSeamsOfTheSceneBeneath) {
    // The grid's cells are fractional points wide here, as on the game's screen.
    director()->replaceScene(TransitionPageTurn::create(1.0f, b_));
    // Five frames are a twelfth of the turn, so the curl is still near the lower right corner and
    // the area scanned below is flat.
    harness_->step(5, true);
    // Two rows across every column edge and two columns across every row edge of the still flat page.
    int seams = 0;
    // The wide tolerance of 120 also counts a half-blended pixel: green of 135 or more with red
    // and blue of 120 or less is taken as a seam.
    for (int y : {60, 80})
        for (int x = 0; x < 120; ++x) seams += near(harness_->pixel(x, y), Color4B::GREEN, 120) ? 1 : 0;
    for (int x : {30, 70})
        for (int y = 40; y < 100; ++y) seams += near(harness_->pixel(x, y), Color4B::GREEN, 120) ? 1 : 0;
    EXPECT_EQ(seams, 0) << "pixels of the in-scene showing through the flat page";
}

TEST_F(TransitionTest, ALeftTransitionExitsBothScenes) {
    director()->replaceScene(TransitionFade::create(1.0f, b_));
    harness_->step(10);
    g_log.clear();
    // The director is destroyed ten frames into the fade, when both scenes are active, so each of
    // them has to be exited and cleaned up. Only presence is checked, not order.
    Director::destroyInstance();
    for (const char* call : {"A.exit", "A.cleanup", "B.exit", "B.cleanup"})
        EXPECT_NE(std::find(g_log.begin(), g_log.end(), call), g_log.end()) << call;
}

TEST_F(TransitionTest, ANewTransitionTakesOverARunningOne) {
    director()->replaceScene(TransitionFade::create(1.0f, b_));
    harness_->step(10);
    Scene* c = ColourScene::create("C", Color4B::BLUE);
    // The running fade is now itself the scene being left, and it has to pass the exit on to both
    // A and B. The new fade lasts 0.2 s, or 12 frames, so the 20 stepped below are enough to
    // finish it.
    director()->replaceScene(TransitionFade::create(0.2f, c));
    harness_->step(20);
    EXPECT_EQ(director()->getRunningScene(), c);
    // A and B may already be freed; their exits are read from the log.
    for (const char* call : {"A.exit", "A.cleanup", "B.exit", "B.cleanup", "C.entered"})
        EXPECT_NE(std::find(g_log.begin(), g_log.end(), call), g_log.end()) << call;
}

}  // namespace
