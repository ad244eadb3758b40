// The shared dialogs: each answers once, after its closing animation, and removes itself (also from inside its
// own button's handler); the answer bar's sounds and touch swallowing; the list chooser's pages and answers;
// the text box's closing.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/files/FileUtils.h"
#include "engine/files/UserDefault.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouch.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/TextureContainer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/sprites/Scale9Sprite.h"
#include "engine/scene/sprites/Sprite.h"
#include "engine/scene/sprites/SpriteFrame.h"
#include "engine/testing/Harness.h"
#include "engine/text/FontAtlasCache.h"
#include "engine/ui/controls/Button.h"
#include "engine/ui/controls/Menu.h"
#include "engine/ui/controls/MenuItem.h"
#include "engine/ui/scrolling/PageView.h"
#include "game/common/Util.h"
#include "game/common/media/Sound.h"
#include "game/common/ui/LabelAttributedBMFont.h"
#include "game/common/ui/LayerGauge.h"
#include "game/common/ui/LayerListSelect.h"
#include "game/common/ui/LayerMsgWindow.h"
#include "game/common/ui/LayerSummary.h"
#include "game/common/ui/LayerYesNo.h"
#include "game/data/records/CmUtil.h"
#include "game/data/save/Playdata.h"
#include "game/data/save/PlaydataRecords.h"
#include "host/DefaultSecrets.h"
#include "tests/common/PixelAssert.h"
#include "tests/game/GameTestSupport.h"
#include <filesystem>

namespace {
using engine::Vec2;
using zr::LayerMsgWindow;
using zr::LayerYesNo;

// Plain sheet frames under the names the dialogs ask for, so that their buttons have a size to be pressed.
void addFrames() {
    // One white 64 x 64 texture of four bytes a pixel serves all frames; they differ by name and
    // by the part they cut from it.
    std::vector<uint8_t> pixels(static_cast<size_t>(64 * 64 * 4), 255);
    engine::Texture2D* texture = engine::Texture2D::createWithPixels(pixels.data(), 64, 64);
    auto* cache = engine::SpriteFrameCache::getInstance();
    auto add = [&](const std::string& name, float w, float h) {
        cache->addSpriteFrame(engine::SpriteFrame::createWithTexture(texture, engine::Rect(0, 0, w, h)), name);
    };
    // Window frames are stretched by the dialogs, so their own 50 x 50 matters little. The button
    // frames below are 60 x 60, which a later test uses to tell them from a picture file.
    for (const char* name : {"ui_utility_window_detail_black.png", "ui_utility_window_detail.png",
                             "ui_utility_window_yesno.png"})
        add(name, 50, 50);
    // The _dis frames exist in the sheet but not as files; the tests on disabled images depend on
    // that difference.
    for (const char* base : {"ui_utility_yes", "ui_utility_no", "ui_cm_list_2", "ui_cm_list_3"})
        for (const char* state : {"_off.png", "_on.png", "_dis.png"}) add(std::string(base) + state, 60, 60);
}

// The file names in the order in which they were played, repeats included, so a test can compare
// the whole sequence.
std::vector<std::string> played() {
    std::vector<std::string> out;
    for (const auto& play : engine::AudioEngine::getInstance()->getPlayedEffects()) out.push_back(play.file);
    return out;
}

// Fixture for the dialogs: a headless harness runs an empty scene, and the tests add a dialog, tap
// the world point of a button and count frames at 60 a second. The audio journal serves as a
// record of which presses got through.
class DialogTest : public gametest::HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        engine::setLogLevel(engine::LogLevel::Error);
        // The harness comes before the frames and the scene, which need a running engine.
        harness = std::make_unique<engine::Harness>();
        addFrames();
        scene = engine::Scene::create();
        harness->run(scene);
        // Cleared last, so that a test finds only the sounds made after its own start.
        engine::AudioEngine::getInstance()->clearJournal();
    }
    void TearDown() override {
        // The game's sound singleton goes while the engine still runs; the engine's caches go
        // after the harness, so the next test starts with an empty sheet and no search paths.
        zr::Sound::destroyIns();
        harness.reset();
        engine::SpriteFrameCache::destroyInstance();
        engine::FileUtils::destroyInstance();
        HostFixture::TearDown();
        // The log level is global, so it is put back for the tests that follow.
        engine::setLogLevel(engine::LogLevel::Debug);
    }
    // World point of a bar's button (yes 14003, no 14004).
    static Vec2 buttonAt(LayerYesNo* bar, int tag) {
        // The buttons are not direct children of the layer: they hang on the bar's frame, which is
        // found first.
        return centreOf(bar->getChildByTag(LayerYesNo::kTagBar)->getChildByTag(tag));
    }
    // Takes the middle of the node's content through its world matrix, stored by columns with the
    // shift in m[12] and m[13]. A 60 x 60 node with its corner at (100, 200) and a scale of 0.5
    // gives 30 * 0.5 + 100 = 115 and 215.
    static Vec2 centreOf(engine::Node* button) {
        const engine::Mat4 world = button->getNodeToWorldTransform();
        const engine::Size size = button->getContentSize();
        const Vec2 centre(size.width / 2, size.height / 2);
        return Vec2(world.m[0] * centre.x + world.m[4] * centre.y + world.m[12],
                    world.m[1] * centre.x + world.m[5] * centre.y + world.m[13]);
    }

    // Owned here and reset in TearDown, before the caches are destroyed.
    std::unique_ptr<engine::Harness> harness;
    // Not owned: the harness runs the scene, so the pointer holds until the harness is reset.
    engine::Scene* scene = nullptr;
};

