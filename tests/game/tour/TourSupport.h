#pragma once
// The bench of the tour: a new player's empty data folder, the built cloud reached through the desktop host's
// stand-in, the game started at its boot scene as the launch does, every frame stepped headless and every log
// line kept with the stretch of the tour that logged it. Screens are reached by taps on their real buttons;
// the helpers find a button by its tag and touch its middle.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"
#include "game/app/SceneBase.h"
#include "game/app/SceneBoot.h"
#include "game/common/ui/LayerMsgWindow.h"
#include "game/common/ui/LayerYesNo.h"
#include "game/data/loading/Package.h"
#include "game/data/records/CmUtil.h"
#include "game/data/save/Playdata.h"
#include "host/OutsideWork.h"
#include "tests/game/MissingContentLog.h"
#include "tests/game/battle/flow/BattleReplaySupport.h"
#include "tests/game/data/LoadingTestSupport.h"
#include "tests/game/scenes/StageTestSupport.h"

namespace tourtest {

namespace fs = std::filesystem;
using engine::Vec2;
using stagetest::runningLayer;

class TourFixture : public loadingtest::LoadingFixture {
protected:
    void SetUp() override {
        LoadingFixture::SetUp();
        // The bench's stand-in frames go: the game's own sheets bring every frame.
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        replaytest::startBattleRun(settings, data);
        host::cloud::App::destroyInstance();
        useCloud(replaytest::builtCloud());
        engine::setLogLevel(engine::LogLevel::Info);
        logLines.install();
        // Last run's pictures go, so that each picture left shows this run.
        for (const fs::directory_entry& entry : fs::directory_iterator(TOLVARN_TEST_OUTPUT_DIR))
            if (entry.path().filename().string().rfind("tour_", 0) == 0) fs::remove(entry.path());
        // As the launch does: search paths, the package list, then the boot scene.
        zr::CmUtil::getIns()->setSearchPath();
        zr::Package::getIns()->load();
        engine::Director::getInstance()->replaceScene(zr::SceneBoot::createScene());
        harness->step(2);
    }
    void TearDown() override {
        missingtest::LogLines::uninstall();
        zr::LaunchConfig::get().developerMenu = false;
        replaytest::endBattle(*harness);
        LoadingFixture::TearDown();
        replaytest::restoreDefaults();
    }

    /// n frames, each first waiting for the work under way off the frame thread (the transfers), as an
    /// unpaced run does, so that a download lands on the same frame however busy the machine is.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            replaytest::waitOutsideWork();
            harness->step();
        }
    }
    /// Steps until cond holds; false after limit frames.
    bool until(const std::function<bool()>& cond, int limit) {
        for (int frame = 0; frame < limit; ++frame) {
            if (cond()) return true;
            frames(1);
        }
        return cond();
    }
    void seconds(float s) { frames(static_cast<int>(s * 60.0f + 0.5f)); }

    /// The scene layer of the running engine scene.
    static zr::SceneBase* base() { return runningLayer<zr::SceneBase>(); }
    /// The first node with tag anywhere in the running scene, or null.
    static engine::Node* find(int tag) {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        return scene ? engine::Harness::findByTag(scene, tag) : nullptr;
    }
    template <class T>
    static T* findAs(int tag) {
        return dynamic_cast<T*>(find(tag));
    }
    /// A tap on the middle of a node, wherever its parents put it.
    void tap(engine::Node* node) { replaytest::tapButton(*harness, node); }
    /// A tap on the node with tag in the running scene; false when there is none.
    bool tapTag(int tag) {
        engine::Node* node = find(tag);
        if (!node) return false;
        tap(node);
        return true;
    }
    /// The yes (or only) button of the message window or answer bar that stands in the running scene.
    bool answerYes() {
        engine::Node* window = find(zr::LayerMsgWindow::kTagLayer);
        if (!window) window = find(zr::LayerYesNo::kTagLayer);
        engine::Node* yes = window ? engine::Harness::findByTag(window, zr::LayerYesNo::kTagYes) : nullptr;
        if (!yes) return false;
        tap(yes);
        return true;
    }

    /// Writes a screenshot of this frame into the build tree's test output.
    void shoot(const std::string& name) {
        EXPECT_TRUE(harness->screenshot(std::string(TOLVARN_TEST_OUTPUT_DIR) + "/tour_" + name + ".png")) << name;
    }

    /// What the tour does next, named in the lines it logs.
    void enter(const std::string& name) { logLines.enter(name); }

    missingtest::LogLines logLines{"title"};
};

}  // namespace tourtest
