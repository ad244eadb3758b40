// The menu bar (story gates, the refused shop, locking and freeing, the way to each scene), the etc and
// log scenes with their pages (one page at a time, the fold and unfold), the sound and setting pages
// against the save data, the help window's topics and overlays, the scrolling lists, the information
// window's whistles, and headless screenshots of the two scenes on the sample content.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/input/EventDispatcher.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/TextureContainer.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/sprites/SpriteFrame.h"
#include "engine/testing/Harness.h"
#include "engine/text/Label.h"
#include "engine/ui/controls/Button.h"
#include "engine/ui/controls/CheckBox.h"
#include "engine/ui/controls/Slider.h"
#include "engine/ui/scrolling/ScrollView.h"
#include "game/battle/layers/LayerElements.h"
#include "game/common/LocalizationTable.h"
#include "game/common/Util.h"
#include "game/common/media/Sound.h"
#include "game/common/ui/LayerMsgWindow.h"
#include "game/common/ui/LayerYesNo.h"
#include "game/data/records/CmUtil.h"
#include "game/data/save/Playdata.h"
#include "game/data/save/PlaydataRecords.h"
#include "game/platform/AdMob.h"
#include "game/scenes/menu/LayerMenu.h"
#include "game/scenes/menu/SceneEtc.h"
#include "game/scenes/menu/SceneLog.h"
#include "game/scenes/menu/pages/LayerCredit.h"
#include "game/scenes/menu/pages/LayerHelp.h"
#include "game/scenes/menu/pages/LayerInfo.h"
#include "game/scenes/menu/pages/LayerSecret.h"
#include "game/scenes/menu/pages/LayerSetting.h"
#include "game/scenes/menu/pages/LayerSound.h"
#include "game/scenes/stage/SceneStage.h"
#include "game/scenes/tutorial/LayerHowToPlay.h"
#include "game/scenes/tutorial/LayerParameter.h"
#include "game/scenes/tutorial/SceneTuto.h"
#include "game/shop/SceneEdit.h"
#include "game/shop/SceneShop.h"
#include "host/DefaultSecrets.h"
#include "host/ads/BannerAd.h"
#include "tests/game/GameTestSupport.h"

namespace {
namespace fs = std::filesystem;
using engine::Vec2;
using engine::ui::Button;
using engine::ui::Widget;

constexpr int kFold = 31;  // frames of a 0.5 s fold, and one to spare

fs::path sampleAssets() { return TOLVARN_ASSETS_DIR; }

// Looks through the direct children of the running scene and answers the first of type T, wherever
// it stands in the order. It gives nullptr when there is no running scene or no such child, so the
// tests can also use it to ask whether a scene has arrived yet.
template <class T>
T* runningLayer() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    for (engine::Node* child : scene->getChildren())
        if (auto* layer = dynamic_cast<T*>(child)) return layer;
    return nullptr;
}

// Takes the middle of the node's content box to world coordinates, which is where a tap has to
// land. The local centre (width/2, height/2) is multiplied by the node's world matrix, so
// positions, scales and rotations of its parents are counted in. A 100 by 50 node whose lower left
// corner stands unscaled at (200, 300) gives (250, 325). The node must not be null.
Vec2 centreOf(engine::Node* node) {
    // The matrix is stored by columns: m[0] and m[1] are the node's x axis, m[4] and m[5] its y
    // axis, m[12] and m[13] its translation.
    const engine::Mat4 world = node->getNodeToWorldTransform();
    const engine::Size size = node->getContentSize();
    return Vec2(world.m[0] * size.width / 2 + world.m[4] * size.height / 2 + world.m[12],
                world.m[1] * size.width / 2 + world.m[5] * size.height / 2 + world.m[13]);
}

// Depth-first search for a label whose text matches exactly; a child is tested before its own
// children, so the first hit in tree order wins. The root itself is not tested and must not be
// null. It finds labels by key because SetUp fills the text table with entries whose text is the
// key.
engine::Label* labelWithText(engine::Node* root, const std::string& text) {
    for (engine::Node* child : root->getChildren()) {
        if (auto* label = dynamic_cast<engine::Label*>(child); label && label->getString() == text) return label;
        if (engine::Label* found = labelWithText(child, text)) return found;
    }
    return nullptr;
}

// A short silent WAV under a music name; looped, it plays until it is stopped.
void writeTinyWav(const fs::path& path) {
    // 800 samples at 8000 per second make a tenth of a second of sound.
    const uint32_t rate = 8000, samples = 800;
    std::vector<char> w;
    // Writes the low bytes of v, lowest first, as RIFF files need. The first size below is 36 +
    // 1600 = 1636, or 0x664, and goes out as 64 06 00 00.
    auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) w.push_back(static_cast<char>(v >> (8 * i)));
    };
    auto tag = [&](const char* t) { w.insert(w.end(), t, t + 4); };
    tag("RIFF"); put(36 + samples * 2, 4); tag("WAVE");
    // In order: a 16 byte format block, plain PCM, one channel, the sample rate, 16000 bytes per
    // second, 2 bytes per frame and 16 bits per sample. The rates and sizes must agree with each
    // other if rate or the sample width is changed.
    tag("fmt "); put(16, 4); put(1, 2); put(1, 2); put(rate, 4); put(rate * 2, 4); put(2, 2); put(16, 2);
    tag("data"); put(samples * 2, 4);
    // Zero is silence in signed 16 bit samples. With the 44 header bytes the file comes to 1644
    // bytes.
    w.resize(w.size() + samples * 2, 0);
    // Opening an output stream does not create missing folders, so the folder must exist first.
    fs::create_directories(path.parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete when the function returns.
    std::ofstream(path, std::ios::binary).write(w.data(), static_cast<std::streamsize>(w.size()));
}

// Counts the entries for one effect file in the audio engine's journal, by exact file name. The
// count runs from the last clearJournal, which runScene calls after its opening frames, so sounds
// made while a scene opens are not in it.
int played(const std::string& file) {
    int n = 0;
    for (const auto& play : engine::AudioEngine::getInstance()->getPlayedEffects()) n += play.file == file;
    return n;
}