TEST_F(DialogTest, AnimatedBarAnswersOnceAfterItsCloseAndRemovesItself) {
    std::vector<bool> answers;
    // The two flags are yes-only and animate: this bar has both buttons and a closing animation.
    LayerYesNo* bar = LayerYesNo::createLayer([&](bool yes) { answers.push_back(yes); }, false, true, Vec2(866, 70));
    ASSERT_NE(bar, nullptr);
    scene->addChild(bar);
    harness->step(40);  // the bar has grown in
    EXPECT_TRUE(played().empty()) << "the bar opens without a sound";
    // Both points are read before the first press, because the closing animation then starts to
    // change the bar.
    const Vec2 yes = buttonAt(bar, LayerYesNo::kTagYes), no = buttonAt(bar, LayerYesNo::kTagNo);
    harness->tap(yes);
    harness->tap(no);  // both buttons went dead on the first press
    // 20 frames are a third of a second, still inside the close; with 15 more the 0.5 s have
    // passed.
    harness->step(20);
    EXPECT_TRUE(answers.empty()) << "the answer comes after the 0.5 s close";
    harness->step(15);
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(scene->getChildByTag(LayerYesNo::kTagLayer), nullptr);
    // The sound of no is missing, so the second tap did not reach its handler at all.
    EXPECT_EQ(played(), std::vector<std::string>{"se_no2.ogg"});
    // One more second, long enough for a repeated answer to show.
    harness->step(60);
    EXPECT_EQ(answers.size(), 1u);
}

TEST_F(DialogTest, PlainBarAnswersDuringThePressAndRemovesItselfFromItsOwnHandler) {
    std::vector<bool> answers;
    LayerYesNo* bar = LayerYesNo::createLayer([&](bool yes) { answers.push_back(yes); }, false, false, Vec2(866, 70));
    ASSERT_NE(bar, nullptr);
    scene->addChild(bar);
    harness->step();
    // No step follows the tap before the checks, so answer and removal must both have happened
    // within it. The bar is thereby removed while its button's handler is still running, which
    // must not free what the handler still uses.
    harness->tap(buttonAt(bar, LayerYesNo::kTagNo));
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_EQ(scene->getChildByTag(LayerYesNo::kTagLayer), nullptr);
    EXPECT_EQ(played(), std::vector<std::string>{"se_no3.ogg"});
    // Some more frames would bring out a delayed second answer or a touch of the removed bar.
    harness->step(5);
    EXPECT_EQ(answers.size(), 1u);
}

TEST_F(DialogTest, BarSwallowsEveryTouchUntilToldNotTo) {
    int below = 0;
    auto* under = engine::LayerColor::create();
    auto* listener = engine::EventListenerTouchOneByOne::create();
    // The counter sits on a layer below the bar. Its listener has scene graph priority, so the
    // bar, being on top, is asked first and decides whether the touch gets here.
    listener->onTouchBegan = [&](engine::Touch*) {
        ++below;
        return true;
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, under);
    scene->addChild(under);
    LayerYesNo* bar = LayerYesNo::createLayer({}, true, false, Vec2(866, 70));
    scene->addChild(bar);
    harness->step();
    // The point is far from the bar at (866, 70): the bar has to swallow touches on the whole
    // screen, not just on its own frame.
    harness->tap(Vec2(100, 500));
    EXPECT_EQ(below, 0);
    bar->disableSwallowTouches();
    // The same tap at the same place, so the changed result comes from the call alone.
    harness->tap(Vec2(100, 500));
    EXPECT_EQ(below, 1);
}

// A bar taken out of the scene loses its registration; its listener must outlive that for a later call.
TEST_F(DialogTest, BarRemovedFromTheSceneCanStillBeToldNotToSwallow) {
    // The reference keeps the bar alive after the scene has let go of it; without it the later
    // calls would use a freed object.
    engine::RefPtr<LayerYesNo> bar(LayerYesNo::createLayer({}, false, false, Vec2(866, 70)));
    scene->addChild(bar.get());
    harness->step();
    bar->removeFromParent();  // the cleanup unregisters the touch listener
    harness->step();          // the frame's pool drain
    bar->disableSwallowTouches();
    // Called twice on purpose: the second call meets a listener that has already been changed and
    // must do no harm.
    bar->disableSwallowTouches();
    // Nothing is checked after this tap; the test passes if dispatching still works with the bar's
    // listener unregistered.
    harness->tap(Vec2(100, 500));
}

TEST_F(DialogTest, YesOnlyBarHasOneCentredButtonAndKeepsItsTitlesApart) {
    LayerYesNo* bar = LayerYesNo::createLayer({}, true, false, Vec2(866, 70));
    ASSERT_NE(bar, nullptr);
    engine::Node* frame = bar->getChildByTag(LayerYesNo::kTagBar);
    // One button takes 270, so its centre is at 135; the bar with two buttons below is twice as
    // wide.
    EXPECT_FLOAT_EQ(frame->getContentSize().width, 270);
    EXPECT_EQ(frame->getChildByTag(LayerYesNo::kTagNo), nullptr);
    auto* yes = dynamic_cast<engine::ui::Button*>(frame->getChildByTag(LayerYesNo::kTagYes));
    ASSERT_NE(yes, nullptr);
    EXPECT_FLOAT_EQ(yes->getPositionX(), 135);
    // The bar has no second button, so the second title has nowhere to go and must be ignored.
    bar->setTitle("OK", "Cancel");
    EXPECT_EQ(yes->getTitleText(), "OK");

    // This bar is not added to the scene; titles and sizes can be read without it being shown.
    LayerYesNo* two = LayerYesNo::createLayer({}, false, false, Vec2(866, 70));
    engine::Node* twoFrame = two->getChildByTag(LayerYesNo::kTagBar);
    EXPECT_FLOAT_EQ(twoFrame->getContentSize().width, 540);
    auto* no = dynamic_cast<engine::ui::Button*>(twoFrame->getChildByTag(LayerYesNo::kTagNo));
    ASSERT_NE(no, nullptr);
    const std::string before = no->getTitleText();
    // An empty title means keep the present one, so the yes button can be renamed alone.
    two->setTitle("Retry", "");
    EXPECT_EQ(no->getTitleText(), before);
    // In the same way a size of 0 leaves the no button at its default of 42.
    two->setTitleSize(30, 0);
    EXPECT_FLOAT_EQ(dynamic_cast<engine::ui::Button*>(twoFrame->getChildByTag(LayerYesNo::kTagYes))->getTitleFontSize(), 30);
    EXPECT_FLOAT_EQ(no->getTitleFontSize(), 42);
}

