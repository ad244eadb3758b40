// The tutorial page pushed over a running scene (sound, banner, the scene below), the two explanation
// overlays (every touch theirs, a call back on each tap, the text scale by language, the parameter lines)
// and the tutorial window (one tap, closing at once or after its fold, the frame loop left running);
// headless screenshots of each page on the sample content.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouch.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/TextureContainer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/sprites/SpriteFrame.h"
#include "engine/testing/Harness.h"
#include "engine/text/Label.h"
#include "game/app/SceneBase.h"
#include "game/common/LocalizationTable.h"
#include "game/common/Util.h"
#include "game/common/media/Sound.h"
#include "game/common/ui/LayerYesNo.h"
#include "game/data/records/CmUtil.h"
#include "game/data/save/Playdata.h"
#include "game/data/save/PlaydataRecords.h"
#include "game/platform/AdMob.h"
#include "game/scenes/tutorial/LayerHowToPlay.h"
#include "game/scenes/tutorial/LayerParameter.h"
#include "game/scenes/tutorial/LayerTuto.h"
#include "game/scenes/tutorial/SceneTuto.h"
#include "host/DefaultSecrets.h"
#include "host/ads/BannerAd.h"
#include "tests/game/GameTestSupport.h"

namespace {
namespace fs = std::filesystem;
using engine::Vec2;

// A short silent WAV under the game's sound names; looped, it plays until it is stopped.
void writeTinyWav(const fs::path& path) {
    // At 8000 samples a second, 800 samples last a tenth of a second. They are 16-bit mono, so the
    // data chunk holds 1600 bytes. Played once, such a clip would end within a few frames, which
    // is why the tests loop it.
    const uint32_t rate = 8000, samples = 800;
    std::vector<char> w;
    auto put = [&](uint32_t v, int bytes) {
        // Appends the low bytes of v in little-endian order, as the format wants them: put(8000,
        // 4) writes 40 1F 00 00 in hex.
        for (int i = 0; i < bytes; ++i) w.push_back(static_cast<char>(v >> (8 * i)));
    };
    auto tag = [&](const char* t) { w.insert(w.end(), t, t + 4); };
    // The size field counts what follows it: 4 bytes for WAVE, 24 for the fmt chunk and 8 for the
    // data header make 36, plus 1600 bytes of samples gives 1636. The whole file is 8 bytes
    // longer.
    tag("RIFF"); put(36 + samples * 2, 4); tag("WAVE");
    // In order: chunk length 16, PCM, one channel, the sample rate, bytes per second (rate * 2),
    // bytes per sample frame and bits per sample. A change of sample width or channel count must
    // be carried through these fields and both sizes.
    tag("fmt "); put(16, 4); put(1, 2); put(1, 2); put(rate, 4); put(rate * 2, 4); put(2, 2); put(16, 2);
    tag("data"); put(samples * 2, 4);
    // Zero is silence in signed 16-bit PCM, so growing the buffer with zeros supplies all the
    // samples.
    w.resize(w.size() + samples * 2, 0);
    // An ofstream does not create folders. Without this the open would fail and the write would do
    // nothing, with no error raised here.
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(w.data(), static_cast<std::streamsize>(w.size()));
}

// The running scene the pages are pushed over: it counts how often it was built and its frames, and
// holds a touch listener standing for a button beneath.
class SceneBelow : public zr::SceneBase {
public:
    static engine::Scene* createScene() { return createSceneOf<SceneBelow>(); }
    bool init() override {
        if (!SceneBase::init()) return false;
        // Counted after the base init has succeeded, so a failed build does not show up in the
        // number.
        ++built;
        auto* listener = engine::EventListenerTouchOneByOne::create();
        // Returning true claims the touch. The lambda captures nothing, so it can reach the
        // counter because that is static.
        listener->onTouchBegan = [](engine::Touch*) {
            ++touchedBelow;
            return true;
        };
        // Priority by scene graph lets a layer drawn above this one have the touch first. A rise
        // in touchedBelow therefore means that nothing on top took it.
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
        return true;
    }
    void update(float dt) override {
        SceneBase::update(dt);
        ++frames;
    }
    // Belongs to the instance, so it tells whether this very scene is being updated; the two
    // static counters below outlive an instance and are zeroed in SetUp.
    int frames = 0;
    static inline int built = 0;
    static inline int touchedBelow = 0;
};

// The layer is looked for as the second child of the running scene. The result is null when no
// scene runs, when the scene has fewer than two children, or when the layer is of another type, so
// the tests also use it to ask which page is on top.
template <class T>
T* runningLayer() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene && scene->getChildrenCount() > 1 ? dynamic_cast<T*>(scene->getChildren().at(1)) : nullptr;
}

