#pragma once
// The bench of the battle replays on the built sample content: the host's data folder holding the built
// cloud's package as if it had been downloaded (its folders linked, nothing copied), the sample secrets,
// a save data whose notices, explanations and pages are all seen, seeded rolls, and a real battle scene
// brought up without its downloads and stepped frame by frame.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <chrono>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/TextureContainer.h"
#include "engine/platform/Random.h"
#include "engine/scene/Director.h"
#include "engine/testing/Harness.h"
#include "engine/ui/controls/Button.h"
#include "game/app/LaunchConfig.h"
#include "game/battle/manager/MngGame.h"
#include "game/battle/scene/SceneGame.h"
#include "game/common/Pool.h"
#include "game/common/Util.h"
#include "game/common/media/MngSpine.h"
#include "game/data/records/CmUtil.h"
#include "game/data/save/Playdata.h"
#include "host/OutsideWork.h"
#include "tests/game/data/LoadingTestSupport.h"
#include "tests/game/scenes/StageTestSupport.h"

namespace replaytest {

namespace fs = std::filesystem;
using engine::Vec2;

/// A battle of the sample content, replayed headless.
/// Leaves a battle run: the pushed scenes popped, the battle and its shared services freed.
inline void endBattle(engine::Harness& harness) {
    while (engine::Director::getInstance()->getSceneCount() > 1) {
        engine::Director::getInstance()->popScene();
        harness.step(1);
    }
    zr::MngGame::destroyIns();
    zr::Pool::destroyIns();
    mng_spine::MngSpine::destroyIns();
    zrutil::Util::destroyIns();
}

/// Readies the process for a battle run on the built sample content, written into the data folder: the game's
/// singletons fresh, the same enemy actions, spots and drops every run, the content's secrets and paths.
inline void startBattleRun(const host::Settings& settings, const std::filesystem::path& data) {
    zr::MngGame::destroyIns();
    zrutil::Util::destroyIns();
    engine::Random::game().seed(2026);
    engine::Random::particles().seed(2026);
    zr::LaunchConfig::get().archivePassPhrase = settings.archivePassPhrase;
    engine::TextureContainer::setKey(settings.textureKey[0], settings.textureKey[1], settings.textureKey[2],
                                     settings.textureKey[3]);
    auto* files = engine::FileUtils::getInstance();
    files->setDefaultResourceRootPath(std::string(TOLVARN_ASSETS_DIR) + "/");
    files->setWritablePath(data.string());
}

/// Waits (ten seconds at most) for the work under way off the frame thread, the transfers, as an unpaced run
/// does before each frame, so that a download lands on the same frame however busy the machine is.
inline void waitOutsideWork() {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (host::outsideWorkPending() && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
}

/// The cloud the content build made, reached as the desktop host reaches it.
inline host::cloud::AppOptions builtCloud() {
    const fs::path built = fs::weakly_canonical(fs::path(TOLVARN_ASSETS_DIR) / "../cloud");
    host::cloud::AppOptions options;
    options.databaseUrl = "file://" + (built / "database.json").string();
    options.storageUrl = "file://" + built.string();
    // The cloud's own stall rule runs on the wall clock: a loaded machine may leave a file untouched for a while.
    options.stallTimeoutMs = 120000;
    return options;
}

/// A tap on the middle of a button, wherever its parents put it; a frame is drawn first, since the list
/// boxes lay their rows out as they draw.
inline void tapButton(engine::Harness& harness, engine::Node* button) {
    ASSERT_NE(button, nullptr);
    harness.draw();
    const engine::Size size = button->getContentSize();
    harness.tap(button->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2)));
    harness.step(1);
}

/// Puts back what a battle run changed of the process: the random sources and the log level.
inline void restoreDefaults() {
    engine::Random::game().useSystem();
    engine::Random::particles().useSystem();
    engine::setLogLevel(engine::LogLevel::Debug);
}

class ReplayFixture : public loadingtest::LoadingFixture {
protected:
    void SetUp() override {
        LoadingFixture::SetUp();
        engine::setLogLevel(engine::LogLevel::Error);  // the preload's pictures and a few sounds are absent
        startBattleRun(settings, data);
        // The built package stands in for the downloads, linked folder by folder.
        const fs::path built = fs::path(TOLVARN_ASSETS_DIR) / "../cloud/Package";
        const fs::path package = appStorage() / "Package";
        fs::create_directories(package);
        for (const fs::directory_entry& entry : fs::directory_iterator(built)) {
            if (entry.is_directory()) fs::create_directory_symlink(entry.path(), package / entry.path().filename());
            else fs::create_symlink(entry.path(), package / entry.path().filename());
        }
        zr::CmUtil::getIns()->setSearchPath();
        playdata = zr::Playdata::getIns();
        // The map's notices and the battle's explanations and pages were all seen before.
        for (int32_t flag : kSeenFlags) playdata->setEventFlag(static_cast<zr::EEventFlag>(flag), true);
    }
    void TearDown() override {
        endBattle(*harness);
        LoadingFixture::TearDown();
        restoreDefaults();
    }

    /// Quest q of planet p as a returning player sees it: open, cleared once, its story scenes skipped.
    void returningPlayer(uint32_t q, uint32_t p, uint32_t stamina) {
        playdata->setQuestState(p, zr::EQuestState::Enable);
        playdata->setQuestClear(q, 1);
        playdata->setQuestStamina(p, stamina);
        playdata->getPdata().skipEvent = true;
    }

    /// The battle scene of quest q on planet p running, its field set up at once in place of the downloads,
    /// and its sequences let go from the explanations on.
    zr::SceneGame* showBattle(uint32_t q, uint32_t p) {
        zr::SGame game{p, q, nullptr, {}};
        engine::Scene* engineScene = zr::SceneGame::createScene(game);
        auto* battle = dynamic_cast<zr::SceneGame*>(engineScene->getChildren().at(1));
        battle->setSeq(99);  // no downloads here
        engine::Director::getInstance()->replaceScene(engineScene);
        harness->step(1);
        zr::MngGame::getIns()->init(battle->getGame());
        harness->step(2);
        battle->setSeq(2);
        return battle;
    }

    /// Steps until cond holds; the frames it took, or -1 after limit frames.
    int until(const std::function<bool()>& cond, int limit) {
        for (int frame = 0; frame < limit; ++frame) {
            if (cond()) return frame;
            harness->step();
        }
        return cond() ? limit : -1;
    }
    /// Steps frames for about s seconds.
    void seconds(float s) { harness->step(static_cast<int>(s * 60.0f + 0.5f)); }

    /// A tap on the middle of a button (see replaytest::tapButton).
    void tapButton(engine::Node* button) { replaytest::tapButton(*harness, button); }
    /// Writes a screenshot of this frame into the build tree's test output.
    void shoot(const std::string& name) {
        EXPECT_TRUE(harness->screenshot(std::string(TOLVARN_TEST_OUTPUT_DIR) + "/" + name)) << name;
    }

    zr::Playdata* playdata = nullptr;
    /// The map's notices, the battle's first-time explanations and pages.
    static constexpr int32_t kSeenFlags[] = {24, 19, 20, 21, 22, 23, 26, 18, 14, 27, 28, 29};
};

}  // namespace replaytest