TEST_F(DialogTest, AnimatedMessageWindowAnswersOnceAfterBothCloses) {
    std::vector<bool> answers;
    LayerMsgWindow* window =
        LayerMsgWindow::createLayer("Network error", [&](bool yes) { answers.push_back(yes); },
                                    zr::ELayerMsgWindow::YesNo, true, engine::TextHAlignment::CENTER, Vec2(568, 360));
    ASSERT_NE(window, nullptr);
    scene->addChild(window);
    harness->step(40);
    // The window carries an ordinary yes/no bar as its child, so the bar's helpers can be used to
    // press it.
    auto* bar = dynamic_cast<LayerYesNo*>(window->getChildByTag(LayerYesNo::kTagLayer));
    ASSERT_NE(bar, nullptr);
    harness->tap(buttonAt(bar, LayerYesNo::kTagYes));
    // Two closes of 0.5 s run one after the other. 50 frames are 0.83 s, past the bar's close but
    // not the window's; 70 frames are 1.17 s, past both.
    harness->step(50);
    EXPECT_TRUE(answers.empty()) << "about 1 s in all: the bar's close, then the window's";
    harness->step(20);
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(scene->getChildByTag(LayerMsgWindow::kTagLayer), nullptr);
    // The window has a sound of its own before and after the press sound, unlike the bar, which
    // opens silently.
    EXPECT_EQ(played(), (std::vector<std::string>{"se_no24.ogg", "se_no2.ogg", "se_no25.ogg"}));
}

TEST_F(DialogTest, PlainMessageWindowAnswersDuringThePressAndLeavesRightAfter) {
    // The second round passes an empty std::function. Calling one throws, so the window has to
    // test it first and still close.
    for (bool withCallback : {true, false}) {
        int answers = 0;
        bool inSceneDuringAnswer = false;
        std::function<void(bool)> callback;
        if (withCallback)
            callback = [&](bool) {
                ++answers;
                // Looks up the window from inside the answer, to tell whether it is still in the
                // scene at that moment.
                inSceneDuringAnswer = scene->getChildByTag(LayerMsgWindow::kTagLayer) != nullptr;
            };
        LayerMsgWindow* window = LayerMsgWindow::createLayer("Saved.", callback, zr::ELayerMsgWindow::Yes, false,
                                                             engine::TextHAlignment::LEFT, Vec2(568, 360));
        ASSERT_NE(window, nullptr);
        scene->addChild(window);
        harness->step();
        auto* bar = dynamic_cast<LayerYesNo*>(window->getChildByTag(LayerYesNo::kTagLayer));
        ASSERT_NE(bar, nullptr);
        // Press and release are queued in separate frames instead of by tap(), so the state right
        // after the answer can be told from the state one frame later.
        harness->queueTouch(0, 0, buttonAt(bar, LayerYesNo::kTagYes));
        harness->step();
        harness->queueTouch(2, 0, buttonAt(bar, LayerYesNo::kTagYes));
        harness->step();
        EXPECT_EQ(answers, withCallback ? 1 : 0);
        // Without a callback the flag stays false, so the expected value is withCallback itself.
        EXPECT_EQ(inSceneDuringAnswer, withCallback) << "the window leaves after its answer, not inside it";
        // The one frame the window needs to take itself out of the scene.
        harness->step();
        EXPECT_EQ(scene->getChildByTag(LayerMsgWindow::kTagLayer), nullptr);
    }
}

TEST_F(DialogTest, MessageWindowWithoutButtonsLetsTouchesThrough) {
    int below = 0;
    auto* under = engine::LayerColor::create();
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](engine::Touch*) {
        ++below;
        return true;
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, under);
    scene->addChild(under);
    LayerMsgWindow* window = LayerMsgWindow::createLayer("Loading", {}, zr::ELayerMsgWindow::None, false,
                                                         engine::TextHAlignment::CENTER, Vec2(568, 360));
    ASSERT_NE(window, nullptr);
    scene->addChild(window);
    // The bar is the part that swallows touches, so a window without one must let them pass.
    EXPECT_EQ(window->getChildByTag(LayerYesNo::kTagLayer), nullptr);
    window->setTitle("a", "b");  // nothing to set
    harness->step();
    // The tap hits the middle of the window itself, not a free place beside it.
    harness->tap(Vec2(568, 360));
    EXPECT_EQ(below, 1);
}