// Maps the middle of the node's own box through its world matrix, so scaling, rotation and parents
// are included. The matrix is column-major, with the translation in m[12] and m[13]: an unscaled
// 60 by 60 node whose corner lies at (100, 40) gives (130, 70).
Vec2 centreOf(engine::Node* node) {
    const engine::Mat4 world = node->getNodeToWorldTransform();
    const engine::Size size = node->getContentSize();
    return Vec2(world.m[0] * size.width / 2 + world.m[4] * size.height / 2 + world.m[12],
                world.m[1] * size.width / 2 + world.m[5] * size.height / 2 + world.m[13]);
}

// Depth-first search for an exact text; root itself is not compared. With equal texts the first
// one met wins, so a test that cares about duplicates has to count them itself.
engine::Label* labelWithText(engine::Node* root, const std::string& text) {
    for (engine::Node* child : root->getChildren()) {
        if (auto* label = dynamic_cast<engine::Label*>(child); label && label->getString() == text) return label;
        if (engine::Label* found = labelWithText(child, text)) return found;
    }
    return nullptr;
}

// File names in the order they were played since the journal was last cleared, which SetUp does
// once the scene below is running.
std::vector<std::string> playedEffects() {
    std::vector<std::string> out;
    for (const auto& play : engine::AudioEngine::getInstance()->getPlayedEffects()) out.push_back(play.file);
    return out;
}

