// Widgets through the real dispatcher: button events and swallowing, removal from inside a click,
// the drag rule of scroll and page views, slider and check box events, linear layout margins,
// menus and the edit box's focus and typing.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/WeakRef.h"
#include "engine/input/EventDispatcher.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/sprites/Sprite.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Layout.h"
#include "engine/ui/controls/Button.h"
#include "engine/ui/controls/CheckBox.h"
#include "engine/ui/controls/EditBox.h"
#include "engine/ui/controls/Menu.h"
#include "engine/ui/controls/Slider.h"
#include "engine/ui/scrolling/PageView.h"
#include "engine/ui/scrolling/ScrollView.h"

using namespace engine;
using namespace engine::ui;

namespace {

using TouchType = Widget::TouchEventType;

const char* name(TouchType t) {
    switch (t) {
        case TouchType::BEGAN: return "began";
        case TouchType::MOVED: return "moved";
        case TouchType::ENDED: return "ended";
        case TouchType::CANCELED: return "cancelled";
    }
    return "?";
}

class WidgetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        harness_ = std::make_unique<Harness>();
        scene_ = Scene::create();
        harness_->run(scene_);
        // Solid images, one by file name and the rest as sheet frames.
        addImage("button.png", 100, 40, false);
        addImage("bar", 200, 10, true);
        addImage("ball", 20, 20, true);
        addImage("box", 30, 30, true);
        addImage("cross", 30, 30, true);
    }
    void TearDown() override {
        harness_.reset();
        SpriteFrameCache::destroyInstance();
        TextureCache::destroyInstance();
    }

    static void addImage(const std::string& key, int w, int h, bool asFrame) {
        std::vector<uint8_t> px(static_cast<size_t>(w * h * 4), 255);
        Texture2D* t = Texture2D::createWithPixels(px.data(), w, h);
        if (asFrame) SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::createWithTexture(t, Rect(0, 0, w, h)), key);
        else TextureCache::getInstance()->addTexture(key, t);
    }

    // A 100 x 40 button centred at `at` that logs its events.
    Button* addButton(Node* parent, Vec2 at) {
        Button* b = Button::create("button.png");
        b->setPosition(at);
        b->addTouchEventListener([this](Ref*, TouchType t) { log_.push_back(name(t)); });
        b->addClickEventListener([this](Ref*) { log_.push_back("click"); });
        parent->addChild(b);
        return b;
    }

    std::string takeLog() {
        std::string s;
        for (const auto& e : log_) s += (s.empty() ? "" : " ") + e;
        log_.clear();
        return s;
    }

    std::unique_ptr<Harness> harness_;
    Scene* scene_ = nullptr;
    std::vector<std::string> log_;
};

// --- Button ----------------------------------------------------------------------------