TEST_F(DialogTest, TextBoxClosesAfterItsAnimationOrAtOnce) {
    for (bool animate : {true, false}) {
        int done = 0;
        zr::LayerSummary* box = zr::LayerSummary::createLayer("Heals 30 HP", animate, Vec2(800, 300),
                                                              engine::Size(400, 200));
        ASSERT_NE(box, nullptr);
        scene->addChild(box);
        // The box has opened fully before it is told to close, so the two animations do not
        // overlap.
        harness->step(40);
        // Without animation the callback must have run by the time this call returns, since no
        // frame is stepped in that round.
        box->removeLayer([&] { ++done; });
        if (animate) {
            // 20 frames are 0.33 s, too early for the close; with 15 more it is 0.58 s and the box
            // is gone.
            harness->step(20);
            EXPECT_EQ(done, 0);
            harness->step(15);
        }
        EXPECT_EQ(done, 1) << animate;
        EXPECT_EQ(scene->getChildByTag(zr::LayerSummary::kTagLayer), nullptr);
    }
}

// A chooser over n plain rows, added to the scene and settled.
zr::LayerListSelect* makeChooser(engine::Scene* scene, engine::Harness& harness, int n, std::vector<int>& answers,
                                 bool animate = false) {
    // Empty nodes are enough as rows, because the tests look at the buttons around them.
    engine::Vector<engine::Node> rows;
    for (int i = 0; i < n; ++i) rows.pushBack(engine::Node::create());
    // The callback keeps a reference to the caller's vector, which must therefore outlive the
    // chooser.
    zr::LayerListSelect* chooser = zr::LayerListSelect::createLayer(
        rows, [&answers](int row) { answers.push_back(row); }, "ui_cm_list_2", Vec2(300, 320), animate);
    if (chooser) scene->addChild(chooser);
    // 40 frames in all let an opening animation finish. The last one is drawn as well, and until
    // then the rows have no final place to tap.
    harness.step(39);
    harness.step(1, true);  // boxes place their rows when drawn
    return chooser;
}

// The page view lies two levels down, inside the chooser's window. The result is null if the child
// is of another type.
engine::ui::PageView* pagesOf(zr::LayerListSelect* chooser) {
    return dynamic_cast<engine::ui::PageView*>(
        chooser->getChildByTag(zr::LayerListSelect::kTagWindow)->getChildByTag(zr::LayerListSelect::kTagPageView));
}

TEST_F(DialogTest, ChooserPutsFourRowsOnAPage) {
    struct Case {
        int rows;
        size_t pages;
        size_t lastPageRows;
    };
    // The page count is the rows divided by four, rounded up, but at least one: 5 rows give 4 + 1
    // on two pages, and no rows give one empty page.
    for (const Case& c : {Case{0, 1, 0}, Case{4, 1, 4}, Case{5, 2, 1}, Case{8, 2, 4}}) {
        std::vector<int> answers;
        zr::LayerListSelect* chooser = makeChooser(scene, *harness, c.rows, answers);
        ASSERT_NE(chooser, nullptr);
        engine::ui::PageView* pages = pagesOf(chooser);
        ASSERT_NE(pages, nullptr);
        ASSERT_EQ(pages->getItems().size(), c.pages) << c.rows;
        // A page holds a column as its first child, and the rows are that column's children.
        engine::Node* column = pages->getItems().back()->getChildren().at(0);
        EXPECT_EQ(column->getChildrenCount(), c.lastPageRows) << c.rows;
        EXPECT_EQ(chooser->getButtons().size(), static_cast<size_t>(c.rows));
        // Taken out at once, so the next case does not find two choosers with the same tag in the
        // scene. An empty callback is allowed.
        chooser->removeLayer({});
    }
}