// Waits (bounded) for what the ad thread does.
bool eventually(const std::function<bool()>& condition) {
    // The steady clock keeps the limit at ten seconds even if the system time is changed. On
    // timeout the caller gets false and can fail its test instead of hanging.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

class TutorialTest : public gametest::HostFixture {
protected:
    // The order matters: the sounds, search path and texts are in place before a page is built,
    // and the counters are zeroed right before the scene starts, so that built is exactly 1
    // afterwards. Clearing the journal last leaves each test with its own effects alone.
    void SetUp() override {
        HostFixture::SetUp();
        engine::setLogLevel(engine::LogLevel::Error);
        engine::FileUtils::getInstance()->setWritablePath(data.string());
        writeTinyWav(root / "sound" / "bgm_no3.ogg");
        writeTinyWav(root / "sound" / "se_no5.ogg");
        engine::FileUtils::getInstance()->setSearchPaths({(root / "sound").string()});
        harness = std::make_unique<engine::Harness>();
        addFrames();
        // Every text is its own key, so that each caption can be found by it; a key left out is missing.
        zrutil::Util::getIns()->localized = {{"tuto_text_9", "tuto_text_9"}};
        for (const char* key : {"text_e", "text_e_exp", "text_stamina", "text_planet_hint", "text_u_exp"})
            zrutil::Util::getIns()->localized[key] = key;
        zrutil::Util::setDeviceJapanese(false);
        SceneBelow::built = SceneBelow::touchedBelow = 0;
        harness->run(SceneBelow::createScene());
        below = runningLayer<SceneBelow>();
        ASSERT_NE(below, nullptr);
        engine::AudioEngine::getInstance()->clearJournal();
    }
    // Looped sounds are stopped first, then the harness goes while the singletons its scenes may
    // use still exist. Playdata is destroyed before its records pointer is cleared, because that
    // pointer leads to a member of this fixture and must not outlive it.
    void TearDown() override {
        engine::AudioEngine::getInstance()->stopMusic();
        engine::AudioEngine::getInstance()->stopAllEffects();
        harness.reset();
        zr::Sound::destroyIns();
        fb_admob::AdMob::destroyIns();
        host::ads::terminate();
        zr::Playdata::destroyIns();
        zr::setPlaydataRecords(nullptr);
        zr::CmUtil::destroyIns();
        zrutil::Util::destroyIns();
        zrutil::Util::setDeviceJapanese(false);
        engine::SpriteFrameCache::destroyInstance();
        engine::FileUtils::destroyInstance();
        HostFixture::TearDown();
        engine::setLogLevel(engine::LogLevel::Debug);
    }

    // Plain frames for the dialogs' buttons and the tutorial pictures, so that each has a size.
    static void addFrames() {
        // One opaque white 64 by 64 texture, 16384 bytes, serves all the frames. Each frame is a
        // rectangle cut from its corner, so none may be larger than 64 on a side.
        std::vector<uint8_t> pixels(static_cast<size_t>(64 * 64 * 4), 255);
        engine::Texture2D* texture = engine::Texture2D::createWithPixels(pixels.data(), 64, 64);
        auto* cache = engine::SpriteFrameCache::getInstance();
        auto add = [&](const std::string& name, float w, float h) {
            cache->addSpriteFrame(engine::SpriteFrame::createWithTexture(texture, engine::Rect(0, 0, w, h)), name);
        };
        add("ui_utility_window_detail_black.png", 50, 50);
        add("ui_utility_window_yesno.png", 50, 50);
        // The yes button gets a frame for each of its three states. pressOk aims at the middle of
        // that button, so it needs a real size.
        for (const char* state : {"_off.png", "_on.png", "_dis.png"}) add(std::string("ui_utility_yes") + state, 60, 60);
        // Leave "ui_tuto_nothing.png" out of this list: the test of a missing picture relies on
        // the cache not having it.
        for (const char* name : {"ui_tuto_ss_1.png", "ui_tuto_ss_2.png", "ui_tuto_ss_5.png", "ui_tuto_whistle.png"})
            add(name, 64, 64);
    }

    // A pushed scene takes over at a frame boundary, not inside pushScene. The two frames stepped
    // here make the page the running scene before the test looks at it.
    void pushPage(bool keepSound, const std::string& picture = "ui_tuto_whistle.png") {
        engine::Director::getInstance()->pushScene(
            zr::SceneTuto::createScene("Whistles", "Blow it when the battle turns.", picture, keepSound));
        harness->step(2);
    }
    // Presses the page's OK and lets the pop happen.
    void pressOk() {
        // An ASSERT in a helper leaves the helper, not the test that called it. The caller carries
        // on after a failure here, so its later checks may fail as a consequence.
        auto* page = runningLayer<zr::SceneTuto>();
        ASSERT_NE(page, nullptr);
        engine::Node* bar = page->getChildByTag(zr::LayerYesNo::kTagLayer);
        ASSERT_NE(bar, nullptr);
        // The button is reached through its tags, layer, bar, then yes, and tapped at its world
        // centre, so the test does not depend on where the page puts the bar.
        harness->tap(centreOf(bar->getChildByTag(zr::LayerYesNo::kTagBar)->getChildByTag(zr::LayerYesNo::kTagYes)));
        harness->step(2);
    }

    // The banner set up through the desktop's ad stand-in.
    void setUpBanner() {
        // The steps build on each other: the unit id is set first, then the SDK is started, and
        // the banner is requested once the SDK reports that it is ready. Both waits are needed
        // because the work is finished on another thread.
        zr::LaunchConfig::get().bannerUnitId = "banner-unit";
        ASSERT_EQ(fb_admob::AdMob::initializeSdk("app-id").error(), 0);
        ASSERT_TRUE(eventually([] { return host::ads::isInitialized(); }));
        fb_admob::AdMob::getIns()->initAdMobBanner(0);
        ASSERT_TRUE(eventually([] { return fb_admob::AdMob::getIns()->getBannerViewInit(); }));
    }
    // A save data in memory, quest 3 cleared or not.
    void makeSave(bool questThreeCleared) {
        // Just enough records for a save to be built, with three quests so that quest 3 exists.
        // They are handed over before the first getIns, which creates the save from them.
        records.levelTable = [] { return std::vector<uint32_t>{0, 10}; };
        records.questCount = [] { return 3u; };
        records.questStartState = [](uint32_t) { return zr::EQuestState::Enable; };
        records.questMaxStamina = [](uint32_t) { return 100u; };
        records.weaponSlots = [](uint32_t) { return 1u; };
        records.armorSlots = [](uint32_t) { return 1u; };
        zr::setPlaydataRecords(&records);
        if (questThreeCleared) zr::Playdata::getIns()->addQuestClear(3);
        else zr::Playdata::getIns();
    }

    // Held by pointer so that TearDown can end it at a chosen moment, ahead of the singletons.
    std::unique_ptr<engine::Harness> harness;
    // Not owned. The tests compare it with the running layer to prove that the same object came
    // back.
    SceneBelow* below = nullptr;
    // Playdata is given the address of this member, so it has to stay alive as long as the save
    // does.
    zr::SPlaydataRecords records;
};

// Music and a looped effect are both running when the page opens, so pause and resume are each
// observed on two separate channels.
TEST_F(TutorialTest, PagePausesSoundAndOkResumesItAndReturnsToTheSameSceneBelow) {
    zr::Sound::getIns()->play(zr::ESoundBgm(3), true);
    const unsigned effect = zr::Sound::getIns()->play(zr::ESoundSe(5), true);
    auto* audio = engine::AudioEngine::getInstance();
    pushPage(false);
    ASSERT_NE(runningLayer<zr::SceneTuto>(), nullptr);
    EXPECT_EQ(audio->musicState(), engine::SoundState::Paused);
    EXPECT_EQ(audio->effectState(effect), engine::SoundState::Paused);
    // Taken once the page is already running. Ten more frames must leave it unchanged, and after
    // the pop three frames must raise it.
    const int framesBefore = below->frames;
    harness->step(10);
    EXPECT_EQ(below->frames, framesBefore) << "the scene below stands still under the page";

    pressOk();
    EXPECT_EQ(runningLayer<SceneBelow>(), below) << "the same scene goes on";
    EXPECT_EQ(SceneBelow::built, 1) << "and it is not built again";
    EXPECT_EQ(audio->musicState(), engine::SoundState::Playing);
    EXPECT_EQ(audio->effectState(effect), engine::SoundState::Playing);
    harness->step(3);
    EXPECT_GT(below->frames, framesBefore);
    EXPECT_EQ(SceneBelow::touchedBelow, 0) << "OK is the page's; nothing below saw it";
}

// One channel is paused and the other is playing before the page opens. A page that paused sounds
// would change the effect, and one that resumed them on closing would change the music, so either
// mistake shows.
TEST_F(TutorialTest, KeepSoundLeavesMusicAndEffectsUntouchedAlsoWhenTheyWerePausedBefore) {
    zr::Sound::getIns()->play(zr::ESoundBgm(3), true);
    const unsigned effect = zr::Sound::getIns()->play(zr::ESoundSe(5), true);
    zr::Sound::getIns()->pauseBGM();  // the caller's own pause stays its own
    auto* audio = engine::AudioEngine::getInstance();
    pushPage(true);
    EXPECT_EQ(audio->musicState(), engine::SoundState::Paused);
    EXPECT_EQ(audio->effectState(effect), engine::SoundState::Playing);
    pressOk();
    EXPECT_EQ(audio->musicState(), engine::SoundState::Paused) << "not resumed by the page";
    EXPECT_EQ(audio->effectState(effect), engine::SoundState::Playing);
}

// The banner is hidden only when it is shown, and only the banner rule (quest 3 cleared) moves it.
TEST_F(TutorialTest, BannerIsHiddenAndShownAgainOnlyWhenItWasShown) {
    struct Case {
        bool questThreeCleared, shownBefore, shownOnPage, shownAfter;
    };
    // In each row the last column equals shownBefore: the page restores what it found. The first
    // row alone differs while the page is open, since the banner there is both shown and under the
    // rule.
    const Case cases[] = {
        {true, true, false, true},
        {true, false, false, false},
        {false, true, true, true},  // before quest 3 the rule leaves the banner alone
        {false, false, false, false},
    };
    // Done once for all the rows, as the banner is kept from row to row. Its visibility is set
    // explicitly before each push.
    setUpBanner();
    fb_admob::AdMob* ad = fb_admob::AdMob::getIns();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cleared " << c.questThreeCleared << ", shown " << c.shownBefore);
        // The save is a singleton, so without this the clear of quest 3 from the first two rows
        // would still hold in the third.
        zr::Playdata::destroyIns();
        makeSave(c.questThreeCleared);
        if (c.shownBefore) ad->showAdMobBanner(0);
        else ad->hideAdMobBanner(0);
        pushPage(true);
        EXPECT_EQ(ad->isAdMobBanner(0), c.shownOnPage);
        pressOk();
        EXPECT_EQ(ad->isAdMobBanner(0), c.shownAfter);
        EXPECT_EQ(runningLayer<SceneBelow>(), below);
    }
}