class MenuTest : public gametest::HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        engine::setLogLevel(engine::LogLevel::Error);
        engine::FileUtils::getInstance()->setWritablePath(data.string());
        // The content is WAV although the name ends in .ogg. The topic page test plays it as music
        // number 3.
        writeTinyWav(root / "sound" / "bgm_no3.ogg");
        engine::FileUtils::getInstance()->setSearchPaths({(sampleAssets() / "Local/Particle").string(),
                                                          (sampleAssets() / "Font").string(), (root / "sound").string()});
        harness = std::make_unique<engine::Harness>();
        addFrames();
        // Every text is its own key, so that each label can be found by it.
        for (const char* key :
             {"etc_sound", "etc_setting", "etc_credit", "etc_help", "etc_help_battle", "etc_help_basic", "tuto_title_2",
              "tuto_title_3", "tuto_title_4", "tuto_title_5", "tuto_title_6", "tuto_title_7", "tuto_title_8",
              "tuto_title_9", "tuto_title_10", "tuto_title_11", "tuto_text_2", "text_can_not_use_shop"})
            zrutil::Util::getIns()->localized[key] = key;
        // Small answers in place of quest, weapon and armor record files: three quests, all open
        // from the start, with 100 stamina each and one slot per item. Tests that need another
        // quest state set it on the save data themselves.
        records.levelTable = [] { return std::vector<uint32_t>{0, 10}; };
        records.questCount = [] { return 3u; };
        records.questStartState = [](uint32_t) { return zr::EQuestState::Enable; };
        records.questMaxStamina = [](uint32_t) { return 100u; };
        records.weaponSlots = [](uint32_t) { return 1u; };
        records.armorSlots = [](uint32_t) { return 1u; };
        // The hooks are handed over by address, so they live in the fixture and TearDown must take
        // the pointer back before the fixture is destroyed.
        zr::setPlaydataRecords(&records);
    }
    // The singletons outlive a test unless they are destroyed, and would carry flags, volumes,
    // frames and search paths into the next one. Sound is stopped first, while the engine still
    // runs, and the harness goes before the game's singletons.
    void TearDown() override {
        engine::AudioEngine::getInstance()->stopMusic();
        engine::AudioEngine::getInstance()->stopAllEffects();
        harness.reset();
        zr::Sound::destroyIns();
        fb_admob::AdMob::destroyIns();
        host::ads::terminate();
        // The save data goes before its record hooks are taken away on the next line, so it does
        // not live on without them.
        zr::Playdata::destroyIns();
        zr::setPlaydataRecords(nullptr);
        zr::CmUtil::destroyIns();
        zrutil::Util::destroyIns();
        engine::SpriteFrameCache::destroyInstance();
        engine::FileUtils::destroyInstance();
        HostFixture::TearDown();
        engine::setLogLevel(engine::LogLevel::Debug);
    }

    // Plain frames under every name the bar, the pages and the dialogs use, so that each has a size.
    static void addFrames() {
        // One opaque white texture of 128 by 128 pixels, four bytes each. Every frame below is a
        // part of it, so no frame may be larger than 128 in either direction.
        std::vector<uint8_t> pixels(static_cast<size_t>(128 * 128 * 4), 255);
        engine::Texture2D* texture = engine::Texture2D::createWithPixels(pixels.data(), 128, 128);
        auto* cache = engine::SpriteFrameCache::getInstance();
        // Registers a w by h cut of the shared texture under the given name. The size is what
        // matters: a button takes its touch area from its frame, and without one a tap on its
        // centre would have nothing to hit.
        auto add = [&](const std::string& name, float w, float h) {
            cache->addSpriteFrame(engine::SpriteFrame::createWithTexture(texture, engine::Rect(0, 0, w, h)), name);
        };
        // Five buttons times three looks gives fifteen frames, named for instance
        // ui_cm_shop_dis.png.
        for (const char* base : {"ui_cm_stage", "ui_cm_log", "ui_cm_edit", "ui_cm_shop", "ui_cm_etc"})
            for (const char* state : {"_off.png", "_on.png", "_dis.png"}) add(std::string(base) + state, 112, 112);
        for (const char* name : {"ui_cm_read_off.png", "ui_cm_read_on.png"}) add(name, 100, 50);
        for (const char* name : {"ui_cm_whistle_off.png", "ui_cm_whistle_on.png"}) add(name, 100, 100);
        for (const char* name : {"ui_cm_list_3_off.png", "ui_cm_list_3_on.png"}) add(name, 120, 100);
        for (const char* name : {"ui_utility_window_detail.png", "ui_utility_window_detail_black.png",
                                 "ui_utility_window_yesno.png", "ui_etc_slider_track.png", "ui_etc_slider_bar.png"})
            add(name, 50, 50);
        for (const char* state : {"_off.png", "_on.png", "_dis.png"}) add(std::string("ui_utility_yes") + state, 60, 60);
        add("ui_etc_slider_btn.png", 40, 50);
        for (const char* name : {"ui_etc_cb_n_off.png", "ui_etc_cb_n_on.png", "ui_etc_cb_a_off.png", "ui_etc_cb_a_on.png"})
            add(name, 60, 60);
        for (const char* name : {"ui_etc_bg.png", "ui_log_bg.png", "ui_tuto_ss_1.png", "ui_tuto_ss_2.png",
                                 "ui_tuto_ss_5.png", "ui_tuto_whistle.png", "ui_tuto_elements.png"})
            add(name, 128, 128);
    }

    // Creates the save data (a new game) and sets the flags.
    static void setFlags(std::initializer_list<int> flags) {
        // Called for its effect: an empty flag list skips the loop below, and this line still
        // creates the save data. The "new game" and "no flag" cases depend on that.
        zr::Playdata::getIns();
        for (int f : flags) zr::Playdata::getIns()->setEventFlag(zr::EEventFlag(f), true);
    }

    // Runs the scene, lets it settle for the given frames and answers its layer of type T, or
    // nullptr if it has none. The journal is cleared last, so a test that calls played()
    // afterwards starts from zero.
    template <class T>
    T* runScene(engine::Scene* scene, int frames = 2) {
        harness->run(scene);
        harness->step(frames);
        engine::AudioEngine::getInstance()->clearJournal();
        return runningLayer<T>();
    }
    // Lets the fade of the bar run out.
    void settleFade() { harness->step(70); }

    // Finds the menu bar of a scene layer by its tag under layerZ2. A node that is not a
    // SceneBase, a null node, or a layer without a bar all give nullptr, which lets a test probe
    // the children of an unknown scene one after another.
    zr::LayerMenu* barOf(engine::Node* sceneLayer) {
        auto* base = dynamic_cast<zr::SceneBase*>(sceneLayer);
        return base ? dynamic_cast<zr::LayerMenu*>(base->layerZ2->getChildByTag(zr::LayerMenu::kTagLayer)) : nullptr;
    }
    // The button's tag comes from its kind, so the lookup does not depend on the order of the
    // bar's children. The bar must not be null.
    static Widget* barButton(zr::LayerMenu* bar, zr::EMenuKind kind) {
        return dynamic_cast<Widget*>(bar->getChildByTag(zr::LayerMenu::buttonTag(kind)));
    }

    std::unique_ptr<engine::Harness> harness;
    // A member and not a local of SetUp, because the save data asks these hooks during the whole
    // test.
    zr::SPlaydataRecords records;
};

// ---- the menu bar ---------------------------------------------------------------------------------