TEST_F(DialogTest, ChooserAnswersTheRowIndexAndMovesTheBlink) {
    std::vector<int> answers;
    // Six rows make two pages: indices 0 to 3 on the first, 4 and 5 on the second.
    zr::LayerListSelect* chooser = makeChooser(scene, *harness, 6, answers);
    ASSERT_NE(chooser, nullptr);
    const auto& buttons = chooser->getButtons();
    // Two taps in a row both answer; unlike the yes/no bar, the chooser does not lock itself after
    // a press.
    harness->tap(centreOf(buttons.at(0)));
    harness->tap(centreOf(buttons.at(2)));
    EXPECT_EQ(chooser->getSelected(), buttons.at(2));
    // Six frames of blinking lower the row's opacity, so the check for 255 below shows that it was
    // really put back.
    harness->step(6);
    harness->tap(centreOf(buttons.at(0)));
    EXPECT_EQ(buttons.at(2)->getOpacity(), 255) << "the old row is opaque again";
    EXPECT_EQ(buttons.at(2)->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(buttons.at(0)->getNumberOfRunningActions(), 1u);
    harness->tap(centreOf(buttons.at(0)));  // again: answers again, the blink goes on
    // A second action here would mean that two blinks run on top of each other.
    EXPECT_EQ(buttons.at(0)->getNumberOfRunningActions(), 1u);

    // Rows 4 and 5 can be tapped once their page is shown and a drawn frame has placed them.
    pagesOf(chooser)->setCurrentPageIndex(1);
    harness->step(1, true);
    harness->tap(centreOf(buttons.at(4)));
    // The answers follow the taps above. The first row of the second page answers 4 and not 0, so
    // the index counts over all pages.
    EXPECT_EQ(answers, (std::vector<int>{0, 2, 0, 0, 4}));

    // A locked tap adds no answer, so the size stays at five until the buttons are freed.
    chooser->lockAllBtn();
    harness->tap(centreOf(buttons.at(5)));
    EXPECT_EQ(answers.size(), 5u);
    chooser->freeAllBtn();
    harness->tap(centreOf(buttons.at(5)));
    EXPECT_EQ(answers.back(), 5);

    // Stopping the blink keeps the selection: the row becomes opaque and has no action left, but
    // is still the selected one.
    chooser->stopSelectAnime();
    EXPECT_EQ(chooser->getSelected(), buttons.at(5));
    EXPECT_EQ(buttons.at(5)->getOpacity(), 255);
    EXPECT_EQ(buttons.at(5)->getNumberOfRunningActions(), 0u);
}

TEST_F(DialogTest, ChooserClosesAfterItsAnimationOrAtOnce) {
    for (bool animate : {true, false}) {
        std::vector<int> answers;
        int done = 0;
        // makeChooser steps 40 frames, so the opening is over before the close begins.
        zr::LayerListSelect* chooser = makeChooser(scene, *harness, 3, answers, animate);
        ASSERT_NE(chooser, nullptr);
        chooser->removeLayer([&] { ++done; });
        if (animate) {
            // The same timing as for the text box: not yet after 20 frames, done after 35. The
            // plain chooser has to finish within the call.
            harness->step(20);
            EXPECT_EQ(done, 0);
            harness->step(15);
        }
        EXPECT_EQ(done, 1) << animate;
        EXPECT_EQ(scene->getChildByTag(zr::LayerListSelect::kTagLayer), nullptr);
    }
}

TEST_F(DialogTest, ChooserTakesPressedAndDisabledRowImagesOnlyFromFiles) {
    // Every look has a sheet frame; only the pressed one also ships as a file.
    writeText(root / "files" / "ui_cm_list_2_on.png", "a file is enough to count");
    // Added before the chooser is made, since the images are picked while its buttons are built.
    engine::FileUtils::getInstance()->addSearchPath((root / "files").string());
    std::vector<int> answers;
    zr::LayerListSelect* chooser = makeChooser(scene, *harness, 1, answers);
    ASSERT_NE(chooser, nullptr);
    auto* row = dynamic_cast<engine::ui::Button*>(chooser->getButtons().at(0));
    ASSERT_NE(row, nullptr);
    // The normal look comes from the sheet, without any file of that name.
    EXPECT_TRUE(row->getRendererNormal()->hasImage());
    EXPECT_TRUE(row->getRendererClicked()->hasImage()) << "found as a file";
    EXPECT_FALSE(row->getRendererDisabled()->hasImage()) << "only a sheet frame: left out";
}

// The one-button menu of the utility singleton: its press, its half-second lock and its images.
TEST_F(DialogTest, UtilityButtonLocksForHalfASecondUnlessToldToStayEnabled) {
    // The image checks compare SpriteFrame pointers, so equal means the very same cached frame and
    // not one that looks alike.
    auto frame = [](const std::string& name) { return engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name); };
    auto imageFrame = [](engine::Node* image) { return dynamic_cast<engine::Sprite*>(image)->getSpriteFrame(); };
    // The first round locks after a press, the second asks the button to stay enabled.
    for (bool keepEnabled : {false, true}) {
        std::vector<engine::Ref*> pressed;
        engine::ui::Menu* menu = zrutil::Util::getIns()->makeBtn(
            "ui_utility_yes", [&](engine::Ref* item) { pressed.push_back(item); }, keepEnabled);
        ASSERT_NE(menu, nullptr);
        scene->addChild(menu);
        ASSERT_EQ(menu->getChildrenCount(), 1u);
        auto* item = dynamic_cast<engine::ui::MenuItemSprite*>(menu->getChildren().at(0));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(imageFrame(item->getNormalImage()), frame("ui_utility_yes_off.png"));
        EXPECT_EQ(imageFrame(item->getSelectedImage()), frame("ui_utility_yes_on.png"));
        // The sheet does hold a _dis frame for this name, yet it is not taken: a disabled look
        // counts only as a file.
        EXPECT_EQ(imageFrame(item->getDisabledImage()), frame("ui_utility_yes_on.png"))
            << "no _dis.png file: the pressed look stands in";

        // A drawn frame has placed the item before its centre is read.
        harness->step(1, true);
        const Vec2 at = centreOf(item);
        harness->tap(at);
        harness->tap(at);
        // Of the two quick taps the locking button answers the first and the other button answers
        // both.
        EXPECT_EQ(pressed.size(), keepEnabled ? 2u : 1u) << keepEnabled;
        // The handler gets the pressed item itself, not the menu around it.
        EXPECT_EQ(pressed.front(), item);
        EXPECT_EQ(item->isEnabled(), keepEnabled);
        // 30 frames are the half second of the lock, so the third tap counts in both rounds: 2 and
        // 3 presses in all.
        harness->step(30);
        EXPECT_TRUE(item->isEnabled()) << "enabled again after 0.5 s";
        harness->tap(at);
        EXPECT_EQ(pressed.size(), keepEnabled ? 3u : 2u) << keepEnabled;
        // The next round puts its menu at the same place, so this one must not stay there to take
        // the taps.
        menu->removeFromParent();
    }

    // A picture file of a name comes before the sheet frame of that name, a _dis.png file included.
    std::filesystem::create_directories(root / "files");
    const std::string picture = (root / "files" / "plain_button.png").string();
    // A screenshot is an easy source of a valid picture, and its size differs clearly from the 60
    // x 60 sheet frames.
    ASSERT_TRUE(harness->screenshot(picture));  // a real picture of 1136 x 640
    // The same picture under the name of the disabled look; the size checked below then tells
    // whether the file was used.
    std::filesystem::copy_file(picture, root / "files" / "ui_utility_no_dis.png");
    engine::FileUtils::getInstance()->addSearchPath((root / "files").string());
    engine::ui::Menu* no = zrutil::Util::getIns()->makeBtn("ui_utility_no", {}, false);
    ASSERT_NE(no, nullptr);
    auto* noItem = dynamic_cast<engine::ui::MenuItemSprite*>(no->getChildren().at(0));
    EXPECT_EQ(noItem->getDisabledImage()->getContentSize(), engine::Size(1136, 640));
    // The normal look has no file of its own here, so it still comes from the sheet.
    EXPECT_EQ(imageFrame(noItem->getNormalImage()), frame("ui_utility_no_off.png"));

    // A name with ".png" is one picture file for both looks and answers no press.
    int calls = 0;
    // The full path ends in ".png", which picks the other branch of makeBtn and gives a
    // MenuItemImage instead of a MenuItemSprite.
    engine::ui::Menu* plain = zrutil::Util::getIns()->makeBtn(picture, [&](engine::Ref*) { ++calls; }, false);
    ASSERT_NE(plain, nullptr);
    auto* plainItem = dynamic_cast<engine::ui::MenuItemImage*>(plain->getChildren().at(0));
    ASSERT_NE(plainItem, nullptr);
    EXPECT_NE(plainItem->getSelectedImage(), nullptr);
    // Activated directly, so the missing answer cannot be blamed on a tap that fell beside the
    // picture.
    plainItem->activate();
    EXPECT_EQ(calls, 0);

    // A name with neither file nor frame gives null and no empty menu, so callers have to check
    // the result.
    EXPECT_EQ(zrutil::Util::getIns()->makeBtn("ui_nowhere", {}, false), nullptr);
}

