/*
 * Drives the application, its scenes and its banner ads through a headless frame loop and checks
 * what each step leaves behind. Scene changes and window events are requested first and take
 * effect in a later frame, so tests step the harness before they look. Much of the state lives in
 * singletons, which teardown destroys so that a test can also prove that something was not
 * created. Save data gets its quest and level tables from records installed beforehand. Ad work
 * completes on another thread, so those tests poll with a time limit.
 */
#include "game/app/GameApplication.h"
#include "game/app/LayerBase.h"
#include "game/app/SceneBase.h"
#include "game/app/SceneBoot.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/files/UserDefault.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouch.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Director.h"
#include "engine/testing/Harness.h"
#include "game/battle/manager/MngGame.h"
#include "game/battle/scene/SceneGame.h"
#include "game/common/media/Sound.h"
#include "game/data/loading/Package.h"
#include "game/data/records/CmUtil.h"
#include "game/data/save/Playdata.h"
#include "game/data/save/PlaydataRecords.h"
#include "game/platform/AdMob.h"
#include "game/scenes/title/SceneTitle.h"
#include "host/OutsideWork.h"
#include "host/cloud/CloudApp.h"

#include "tests/game/GameTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

using engine::Director;
using zr::Playdata;
using zr::SceneBase;

// A scene layer that counts what the application forwards to it.
struct ProbeScene : SceneBase {
    int backgrounds = 0;
    int foregrounds = 0;
    // Passes the call on so that the base scene's own background work still happens under the
    // probe.
    void appDidEnterBg() override {
        ++backgrounds;
        SceneBase::appDidEnterBg();
    }
    void appWillEnterFg() override { ++foregrounds; }
};

// The scene layer of an engine scene built by the scene pattern.
template <class T>
T* layerOf(engine::Scene* scene) {
    // The scene layer is the child at index 1. A null scene, fewer than two children or a layer of
    // another type all give null.
    return scene && scene->getChildrenCount() > 1 ? dynamic_cast<T*>(scene->getChildren().at(1)) : nullptr;
}

// Builds a silent WAV in memory: 800 samples at 8000 per second last 0.1 s, and at 2 bytes each
// they make 1600 bytes of data. The RIFF size is therefore 36 + 1600 = 1636.
std::string tinyWav() {
    const uint32_t rate = 8000, samples = 800;
    std::string w;
    // Writes the low byte first, as WAV requires: 1636 in 4 bytes becomes 64 06 00 00 in hex.
    auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) w.push_back(static_cast<char>(v >> (8 * i)));
    };
    w += "RIFF"; put(36 + samples * 2, 4); w += "WAVEfmt ";
    // Format block of 16 bytes: PCM, one channel, the sample rate, 16000 bytes per second, 2 bytes
    // per sample frame, 16 bits. The byte rate and frame size must agree with the others.
    put(16, 4); put(1, 2); put(1, 2); put(rate, 4); put(rate * 2, 4); put(2, 2); put(16, 2);
    w += "data"; put(samples * 2, 4);
    w.append(samples * 2, '\0');
    return w;
}