TEST_F(WidgetsTest, ButtonEventsFollowWhereTheTouchEnds) {
    struct Case {
        const char* what;
        bool enabled, bright, releaseOutside;
        const char* expected;
    };
    const Case cases[] = {
        {"release inside", true, true, false, "began ended click"},
        {"release outside", true, true, true, "began moved moved cancelled"},
        {"dimmed but enabled", true, false, false, "began ended click"},
        {"disabled", false, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Button* b = addButton(scene_, Vec2(300, 300));
        b->setEnabled(c.enabled);
        b->setBright(c.bright);
        if (c.releaseOutside) harness_->drag(Vec2(300, 300), Vec2(300, 400), 2);
        else harness_->tap(Vec2(300, 300));
        EXPECT_EQ(takeLog(), c.expected);
        EXPECT_FALSE(b->isHighlighted());
        b->removeFromParent();
    }
}

TEST_F(WidgetsTest, ButtonZoomsWhilePressedAndShowsItsLooks) {
    addImage("pressed.png", 100, 40, false);
    Button* b = Button::create("button.png", "pressed.png");
    b->setPressedActionEnabled(true);
    b->setPosition(300, 300);
    scene_->addChild(b);
    EXPECT_EQ(b->getContentSize(), Size(100, 40));

    harness_->queueTouch(0, 0, Vec2(300, 300));
    harness_->step(10);
    EXPECT_FLOAT_EQ(b->getFace()->getScale(), 1.1f);
    EXPECT_TRUE(b->getRendererClicked()->isVisible());
    EXPECT_FALSE(b->getRendererNormal()->isVisible());
    harness_->queueTouch(2, 0, Vec2(300, 300));
    harness_->step(10);
    EXPECT_FLOAT_EQ(b->getFace()->getScale(), 1.0f);
    EXPECT_TRUE(b->getRendererNormal()->isVisible());
    // The hit rectangle is the button's, not the zoomed face's.
    EXPECT_FLOAT_EQ(b->getScale(), 1.0f);
}

TEST_F(WidgetsTest, ButtonSwallowsWhatItClaims) {
    Node* behind = Node::create();
    scene_->addChild(behind);
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [this](Touch*) {
        log_.push_back("behind");
        return false;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, behind);
    addButton(scene_, Vec2(300, 300));

    harness_->tap(Vec2(300, 300));
    EXPECT_EQ(takeLog(), "began ended click");
    harness_->tap(Vec2(600, 300));
    EXPECT_EQ(takeLog(), "behind");
}

TEST_F(WidgetsTest, ButtonRemovingItsOwnParentFromItsHandlerIsSafe) {
    // A dialog whose close button removes the dialog, from ENDED and from the click (run under ASan).
    for (bool fromClick : {false, true}) {
        Layer* dialog = Layer::create();
        scene_->addChild(dialog);
        WeakRef<Layer> weakDialog(dialog);
        Button* close = Button::create("button.png");
        close->setPosition(300, 300);
        WeakRef<Button> weakButton(close);
        close->addTouchEventListener([&](Ref*, TouchType t) {
            if (!fromClick && t == TouchType::ENDED) weakDialog->removeFromParent();
        });
        close->addClickEventListener([&](Ref*) {
            log_.push_back("click");
            if (fromClick) weakDialog->removeFromParent();
        });
        dialog->addChild(close);

        harness_->tap(Vec2(300, 300));
        harness_->step(2);
        EXPECT_EQ(takeLog(), "click");
        EXPECT_TRUE(weakDialog.expired());
        EXPECT_TRUE(weakButton.expired());
        harness_->tap(Vec2(300, 300));
        EXPECT_EQ(takeLog(), "");
    }
}

// --- Scroll view -----------------------------------------------------------------------

TEST_F(WidgetsTest, DragStartingOnAButtonScrollsTheViewAndCancelsTheButton) {
    ScrollView* view = ScrollView::create();
    view->setContentSize(Size(200, 200));
    view->setPosition(Vec2(100, 100));
    view->setInnerContainerSize(Size(200, 600));
    scene_->addChild(view);
    // Near the top of the content, so at the top of the view (world 200, 250).
    Button* b = addButton(view, Vec2(100, 550));
    ASSERT_EQ(b->getParent(), view->getInnerContainer());
    ASSERT_FLOAT_EQ(view->getInnerContainerPosition().y, -400);

    // A tap presses the button and does not scroll.
    harness_->tap(Vec2(200, 250));
    EXPECT_EQ(takeLog(), "began ended click");
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, -400);

    // A small wobble stays with the button.
    harness_->drag(Vec2(200, 250), Vec2(200, 255), 2);
    EXPECT_EQ(takeLog(), "began moved moved ended click");

    // A drag up scrolls the content up and cancels the button for good.
    harness_->drag(Vec2(200, 250), Vec2(200, 350), 10);
    EXPECT_EQ(takeLog(), "began moved cancelled");  // the first 10 points are still the button's
    harness_->step(60);
    const float y = view->getInnerContainerPosition().y;
    EXPECT_GT(y, -400 + 50);
    EXPECT_LE(y, 0);

    // The button is now above the view's clip: touching where it is reaches the view, not the button.
    const Vec2 buttonWorld = b->convertToWorldSpaceAR(Vec2::ZERO);
    ASSERT_GT(buttonWorld.y, 300);
    harness_->tap(buttonWorld);
    EXPECT_EQ(takeLog(), "");
}