TEST_F(DialogTest, MenuColumnSlidesInOneButtonAfterAnother) {
    engine::Node* parent = engine::Node::create();
    scene->addChild(parent);
    std::vector<int> pressed;
    // Seven entries are asked for and five are made: the column is cut off at five.
    zr::CmUtil::getIns()->runMenu(parent, [&](int k) { pressed.push_back(k); }, 7);
    EXPECT_EQ(parent->getChildrenCount(), 5u);
    engine::Node* top = parent->getChildByTag(43001);
    engine::Node* fifth = parent->getChildByTag(43005);
    ASSERT_NE(top, nullptr);
    ASSERT_NE(fifth, nullptr);
    // The start is outside the left edge. The rows are 128 apart, so the fifth lies at 576 - 4 *
    // 128 = 64.
    EXPECT_EQ(top->getPosition(), Vec2(-200, 576));
    // 43 frames are 0.72 s, just past the 0.7 s the top button needs, while the fifth has not
    // moved yet.
    harness->step(43);  // 0.5 s wait and 0.2 s slide of the top button
    EXPECT_EQ(top->getPosition(), Vec2(328, 576));
    EXPECT_EQ(fifth->getPosition(), Vec2(-200, 64));
    // Each button starts 0.2 s after the one above it: 0.5 + 4 * 0.2 = 1.3 s. With its slide the
    // fifth is done at 1.5 s, and 93 frames are 1.55 s.
    harness->step(50);  // the fifth waits 1.3 s
    EXPECT_EQ(fifth->getPosition(), Vec2(328, 64));
    // One slide sound per button, and none for the two entries that were cut off.
    EXPECT_EQ(played(), std::vector<std::string>(5, "se_no24.ogg"));

    // A missing parent is passed over, and the calls below show that an empty callback and a count
    // of 0 are accepted too.
    zr::CmUtil::getIns()->runMenu(nullptr, [](int) {}, 3);
    engine::Node* three = engine::Node::create();
    zr::CmUtil::getIns()->runMenu(three, {}, 3);
    EXPECT_EQ(three->getChildrenCount(), 3u);
    EXPECT_EQ(three->getChildByTag(43004), nullptr);
    // A count of 0 adds nothing and also leaves the buttons already there.
    zr::CmUtil::getIns()->runMenu(three, {}, 0);
    EXPECT_EQ(three->getChildrenCount(), 3u);
}

TEST_F(DialogTest, MenuPressLocksTheColumnForHalfASecond) {
    engine::Node* parent = engine::Node::create();
    scene->addChild(parent);
    std::vector<int> pressed;
    zr::CmUtil::getIns()->runMenu(parent, [&](int k) { pressed.push_back(k); }, 3);
    // The third button starts at 0.9 s and arrives at 1.1 s, so after 70 frames the whole column
    // stands still and can be tapped.
    harness->step(70);
    harness->step(1, true);
    // Drops the slide sounds, so that the journal below holds the press alone.
    engine::AudioEngine::getInstance()->clearJournal();
    harness->tap(centreOf(parent->getChildByTag(43002)));
    harness->tap(centreOf(parent->getChildByTag(43003)));
    // The answer is the tag less 43001, here 1. One press locks the other buttons as well, so the
    // tap on the third goes unanswered and makes no sound.
    EXPECT_EQ(pressed, std::vector<int>{1}) << "the column is locked";
    EXPECT_EQ(played(), std::vector<std::string>{"se_no1.ogg"});
    // The lock opens by itself after half a second, with no call from outside.
    harness->step(30);
    harness->tap(centreOf(parent->getChildByTag(43001)));
    EXPECT_EQ(pressed, (std::vector<int>{1, 0}));

    // The same lock can be set and lifted by hand; the buttons are found through the parent by
    // their tags.
    zr::CmUtil::getIns()->lockMenuBtn(parent);
    for (int tag : {43001, 43002, 43003})
        EXPECT_FALSE(dynamic_cast<engine::ui::Widget*>(parent->getChildByTag(tag))->isEnabled());
    zr::CmUtil::getIns()->freeMenuBtn(parent);
    EXPECT_TRUE(dynamic_cast<engine::ui::Widget*>(parent->getChildByTag(43003))->isEnabled());
    // A null parent must be accepted without a crash.
    zr::CmUtil::getIns()->lockMenuBtn(nullptr);
}