// Runs the game against a small resource folder and tables built in code, so no real game data is
// needed. It owns the records and the harness, while everything else is reached through
// singletons.
class FrameTest : public gametest::HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        engine::setLogLevel(engine::LogLevel::Error);  // no sheets or fonts here: their loaders complain
        resources = root / "res";
        writeText(resources / "ps_tap_point.plist",
                  "<plist><dict><key>maxParticles</key><integer>4</integer>"
                  "<key>duration</key><real>0.1</real><key>particleLifespan</key><real>0.2</real></dict></plist>");
        // The content is WAV although the name ends in .ogg, because the name has to be the one
        // the game looks for when it plays music 1.
        writeText(resources / "bgm_no1.ogg", tinyWav());
        // Starts from a new instance so that no path set by an earlier test is left.
        engine::FileUtils::destroyInstance();
        engine::FileUtils::getInstance()->setWritablePath(data.string());
        engine::FileUtils::getInstance()->setSearchPaths({resources.string()});
        // These functions stand for the game's tables: two levels, three quests that are open from
        // the start, a stamina limit of 100 and one slot for each kind of equipment.
        records.levelTable = [] { return std::vector<uint32_t>{0, 10}; };
        records.questCount = [] { return 3u; };
        records.questStartState = [](uint32_t) { return zr::EQuestState::Enable; };
        records.questMaxStamina = [](uint32_t) { return 100u; };
        records.weaponSlots = [](uint32_t) { return 1u; };
        records.armorSlots = [](uint32_t) { return 1u; };
        // Hands over the address of a member, so TearDown has to clear it before the fixture is
        // destroyed.
        zr::setPlaydataRecords(&records);
        harness = std::make_unique<engine::Harness>();
    }
    void TearDown() override {
        // The harness goes first, while the singletons that its scenes use still exist. The save
        // data is likewise destroyed before its records are taken away.
        harness.reset();
        Playdata::destroyIns();
        zr::Package::destroyIns();
        zr::MngGame::destroyIns();
        zr::CmUtil::destroyIns();
        zr::Sound::destroyIns();
        engine::AudioEngine::end();
        zr::setPlaydataRecords(nullptr);
        engine::UserDefault::destroyInstance();
        engine::FileUtils::destroyInstance();
        engine::setLogLevel(engine::LogLevel::Debug);
        HostFixture::TearDown();
    }
    std::filesystem::path saveFile() const { return data / "files/playdata.dat"; }

    std::filesystem::path resources;
    zr::SPlaydataRecords records;
    std::unique_ptr<engine::Harness> harness;
};

TEST_F(FrameTest, BootHandsOverInItsSecondFrameAndNeverAgain) {
    engine::Scene* boot = zr::SceneBoot::createScene();
    auto* bootLayer = layerOf<zr::SceneBoot>(boot);
    ASSERT_NE(bootLayer, nullptr);
    // The hand-over releases the boot scene; this reference keeps the layer alive so its fields
    // can still be read, and is given back at the end.
    bootLayer->retain();
    harness->run(boot);  // first frame: entered and updated once
    EXPECT_EQ(bootLayer->seq, 2);
    EXPECT_EQ(bootLayer->step, 0);
    harness->step();  // second frame: the hand-over
    EXPECT_EQ(bootLayer->step, -1);
    // The title was only requested in the frame before, and is the running scene after this one.
    harness->step();
    engine::Scene* title = Director::getInstance()->getRunningScene();
    EXPECT_NE(layerOf<zr::SceneTitle>(title), nullptr);
    EXPECT_FALSE(Playdata::existIns());  // booting never creates the save data

    // Even updated again by hand, a boot scene that has handed over asks for nothing more.
    bootLayer->update(Director::kFrameDelta);
    // Two frames leave time for a second request to take effect; the same scene pointer afterwards
    // proves there was none.
    harness->step(2);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), title);
    bootLayer->release();
}