TEST_F(WidgetsTest, ScrollViewBouncesBackAndJumps) {
    ScrollView* view = ScrollView::create();
    view->setContentSize(Size(200, 200));
    view->setInnerContainerSize(Size(200, 600));
    scene_->addChild(view);

    // Dragging down at the top pulls past the end at half rate, then returns.
    harness_->queueTouch(0, 0, Vec2(100, 100));
    harness_->queueTouch(1, 0, Vec2(100, 60));
    harness_->step(1);
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, -420);
    harness_->queueTouch(2, 0, Vec2(100, 60));
    harness_->step(40);
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, -400);

    view->jumpToBottom();
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, 0);
    view->scrollToPercentVertical(50, 0.5f, true);
    harness_->step(40);
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, -200);
    EXPECT_FLOAT_EQ(view->getScrolledPercentVertical(), 50);
}

// --- Page view -------------------------------------------------------------------------

TEST_F(WidgetsTest, PageViewTurnsOnAFlickAndSnapsBackOnASlowDrag) {
    PageView* pages = PageView::create();
    pages->setContentSize(Size(300, 200));
    pages->setPosition(Vec2(100, 100));
    scene_->addChild(pages);
    for (int i = 0; i < 3; ++i) pages->addPage(Layout::create());
    Button* b = Button::create("button.png");
    b->setPosition(150, 100);
    b->addTouchEventListener([this](Ref*, TouchType t) { log_.push_back(name(t)); });
    pages->getItem(0)->addChild(b);
    int turns = 0;
    pages->addEventListener([&](Ref*, PageView::EventType) { ++turns; });

    // A flick to the left from a button on page 0, far less than half a page.
    harness_->flick(Vec2(250, 200), Vec2(170, 200));
    harness_->step(30);
    EXPECT_EQ(takeLog(), "began cancelled");
    EXPECT_EQ(pages->getCurrentPageIndex(), 1);
    EXPECT_FLOAT_EQ(pages->getInnerContainerPosition().x, -300);
    EXPECT_EQ(turns, 1);

    // A slow drag of 60 points snaps back to the same page.
    harness_->drag(Vec2(250, 200), Vec2(190, 200), 30);
    harness_->step(30);
    EXPECT_EQ(pages->getCurrentPageIndex(), 1);
    EXPECT_FLOAT_EQ(pages->getInnerContainerPosition().x, -300);

    // Flicking right past the first page stays on it.
    pages->setCurrentPageIndex(0);
    harness_->flick(Vec2(170, 200), Vec2(250, 200));
    harness_->step(30);
    EXPECT_EQ(pages->getCurrentPageIndex(), 0);
    EXPECT_FLOAT_EQ(pages->getInnerContainerPosition().x, 0);

    pages->scrollToPage(2);
    harness_->step(30);
    EXPECT_EQ(pages->getCurrentPageIndex(), 2);
    EXPECT_FLOAT_EQ(pages->getInnerContainerPosition().x, -600);
}

TEST_F(WidgetsTest, PageViewKeepsShowingItsPageWhenEarlierPagesComeAndGo) {
    PageView* pages = PageView::create();
    pages->setContentSize(Size(300, 200));
    scene_->addChild(pages);
    Layout* page[3] = {Layout::create(), Layout::create(), Layout::create()};
    for (Layout* p : page) pages->addPage(p);
    pages->setCurrentPageIndex(1);

    pages->removePage(page[0]);
    EXPECT_EQ(pages->getItem(pages->getCurrentPageIndex()), page[1]);
    EXPECT_FLOAT_EQ(pages->getInnerContainerPosition().x, 0);
    pages->insertPage(page[0], 0);
    EXPECT_EQ(pages->getItem(pages->getCurrentPageIndex()), page[1]);
    EXPECT_FLOAT_EQ(pages->getInnerContainerPosition().x, -300);

    // Removing the shown last page shows the one before it.
    pages->setCurrentPageIndex(2);
    pages->removePageAtIndex(2);
    EXPECT_EQ(pages->getCurrentPageIndex(), 1);
    pages->removeAllPages();
    EXPECT_EQ(pages->getCurrentPageIndex(), -1);
}