// isFlick needs no scene or engine, so this is a plain test without the fixture.
TEST(FlickTest, OnlyTheFourDirectionsThatAreKeysCount) {
    using zr::EDirection;
    const std::map<EDirection, bool> leftOnly{{EDirection::Left, false}};
    // Keys that are no direction, stored as true: they must be refused even though the map
    // contains them.
    const std::map<EDirection, bool> odd{{EDirection::None, true}, {EDirection(5), true}, {EDirection::Up, true}};
    struct Case {
        // A reference, so the maps are declared before the table and live as long as it does.
        const std::map<EDirection, bool>& flicks;
        EDirection direction;
        bool flick;
    };
    const std::map<EDirection, bool> none;
    const Case cases[] = {
        {leftOnly, EDirection::Left, true},  // the stored flag is not looked at
        {leftOnly, EDirection::Up, false},    {leftOnly, EDirection::Down, false},
        {leftOnly, EDirection::Right, false}, {none, EDirection::Left, false},
        {odd, EDirection::None, false},       {odd, EDirection(5), false},
        {odd, EDirection::Up, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zr::CmUtil::getIns()->isFlick(c.flicks, c.direction), c.flick) << static_cast<int>(c.direction);
    // There is no fixture to clean up here, so the singleton made by the calls above is removed by
    // hand.
    zr::CmUtil::destroyIns();
}

TEST_F(DialogTest, DebugButtonOpensTheDeveloperMenuOrClosesItsLayerAndSaves) {
    engine::Layer* screen = engine::Layer::create();
    scene->addChild(screen);
    // The flag picks what the button does: true opens the developer menu on this layer, false
    // closes the layer and saves.
    zr::CmUtil::getIns()->makeDebugBtn(screen, true);
    zr::CmUtil::getIns()->makeDebugBtn(nullptr, true);
    harness->step();
    // The upper left corner of a screen that is 640 high, where the button sits.
    harness->tap(Vec2(20, 620));
    engine::Node* menu = screen->getChildByTag(51001);
    ASSERT_NE(menu, nullptr) << "the developer menu is added to the layer with the button";

    // The button on the developer menu itself closes it and saves the changed save data.
    engine::FileUtils::getInstance()->setWritablePath(data.string());
    // Playdata asks for game records through these functions, so small fixed answers replace the
    // real tables. The pointer to this local is handed over, which is why it is set back to null
    // before the test ends.
    zr::SPlaydataRecords records;
    records.levelTable = [] { return std::vector<uint32_t>{0, 10}; };
    records.questCount = [] { return 1u; };
    records.questStartState = [](uint32_t) { return zr::EQuestState::Enable; };
    records.questMaxStamina = [](uint32_t) { return 100u; };
    records.weaponSlots = [](uint32_t) { return 1u; };
    records.armorSlots = [](uint32_t) { return 1u; };
    zr::setPlaydataRecords(&records);
    // A change is needed first: without it the save data would not be dirty and the later check
    // would prove nothing.
    zr::Playdata::getIns()->addGold(5);
    ASSERT_TRUE(zr::Playdata::getIns()->isDirty());
    // The button removes this layer from the scene, so a reference is held to ask for its parent
    // afterwards.
    engine::RefPtr<engine::Layer> devMenu(engine::Layer::create());
    // Added last, the layer lies above the first screen, whose own button is at the same place,
    // and gets the tap.
    scene->addChild(devMenu.get());
    zr::CmUtil::getIns()->makeDebugBtn(devMenu.get(), false);
    harness->step();
    harness->tap(Vec2(20, 620));
    EXPECT_EQ(devMenu->getParent(), nullptr);
    // The dirty flag has gone, the sign that closing also saved.
    EXPECT_FALSE(zr::Playdata::getIns()->isDirty());
    // Playdata is destroyed while its records are still set, and only then is the pointer to the
    // local cleared.
    zr::Playdata::destroyIns();
    zr::setPlaydataRecords(nullptr);
    engine::UserDefault::destroyInstance();
    zr::CmUtil::destroyIns();
}

// The built sample content (the test binary depends on the content target).
std::filesystem::path sampleAssets() { return TOLVARN_ASSETS_DIR; }

using testsupport::near;

TEST_F(DialogTest, ScreenshotOfTheDialogsOnTheSampleContent) {
    const std::filesystem::path assets = sampleAssets();
    // The test needs built assets, so it stops here with a hint instead of failing later at each
    // missing picture.
    ASSERT_TRUE(std::filesystem::exists(assets / "Local/UI/Utility/ui_utility.plist")) << "build the content first";
    engine::SpriteFrameCache::destroyInstance();  // the plain frames of the other tests give way to the sheet
    const auto& key = host::kDefaultTextureKey;
    // The key must be set before the sheet is loaded, because the sheet's texture is read through
    // the container.
    engine::TextureContainer::setKey(key[0], key[1], key[2], key[3]);
    // Replaces the search paths as a whole, so names are looked up in these two folders.
    engine::FileUtils::getInstance()->setSearchPaths(
        {(assets / "Local/UI/Utility").string(), (assets / "Font").string()});
    ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ui_utility.plist"));

    scene->addChild(engine::LayerColor::create(engine::Color4B(40, 48, 72, 255)));

    engine::Vector<engine::Node> rows;
    // Five rows, one more than a page holds, so the picture shows a chooser with a second page.
    for (const char* name : {"Potion", "Ether", "Shield", "Boost", "Bomb"}) {
        engine::Label* row = engine::Label::createWithTTF(name, "rounded-mplus-1m-medium.ttf", 32);
        row->setTextColor(engine::Color4B(255, 255, 255, 255));  // the dark rows of the pause's boosts
        row->setAnchorPoint(engine::Vec2(0, 0.5f));
        rows.pushBack(row);
    }
    zr::LayerListSelect* chooser = zr::LayerListSelect::createLayer(rows, {}, "ui_cm_list_2", Vec2(220, 300), false);
    ASSERT_NE(chooser, nullptr);
    scene->addChild(chooser);

    LayerMsgWindow* window = LayerMsgWindow::createLayer("The network cannot be reached.\nTry again?", {},
                                                         zr::ELayerMsgWindow::YesNo, false,
                                                         engine::TextHAlignment::CENTER, Vec2(760, 470));
    ASSERT_NE(window, nullptr);
    // Only the window's frame is made smaller; the yes/no bar is a sibling of it and keeps its
    // size.
    window->getChildByTag(LayerMsgWindow::kTagWindow)->setScale(0.75f);
    scene->addChild(window);

    // The inner rectangle marks the part that stretches, leaving borders of 10 points that keep
    // their shape when the frame grows to 60 x 300.
    auto* frame = engine::Scale9Sprite::createWithSpriteFrameName("ui_utility_window_dl.png", engine::Rect(10, 10, 30, 30));
    auto* bar = engine::Scale9Sprite::createWithSpriteFrameName("ui_utility_gauge_dl1.png", engine::Rect(10, 10, 30, 30));
    // Both pictures are checked before they are used below and handed to the gauge.
    ASSERT_TRUE(frame && bar);
    frame->setContentSize(engine::Size(60, 300));
    // Anchored at the middle of its foot, so the gauge covers y 160 to 460 and x 1060 to 1120. The
    // pixel checks at the end rest on these numbers.
    frame->setAnchorPoint(engine::Vec2(0.5f, 0));
    frame->setPosition(Vec2(1090, 160));
    zr::LayerGauge* gauge = zr::LayerGauge::createLayer(frame, bar, 60, 100, zr::EDirection::Up, zr::ESoundSeNone,
                                                        zr::ESoundSeNone, 17001);
    ASSERT_NE(gauge, nullptr);
    gauge->setGaugeColor(engine::Color3B(0, 170, 255));
    gauge->setStriped(true);
    // The line lies at 160 + 0.3 * 300 = 250, where the red pixel is looked for.
    gauge->setBorderline(0.3f);
    scene->addChild(gauge);

    // Two pages of text with a line width of 1400; at a scale of 0.4 that is 560 on screen, from x
    // 470 to 1030, just left of the gauge.
    LabelAttributedBMFont* typing = LabelAttributedBMFont::createWithBMFont(
        "font_main.fnt", std::vector<std::string>{"Gold 1234 and a new part were found on the planet.", "Next page"},
        engine::TextHAlignment::LEFT, 1400, Vec2());
    ASSERT_NE(typing, nullptr);
    typing->setScale(0.4f);  // the font is drawn at 100 points for the result screen's half size
    typing->setAnchorPoint(engine::Vec2(0, 1));
    typing->setPosition(Vec2(470, 215));
    typing->setDispCycle(1);
    scene->addChild(typing);
    typing->start();

    // Long enough for some letters to appear and too short for the whole first page, so the
    // picture catches the text while it is being typed.
    harness->step(20);
    EXPECT_GT(typing->getString().size(), 5u);
    EXPECT_FALSE(typing->getIsAllCharDisplayed()) << "mid-page";
    // The steps before were not drawn; this one makes the picture that the screenshot and the
    // pixel checks read.
    harness->step(1, true);
    EXPECT_TRUE(harness->screenshot(TOLVARN_TEST_OUTPUT_DIR "/dialogs.png"));

    EXPECT_TRUE(near(harness->pixel(760, 560), engine::Color4B(0x0a, 0x0a, 0x14, 255), 40)) << "message window";
    EXPECT_TRUE(near(harness->pixel(230, 60), engine::Color4B(0xf2, 0xf4, 0xfa, 255), 40)) << "chooser window";
    const engine::Node* yes = dynamic_cast<LayerYesNo*>(window->getChildByTag(LayerYesNo::kTagLayer))
                                  ->getChildByTag(LayerYesNo::kTagBar)->getChildByTag(LayerYesNo::kTagYes);
    // centreOf takes a node that is not const, hence the cast; it only reads the transform and the
    // size.
    const Vec2 yesAt = centreOf(const_cast<engine::Node*>(yes));
    // Sampled 80 to the left of and 30 below the centre, on the button's plain face and away from
    // its centred title.
    EXPECT_TRUE(near(harness->pixel(yesAt.x - 80, yesAt.y - 30), engine::Color4B(0x2f, 0xa8, 0x4f, 255), 40)) << "yes";
    // y 310 is half the gauge's height, 160 + 150, in the middle one of its stripes.
    EXPECT_TRUE(near(harness->pixel(1090, 310), engine::Color4B(200, 200, 200, 255), 30)) << "the grey middle stripe";
    EXPECT_TRUE(near(harness->pixel(1090, 250), engine::Color4B(255, 0, 0, 255), 30)) << "the borderline at 30 %";

    // Fonts and textures loaded for this picture are dropped, so they do not stay cached for the
    // tests that follow.
    engine::FontAtlasCache::purge();
    engine::TextureCache::destroyInstance();
}

}  // namespace