TEST_F(FrameTest, LaunchRunsTheBootSceneThenTheTitleAndHearsTheWindow) {
    {
        // The inner scope destroys the application before the cloud instance is taken down below.
        GameApplication app;
        app.initGLContextAttrs();
        const engine::GLContextAttrs attrs = engine::GLView::getGLContextAttrs();
        EXPECT_EQ(attrs.depthBits, 24);
        EXPECT_EQ(attrs.stencilBits, 8);
        EXPECT_EQ(attrs.multisamplingCount, 0);

        engine::RunOptions options;
        options.headless = true;
        // Three frames are just enough: the boot scene needs two to hand over, and the title runs
        // in the third.
        options.frames = 3;
        // Switched on beforehand, so that finding it off later shows that the launch set it.
        Director::getInstance()->setDisplayStats(true);
        ASSERT_EQ(app.run(options), 0);
        Director* director = Director::getInstance();
        EXPECT_FALSE(director->isDisplayStats());
        EXPECT_FLOAT_EQ(static_cast<float>(director->getAnimationInterval()), 1.0f / 60.0f);
        EXPECT_EQ(director->getOpenGLView()->getDesignResolutionSize(), engine::Size(1136, 640));
        EXPECT_NE(layerOf<zr::SceneTitle>(director->getRunningScene()), nullptr);
        EXPECT_TRUE(zr::Package::existIns());
        EXPECT_NE(host::cloud::App::getInstance(), nullptr);
        EXPECT_FALSE(Playdata::existIns());  // launching never touches the save data

        // The window's events arrive through the frame loop, also while it is stopped.
        engine::FileUtils::getInstance()->setSearchPaths({resources.string()});  // the launch set the game's
        zr::Sound::getIns()->play(zr::ESoundBgm(1), true);
        director->queueAppEvent(engine::AppEvent::EnterBackground);
        // The event is handled in this frame, not when it was queued. The step after the next
        // event works although the director has stopped animating, otherwise the game could never
        // come back.
        harness->step();
        EXPECT_FALSE(director->isAnimating());
        EXPECT_EQ(engine::AudioEngine::getInstance()->musicState(), engine::SoundState::Paused);
        director->queueAppEvent(engine::AppEvent::EnterForeground);
        harness->step();
        EXPECT_TRUE(director->isAnimating());
        EXPECT_EQ(engine::AudioEngine::getInstance()->musicState(), engine::SoundState::Playing);
        // The director outlives the application, which ends at the closing brace, so no handler
        // may be left that leads to it.
        director->setAppEventHandler(nullptr);
    }
    host::cloud::App::destroyInstance();
}

TEST(SceneBootForcedStart, PlanetQuestOfTheForcedQuest) {
    std::map<uint32_t, zr::SDataQuest> quests;
    // Quests 7 and 9 both list 2000, so the result shows which one is preferred. The other numbers
    // have no record.
    quests[7].sub = {2000, 31};
    quests[9].sub = {2000};
    quests[4].sub = {12};
    // Gives null for a quest without a record. The search for 12 has to get past such gaps to
    // reach quest 4.
    auto lookup = [&](uint32_t no) -> const zr::SDataQuest* {
        auto found = quests.find(no);
        return found == quests.end() ? nullptr : &found->second;
    };
    struct Case {
        uint32_t forced, max, stage;
    };
    const Case cases[] = {
        {5, 10, 5},      // a planet's own quest
        {10, 10, 10},    // F == M still counts as a planet's quest
        {12, 10, 4},     // a sub-quest of quest 4
        {2000, 10, 7},   // the first quest that lists it wins
        {2000, 6, 1},    // its planet lies beyond M: none found
        {3000, 10, 1},   // nobody lists it
        {2000, 0, 1},    // no quests at all
    };
    for (const Case& c : cases) {
        // A forced number up to the maximum is its own stage, even without a record, as with 5.
        // Above it, the quests up to the maximum are searched for one that lists the number, and
        // stage 1 is the fallback.
        const zr::SGame game = zr::SceneBoot::forcedStartGame(c.forced, c.max, lookup);
        EXPECT_EQ(game.stageNo, c.stage) << c.forced << " of " << c.max;
        EXPECT_EQ(game.questNo, c.forced) << c.forced << " of " << c.max;
    }
}

TEST_F(FrameTest, DeveloperStartGoesStraightToTheBattle) {
    // Booting does not create the save data, so it must exist beforehand for the boot scene to
    // find the debug flags.
    zr::SPlaydataBody& pdata = Playdata::getIns()->getPdataForDebug();
    pdata.debugFlags[zr::EDebugFlagForcedStart] = true;
    pdata.debugFlags[zr::EDebugFlagFrameStats] = true;
    pdata.debugValues[zr::EDebugValueForcedStartQuest] = 2000;  // the value after a save-data reset
    harness->run(zr::SceneBoot::createScene());
    EXPECT_TRUE(Director::getInstance()->isDisplayStats());
    // One frame has already run; these two complete the hand-over and start the battle.
    harness->step(2);
    auto* battle = layerOf<zr::SceneGame>(Director::getInstance()->getRunningScene());
    ASSERT_NE(battle, nullptr);
    EXPECT_EQ(battle->getGame().questNo, 2000u);
    // This is the fallback stage, the same result as the forced quest 2000 with a maximum of 0.
    EXPECT_EQ(battle->getGame().stageNo, 1u);  // no setting record here: M is 0
}