// The picture name is in no sprite sheet or cache entry. The title must still appear and OK must
// still work, so a missing image cannot trap the player on the page.
TEST_F(TutorialTest, PageWithAMissingPictureStillShowsAndCloses) {
    pushPage(true, "ui_tuto_nothing.png");
    auto* page = runningLayer<zr::SceneTuto>();
    ASSERT_NE(page, nullptr);
    engine::Node* window = page->getChildByTag(zr::SceneTuto::kTagWindow);
    ASSERT_NE(window, nullptr);
    EXPECT_NE(labelWithText(window, "Whistles"), nullptr);
    pressOk();
    EXPECT_EQ(runningLayer<SceneBelow>(), below);
}

// Both overlays, built through one function each.
struct OverlayKind {
    const char* name;
    int tag;
    // Hands back the base node type, which lets one loop test two unrelated layer classes.
    std::function<engine::Node*(const std::function<void()>&)> create;
};

const OverlayKind kOverlays[] = {
    {"how-to-play", zr::LayerHowToPlay::kTagLayer,
     [](const std::function<void()>& f) -> engine::Node* { return zr::LayerHowToPlay::createLayer(f); }},
    {"parameter", zr::LayerParameter::kTagLayer,
     [](const std::function<void()>& f) -> engine::Node* { return zr::LayerParameter::createLayer(f); }},
};

