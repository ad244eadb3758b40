// The title scene against a local cloud folder: the chain from the tap through the state check, the base
// package download with its window, the save data and the music fade to the stage map; which save data
// goes on after the chain; every failure's message and the return to waiting for a tap.

#include "tests/game/data/LoadingTestSupport.h"

#include <algorithm>
#include <functional>

#include "engine/audio/AudioEngine.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/text/Label.h"
#include "engine/ui/controls/Button.h"
#include "game/common/Util.h"
#include "game/common/ui/LayerMsgWindow.h"
#include "game/common/ui/LayerYesNo.h"
#include "game/scenes/stage/SceneStage.h"
#include "game/scenes/title/SceneTitle.h"

using namespace loadingtest;
using engine::Vec2;

namespace {

constexpr int kTagLoading = 12001;
constexpr int kTagDownloadWindow = 12004;

// The scene layer of the running engine scene (the scene pattern puts it second).
template <class T>
T* runningLayer() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene && scene->getChildrenCount() > 1 ? dynamic_cast<T*>(scene->getChildren().at(1)) : nullptr;
}

Vec2 centreOf(engine::Node* node) {
    const engine::Mat4 world = node->getNodeToWorldTransform();
    const engine::Size size = node->getContentSize();
    return Vec2(world.m[0] * size.width / 2 + world.m[4] * size.height / 2 + world.m[12],
                world.m[1] * size.width / 2 + world.m[5] * size.height / 2 + world.m[13]);
}

// Every label text under a node.
void collectTexts(engine::Node* node, std::vector<std::string>& out) {
    if (auto* label = dynamic_cast<engine::Label*>(node)) out.push_back(label->getString());
    for (engine::Node* child : node->getChildren()) collectTexts(child, out);
}