TEST_F(FrameTest, BackgroundReachesOnlyASceneLayerInSecondPlace) {
    GameApplication app;
    // Each build function returns a scene and sets the probe, or leaves it null when the scene
    // contains none.
    struct Case {
        const char* name;
        std::function<engine::Scene*(ProbeScene*&)> build;
    };
    const Case cases[] = {
        {"one child", [](ProbeScene*& probe) {
             probe = nullptr;
             engine::Scene* s = engine::Scene::create();
             s->addChild(engine::Layer::create());
             return s;
         }},
        {"plain layer second", [](ProbeScene*& probe) {
             // A scene layer in third place is not the active one.
             probe = new ProbeScene();
             engine::Scene* s = engine::Scene::create();
             s->addChild(engine::Layer::create(), 0);
             s->addChild(engine::Layer::create(), 1);
             s->addChild(probe, 2);
             // The object starts with one reference and the scene added another. Giving up the
             // first leaves the scene as the only owner, so the probe is freed with it.
             probe->autorelease();
             return s;
         }},
        {"scene pattern", [](ProbeScene*& probe) {
             engine::Scene* s = SceneBase::createSceneOf<ProbeScene>();
             probe = layerOf<ProbeScene>(s);
             return s;
         }},
    };
    for (const Case& c : cases) {
        ProbeScene* probe = nullptr;
        engine::Scene* scene = c.build(probe);
        // Only the layer made by the scene pattern sits at index 1 and is a scene layer; in third
        // place the probe must hear nothing.
        const bool reached = std::string(c.name) == "scene pattern";
        Director::getInstance()->replaceScene(scene);
        harness->step();
        // Music has to be playing in each round, or the paused and resumed states could not be
        // told apart. Both are expected even where no scene layer is reached.
        zr::Sound::getIns()->play(zr::ESoundBgm(1), true);

        app.applicationDidEnterBackground();
        EXPECT_FALSE(Director::getInstance()->isAnimating()) << c.name;
        EXPECT_EQ(engine::AudioEngine::getInstance()->musicState(), engine::SoundState::Paused) << c.name;
        if (probe) {
            EXPECT_EQ(probe->backgrounds, reached ? 1 : 0) << c.name;
        }

        app.applicationWillEnterForeground();
        EXPECT_TRUE(Director::getInstance()->isAnimating()) << c.name;
        EXPECT_EQ(engine::AudioEngine::getInstance()->musicState(), engine::SoundState::Playing) << c.name;
        if (probe) {
            EXPECT_EQ(probe->foregrounds, reached ? 1 : 0) << c.name;
        }
    }
}

TEST_F(FrameTest, BackgroundSavesOnlyExistingSaveData) {
    GameApplication app;
    harness->run(SceneBase::createSceneOf<ProbeScene>());
    // The first round has no save data, and going to the background must neither create it nor
    // write a file.
    app.applicationDidEnterBackground();
    app.applicationWillEnterForeground();
    EXPECT_FALSE(Playdata::existIns());
    EXPECT_FALSE(std::filesystem::exists(saveFile()));

    Playdata::getIns()->addGold(5);
    app.applicationDidEnterBackground();
    EXPECT_TRUE(std::filesystem::exists(saveFile()));
    // Writing also clears the mark for unsaved changes, so the next save has nothing to do.
    EXPECT_FALSE(Playdata::getIns()->isDirty());
}