// Each kind is tried twice: first with a callback that merely counts, so the overlay has to
// survive two taps, then with one that removes it.
TEST_F(TutorialTest, OverlaysClaimEveryTouchAndCallBackOnEachTapUntilTheirOwnerRemovesThem) {
    for (const OverlayKind& kind : kOverlays) {
        SCOPED_TRACE(kind.name);
        // Needed for the second kind, because the first ends its round with one touch having
        // reached the scene.
        SceneBelow::touchedBelow = 0;
        int taps = 0;
        engine::Node* overlay = kind.create([&] { ++taps; });
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->getTag(), kind.tag);
        below->addChild(overlay, 1);
        harness->step();
        harness->tap(Vec2(1000, 400));  // on neither screenshot
        harness->tap(Vec2(20, 620));
        EXPECT_EQ(taps, 2);
        EXPECT_EQ(SceneBelow::touchedBelow, 0);
        EXPECT_EQ(below->getChildByTag(kind.tag), overlay) << "the overlay never removes itself";

        // The help window's way: the callback removes the overlay by its tag, from inside the tap.
        engine::Node* owned = kind.create([this, &kind, &taps] {
            // Counted before the removal, since removing the overlay may destroy this very
            // callback along with its captures.
            ++taps;
            below->removeChildByTag(kind.tag);
        });
        // Both overlays carry the same tag. The old one goes before the new one is added, so that
        // a lookup by tag has a single match.
        below->removeChildByTag(kind.tag);
        below->addChild(owned, 1);
        harness->step();
        harness->tap(Vec2(600, 100));
        EXPECT_EQ(taps, 3);
        EXPECT_EQ(below->getChildByTag(kind.tag), nullptr);
        // The same point as the tap before. That one took the overlay away and did not leak
        // through, so the scene's count is exactly 1 after this one.
        harness->tap(Vec2(600, 100));
        EXPECT_EQ(SceneBelow::touchedBelow, 1) << "once it is gone, touches reach the scene again";
        EXPECT_TRUE(playedEffects().empty()) << "the overlays play no sound of their own";
    }
}

// Calling an empty std::function throws, so the overlay has to check its callback first. The 30
// frames after the tap would reveal a close that comes late.
TEST_F(TutorialTest, OverlayWithAnEmptyCallbackStaysAndStillTakesTheTouches) {
    for (const OverlayKind& kind : kOverlays) {
        SCOPED_TRACE(kind.name);
        engine::Node* overlay = kind.create({});
        below->addChild(overlay, 1);
        harness->step();
        harness->tap(Vec2(500, 300));
        harness->step(30);
        EXPECT_EQ(below->getChildByTag(kind.tag), overlay);
        EXPECT_EQ(SceneBelow::touchedBelow, 0);
        below->removeChildByTag(kind.tag);
    }
}

// Captions are children of the overlay, so they fade with it only if opacity is passed down. The
// test therefore reads the displayed opacity, which includes the parent's, and not the label's
// own.
TEST_F(TutorialTest, FadingTheOverlayInTakesEveryCaptionAlong) {
    for (const OverlayKind& kind : kOverlays) {
        SCOPED_TRACE(kind.name);
        engine::Node* overlay = kind.create({});
        // Set before the overlay joins the scene, so that no frame shows it at full strength.
        overlay->setOpacity(0);
        below->addChild(overlay, 8);
        overlay->runAction(engine::FadeIn::create(0.5f));
        engine::Node* caption = labelWithText(overlay, "tuto_text_9");
        // One of these texts belongs to the parameter page and the other to the controls page;
        // whichever is found stands for the page's captions.
        if (!caption) caption = labelWithText(overlay, "text_e");
        ASSERT_NE(caption, nullptr);
        harness->step();
        // One frame into a fade of half a second is about a thirtieth of the way, roughly 8 of
        // 255, so 40 leaves ample room. Together with the 31 frames below that makes 32, just past
        // the 30 the fade takes.
        EXPECT_LT(caption->getDisplayedOpacity(), 40);
        harness->step(31);
        EXPECT_EQ(caption->getDisplayedOpacity(), 255);
        below->removeChildByTag(kind.tag);
    }
}