TEST_F(MenuTest, BarGatesFollowTheStoryFlagsAndTheOwnButtonIsDisabledUnderItsMarker) {
    struct Case {
        const char* name;
        bool save;
        std::initializer_list<int> flags;
        bool log, edit, shop, etc;  // enabled on the stage map's bar (its own stage button never is)
    };
    // Flag 1 opens log, edit and etc; the shop needs flag 2 as well. Without save data and in a
    // new game all gates are closed.
    const Case cases[] = {
        {"no save object", false, {}, false, false, false, false},
        {"new game", true, {}, false, false, false, false},
        {"flag 1", true, {1}, true, true, false, true},
        {"flags 1 and 2", true, {1, 2}, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the flags of the case before. In the first case nothing creates the save data
        // again, which is the state the existIns check below needs.
        zr::Playdata::destroyIns();
        if (c.save) setFlags(c.flags);
        // The bar is built on its own, outside any scene, so nothing but createLayer itself could
        // have created save data by the time of the checks.
        zr::LayerMenu* bar = zr::LayerMenu::createLayer(zr::EMenuKindStage);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(zr::Playdata::existIns(), c.save) << "the bar reads the flags without creating the save data";
        EXPECT_EQ(bar->getTag(), zr::LayerMenu::kTagLayer);
        // The stage entry is false in all cases because this is the stage map's own bar.
        const std::pair<zr::EMenuKind, bool> expected[] = {{zr::EMenuKindStage, false}, {zr::EMenuKindLog, c.log},
                                                           {zr::EMenuKindEdit, c.edit}, {zr::EMenuKindShop, c.shop},
                                                           {zr::EMenuKindEtc, c.etc}};
        for (const auto& [kind, enabled] : expected) {
            Widget* button = barButton(bar, kind);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->isEnabled(), enabled) << "kind " << kind;
            EXPECT_EQ(button->isBright(), enabled) << "a closed gate dims; the own button shows its disabled look";
        }
        auto* marker = dynamic_cast<engine::ParticleSystem*>(bar->getChildren().back());
        ASSERT_NE(marker, nullptr) << "the marker is the last child, above the buttons";
        // The same point as the stage button, which the next test taps at (64, 576): the marker
        // sits on the button of the current scene.
        EXPECT_EQ(marker->getPosition(), Vec2(64, 576));
    }
}

TEST_F(MenuTest, OwnButtonIgnoresTouchesAndLockThenFreeFollowsTheExceptedKind) {
    // Flag 1 alone opens the etc button used below and leaves the shop closed, which matters for
    // the freeing check further down.
    setFlags({1});
    auto* stage = runScene<zr::SceneStage>(zr::SceneStage::createScene());
    ASSERT_NE(stage, nullptr);
    zr::LayerMenu* bar = barOf(stage);
    ASSERT_NE(bar, nullptr);
    harness->tap(Vec2(64, 576));
    // Waits as long as a full scene change would take. Checking straight after the tap would pass
    // even if a fade had just begun.
    settleFade();
    // The pointers are compared, so a change to a second, fresh stage map would be noticed too.
    EXPECT_EQ(runningLayer<zr::SceneStage>(), stage) << "the own button does nothing";
    harness->drag(Vec2(64, 64), Vec2(400, 64), 4);  // off the etc button before the release
    settleFade();
    EXPECT_EQ(runningLayer<zr::SceneStage>(), stage) << "a touch that leaves the button changes nothing";
    EXPECT_TRUE(barButton(bar, zr::EMenuKindEtc)->isEnabled());

    // The stage map's way around a failed download: lock all, then free all but its own.
    bar->lockAllBtn(zr::EMenuKindNone);
    // The five kinds are numbered 1 to 5 with the stage first; the loops here rely on that
    // numbering.
    for (int k = 1; k <= 5; ++k) EXPECT_FALSE(barButton(bar, zr::EMenuKind(k))->isEnabled()) << k;
    bar->freeAllBtn(zr::EMenuKindStage);
    EXPECT_FALSE(barButton(bar, zr::EMenuKindStage)->isEnabled());
    // The shop was closed by its gate before, since flag 2 is not set, and is open now. Freeing
    // does not look at the flags again, so a caller that needs the gates must not use it to
    // restore them.
    for (int k = 2; k <= 5; ++k)
        EXPECT_TRUE(barButton(bar, zr::EMenuKind(k))->isEnabled()) << k << ": freed whatever the flags say";
    bar->freeAllBtn(zr::EMenuKindNone);
    EXPECT_TRUE(barButton(bar, zr::EMenuKindStage)->isEnabled()) << "0 frees the own button too";
}

TEST_F(MenuTest, EachButtonFadesIntoItsScene) {
    struct Case {
        zr::EMenuKind kind;
        std::function<bool()> arrived;
        // Whether the stage button on the new scene's bar can be pressed once the scene has
        // arrived.
        bool barFree;  // the shop's download fails on this bench without a cloud, which locks its whole bar
    };
    const Case cases[] = {
        {zr::EMenuKindLog, [] { return runningLayer<zr::SceneLog>() != nullptr; }, true},
        {zr::EMenuKindEdit, [] { return runningLayer<zr::SceneEdit>() != nullptr; }, true},
        {zr::EMenuKindShop, [] { return runningLayer<zr::SceneShop>() != nullptr; }, false},
        {zr::EMenuKindEtc, [] { return runningLayer<zr::SceneEtc>() != nullptr; }, true},
    };
    // Both flags are needed, or the shop button would be disabled and its tap would do nothing.
    setFlags({1, 2});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Each round starts from a new stage map, because the one before was left. runScene also
        // clears the journal, so the single click sound is counted per button.
        auto* stage = runScene<zr::SceneStage>(zr::SceneStage::createScene());
        ASSERT_NE(stage, nullptr);
        Widget* button = barButton(barOf(stage), c.kind);
        // The button's position within the bar is used directly as the touch point, which works as
        // long as the bar stands unscaled at the origin.
        harness->tap(button->getPosition());
        EXPECT_FALSE(button->isEnabled()) << "the pressed button stays disabled until the scene goes";
        EXPECT_EQ(played("se_no1.ogg"), 1);
        // Half a second in, the old scene must still be there. With the 70 frames of settleFade
        // that makes 100 frames in all for the change.
        harness->step(30);
        EXPECT_FALSE(c.arrived()) << "still fading";
        settleFade();
        ASSERT_TRUE(c.arrived());
        // The new scene carries its own bar, with its own button disabled.
        zr::LayerMenu* bar = nullptr;
        // The type of the new scene layer differs from round to round, so the bar is looked for in
        // each child; once found it is kept.
        for (engine::Node* child : engine::Director::getInstance()->getRunningScene()->getChildren())
            if (!bar) bar = barOf(child);
        ASSERT_NE(bar, nullptr);
        EXPECT_FALSE(barButton(bar, c.kind)->isEnabled());
        EXPECT_EQ(barButton(bar, zr::EMenuKindStage)->isEnabled(), c.barFree);
    }
}