TEST_F(FrameTest, LeavingTheRunningSceneSavesWhatChanged) {
    // Neither singleton exists: leaving creates neither.
    harness->run(SceneBase::createSceneOf<ProbeScene>());
    // Replacing makes the first scene leave in the following step, which is when saving would
    // happen.
    Director::getInstance()->replaceScene(SceneBase::createSceneOf<ProbeScene>());
    harness->step();
    EXPECT_FALSE(Playdata::existIns());
    EXPECT_FALSE(zr::Package::existIns());

    // A pushed scene (pause, tutorial) makes the covered scene leave too.
    Playdata::getIns()->addGold(5);
    // Changes the package list too, so that leaving has two kinds of data to save.
    zr::Package::getIns()->setFile(1, "base.zip", 3);
    Director::getInstance()->pushScene(engine::Scene::create());
    harness->step();
    EXPECT_TRUE(std::filesystem::exists(saveFile()));
    EXPECT_FALSE(Playdata::getIns()->isDirty());
    EXPECT_FALSE(zr::Package::getIns()->getIsDirty());

    // Unforced: with nothing changed, leaving again writes nothing.
    writeText(saveFile(), "marker");
    // Returning to the covered scene and then replacing it makes it leave a second time, now with
    // nothing changed. The marker text would be lost if the file were written again.
    Director::getInstance()->popScene();
    harness->step();
    Director::getInstance()->replaceScene(engine::Scene::create());
    harness->step();
    EXPECT_EQ(readText(saveFile()), "marker");
}

TEST_F(FrameTest, TapEffectIsRegisteredOnceAndLetsTheTapThrough) {
    engine::Scene* scene = SceneBase::createSceneOf<ProbeScene>();
    ProbeScene* layer = layerOf<ProbeScene>(scene);
    ASSERT_NE(layer, nullptr);
    layer->viewTouch(true);
    engine::EventListenerTouchOneByOne* first = layer->tapListener;
    layer->viewTouch(true);
    // Turning the effect on twice keeps the same listener; a second one would draw two bursts for
    // each tap.
    EXPECT_EQ(layer->tapListener, first);

    // The scene's own button, behind the effect layer, claims and swallows its touches.
    int pressed = 0;
    auto* button = engine::EventListenerTouchOneByOne::create();
    // Swallowing stops the touch from going further, so the burst can only appear if the effect
    // hears the tap before the button does.
    button->setSwallowTouches(true);
    button->onTouchBegan = [&](engine::Touch*) { ++pressed; return true; };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(button, layer);

    harness->run(scene);
    harness->tap(engine::Vec2(300, 200));
    EXPECT_EQ(pressed, 1);
    ASSERT_EQ(layer->layerZ3->getChildrenCount(), 1u);  // one burst: one listener
    EXPECT_NE(dynamic_cast<engine::ParticleSystem*>(layer->layerZ3->getChildren().at(0)), nullptr);
    EXPECT_EQ(layer->layerZ3->getChildren().at(0)->getPosition(), engine::Vec2(300, 200));

    // Turning the effect off removes the listener and clears the bursts at once, while the button
    // keeps receiving taps.
    layer->viewTouch(false);
    EXPECT_EQ(layer->tapListener, nullptr);
    EXPECT_EQ(layer->layerZ3->getChildrenCount(), 0u);
    harness->tap(engine::Vec2(300, 200));
    EXPECT_EQ(pressed, 2);
    EXPECT_EQ(layer->layerZ3->getChildrenCount(), 0u);

    // Off already: the layer's other children stay.
    layer->layerZ3->addChild(engine::Node::create());
    // The clearing belongs to the change from on to off. A repeated off must not empty the layer,
    // which may hold other children by then.
    layer->viewTouch(false);
    EXPECT_EQ(layer->layerZ3->getChildrenCount(), 1u);

    // Freed with the effect on: the listener goes with the scene.
    layer->viewTouch(true);
    Director::getInstance()->replaceScene(engine::Scene::create());
    harness->step(2);
    // A listener that outlived its layer would be called here with a destroyed object.
    harness->tap(engine::Vec2(300, 200));
}

TEST_F(FrameTest, LayersAndScenesUpdateExactlyWhileTheyRun) {
    struct CountingLayer : zr::LayerBase {
        int updates = 0;
        void update(float dt) override {
            // The base update has to run as well, since it advances baseStep, which is checked
            // below.
            LayerBase::update(dt);
            ++updates;
        }
    };
    engine::Scene* scene = SceneBase::createSceneOf<ProbeScene>();
    auto* layer = engine::makeAutoreleased<CountingLayer>();
    ASSERT_NE(layer, nullptr);
    scene->addChild(layer, 5);
    harness->run(scene);
    harness->step(2);
    // One frame from run() and two from step() make 3.
    EXPECT_EQ(layer->updates, 3);
    EXPECT_EQ(layer->baseStep, -1);  // the base sequence did its work in the first frame

    // Covered by a pushed scene: no updates until it comes back.
    Director::getInstance()->pushScene(engine::Scene::create());
    harness->step(3);
    EXPECT_EQ(layer->updates, 3);
    Director::getInstance()->popScene();
    harness->step(2);
    // 3 + 2 = 5: both frames after the return count, and the three covered frames are not made up
    // for.
    EXPECT_EQ(layer->updates, 5);

    // Removal would otherwise free the layer, and its counter is read afterwards.
    layer->retain();
    layer->removeFromParent();
    harness->step(2);
    EXPECT_EQ(layer->updates, 5);
    layer->release();
}