// Font sizes and line heights follow the language; positions and boxes never do.
TEST_F(TutorialTest, TextScaleFollowsTheDeviceLanguage) {
    struct Case {
        bool japanese;
        float howToPlay, parameter;
    };
    // With the factors of the second case, the heading goes from 40 to 32 and the legend from 18
    // to 14.4, while the parameter intro goes from 20 to 16.4 with a line height of 19.68.
    for (const Case& c : {Case{true, 1.0f, 1.0f}, Case{false, 0.8f, 0.82f}}) {
        SCOPED_TRACE(c.japanese ? "Japanese" : "other");
        // Set before the pages are created, because each case builds its layers anew and reads
        // their sizes straight away.
        zrutil::Util::setDeviceJapanese(c.japanese);
        engine::Node* howToPlay = zr::LayerHowToPlay::createLayer({});
        below->addChild(howToPlay);
        auto* heading = labelWithText(howToPlay, "text_e");
        auto* explained = labelWithText(howToPlay, "text_e_exp");
        auto* hint = labelWithText(howToPlay, "text_planet_hint");
        auto* legend = labelWithText(howToPlay, "(U) text_u_exp");
        ASSERT_TRUE(heading && explained && hint && legend);
        EXPECT_FLOAT_EQ(heading->getFontSize(), 40 * c.howToPlay);
        EXPECT_EQ(heading->getPosition(), Vec2(780, 640));
        EXPECT_FLOAT_EQ(explained->getFontSize(), 20 * c.howToPlay);
        EXPECT_FLOAT_EQ(explained->getLineHeight(), 20 * c.howToPlay);
        EXPECT_EQ(explained->getDimensions(), engine::Size(330, 80));
        EXPECT_FLOAT_EQ(hint->getLineHeight(), 30 * c.howToPlay);
        EXPECT_EQ(hint->getDimensions(), engine::Size(350, 120));
        EXPECT_FLOAT_EQ(hint->getRotation(), -20);
        EXPECT_FLOAT_EQ(legend->getFontSize(), 18 * c.howToPlay);
        // The stamina key serves twice: the orange heading and the outlined caption over the screenshot.
        int stamina = 0;
        // Goes through the direct children by hand, since labelWithText would stop at the first
        // match.
        for (engine::Node* child : howToPlay->getChildren())
            if (auto* label = dynamic_cast<engine::Label*>(child); label && label->getString() == "text_stamina") ++stamina;
        EXPECT_EQ(stamina, 2);
        below->removeChild(howToPlay);

        engine::Node* parameter = zr::LayerParameter::createLayer({});
        below->addChild(parameter);
        auto* intro = labelWithText(parameter, "tuto_text_9");
        // SetUp puts no text for this line into the table, so the label consists of its fixed part
        // alone, trailing space included.
        auto* level = labelWithText(parameter, "LEVEL : ");
        ASSERT_TRUE(intro && level);
        EXPECT_FLOAT_EQ(intro->getFontSize(), 20 * c.parameter);
        EXPECT_FLOAT_EQ(intro->getLineHeight(), 24 * c.parameter);
        EXPECT_EQ(intro->getDimensions(), engine::Size(350, 200));
        EXPECT_EQ(intro->getPosition(), Vec2(780, 630));
        EXPECT_FLOAT_EQ(level->getFontSize(), 20 * c.parameter);
        EXPECT_FLOAT_EQ(level->getLineHeight(), 20 * c.parameter);
        EXPECT_EQ(level->getPosition(), Vec2(10, 155));
        below->removeChild(parameter);
    }
}

// One text is present and the others are missing, so both outcomes are seen on the same page. The
// escapes are UTF-8 bytes, three for each symbol, and must match the label byte for byte.
TEST_F(TutorialTest, ParameterLinesKeepTheirAbbreviationWhateverTheTableHolds) {
    zrutil::Util::getIns()->localized["tuto_sp2"] = "thumbs apart";
    engine::Node* page = zr::LayerParameter::createLayer({});
    below->addChild(page);
    EXPECT_NE(labelWithText(page, "SP \xE2\x86\x90\xE2\x86\x92 : thumbs apart"), nullptr);
    EXPECT_NE(labelWithText(page, "SP \xE2\x86\x91\xE2\x86\x91 : "), nullptr) << "a missing key leaves the abbreviation";
    EXPECT_NE(labelWithText(page, "BARIER : "), nullptr);
}