TEST_F(MenuTest, ShopIsRefusedAtEveryPressWhileTheFirstPlanetIsDestroyed) {
    setFlags({1, 2});
    // The two flags open the shop's gate, so the refusal below can come only from this quest
    // state. It is set before the scene is created.
    zr::Playdata::getIns()->setQuestState(1, zr::EQuestState::Destroy);
    auto* stage = runScene<zr::SceneStage>(zr::SceneStage::createScene());
    zr::LayerMenu* bar = barOf(stage);
    Widget* shop = barButton(bar, zr::EMenuKindShop);
    // The second press shows that a refusal leaves the button usable. The journal is not cleared
    // in between, so the refusal sound is counted as 1 and then 2, while the normal click stays at
    // 0.
    for (int press = 1; press <= 2; ++press) {
        SCOPED_TRACE(press);
        harness->tap(shop->getPosition());
        EXPECT_EQ(played("se_no4.ogg"), press);
        EXPECT_EQ(played("se_no1.ogg"), 0);
        EXPECT_TRUE(shop->isEnabled());
        auto* message = dynamic_cast<zr::LayerMsgWindow*>(bar->getChildByTag(zr::LayerMsgWindow::kTagLayer));
        ASSERT_NE(message, nullptr);
        EXPECT_NE(labelWithText(message, "text_can_not_use_shop"), nullptr);
        EXPECT_EQ(message->getChildByTag(zr::LayerMsgWindow::kTagWindow)->getPosition(), Vec2(600, 360));
        bar->removeChildByTag(zr::LayerMsgWindow::kTagLayer);  // as its yes button would
    }
    settleFade();
    EXPECT_EQ(runningLayer<zr::SceneStage>(), stage) << "the scene stays";
}

// ---- the etc and log scenes ------------------------------------------------------------------------

class EtcTest : public MenuTest {
protected:
    // Opens the etc scene with flag 1 set and waits 1.5 seconds for its buttons to stop moving. A
    // failed assertion in SetUp keeps the test body from running, so the tests may use etc without
    // checking it.
    void SetUp() override {
        MenuTest::SetUp();
        setFlags({1});
        etc = runScene<zr::SceneEtc>(zr::SceneEtc::createScene(), 90);  // the column has slid in
        ASSERT_NE(etc, nullptr);
    }
    // Index 0 is sound, 1 is setting and 2 is credits. The world centre is read at the moment of
    // the press, so it is right only once the column has come to rest.
    void pressMenu(int index) { harness->tap(centreOf(etc->getChildByTag(43001 + index))); }
    // Answers nullptr once a page is gone; while a page is folding it is still found here.
    engine::Node* page(int tag) { return etc->layerZ2->getChildByTag(tag); }

    zr::SceneEtc* etc = nullptr;
};

TEST_F(EtcTest, MenuOpensOnePageAtATimeFoldingTheOpenOneFirst) {
    EXPECT_EQ(dynamic_cast<Button*>(etc->getChildByTag(43001))->getTitleText(), "etc_sound");
    // The column has three buttons here; a fourth would carry this tag.
    EXPECT_EQ(etc->getChildByTag(43004), nullptr);
    pressMenu(0);
    engine::Node* sound = page(21001);
    ASSERT_NE(sound, nullptr) << "no page open: at once";
    EXPECT_EQ(sound->getLocalZOrder(), -1) << "under the menu bar";
    EXPECT_EQ(played("se_no24.ogg"), 1);

    // The sound page has to finish unfolding before the next press, so that the press meets an
    // open page and not a moving one.
    harness->step(kFold);
    // Pressing another button starts the fold of the open page. The new page is created when that
    // fold ends, so the next two checks see the old page and not the new one.
    pressMenu(1);
    EXPECT_EQ(played("se_no25.ogg"), 1);
    EXPECT_EQ(page(21001), sound) << "still folding";
    EXPECT_EQ(page(22001), nullptr);
    harness->step(kFold);
    EXPECT_EQ(page(21001), nullptr);
    ASSERT_NE(page(22001), nullptr);
    EXPECT_EQ(played("se_no24.ogg"), 2);

    // The open page's own button closes and reopens it.
    engine::Node* setting = page(22001);
    harness->step(kFold);
    // Closing and reopening happen within one fold: the old page is gone after 30 frames and its
    // successor is already in the tree at frame 31.
    pressMenu(1);
    harness->step(kFold);
    ASSERT_NE(page(22001), nullptr);
    // The old page may have been freed by now, so the saved pointer is compared and not followed.
    EXPECT_NE(page(22001), setting) << "a new page";
    EXPECT_EQ(played("se_no25.ogg"), 2);

    harness->step(kFold);
    pressMenu(2);
    harness->step(kFold);
    EXPECT_NE(page(zr::LayerCredit::kTagLayer), nullptr);
    EXPECT_EQ(page(22001), nullptr);
}

// Every page class closes through its own window tag: folding, then done, then gone; or all in one call.
TEST_F(EtcTest, PagesCloseAfterTheirFoldOrAtOnce) {
    // Puts five page classes behind one pair of functions, so that the same steps run over all of
    // them. The bool in both functions says whether to animate, and the function given to close is
    // the page's done callback.
    struct Kind {
        const char* name;
        int tag;
        std::function<engine::Node*(bool)> create;
        std::function<void(engine::Node*, std::function<void()>, bool)> close;
    };
    const Vec2 at(830, 320);
    // Credits and help set their own tags, while the other three are given theirs. Each close
    // casts without a check, so it must be given a page made by the create of the same row.
    const Kind kinds[] = {
        {"sound", 21001, [&](bool a) -> engine::Node* { return zr::LayerSound::createLayer(a, at, 21001); },
         [](engine::Node* p, auto done, bool a) { static_cast<zr::LayerSound*>(p)->removeLayer(done, a); }},
        {"setting", 22001, [&](bool a) -> engine::Node* { return zr::LayerSetting::createLayer(a, at, 22001); },
         [](engine::Node* p, auto done, bool a) { static_cast<zr::LayerSetting*>(p)->removeLayer(done, a); }},
        {"credits", 24001, [&](bool a) -> engine::Node* { return zr::LayerCredit::createLayer(a, at); },
         [](engine::Node* p, auto done, bool a) { static_cast<zr::LayerCredit*>(p)->removeLayer(done, a); }},
        {"help", 23001, [&](bool a) -> engine::Node* { return zr::LayerHelp::createLayer(a, at); },
         [](engine::Node* p, auto done, bool a) { static_cast<zr::LayerHelp*>(p)->removeLayer(done, a); }},
        {"secret", 25001, [&](bool a) -> engine::Node* { return zr::LayerSecret::createLayer(a, at, 25001); },
         [](engine::Node* p, auto done, bool a) { static_cast<zr::LayerSecret*>(p)->removeLayer(done, a); }},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        // The counts below are per page class, so the sounds of the class before must go.
        engine::AudioEngine::getInstance()->clearJournal();
        // Not animated: full size at once, no sound; done runs while the page is still in the tree.
        engine::Node* plain = kind.create(false);
        ASSERT_NE(plain, nullptr);
        etc->layerZ2->addChild(plain, -1);
        EXPECT_EQ(plain->getTag(), kind.tag);
        // The window inside a page carries the page's tag plus one, 21002 for the sound page. The
        // folding is done on this window's vertical scale, not on the page node.
        engine::Node* window = plain->getChildByTag(kind.tag + 1);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->getScaleY(), 1.0f);
        EXPECT_EQ(window->getPosition(), at);
        bool inTreeAtDone = false;
        // The callback looks the page up by its tag, and so records whether the page was still in
        // the tree at that moment. The menu opens its next page from such a callback, so the order
        // matters.
        kind.close(plain, [&] { inTreeAtDone = page(kind.tag) != nullptr; }, false);
        EXPECT_TRUE(inTreeAtDone);
        EXPECT_EQ(page(kind.tag), nullptr) << "gone in the same call";
        EXPECT_EQ(played("se_no24.ogg") + played("se_no25.ogg"), 0);

        // Animated: unfolds with effect 24; folds with effect 25 at once, done only at the end.
        engine::Node* animated = kind.create(true);
        etc->layerZ2->addChild(animated, -1);
        // No frame has run yet: the window starts flat and the unfold sound has already been
        // played.
        EXPECT_EQ(animated->getChildByTag(kind.tag + 1)->getScaleY(), 0.0f);
        EXPECT_EQ(played("se_no24.ogg"), 1);
        harness->step(kFold);
        EXPECT_FLOAT_EQ(animated->getChildByTag(kind.tag + 1)->getScaleY(), 1.0f);
        int done = 0;
        kind.close(animated, [&] { ++done; }, true);
        EXPECT_EQ(played("se_no25.ogg"), 1);
        // 15 frames are half of the fold and the remaining 16 take it past its end, 31 in all. The
        // callback must not run in the first half.
        harness->step(15);
        EXPECT_EQ(done, 0);
        EXPECT_EQ(page(kind.tag), animated) << "still found by its tag while folding";
        harness->step(kFold - 15);
        EXPECT_EQ(done, 1);
        EXPECT_EQ(page(kind.tag), nullptr);

        // An empty done only removes the page.
        engine::Node* third = kind.create(false);
        etc->layerZ2->addChild(third, -1);
        // Calling an empty std::function throws, so the page has to test for one before it calls
        // done at the end of the fold.
        kind.close(third, {}, true);
        harness->step(kFold);
        EXPECT_EQ(page(kind.tag), nullptr);
    }
}