bool holdsText(engine::Node* node, const std::string& text) {
    std::vector<std::string> texts;
    collectTexts(node, texts);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

std::string hostText(const char* key) { return zr_pif::Pif::getIns()->getLocalized(key); }

class TitleTest : public LoadingFixture {
protected:
    void SetUp() override {
        LoadingFixture::SetUp();
        engine::setLogLevel(engine::LogLevel::Error);  // no sheets, fonts or sounds here: their loaders complain
        // As the desktop host does: the save passes through the engine's writable folder.
        engine::FileUtils::getInstance()->setWritablePath(data.string());
        addDialogFrames();
        writeManifest(R"(<files><file path="Language/ja.lproj/Localizable.atc"/>
            <file path="Language/en.lproj/Localizable.atc"/><file path="Quest/quest_no1.atc"/></files>
            <sound><bgm no="13"/></sound>)");
        publish("Language/ja.lproj/Localizable.atc", archive("\"hello\"=\"ja\";\n"), 1, 1);
        publish("Language/en.lproj/Localizable.atc", archive("\"hello\"=\"en\";\n"), 1, 1);
        publish("Quest/quest_no1.atc", archive(R"(<root no="1"><cm name="q"/></root>)"), 2, 1);
        publish("Sound/BGM/bgm_no13.ogg", content::ogg(32 * 1024), 3, 1);
        showTitle();
    }
    void TearDown() override {
        LoadingFixture::TearDown();
        engine::setLogLevel(engine::LogLevel::Debug);
    }

    // The answer bar's and the message window's frames, so that their buttons have a size to be pressed.
    static void addDialogFrames() {
        std::vector<uint8_t> pixels(static_cast<size_t>(64 * 64 * 4), 255);
        engine::Texture2D* texture = engine::Texture2D::createWithPixels(pixels.data(), 64, 64);
        auto* cache = engine::SpriteFrameCache::getInstance();
        auto add = [&](const std::string& name, float w, float h) {
            cache->addSpriteFrame(engine::SpriteFrame::createWithTexture(texture, engine::Rect(0, 0, w, h)), name);
        };
        add("ui_utility_window_detail_black.png", 50, 50);
        add("ui_utility_window_yesno.png", 50, 50);
        for (const char* base : {"ui_utility_yes", "ui_utility_no"})
            for (const char* state : {"_off.png", "_on.png", "_dis.png"}) add(std::string(base) + state, 60, 60);
    }

    void showTitle() {
        engine::Director::getInstance()->replaceScene(zr::SceneTitle::createScene());
        harness->step(2);
        title = runningLayer<zr::SceneTitle>();
        ASSERT_NE(title, nullptr);
    }
    void tapTitle() { harness->tap(Vec2(300, 560)); }

    // Steps until `done` holds (true) or `limit` frames pass (false), each frame as stepFrame steps it.
    bool stepUntil(const std::function<bool()>& done, int limit = 3000,
                   const std::function<void()>& eachFrame = nullptr) {
        for (int frame = 0; frame < limit; ++frame) {
            if (done()) return true;
            stepFrame();
            if (eachFrame) eachFrame();
        }
        return done();
    }
    bool reachesStageMap() {
        return stepUntil([] { return runningLayer<zr::SceneStage>() != nullptr; });
    }
    // Both look at the running title only: after the hand-over it is gone.
    static zr::LayerLoading* loading() {
        auto* running = runningLayer<zr::SceneTitle>();
        return running ? dynamic_cast<zr::LayerLoading*>(running->layerZ2->getChildByTag(kTagLoading)) : nullptr;
    }
    static zr::LayerMsgWindow* message() {
        auto* running = runningLayer<zr::SceneTitle>();
        return running ? dynamic_cast<zr::LayerMsgWindow*>(running->getChildByTag(zr::LayerMsgWindow::kTagLayer))
                       : nullptr;
    }
    // Presses a button of the message window's answer bar once its opening has played.
    void answer(int buttonTag) {
        harness->step(40);
        zr::LayerMsgWindow* window = message();
        ASSERT_NE(window, nullptr);
        auto* bar = window->getChildByTag(zr::LayerYesNo::kTagLayer);
        ASSERT_NE(bar, nullptr);
        engine::Node* button = bar->getChildByTag(zr::LayerYesNo::kTagBar)->getChildByTag(buttonTag);
        ASSERT_NE(button, nullptr);
        harness->tap(centreOf(button));
        ASSERT_TRUE(stepUntil([] { return message() == nullptr; }, 200));
        harness->step(2);
    }
    bool waitingForTap() const {
        engine::Node* prompt = title->getChildByTag(zr::SceneTitle::kTagPrompt);
        return title->seq == zr::SceneTitle::kSeqInit && prompt && prompt->isVisible();
    }

    // The save file in the host's private files, found wherever the host keeps them.
    fs::path saveFile() const {
        for (const auto& entry : fs::recursive_directory_iterator(data)) {
            if (entry.path().filename() == "playdata.dat") return entry.path();
        }
        return {};
    }
    // A save file holding `gold`; no save-data object is left behind.
    static void writeSave(int gold) {
        zr::Playdata::destroyIns();
        zr::Playdata::getIns()->addGold(gold);
        zr::Playdata::getIns()->save(true);
        zr::Playdata::destroyIns();
    }
    // The gold the save file holds, read as a new run would.
    static int goldInFile() {
        zr::Playdata::destroyIns();
        zr::Playdata::getIns()->load();
        const int gold = zr::Playdata::getIns()->getPdata().gold;
        zr::Playdata::destroyIns();
        return gold;
    }

    zr::SceneTitle* title = nullptr;
    std::function<void()> afterStateCheck;  // run once while the state check is under way
};

TEST_F(TitleTest, TapRunsStateCheckPackageDownloadSaveLoadAndMusicFadeThenHandsOver) {
    EXPECT_TRUE(waitingForTap());
    EXPECT_FLOAT_EQ(engine::AudioEngine::getInstance()->getMusicVolume(), 0.3f);
    engine::AudioEngine::getInstance()->clearJournal();

    tapTitle();  // long before the logo has appeared: the chain starts at once
    harness->step();
    EXPECT_FALSE(title->getChildByTag(zr::SceneTitle::kTagPrompt)->isVisible());
    EXPECT_EQ(title->seq, zr::SceneTitle::kSeqLoading);
    ASSERT_FALSE(engine::AudioEngine::getInstance()->getPlayedEffects().empty());
    EXPECT_EQ(engine::AudioEngine::getInstance()->getPlayedEffects().front().file, "se_no1.ogg");

    std::vector<int> kinds;
    bool windowShown = false, tappedAgain = false;
    std::vector<float> fade;
    const bool handedOver = stepUntil([] { return runningLayer<zr::SceneStage>() != nullptr; }, 3000, [&] {
        if (zr::LayerLoading* layer = loading()) {
            if (kinds.empty() || kinds.back() != layer->kind) kinds.push_back(layer->kind);
            windowShown |= layer->getChildByTag(kTagDownloadWindow) != nullptr;
            if (!tappedAgain) {
                tapTitle();  // the title's listener is paused: no second chain
                tappedAgain = true;
            }
        }
        // Until the title asks for the map: building the map sets the map's own music volume.
        if (runningLayer<zr::SceneTitle>() && title->seq == zr::SceneTitle::kSeqNext && title->step != -1)
            fade.push_back(engine::AudioEngine::getInstance()->getMusicVolume());
    });
    ASSERT_TRUE(handedOver);
    EXPECT_EQ(kinds, (std::vector<int>{zr::ELayerLoadingState, zr::ELayerLoadingPackage}));
    EXPECT_TRUE(windowShown) << "a first start downloads with the window";
    EXPECT_EQ(readText(local("Sound/BGM/bgm_no13.ogg")), readText(cloud / "Package/Sound/BGM/bgm_no13.ogg"));

    // 0.005 a frame from 0.3, floored at 0: 61 frames (the last takes the rounding left over), and the
    // stage map only after that.
    ASSERT_GE(fade.size(), 61u);
    EXPECT_NEAR(fade.front(), 0.3f, 1e-4);
    int falling = 0;
    for (size_t i = 1; i < fade.size(); ++i) {
        if (fade[i] < fade[i - 1]) {
            ++falling;
            if (fade[i] > 0.0f) EXPECT_NEAR(fade[i - 1] - fade[i], 0.005f, 1e-4) << "frame " << i;
            else EXPECT_LE(fade[i - 1], 0.005f + 1e-4);
        }
    }
    EXPECT_EQ(falling, 61);
    EXPECT_FLOAT_EQ(fade.back(), 0.0f);
    // The map, silent before the opening story, keeps the saved music volume ready.
    EXPECT_FLOAT_EQ(engine::AudioEngine::getInstance()->getMusicVolume(),
                    static_cast<float>(zr::Playdata::getIns()->getPdata().volBgm) / 100.0f);

    // The save data came into memory on the way; leaving the title wrote it.
    EXPECT_TRUE(zr::Playdata::existIns());
    EXPECT_FALSE(saveFile().empty());
}

TEST_F(TitleTest, SaveDataAfterTheChainIsTheFileUnlessMemoryIsAlreadyInStep) {
    struct Case {
        const char* name;
        bool file;                         // a save file with 1234 gold exists
        std::function<void()> beforeTap;   // what is in memory when the chain starts
        int goldAfter;                     // in memory after the hand-over
    };
    const Case cases[] = {
        {"nothing in memory", true, [] {}, 1234},
        {"new-game object made early", true, [] { zr::Playdata::getIns()->addGold(5); }, 1234},
        {"in step, changed since (back from a battle)", true,
         [] {
             zr::Playdata::getIns()->load();
             zr::Playdata::getIns()->addGold(100);
         },
         1334},
        {"no file, object in memory", false, [] { zr::Playdata::getIns()->addGold(7); }, 7},
        {"no file, nothing in memory", false, [] {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zr::Playdata::destroyIns();
        if (const fs::path file = saveFile(); !file.empty()) fs::remove(file);
        showTitle();
        if (c.file) writeSave(1234);
        c.beforeTap();
        tapTitle();
        ASSERT_TRUE(reachesStageMap());
        ASSERT_TRUE(zr::Playdata::existIns());
        EXPECT_EQ(zr::Playdata::getIns()->getPdata().gold, c.goldAfter);
        // The scene exits saved what is in memory: the player's progress, never the early defaults.
        EXPECT_EQ(goldInFile(), c.goldAfter);
    }
}

// A save the host holds but cannot read (a folder stands in for it here) is never written over: the player
// is told, the game goes on to the stage map, and leaving the title writes nothing there.
TEST_F(TitleTest, ASaveThatCannotBeReadIsToldToThePlayerAndNeverWrittenOver) {
    zr::Playdata::destroyIns();
    writeSave(1234);
    const fs::path file = saveFile();
    ASSERT_FALSE(file.empty());
    fs::remove(file);
    fs::create_directories(file / "held");
    zr::Playdata::getIns()->addGold(5);  // an early object with the new-game defaults

    tapTitle();
    ASSERT_TRUE(stepUntil([] { return message() != nullptr; }));
    EXPECT_TRUE(holdsText(message(), hostText("system_save_unreadable")));
    EXPECT_FALSE(hostText("system_save_unreadable").empty());
    answer(zr::LayerYesNo::kTagYes);
    ASSERT_TRUE(reachesStageMap());
    EXPECT_TRUE(zr::Playdata::getIns()->isSaveBlocked());
    zr::Playdata::getIns()->save(true);
    EXPECT_TRUE(fs::is_directory(file / "held"));
}

TEST_F(TitleTest, EveryFailureShowsItsMessageAndTheNextTapStartsAgainFromTheStateCheck) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* text;
        int z;
    };
    auto state = [this](nlohmann::json appState) {
        return [this, appState] {
            database["appstate_and"] = appState;
            writeDatabase();
        };
    };
    const Case cases[] = {
        {"maintenance", state({{"maintenance", 1}, {"version", {{"new", "1.0.0"}, {"forced", 0}}}}),
         "system_maintenance", 4},
        {"no network", [this] { settings.networkOffline = true; host::HostActivity::install(settings); },
         "system_network_error", 4},
        {"no network at the package check",
         [this] {
             settings.networkOffline = false;
             host::HostActivity::install(settings);
             database["appstate_and"] = {{"maintenance", 0}, {"version", {{"new", "1.0.0"}, {"forced", 0}}}};
             writeDatabase();
             // The state check has asked for the network and goes on; the package check then finds none.
             afterStateCheck = [this] {
                 settings.networkOffline = true;
                 host::HostActivity::install(settings);
             };
         },
         "system_network_error", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        afterStateCheck = nullptr;
        c.arrange();
        tapTitle();
        bool switched = false;
        ASSERT_TRUE(stepUntil([] { return message() != nullptr; }, 3000, [&] {
            zr::LayerLoading* layer = loading();
            if (!switched && afterStateCheck && layer && layer->kind == zr::ELayerLoadingState) {
                afterStateCheck();
                switched = true;
            }
        }));
        zr::LayerMsgWindow* window = message();
        EXPECT_EQ(window->getLocalZOrder(), c.z);
        EXPECT_TRUE(holdsText(window, hostText(c.text)));
        EXPECT_EQ(title->seq, zr::SceneTitle::kSeqLoading) << "no tap is taken while the message shows";
        answer(zr::LayerYesNo::kTagYes);
        EXPECT_TRUE(waitingForTap());
        EXPECT_EQ(runningLayer<zr::SceneTitle>(), title) << "no failure leaves the title";
    }

    // With the network back, the next tap runs the chain from the state check to the stage map.
    settings.networkOffline = false;
    host::HostActivity::install(settings);
    std::vector<int> kinds;
    tapTitle();
    ASSERT_TRUE(stepUntil([] { return runningLayer<zr::SceneStage>() != nullptr; }, 3000, [&] {
        if (zr::LayerLoading* layer = loading(); layer && (kinds.empty() || kinds.back() != layer->kind))
            kinds.push_back(layer->kind);
    }));
    EXPECT_EQ(kinds.front(), zr::ELayerLoadingState);
}

TEST_F(TitleTest, RequiredUpdateOffersTheStorePageThenWaitsForANewTap) {
    database["appstate_and"] = {{"maintenance", 0}, {"version", {{"new", "9.0.0"}, {"forced", 1}}}};
    writeDatabase();
    zr::LaunchConfig& config = zr::LaunchConfig::get();
    config.storePageUrl = "https://store.example.org/tolvarn3-title-test";
    config.storePageUrlJa = "https://store.example.org/ja/tolvarn3-title-test";
    config.storePageUrlAndroid = "https://phone-store.example.org/tolvarn3-title-test";
    struct Case {
        int buttonTag;
        bool japanese, android;
        const char* opened;  // none for the no button
    };
    for (const Case& c :
         {Case{zr::LayerYesNo::kTagYes, false, false, "https://store.example.org/tolvarn3-title-test"},
          Case{zr::LayerYesNo::kTagYes, true, false, "https://store.example.org/ja/tolvarn3-title-test"},
          Case{zr::LayerYesNo::kTagYes, true, true, "https://phone-store.example.org/tolvarn3-title-test"},
          Case{zr::LayerYesNo::kTagNo, false, false, nullptr}}) {
        const int buttonTag = c.buttonTag;
        zrutil::Util::setDeviceJapanese(c.japanese);
        config.android = c.android;
        tapTitle();
        ASSERT_TRUE(stepUntil([] { return message() != nullptr; }));
        zr::LayerMsgWindow* window = message();
        EXPECT_EQ(window->getLocalZOrder(), 4);
        EXPECT_TRUE(holdsText(window, hostText("system_app_update")));
        EXPECT_TRUE(holdsText(window, hostText("system_app_store")));
        EXPECT_TRUE(holdsText(window, hostText("word_ok")));
        engine::setLogLevel(engine::LogLevel::Info);
        ::testing::internal::CaptureStderr();
        answer(buttonTag);
        const std::string log = ::testing::internal::GetCapturedStderr();
        engine::setLogLevel(engine::LogLevel::Error);
        zrutil::Util::setDeviceJapanese(false);
        config.android = false;
        for (const std::string& link : {config.storePageUrl, config.storePageUrlJa, config.storePageUrlAndroid})
            EXPECT_EQ(log.find(link + "\n") != std::string::npos || log.find(link + " ") != std::string::npos,
                      c.opened && link == c.opened)
                << link << "\n" << log;
        EXPECT_TRUE(waitingForTap());
        EXPECT_EQ(loading(), nullptr) << "the package check does not follow a required update";
    }
}

TEST_F(TitleTest, StoppedDownloadShowsItsMessage) {
    CloudServer server(cloud);
    server.slowDown("Package/Sound/BGM/bgm_no13.ogg", 20);
    useCloud(httpOptions(server));
    tapTitle();
    bool pressed = false;
    ASSERT_TRUE(stepUntil([] { return message() != nullptr; }, 3000, [&] {
        zr::LayerLoading* layer = loading();
        engine::Node* w = layer ? layer->getChildByTag(kTagDownloadWindow) : nullptr;
        if (pressed || !w || layer->dlPath != "Sound/BGM/bgm_no13.ogg" || !layer->cloud.isDownloading) return;
        for (engine::Node* child : w->getChildren()) {
            if (dynamic_cast<engine::ui::Button*>(child)) {
                harness->tap(centreOf(child));
                pressed = true;
            }
        }
    }));
    ASSERT_TRUE(pressed);
    EXPECT_EQ(message()->getLocalZOrder(), 2);
    EXPECT_TRUE(holdsText(message(), hostText("system_dl_stop")));
    answer(zr::LayerYesNo::kTagYes);
    EXPECT_TRUE(waitingForTap());
    EXPECT_FALSE(zr::Playdata::existIns()) << "a stopped download loads no save data";
    host::cloud::App::destroyInstance();  // joins the cancelled transfer before the server goes
}

}  // namespace