// The checks follow the tap with no step in between, so a close put off to later frames would
// fail. The window is looked up by tag from then on, as the old pointer may no longer be valid.
TEST_F(TutorialTest, PlainWindowClosesOnTheFirstTapInTheSameFrame) {
    int closed = 0;
    zr::LayerTuto* window = zr::LayerTuto::createLayer([&] { ++closed; }, "Title", "ui_tuto_whistle.png", "Body", false);
    ASSERT_NE(window, nullptr);
    below->addChild(window, 5);
    harness->step();
    EXPECT_TRUE(playedEffects().empty());
    // Full size after a single frame shows that no opening animation is running.
    EXPECT_FLOAT_EQ(window->getChildByTag(zr::LayerTuto::kTagWindow)->getScale(), 1.0f);
    harness->tap(Vec2(50, 50));  // outside the frame: the window still takes it
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(below->getChildByTag(zr::LayerTuto::kTagLayer), nullptr);
    EXPECT_EQ(SceneBelow::touchedBelow, 0);
    EXPECT_TRUE(playedEffects().empty());
}

// The sounds mark the phases: the first effect is logged as soon as the window is added, the
// second at the tap that starts the fold.
TEST_F(TutorialTest, AnimatedWindowTakesOneTapOnlyAndClosesAfterItsFoldWhileTheLoopRuns) {
    int closed = 0;
    zr::LayerTuto* window = zr::LayerTuto::createLayer([&] { ++closed; }, "Title", "ui_tuto_whistle.png", "Body", true);
    ASSERT_NE(window, nullptr);
    below->addChild(window, 5);
    EXPECT_EQ(playedEffects(), std::vector<std::string>{"se_no24.ogg"});
    harness->step(45);  // the opening has ended
    EXPECT_TRUE(engine::Director::getInstance()->isAnimating()) << "the frame loop goes on";
    harness->tap(Vec2(568, 370));
    EXPECT_EQ(playedEffects(), (std::vector<std::string>{"se_no24.ogg", "se_no25.ogg"}));
    // The window has already used up its tap and lets this one through, so the scene below counts
    // it while closed stays at 0.
    harness->tap(Vec2(568, 370));  // during the fold: reaches nothing
    // The fold is bracketed: 20 frames after the taps the window must still be there, and 15
    // frames later it must be gone. A change to the fold's length has to stay inside that span or
    // move these numbers.
    harness->step(20);
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(below->getChildByTag(zr::LayerTuto::kTagLayer), window) << "still there while it folds";
    harness->step(15);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(below->getChildByTag(zr::LayerTuto::kTagLayer), nullptr);
    EXPECT_EQ(SceneBelow::touchedBelow, 1) << "only the tap during the fold went past it";
    EXPECT_EQ(playedEffects().size(), 2u);
}

// The layout is complete once createLayer returns, so positions are read before the window is in a
// scene.
TEST_F(TutorialTest, WindowPlacesPictureAndBodyOnOneLineBelowTheTitle) {
    const std::string body = "A body long enough to need several lines in the right half of the window, "
                             "which must not run past the frame.";
    zr::LayerTuto* window = zr::LayerTuto::createLayer({}, "Title", "ui_tuto_whistle.png", body, false);
    engine::Node* frame = window->getChildByTag(zr::LayerTuto::kTagWindow);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getContentSize(), engine::Size(820, 320));
    EXPECT_EQ(labelWithText(frame, "Title")->getPosition(), Vec2(20, 300));
    engine::Label* text = labelWithText(frame, body);
    ASSERT_NE(text, nullptr);
    // Half of the frame's width of 820. With the margin of 10 checked below, the body may be at
    // most 400 wide.
    EXPECT_EQ(text->getPosition(), Vec2(410, 240));
    EXPECT_LE(text->getPosition().x + text->getContentSize().width, 820 - 10) << "the body stays inside the frame";
    // An empty callback: the window still closes and removes itself.
    below->addChild(window, 5);
    harness->step();
    harness->tap(Vec2(568, 370));
    EXPECT_EQ(below->getChildByTag(zr::LayerTuto::kTagLayer), nullptr);
}

// ---- Screenshots on the built sample content -------------------------------------------------------