TEST_F(EtcTest, SlidersStoreAndApplyTheVolumeWhileTheBallIsDragged) {
    zr::Playdata* save = zr::Playdata::getIns();
    // 50 puts the ball in the middle, which gives the moves below an easy zero point.
    save->setVolumeBGM(50);
    // Setting the volume marked the save as changed. The mark is cleared so that the checks below
    // show what the page itself does.
    save->dirty = false;
    pressMenu(0);
    harness->step(kFold);
    auto* slider = dynamic_cast<engine::ui::Slider*>(
        page(21001)->getChildByTag(21002)->getChildByTag(zr::LayerSound::kTagSliderBgm));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->getPercent(), 50);
    // Taken before the drag and used as the fixed origin for all moves. At 50 percent it is also
    // the middle of the ball, so the touch starts on it.
    const Vec2 middle = centreOf(slider);
    EXPECT_NEAR(slider->getSlidBallRenderer()->getPosition().x, slider->getContentSize().width / 2, 1.0f)
        << "the ball in the middle of the bar";
    EXPECT_FALSE(save->isDirty()) << "opening the page changes nothing";
    auto* audio = engine::AudioEngine::getInstance();

    // To the left end, past the bar: 0 and silence at once, before the ball is released.
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    // Touches are queued one by one instead of using drag, because the volume has to be checked
    // between the moves. A queued touch reaches the slider in the next step.
    dispatcher->queueTouchEvent(engine::TouchPhase::Began, 0, middle);
    harness->step();
    // 300 to the left would be 50 - 75 = -25 percent at the scale of the later moves; the slider
    // stops at 0.
    dispatcher->queueTouchEvent(engine::TouchPhase::Moved, 0, middle - Vec2(300, 0));
    harness->step();
    EXPECT_EQ(save->getPdata().volBgm, 0);
    EXPECT_FLOAT_EQ(audio->getMusicVolume(), 0.0f);
    EXPECT_TRUE(save->isDirty());
    // Back, step by step: the volume follows the ball.
    dispatcher->queueTouchEvent(engine::TouchPhase::Moved, 0, middle - Vec2(100, 0));
    harness->step();
    // 100 units to the left take off 25 percent, so the bar is 400 units long. The move to +120
    // below gives 50 + 30 = 80.
    EXPECT_EQ(save->getPdata().volBgm, 25);
    EXPECT_FLOAT_EQ(audio->getMusicVolume(), 0.25f);
    dispatcher->queueTouchEvent(engine::TouchPhase::Moved, 0, middle + Vec2(120, 0));
    harness->step();
    // Released at the point of the last move, so the release adds no change of its own.
    dispatcher->queueTouchEvent(engine::TouchPhase::Ended, 0, middle + Vec2(120, 0));
    harness->step();
    EXPECT_EQ(save->getPdata().volBgm, 80);
    EXPECT_FLOAT_EQ(audio->getMusicVolume(), 0.8f);

    // The effect slider stores the effect volume only.
    auto* effects = page(21001)->getChildByTag(21002)->getChildByTag(zr::LayerSound::kTagSliderSe);
    // 200 to the left of the centre is the left end of a bar 400 long. The music volume checked
    // below must keep its 80.
    harness->drag(centreOf(effects), centreOf(effects) + Vec2(-200, 0), 3);
    EXPECT_EQ(save->getPdata().volSe, 0);
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 0.0f);
    EXPECT_EQ(save->getPdata().volBgm, 80);
    EXPECT_EQ(played("se_no1.ogg"), 1) << "only the menu press; the sliders play nothing";
}

TEST_F(EtcTest, CheckBoxesSetTheOptionsAndDirtyTheSaveOnlyOnAChange) {
    zr::Playdata* save = zr::Playdata::getIns();
    // The two options are given opposite values, so a page that showed a fixed state for both
    // boxes would fail on one of them.
    save->setEventSkip(false);  // a new game skips
    save->setReplaceEbtn(true);
    // As for the sliders, this clears the mark left by the preparation, so that opening the page
    // can be seen to change nothing.
    save->dirty = false;
    pressMenu(1);
    harness->step(kFold);
    engine::Node* window = page(22001)->getChildByTag(22002);
    auto* skip = dynamic_cast<engine::ui::CheckBox*>(window->getChildByTag(zr::LayerSetting::kTagSkip));
    auto* swap = dynamic_cast<engine::ui::CheckBox*>(window->getChildByTag(zr::LayerSetting::kTagSwap));
    ASSERT_NE(skip, nullptr);
    ASSERT_NE(swap, nullptr);
    EXPECT_FALSE(skip->isSelected());
    EXPECT_TRUE(swap->isSelected()) << "from the saved option";
    EXPECT_FALSE(save->isDirty());
    // Drops the sound of the menu press, leaving the two clicks on the skip box to be counted.
    engine::AudioEngine::getInstance()->clearJournal();

    harness->tap(centreOf(skip));
    EXPECT_TRUE(save->getPdata().skipEvent);
    EXPECT_TRUE(save->isDirty());
    // The option is back at its first value, yet the save stays marked: the mark records that
    // something was set and does not compare with the file.
    harness->tap(centreOf(skip));
    EXPECT_FALSE(save->getPdata().skipEvent) << "twice: as it was";
    EXPECT_TRUE(save->isDirty()) << "still to be written after the first change";
    EXPECT_EQ(played("se_no1.ogg"), 2);

    harness->tap(centreOf(swap));
    EXPECT_FALSE(save->getPdata().replaceEbtn);
    EXPECT_FALSE(swap->isSelected());
}