// --- Slider and check box --------------------------------------------------------------

TEST_F(WidgetsTest, SliderReportsPercentsWhileDragged) {
    Slider* s = Slider::create("bar", "ball", Widget::TextureResType::PLIST);
    s->loadProgressBarTexture("bar", Widget::TextureResType::PLIST);
    s->setPosition(300, 300);  // the bar spans x 200..400
    scene_->addChild(s);
    std::vector<int> percents;
    std::string events;
    s->addEventListener([&](Ref*, Slider::EventType e) {
        if (e == Slider::EventType::ON_PERCENTAGE_CHANGED) percents.push_back(s->getPercent());
        if (e == Slider::EventType::ON_SLIDEBALL_DOWN) events += "down ";
        if (e == Slider::EventType::ON_SLIDEBALL_UP) events += "up";
    });

    harness_->drag(Vec2(200, 300), Vec2(350, 300), 3);
    EXPECT_EQ(events, "down up");
    EXPECT_EQ(percents, (std::vector<int>{25, 50, 75}));
    EXPECT_FLOAT_EQ(s->getSlidBallRenderer()->getPositionX(), 150);

    // Past the end it clamps; setPercent clamps and is silent.
    harness_->drag(Vec2(350, 300), Vec2(500, 300), 1);
    EXPECT_EQ(s->getPercent(), 100);
    percents.clear();
    s->setPercent(-5);
    EXPECT_EQ(s->getPercent(), 0);
    EXPECT_TRUE(percents.empty());

    s->setTouchEnabled(false);
    harness_->drag(Vec2(200, 300), Vec2(300, 300), 2);
    EXPECT_EQ(s->getPercent(), 0);
}

TEST_F(WidgetsTest, TheSliderBallIsDrawnWhereADrawnDragOrATapLeavesIt) {
    // The sound page's use: nine-sliced bars and a ball whose pressed image is shown while it is held, in a
    // window; every frame is drawn, as in a window. A tall ball stands out above a thin bar.
    addImage("knob", 20, 40, true);
    Slider* s = Slider::create();
    s->loadBarTexture("bar", Widget::TextureResType::PLIST);
    s->loadSlidBallTextures("knob", "knob", "", Widget::TextureResType::PLIST);
    s->loadProgressBarTexture("bar", Widget::TextureResType::PLIST);
    s->setScale9Enabled(true);
    s->setContentSize(Size(400, 10));
    s->setPercent(50);
    s->setPosition(568, 300);  // the bar spans x 368..768
    Layer* window = Layer::create();
    window->addChild(s);
    scene_->addChild(window);
    harness_->step(1, true);
    auto ballAt = [&](float x) { return harness_->pixel(x, 315).r == 255 && harness_->pixel(x - 40, 315).r == 0; };
    ASSERT_TRUE(ballAt(568));
    auto touch = [&](TouchPhase phase, float x) {
        harness_->queueTouch(static_cast<int>(phase), 0, Vec2(x, 300));
        harness_->step(1, true);
    };
    touch(TouchPhase::Began, 568);
    for (float x : {600.f, 630.f, 668.f}) touch(TouchPhase::Moved, x);
    EXPECT_TRUE(ballAt(668)) << "held";
    touch(TouchPhase::Ended, 668);
    EXPECT_EQ(s->getPercent(), 75);
    EXPECT_TRUE(ballAt(668)) << "released";
    EXPECT_EQ(harness_->pixel(568, 315).r, 0) << "nothing left where the page opened";
    touch(TouchPhase::Began, 418);  // a tap on the track
    touch(TouchPhase::Ended, 418);
    EXPECT_EQ(s->getPercent(), 13);
    EXPECT_TRUE(ballAt(420));
}