fs::path sampleAssets() { return TOLVARN_ASSETS_DIR; }

TEST_F(TutorialTest, ScreenshotsOfEachPagePushedOverARunningScene) {
    const fs::path assets = sampleAssets();
    const fs::path tuto = assets.parent_path() / "cloud" / "Package" / "UI" / "Tuto";
    // Stops here when the content is absent, since the sheets and pictures used below come from
    // it.
    ASSERT_TRUE(fs::exists(tuto / "ui_tuto.plist")) << "build the content first";
    engine::SpriteFrameCache::destroyInstance();  // the plain frames give way to the sheets
    const auto& key = host::kDefaultTextureKey;
    // Set ahead of the sheet load further down, so that the key is in place when textures are
    // first read from the content.
    engine::TextureContainer::setKey(key[0], key[1], key[2], key[3]);
    engine::FileUtils::getInstance()->setSearchPaths(
        {(assets / "Local/UI/Utility").string(), (assets / "Font").string(), tuto.string()});
    ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ui_utility.plist"));
    // The texts that stand for their own keys are dropped first, so none can linger beside the
    // real ones.
    zrutil::Util::getIns()->localized.clear();
    zrutil::parseLocalizedTable(readText(fs::path(TOLVARN_SOURCE_DIR) / "content/language/en.lproj/Localizable.strings"),
                                zrutil::Util::getIns()->localized);
    zrutil::Util* util = zrutil::Util::getIns();
    auto* director = engine::Director::getInstance();
    below->layerZ0->addChild(engine::LayerColor::create(engine::Color4B(40, 48, 72, 255)));

    // The battle's way with the controls page: faded in, and a blinking tap prompt 3 s later.
    engine::Node* howToPlay = zr::LayerHowToPlay::createLayer({});
    howToPlay->setOpacity(0);
    below->addChild(howToPlay, 8);
    howToPlay->runAction(engine::FadeIn::create(0.5f));
    // The action runs on the scene below and keeps a plain pointer to the overlay, so the overlay
    // must not be removed before the three seconds are over.
    below->runAction(engine::Sequence::create(engine::DelayTime::create(3.0f), engine::CallFunc::create([howToPlay] {
        engine::Label* tap = engine::Label::createWithTTF("TAP", "vegur_bold.ttf", 30);
        // Anchored by its bottom right corner, the prompt sits in that corner of the screen, which
        // is 1136 wide.
        tap->setAnchorPoint(Vec2(1, 0));
        tap->setPosition(Vec2(1136, 0));
        howToPlay->addChild(tap);
    })));
    // Three seconds are 180 frames; five more make sure the prompt exists before the picture is
    // taken and the overlay removed.
    harness->step(185);
    EXPECT_NE(labelWithText(howToPlay, "TAP"), nullptr);
    EXPECT_TRUE(harness->screenshot("tutorial_howtoplay.png"));
    below->removeChildByTag(zr::LayerHowToPlay::kTagLayer);

    director->pushScene(zr::SceneTuto::createScene(util->getLocalized("tuto_title_5"), util->getLocalized("tuto_text_5"),
                                                   "ui_tuto_ss_3.png", false));
    harness->step(2);
    auto* page = runningLayer<zr::SceneTuto>();
    ASSERT_NE(page, nullptr);
    EXPECT_NE(page->getChildByTag(zr::SceneTuto::kTagWindow)->getChildrenCount(), 0u);
    EXPECT_TRUE(harness->screenshot("tutorial_subweapon.png"));
    pressOk();
    EXPECT_EQ(runningLayer<SceneBelow>(), below);

    engine::Node* parameter = zr::LayerParameter::createLayer({});
    below->addChild(parameter, 1);
    harness->step(2);
    EXPECT_TRUE(harness->screenshot("tutorial_parameter.png"));
    below->removeChildByTag(zr::LayerParameter::kTagLayer);

    zr::LayerTuto* window = zr::LayerTuto::createLayer({}, util->getLocalized("tuto_title_2"), "ui_tuto_whistle.png",
                                                       util->getLocalized("tuto_text_2"), true);
    below->addChild(window, 5);
    // Lets the opening animation finish, so that the picture shows the window at rest.
    harness->step(40);
    EXPECT_TRUE(harness->screenshot("tutorial_window.png"));
    harness->tap(Vec2(568, 370));
    // As many frames as the fold test allows in total, 20 and 15.
    harness->step(35);
    EXPECT_EQ(below->getChildByTag(zr::LayerTuto::kTagLayer), nullptr);
}

}  // namespace