TEST_F(FrameTest, ScenePatternDiscardsALayerWhoseInitFails) {
    struct Failing : SceneBase {
        bool init() override { return false; }
    };
    engine::Scene* scene = SceneBase::createSceneOf<Failing>();
    // A failed init costs only the layer; the scene itself is still returned.
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(layerOf<Failing>(scene), nullptr);
    // Looks through every child, because a rejected layer might sit at another index than the one
    // layerOf() reads.
    for (engine::Node* child : scene->getChildren()) EXPECT_EQ(dynamic_cast<SceneBase*>(child), nullptr);
    harness->run(scene);  // still runnable
}

// Waits (bounded) for what the ad thread does; the frame thread's reading is what is tested.
bool eventually(const std::function<bool()>& condition) {
    // The steady clock is not moved by changes of the system time. The condition is tested before
    // the first wait, so one that already holds returns at once; otherwise it is tried every 2 ms
    // for up to 10 s, on the calling thread.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Starts each test with a new banner object and a set unit id. Initialising the SDK is left to the
// tests, since one of them needs it undone.
class AdMobTest : public gametest::HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        zr::LaunchConfig::get().bannerUnitId = "banner-unit";
        fb_admob::AdMob::destroyIns();
    }
    void TearDown() override {
        // The banner object is destroyed before the ad library it uses is shut down.
        fb_admob::AdMob::destroyIns();
        host::ads::terminate();
        HostFixture::TearDown();
    }
    fb_admob::AdMob* ad() { return fb_admob::AdMob::getIns(); }
    // Sets the banner up and waits until the frame thread has collected the result.
    void setUpBanner() {
        // Initialisation must be complete before the banner is set up, or the set-up fails. A
        // failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(fb_admob::AdMob::initializeSdk("app-id").error(), 0);
        ASSERT_TRUE(eventually([] { return host::ads::isInitialized(); }));
        ad()->initAdMobBanner(0);
        ASSERT_TRUE(eventually([this] { return ad()->getBannerViewInit(); }));
    }
};

TEST_F(AdMobTest, ShowsOnceHidesOnlyWhatIsShownAndCountsTaps) {
    setUpBanner();
    EXPECT_FALSE(ad()->isAdMobBanner(0));
    ad()->hideAdMobBanner(0);  // not shown: nothing
    ad()->showAdMobBanner(0);
    // Showing twice must act as once: a single hide below is enough to make it hidden.
    ad()->showAdMobBanner(0);
    EXPECT_TRUE(ad()->isAdMobBanner(0));
    ASSERT_TRUE(eventually([this] { return ad()->getBannerView()->isShown(); }));

    // Two opened ads, reported on the ad thread, count two.
    ASSERT_TRUE(eventually([this] { return ad()->getBannerView()->simulateClick(); }));
    ASSERT_TRUE(eventually([this] { return ad()->getTouchAdMobBanner(0) == 1; }));
    ASSERT_TRUE(eventually([this] { return ad()->getBannerView()->simulateClick(); }));
    EXPECT_TRUE(eventually([this] { return ad()->getTouchAdMobBanner(0) == 2; }));

    ad()->hideAdMobBanner(0);
    EXPECT_FALSE(ad()->isAdMobBanner(0));
    // Deleting drops the view together with its count, so the getters fall back to null, false and
    // 0.
    ad()->deleteAdMobBanner(0);
    EXPECT_EQ(ad()->getBannerView(), nullptr);
    EXPECT_FALSE(ad()->isAdMobBanner(0));
    EXPECT_EQ(ad()->getTouchAdMobBanner(0), 0);

    // A new banner starts counting again.
    ad()->initAdMobBanner(0);
    EXPECT_EQ(ad()->getBannerTouchCnt(), 0);
}