// The skip option and the volume survive leaving the scene and loading the save file again.
TEST_F(EtcTest, OptionsAreKeptAfterARestart) {
    ASSERT_TRUE(zr::Playdata::getIns()->getPdata().skipEvent) << "a new game skips";
    pressMenu(1);
    harness->step(kFold);
    harness->tap(centreOf(page(22001)->getChildByTag(22002)->getChildByTag(zr::LayerSetting::kTagSkip)));
    zr::Playdata::getIns()->setVolumeBGM(30);
    harness->run(zr::SceneStage::createScene());  // leaving the scene saves
    harness->step(2);
    // The save data in memory is thrown away, so what is read next comes from the file. A new game
    // would give skipEvent true, so the false below proves that the option was written and loaded.
    zr::Playdata::destroyIns();
    zr::Playdata::getIns()->load();
    EXPECT_FALSE(zr::Playdata::getIns()->getPdata().skipEvent);
    EXPECT_EQ(zr::Playdata::getIns()->getPdata().volBgm, 30);
}

// ---- the help window -------------------------------------------------------------------------------

class HelpTest : public MenuTest {
protected:
    // Starts from new save data holding exactly these flags, or from none if save is false, then
    // opens the log scene and its help window through the real button and waits for the unfold. It
    // sets log as a side effect and answers nullptr if the scene or the window did not appear.
    // Pointers from an earlier call belong to the replaced scene and must not be used again.
    zr::LayerHelp* openHelp(std::initializer_list<int> flags, bool save = true) {
        zr::Playdata::destroyIns();
        if (save) setFlags(flags);
        log = runScene<zr::SceneLog>(zr::SceneLog::createScene(), 40);
        if (!log) return nullptr;
        // The first button of the column; in the log scene it opens the help window, while the
        // same tag in the etc scene opens the sound page.
        harness->tap(centreOf(log->getChildByTag(43001)));
        harness->step(kFold);
        return dynamic_cast<zr::LayerHelp*>(log->layerZ2->getChildByTag(zr::LayerHelp::kTagLayer));
    }
    static engine::ui::ScrollView* listOf(zr::LayerHelp* help) {
        return dynamic_cast<engine::ui::ScrollView*>(
            help->getChildByTag(zr::LayerHelp::kTagWindow)->getChildByTag(zr::LayerHelp::kTagList));
    }
    // The buttons are numbered by listed row and not by topic. Row 0 is the battle topic; row 1 is
    // whichever topic comes next under the flags set.
    static Button* readButton(zr::LayerHelp* help, int row) {
        return dynamic_cast<Button*>(listOf(help)->getChildByTag(zr::LayerHelp::kTagReadBase + row));
    }
    // The listed titles, top first, with the y of each row.
    static std::vector<std::pair<std::string, float>> rows(zr::LayerHelp* help) {
        // Reads the list as shown, from its child nodes. It relies on each title standing in a
        // small scroll view of its own with the label as first child, and on the children being in
        // the order of the rows.
        std::vector<std::pair<std::string, float>> out;
        for (engine::Node* child : listOf(help)->getChildren()) {
            // The heading and the read buttons are children of the same list; this cast passes
            // them over.
            auto* strip = dynamic_cast<engine::ui::ScrollView*>(child);
            if (!strip) continue;
            auto* title = dynamic_cast<engine::Label*>(strip->getChildren().at(0));
            // A row without a label gives an empty title, which then fails the comparison with a
            // readable message instead of crashing.
            out.emplace_back(title ? title->getString() : "", strip->getPosition().y);
        }
        return out;
    }

    zr::SceneLog* log = nullptr;
};

TEST_F(HelpTest, TopicsAreListedByTheirStoryFlagsUnderAHeadingAtTheTop) {
    struct Case {
        const char* name;
        bool save;
        std::initializer_list<int> flags;
        float height;
        std::vector<std::string> titles;
    };
    // The battle topic needs no flag, and flag 3 adds tuto_title_2 and flag 17 tuto_title_7. The
    // height stays at 560 while the rows fit; eleven rows need 100 + 10 * 60 = 700, with 30 left
    // below the last, which makes 730.
    const Case cases[] = {
        {"no save object", false, {}, 560, {"etc_help_battle"}},
        {"no flag", true, {}, 560, {"etc_help_battle"}},
        {"flags 3 and 17", true, {3, 17}, 560, {"etc_help_battle", "tuto_title_2", "tuto_title_7"}},
        {"all ten", true, {30, 29, 3, 7, 15, 31, 32, 27, 28, 17}, 730,
         {"etc_help_battle", "tuto_title_9", "tuto_title_8", "tuto_title_2", "tuto_title_3", "tuto_title_4",
          "tuto_title_10", "tuto_title_11", "tuto_title_5", "tuto_title_6", "tuto_title_7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zr::LayerHelp* help = openHelp(c.flags, c.save);
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(played("se_no1.ogg"), 2) << "the column's sound and the scene's own";
        engine::ui::ScrollView* list = listOf(help);
        EXPECT_EQ(list->getInnerContainerSize().height, c.height);
        engine::Label* heading = labelWithText(list, "etc_help_basic");
        ASSERT_NE(heading, nullptr);
        EXPECT_EQ(heading->getPosition().y, c.height);
        const auto listed = rows(help);
        // Fatal on purpose: the loop below indexes both lists by the same number.
        ASSERT_EQ(listed.size(), c.titles.size());
        for (size_t n = 0; n < listed.size(); ++n) {
            EXPECT_EQ(listed[n].first, c.titles[n]);
            // The first row is 100 below the top and the others follow 60 apart. At height 560
            // three rows stand at 460, 400 and 340.
            EXPECT_EQ(listed[n].second, c.height - 100 - 60 * static_cast<float>(n));
            EXPECT_EQ(readButton(help, static_cast<int>(n))->getPosition(), Vec2(510, listed[n].second));
        }
    }
    // 730 - 100 - 10 * 60 = 30, so the last row still lies inside the scrolled area.
    EXPECT_EQ(rows(openHelp({30, 29, 3, 7, 15, 31, 32, 27, 28, 17})).back().second, 30) << "the eleventh row";
}

TEST_F(HelpTest, OverlayOpensOnceWithinHalfASecondAndATapRemovesItWithTheWindowStillWorking) {
    // These flags list two topics below the battle row, and all three rows open an overlay within
    // the window instead of a scene of their own.
    zr::LayerHelp* help = openHelp({30, 29});
    ASSERT_NE(help, nullptr);
    struct Row {
        int row, tag;
    };
    for (const Row r : {Row{0, zr::LayerHowToPlay::kTagLayer}, Row{1, zr::LayerParameter::kTagLayer},
                        Row{2, zr::LayerElements::kTagLayer}}) {
        SCOPED_TRACE(r.tag);
        Button* read = readButton(help, r.row);
        harness->tap(centreOf(read));
        engine::Node* overlay = help->getChildByTag(r.tag);
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->getLocalZOrder(), 1) << "above the window";
        EXPECT_FALSE(read->isEnabled()) << "a second press within 0.5 s is ignored";
        // The press on the read button has made its own sound; from here the sound of closing is
        // counted.
        engine::AudioEngine::getInstance()->clearJournal();
        // The point is away from any close button in particular: a tap on the overlay is enough.
        // It comes while the read button is still disabled, so closing does not wait for the 0.5
        // s.
        harness->tap(Vec2(300, 300));
        EXPECT_EQ(help->getChildByTag(r.tag), nullptr);
        EXPECT_EQ(played("se_no2.ogg"), 1);
        EXPECT_EQ(log->layerZ2->getChildByTag(zr::LayerHelp::kTagLayer), help) << "the window stays";
        harness->step(kFold);
        EXPECT_TRUE(read->isEnabled()) << "its buttons work again";
    }
}

TEST_F(HelpTest, TopicPageIsPushedWithSoundKeptAndReturnsToTheOpenWindow) {
    // With flag 3 alone the list is the battle row and tuto_title_2, so the topic is row 1 below.
    zr::LayerHelp* help = openHelp({3});
    ASSERT_NE(help, nullptr);
    engine::Scene* logScene = engine::Director::getInstance()->getRunningScene();
    // Loops the tenth of a second written in SetUp. Without the loop it would be over long before
    // the check, and the test could not tell whether the change of scene had stopped it.
    zr::Sound::getIns()->play(zr::ESoundBgm(3), true);
    harness->tap(centreOf(readButton(help, 1)));
    harness->step(2);
    auto* page = runningLayer<zr::SceneTuto>();
    ASSERT_NE(page, nullptr);
    EXPECT_NE(labelWithText(page, "tuto_title_2"), nullptr);
    EXPECT_NE(labelWithText(page, "tuto_text_2"), nullptr);
    EXPECT_EQ(engine::AudioEngine::getInstance()->musicState(), engine::SoundState::Playing) << "sound kept";
    // This is the topic page's own yes and no bar, not the menu bar.
    engine::Node* bar = page->getChildByTag(zr::LayerYesNo::kTagLayer);
    harness->tap(centreOf(bar->getChildByTag(zr::LayerYesNo::kTagBar)->getChildByTag(zr::LayerYesNo::kTagYes)));
    harness->step(2);
    // The very same scene object must be back. A newly created log scene would have lost the open
    // help window that the last check looks for.
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), logScene);
    EXPECT_EQ(log->layerZ2->getChildByTag(zr::LayerHelp::kTagLayer), help);
}