TEST_F(WidgetsTest, CheckBoxTogglesOnReleaseAndReports) {
    CheckBox* c = CheckBox::create("box", "", "cross", "", "", Widget::TextureResType::PLIST);
    c->setPosition(300, 300);
    scene_->addChild(c);
    std::string events;
    c->addEventListener([&](Ref*, CheckBox::EventType e) {
        events += e == CheckBox::EventType::SELECTED ? "selected " : "unselected ";
    });

    harness_->tap(Vec2(300, 300));
    EXPECT_TRUE(c->isSelected());
    EXPECT_TRUE(c->getRendererFrontCross()->isVisible());
    harness_->tap(Vec2(300, 300));
    EXPECT_FALSE(c->isSelected());
    EXPECT_FALSE(c->getRendererFrontCross()->isVisible());
    EXPECT_EQ(events, "selected unselected ");

    c->setSelected(true);
    harness_->drag(Vec2(300, 300), Vec2(400, 300), 2);  // released outside: no toggle
    c->setEnabled(false);
    harness_->tap(Vec2(300, 300));
    EXPECT_TRUE(c->isSelected());
    EXPECT_EQ(events, "selected unselected ");
}

// --- Linear layout ---------------------------------------------------------------------

TEST_F(WidgetsTest, BoxesPlaceChildrenWithMarginsAndGravity) {
    using G = LinearLayoutParameter::LinearGravity;
    auto child = [](Layout* box, Margin m, G g) {
        Widget* w = Widget::create();
        w->setContentSize(Size(50, 40));
        auto* p = LinearLayoutParameter::create();
        p->setMargin(m);
        p->setGravity(g);
        w->setLayoutParameter(p);
        box->addChild(w);
        return w;
    };
    HBox* row = HBox::create(Size(400, 100));
    Widget* a = child(row, Margin(10, 5, 0, 0), G::NONE);
    Widget* b = child(row, Margin(20, 0, 0, 3), G::BOTTOM);
    Widget* c = child(row, Margin(5, 0, 0, 0), G::CENTER_VERTICAL);
    row->forceDoLayout();
    EXPECT_EQ(a->getPosition(), Vec2(10, 55));   // top, 5 below it
    EXPECT_EQ(b->getPosition(), Vec2(80, 3));    // after a's right edge (60) + 20
    EXPECT_EQ(c->getPosition(), Vec2(135, 30));  // centred across the row

    VBox* column = VBox::create(Size(200, 300));
    Widget* d = child(column, Margin(0, 10, 0, 6), G::RIGHT);
    Widget* e = child(column, Margin(4, 2, 0, 0), G::CENTER_HORIZONTAL);
    column->forceDoLayout();
    EXPECT_EQ(d->getPosition(), Vec2(150, 250));
    EXPECT_EQ(e->getPosition(), Vec2(79, 202));  // below d's bottom margin, centred plus its left margin
}

TEST_F(WidgetsTest, ALayoutMadeDuringAFrameIsTappableInTheNextWhetherOrNotItWasDrawn) {
    // A chooser made by an update, as the game makes its lists; no frame is drawn at all.
    VBox* column = nullptr;
    scene_->scheduleOnce(
        [&](float) {
            column = VBox::create(Size(200, 300));
            column->setPosition(400, 100);
            addButton(column, Vec2::ZERO);
            addButton(column, Vec2::ZERO)->setTag(2);
            scene_->addChild(column);
        },
        0, "make");
    harness_->step();
    ASSERT_NE(column, nullptr);
    // Stacked from the top: the second 100 x 40 button is centred 60 points below the column's top.
    EXPECT_EQ(column->getChildByTag(2)->getPosition(), Vec2(50, 240));
    harness_->tap(Vec2(450, 340));
    EXPECT_EQ(takeLog(), "began ended click");
    // A child added between frames is in place before the next frame's touches.
    Button* third = addButton(column, Vec2::ZERO);
    harness_->step();
    EXPECT_EQ(third->getPosition(), Vec2(50, 200));
}