// Screens show and hide the banner only through the rule: past quest 3, and never by creating the save data.
TEST_F(AdMobTest, BannerRuleWaitsForQuestThreeAndNeverCreatesTheSaveData) {
    // With the banner ready to show, only the rule can be what keeps it hidden.
    setUpBanner();
    zr::CmUtil* cm = zr::CmUtil::getIns();
    cm->showAdBanner();
    EXPECT_FALSE(Playdata::existIns());
    EXPECT_FALSE(ad()->isAdMobBanner(0));

    // These records are local to the test, so the save data is destroyed and the pointer cleared
    // before they go out of scope.
    zr::SPlaydataRecords records;
    records.levelTable = [] { return std::vector<uint32_t>{0, 10}; };
    records.questCount = [] { return 3u; };
    records.questStartState = [](uint32_t) { return zr::EQuestState::Enable; };
    records.questMaxStamina = [](uint32_t) { return 100u; };
    records.weaponSlots = [](uint32_t) { return 1u; };
    records.armorSlots = [](uint32_t) { return 1u; };
    zr::setPlaydataRecords(&records);
    Playdata* save = Playdata::getIns();
    cm->showAdBanner();
    EXPECT_FALSE(ad()->isAdMobBanner(0)) << "quest 3 not cleared yet";
    save->addQuestClear(3);
    cm->showAdBanner();
    EXPECT_TRUE(ad()->isAdMobBanner(0));
    cm->hideAdBanner();
    EXPECT_FALSE(ad()->isAdMobBanner(0));

    Playdata::destroyIns();
    zr::setPlaydataRecords(nullptr);
    zr::CmUtil::destroyIns();
}

TEST_F(AdMobTest, FailedOrOutdatedSetUpLeavesTheBannerUnusable) {
    // The SDK was never initialised: the set-up fails and nothing shows or counts.
    ad()->initAdMobBanner(0);
    // Success never comes here, so the test waits until no outside work is left and then checks
    // that nothing was set up.
    ASSERT_TRUE(eventually([] { return !host::outsideWorkPending(); }));  // the set-up has run, and failed
    EXPECT_FALSE(ad()->getBannerViewInit());
    ad()->showAdMobBanner(0);
    EXPECT_FALSE(ad()->isAdMobBanner(0));
    EXPECT_EQ(ad()->getTouchAdMobBanner(0), 0);

    // A view destroyed before its set-up completed: the completion belongs to no view any more.
    const auto initialised = fb_admob::AdMob::initializeSdk("app-id");
    ASSERT_TRUE(eventually([&] { return initialised.status() == host::FutureStatus::Complete; }));
    ad()->deleteAdMobBanner(0);
    ad()->initAdMobBanner(0);
    // Deleted right after the set-up was requested, so the result arrives when its view is gone.
    // It must not mark the banner as ready.
    ad()->deleteAdMobBanner(0);
    ASSERT_TRUE(eventually([] { return !host::outsideWorkPending(); }));
    EXPECT_FALSE(ad()->getBannerViewInit());
    ad()->showAdMobBanner(0);
    EXPECT_FALSE(ad()->isAdMobBanner(0));
}

TEST_F(AdMobTest, AdControlOffSilencesEveryOperation) {
    setUpBanner();
    ad()->setAdCtl(false);
    ad()->showAdMobBanner(0);
    EXPECT_FALSE(ad()->isAdMobBanner(0));
    ad()->deleteAdMobBanner(0);
    // The delete was ignored as well, so the view survives.
    EXPECT_NE(ad()->getBannerView(), nullptr);
    ad()->setAdCtl(true);
    // The banner set up earlier is still usable and shows without a second set-up once control is
    // back on.
    ad()->showAdMobBanner(0);
    EXPECT_TRUE(ad()->isAdMobBanner(0));
}

}  // namespace