// ---- the scrolling lists ---------------------------------------------------------------------------

TEST_F(HelpTest, CreditsAndHelpListsScrollByTheirExtraHeightAndBounceBack) {
    struct Case {
        const char* name;
        std::function<engine::ui::ScrollView*()> open;
        // How much taller the content is than the visible part, which is the distance the list can
        // scroll.
        float extra;
    };
    const Case cases[] = {
        {"credits", [this] {
             auto* etc = runScene<zr::SceneEtc>(zr::SceneEtc::createScene(), 90);
             harness->tap(centreOf(etc->getChildByTag(43003)));
             harness->step(kFold);
             return dynamic_cast<engine::ui::ScrollView*>(etc->layerZ2->getChildByTag(zr::LayerCredit::kTagLayer)
                                                              ->getChildByTag(zr::LayerCredit::kTagWindow)
                                                              ->getChildByTag(zr::LayerCredit::kTagList));
         }, 210},
        {"help", [this] { return listOf(openHelp({30, 29, 3, 7, 15, 31, 32, 27, 28, 17})); }, 170},
        {"help, one row", [this] { return listOf(openHelp({})); }, 0},
    };
    // For the credits case, which opens the etc scene. openHelp replaces the save data in the two
    // help cases.
    setFlags({1});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::ui::ScrollView* list = c.open();
        ASSERT_NE(list, nullptr);
        // The inner container is placed by its lower edge. At -extra its top meets the top of the
        // view, and at 0 its bottom meets the bottom, so y runs from -extra to 0 as the list is
        // scrolled down.
        EXPECT_EQ(list->getInnerContainerPosition().y, -c.extra) << "the top shown first";
        const Vec2 at = centreOf(list);
        // The finger moves up by 400, more than the largest extra of 210, so the list is pulled
        // past its end and has to come back. For the one row list both ends are 0 and the whole
        // movement is overshoot.
        harness->drag(at - Vec2(0, 150), at + Vec2(0, 250), 8);  // far past the end
        // 1.5 seconds for the bounce to finish before the position is read.
        harness->step(90);
        EXPECT_NEAR(list->getInnerContainerPosition().y, 0, 0.5f) << "the bottom, after the bounce";
        harness->drag(at + Vec2(0, 150), at - Vec2(0, 250), 8);
        harness->step(90);
        EXPECT_NEAR(list->getInnerContainerPosition().y, -c.extra, 0.5f) << "back at the top";
    }
}

// ---- the information window ------------------------------------------------------------------------

class InfoTest : public MenuTest {
protected:
    // The information window is opened here by hand on the stage map's layer, without a press on
    // the map.
    void SetUp() override {
        MenuTest::SetUp();
        stage = runScene<zr::SceneStage>(zr::SceneStage::createScene());
        ASSERT_NE(stage, nullptr);
    }
    // Adds the window to the map's layer and runs one frame so that it can be drawn and touched. A
    // failed creation is passed on as nullptr for the caller to check. The window stays until the
    // test or the map removes it.
    zr::LayerInfo* open(const std::function<void()>& onTap = {}) {
        zr::LayerInfo* info = zr::LayerInfo::createLayer(onTap);
        if (info) stage->layerZ2->addChild(info);
        harness->step();
        return info;
    }
    // A slot that can be bought holds a button, and an owned one another kind of node under the
    // same tag, so the type of the node tells the two apart.
    static bool isButton(zr::LayerInfo* info, int slot) {
        return dynamic_cast<Button*>(info->getChildByTag(zr::LayerInfo::kTagSlotBase + slot)) != nullptr;
    }
    static std::string gold(zr::LayerInfo* info) {
        return static_cast<engine::Label*>(info->getChildByTag(zr::LayerInfo::kTagGold))->getString();
    }

    zr::SceneStage* stage = nullptr;
};

TEST_F(InfoTest, SlotsSellOnlyTheWhistlesNotOwned) {
    for (uint32_t owned : {0u, 2u, 3u}) {
        SCOPED_TRACE(owned);
        // Set before the window is opened, so each round shows a window built for that number of
        // whistles.
        zr::Playdata::getIns()->setTool(zr::LayerInfo::kWhistleTool, owned);
        zr::LayerInfo* info = open();
        ASSERT_NE(info, nullptr);
        for (int slot = 0; slot < 3; ++slot) {
            engine::Node* node = info->getChildByTag(zr::LayerInfo::kTagSlotBase + slot);
            ASSERT_NE(node, nullptr);
            // The slots fill from the left: with 2 owned, slots 0 and 1 are plain and slot 2 is a
            // button; with 3 nothing is left to buy.
            EXPECT_EQ(isButton(info, slot), static_cast<uint32_t>(slot) >= owned) << slot;
            EXPECT_EQ(node->getLocalZOrder(), 1);
        }
        // Takes the window away before the next one is opened, so that they do not pile up on the
        // map.
        info->removeFromParent();
    }
}