// --- Menu ------------------------------------------------------------------------------

TEST_F(WidgetsTest, MenuItemActivatesOnReleaseInsideAndSwallows) {
    auto block = [](float w, float h) {
        Sprite* s = Sprite::create();
        s->setTextureRect(Rect(0, 0, w, h));
        return s;
    };
    int activations = 0;
    auto* item = MenuItemSprite::create(block(100, 50), block(100, 50), [&](Ref*) { ++activations; });
    Menu* menu = Menu::create({item});
    item->setPosition(0, 0);  // the screen's centre
    scene_->addChild(menu, 1);
    Node* behind = Node::create();
    scene_->addChild(behind, 0);
    int behindTouches = 0;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch*) {
        ++behindTouches;
        return false;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, behind);

    const Vec2 centre(568, 320);
    harness_->queueTouch(0, 0, centre);
    harness_->step(1);
    EXPECT_TRUE(item->isSelected());
    EXPECT_TRUE(item->getSelectedImage()->isVisible());
    harness_->queueTouch(2, 0, centre);
    harness_->step(1);
    EXPECT_EQ(activations, 1);
    EXPECT_FALSE(item->isSelected());
    EXPECT_EQ(behindTouches, 0);

    harness_->drag(centre, centre + Vec2(200, 0), 2);  // released outside
    item->setEnabled(false);
    harness_->tap(centre);
    EXPECT_EQ(activations, 1);
}

// --- Edit box --------------------------------------------------------------------------

class RecordingDelegate : public EditBoxDelegate {
public:
    void editBoxEditingDidBegin(EditBox*) override { log += "begin "; }
    void editBoxTextChanged(EditBox*, const std::string& text) override { log += "changed:" + text + " "; }
    void editBoxEditingDidEnd(EditBox*) override { log += "end "; }
    void editBoxReturn(EditBox*) override { log += "return"; }
    std::string log;
};

TEST_F(WidgetsTest, EditBoxFocusesOnTapAndTakesTypedText) {
    RecordingDelegate delegate;
    EditBox* box = EditBox::create(Size(200, 40));
    box->setPosition(300, 300);
    box->setMaxLength(4);
    box->setDelegate(&delegate);
    scene_->addChild(box);

    box->insertText("ignored");  // not focused yet
    harness_->tap(Vec2(300, 300));
    EXPECT_EQ(EditBox::getFocused(), box);
    // Typed through the desktop keyboard: five characters (cut to four), Backspace, one more, Enter.
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    auto key = [&](KeyEvent::Kind kind, KeyCode code, const std::string& text) {
        KeyEvent e;
        e.kind = kind;
        e.key = code;
        e.text = text;
        dispatcher->queueKeyEvent(e);
    };
    key(KeyEvent::Kind::Text, KeyCode::Unknown, "h\xc3\xa9llo");
    key(KeyEvent::Kind::Pressed, KeyCode::Backspace, "");
    key(KeyEvent::Kind::Text, KeyCode::Unknown, "p");
    key(KeyEvent::Kind::Pressed, KeyCode::Enter, "");
    harness_->step(1);
    EXPECT_EQ(box->getText(), "h\xc3\xa9lp");
    EXPECT_EQ(delegate.log, "begin changed:h\xc3\xa9ll changed:h\xc3\xa9l changed:h\xc3\xa9lp end return");
    EXPECT_EQ(EditBox::getFocused(), nullptr);

    // A touch elsewhere ends editing.
    delegate.log.clear();
    harness_->tap(Vec2(300, 300));
    harness_->tap(Vec2(800, 500));
    EXPECT_EQ(delegate.log, "begin end ");
    box->setDelegate(nullptr);
}

}  // namespace