TEST_F(InfoTest, BuyingTakesExactlyTheGoldItHasAndRefusesOneShort) {
    zr::Playdata* save = zr::Playdata::getIns();
    // One short of the price: 999 is refused here, and 1000 is taken below with 0 left over.
    save->addGold(999);
    zr::LayerInfo* info = open();
    EXPECT_EQ(gold(info), "999");
    // Kept as a value, because the purchase puts another node in the slot, and the new node must
    // stand at the same place.
    const Vec2 slot0 = info->getChildByTag(zr::LayerInfo::kTagSlotBase)->getPosition();
    harness->tap(slot0);
    EXPECT_EQ(played("se_no4.ogg"), 1);
    EXPECT_EQ(save->getTool(1), 0u);
    EXPECT_EQ(save->getPdata().gold, 999);
    EXPECT_TRUE(isButton(info, 0)) << "the button stays active";

    save->addGold(1);
    // The same point is tapped again; the refusal before must not have disabled the button.
    harness->tap(slot0);
    EXPECT_EQ(played("se_no49.ogg"), 1);
    EXPECT_EQ(save->getTool(1), 1u);
    EXPECT_EQ(gold(info), "0");
    EXPECT_FALSE(isButton(info, 0));
    EXPECT_EQ(info->getChildByTag(zr::LayerInfo::kTagSlotBase)->getPosition(), slot0);
    EXPECT_FALSE(save->isDirty()) << "written at once";
    // Loading into new save data shows that the whistle reached the file. From here on the pointer
    // save is no longer valid, so the count is read through getIns.
    zr::Playdata::destroyIns();
    zr::Playdata::getIns()->load();
    EXPECT_EQ(zr::Playdata::getIns()->getTool(1), 1u);
}

TEST_F(InfoTest, OnlyTheFirstTapOnTheBackgroundCallsBackWhileTheButtonsGoOnWorking) {
    // Stored before the window is opened, which has to show the score as text.
    zr::Playdata::getIns()->setQuestScore(zr::LayerInfo::recordQuest(), 4321);
    int taps = 0;
    // The callback only counts and does not remove the window, so the second tap meets the same
    // window.
    zr::LayerInfo* info = open([&] { ++taps; });
    EXPECT_NE(labelWithText(info, "4321"), nullptr);
    harness->tap(Vec2(900, 400));
    harness->tap(Vec2(900, 400));
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(played("se_no1.ogg"), 1);
    // The save has no gold, so the answer is the refusal sound. It shows that the spent background
    // tap has not locked the slots.
    harness->tap(info->getChildByTag(zr::LayerInfo::kTagSlotBase + 2)->getPosition());
    EXPECT_EQ(played("se_no4.ogg"), 1) << "a whistle button still answers";

    // An empty callback: the tap is taken and nothing else happens.
    zr::LayerInfo* silent = open();
    ASSERT_NE(silent, nullptr);
    harness->tap(Vec2(900, 400));
    // The window does not remove itself on a tap, even with no callback to do it; a caller that
    // passes none has to remove the window some other way.
    EXPECT_EQ(silent->getParent(), stage->layerZ2) << "its owner removes it";
    EXPECT_EQ(taps, 1);
}

// ---- screenshots on the sample content -------------------------------------------------------------

TEST_F(MenuTest, ScreenshotsOfTheEtcSceneWithItsSoundPageAndTheLogSceneWithItsHelpWindow) {
    const fs::path assets = sampleAssets();
    // The interface sheets lie in a cloud folder beside the assets folder and are made by the
    // content build.
    const fs::path ui = assets.parent_path() / "cloud" / "Package" / "UI";
    ASSERT_TRUE(fs::exists(ui / "Etc" / "ui_etc.plist")) << "build the content first";
    engine::SpriteFrameCache::destroyInstance();  // the plain frames give way to the sheets
    const auto& key = host::kDefaultTextureKey;
    // Set before the first sheet is loaded below.
    engine::TextureContainer::setKey(key[0], key[1], key[2], key[3]);
    // Replaces the paths from SetUp altogether, so the folder with the small music file is no
    // longer searched in this test.
    engine::FileUtils::getInstance()->setSearchPaths(
        {(assets / "Local/UI/Utility").string(), (assets / "Local/Particle").string(), (assets / "Font").string(),
         (ui / "Cm").string(), (ui / "Etc").string(), (ui / "Log").string(), (ui / "Tuto").string()});
    auto* frames = engine::SpriteFrameCache::getInstance();
    ASSERT_TRUE(frames->addSpriteFramesWithFile("ui_utility.plist"));
    ASSERT_TRUE(frames->addSpriteFramesWithFile("ui_cm.plist"));
    // Without clearing, a text missing from the English table would show up as its own key.
    zrutil::Util::getIns()->localized.clear();
    zrutil::parseLocalizedTable(
        readText(fs::path(TOLVARN_SOURCE_DIR) / "content/language/en.lproj/Localizable.strings"),
        zrutil::Util::getIns()->localized);
    // Flags 1 and 2 open the whole bar; the other three put topics into the help list, so that the
    // picture shows more than the battle row.
    setFlags({1, 2, 3, 17, 30});
    // The two volumes differ, so that the sliders stand at different places in the picture.
    zr::Playdata::getIns()->setVolumeBGM(50);
    zr::Playdata::getIns()->setVolumeSE(80);

    auto* etc = runScene<zr::SceneEtc>(zr::SceneEtc::createScene(), 90);
    ASSERT_NE(etc, nullptr);
    harness->tap(centreOf(etc->getChildByTag(43001)));
    harness->step(40);
    ASSERT_NE(etc->layerZ2->getChildByTag(21001), nullptr);
    EXPECT_TRUE(harness->screenshot("menu_etc_sound.png"));
    harness->tap(centreOf(etc->getChildByTag(43003)));
    // The sound page folds first and then the credits unfold, 30 frames each, so 70 frames are
    // needed where a first page gets by with 40.
    harness->step(70);
    ASSERT_NE(etc->layerZ2->getChildByTag(zr::LayerCredit::kTagLayer), nullptr);
    EXPECT_TRUE(harness->screenshot("menu_etc_credits.png"));

    auto* log = runScene<zr::SceneLog>(zr::SceneLog::createScene(), 40);
    ASSERT_NE(log, nullptr);
    harness->tap(centreOf(log->getChildByTag(43001)));
    harness->step(40);
    ASSERT_NE(log->layerZ2->getChildByTag(zr::LayerHelp::kTagLayer), nullptr);
    EXPECT_TRUE(harness->screenshot("menu_log_help.png"));
}

}  // namespace
