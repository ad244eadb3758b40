/*
 * Builds the help list from a single topic table and opens what a pressed read button stands for.
 * contentHeight and init both walk the table and ask listed which rows to take, so height and rows
 * agree as long as both use the same test. A press goes through openTopic, which either lays an
 * overlay on this layer or pushes a whole tutorial scene. The story flags are read while the
 * window is built, so a flag set later shows up only in a newly created window.
 */
#include "game/scenes/menu/pages/LayerHelp.h"

#include <algorithm>

#include "engine/actions/Actions.h"
#include "engine/scene/Director.h"
#include "engine/scene/sprites/Scale9Sprite.h"
#include "engine/text/Label.h"
#include "engine/ui/controls/Button.h"
#include "engine/ui/scrolling/ScrollView.h"
#include "game/battle/layers/LayerElements.h"
#include "game/common/Util.h"
#include "game/common/media/Sound.h"
#include "game/data/save/Playdata.h"
#include "game/scenes/menu/MenuPage.h"
#include "game/scenes/tutorial/LayerHowToPlay.h"
#include "game/scenes/tutorial/LayerParameter.h"
#include "game/scenes/tutorial/SceneTuto.h"

namespace zr {
namespace {
using engine::Vec2;
using engine::ui::Button;
using engine::ui::ScrollView;
using engine::ui::Widget;

constexpr ESoundSe kSeOverlayClosed = ESoundSe(2);
// A row's middle lies 100 below the top of the content plus 60 per row before it. The base of 130
// covers the heading and the one ungated row, and leaves 30 points under the last row: with all
// ten gated topics the height is 130 + 600 = 730 and the last row sits at 730 - 100 - 600 = 30.
constexpr float kViewHeight = 560, kFirstRowDrop = 100, kRowPitch = 60, kBase = 130;

// The first three are overlays that bring their own content; only Page uses a topic's text and
// picture.
enum class Opens { HowToPlay, Parameter, Elements, Page };

struct Topic {
    int flag;  // 0: always listed
    const char* title;
    Opens opens;
    const char* text;     // the tutorial page's body key
    const char* picture;  // the tutorial page's picture
};

// The order here is the order on screen. contentHeight adds nothing for a topic with flag 0,
// because the base height already holds one such row; a second ungated topic would need 60 more in
// kBase. The button listeners keep references to these entries, so the table must outlive every
// window.
const Topic kTopics[] = {
    {0, "etc_help_battle", Opens::HowToPlay, "", ""},
    {30, "tuto_title_9", Opens::Parameter, "", ""},
    {29, "tuto_title_8", Opens::Elements, "", ""},
    {3, "tuto_title_2", Opens::Page, "tuto_text_2", "ui_tuto_whistle.png"},
    {7, "tuto_title_3", Opens::Page, "tuto_text_3", "ui_tuto_lady.png"},
    {15, "tuto_title_4", Opens::Page, "tuto_text_4", "ui_tuto_spa.png"},
    {31, "tuto_title_10", Opens::Page, "tuto_text_11", "ui_tuto_spa_2.png"},
    {32, "tuto_title_11", Opens::Page, "tuto_text_12", "ui_tuto_spa_3.png"},
    {27, "tuto_title_5", Opens::Page, "tuto_text_5", "ui_tuto_ss_3.png"},
    {28, "tuto_title_6", Opens::Page, "tuto_text_6", "ui_tuto_ss_4.png"},
    {17, "tuto_title_7", Opens::Page, "tuto_text_7", "ui_tuto_recovery.png"},
};

// The existence test comes first, so that the flags are not asked for without a save-data object;
// a topic with flag 0 never reaches either call.
bool listed(const Topic& topic) {
    return topic.flag == 0 || (Playdata::existIns() && Playdata::getEventFlag(EEventFlag(topic.flag)));
}

// An overlay over the window, removed again (with a sound) by a tap on it.
void openOverlay(LayerHelp* help, Opens opens) {
    // The tag is worked out before the overlay exists, because the tap handler has to be handed to
    // createLayer and must already know what to remove. Page never gets here: openTopic deals with
    // it first.
    const int tag = opens == Opens::HowToPlay   ? LayerHowToPlay::kTagLayer
                    : opens == Opens::Parameter ? LayerParameter::kTagLayer
                                                : LayerElements::kTagLayer;
    auto onTap = [help, tag] {
        Sound::getIns()->play(kSeOverlayClosed, false);
        help->removeChildByTag(tag, true);
    };
    engine::Node* overlay = nullptr;
    if (opens == Opens::HowToPlay) overlay = LayerHowToPlay::createLayer(onTap);
    else if (opens == Opens::Parameter) overlay = LayerParameter::createLayer(onTap);
    else overlay = LayerElements::createLayer(onTap);
    // An overlay that could not be made is skipped, leaving the help window as it was.
    if (overlay) help->addChild(overlay, 1);
}

void openTopic(LayerHelp* help, const Topic& topic) {
    if (topic.opens != Opens::Page) {
        openOverlay(help, topic.opens);
        return;
    }
    zrutil::Util* util = zrutil::Util::getIns();
    engine::Scene* page =
        SceneTuto::createScene(util->getLocalized(topic.title), util->getLocalized(topic.text), topic.picture, true);
    // Pushing keeps the current scene on the director's stack, so this window is still there when
    // the tutorial page is popped.
    if (page) engine::Director::getInstance()->pushScene(page);
}

}  // namespace

// With three gated topics listed the sum is 130 + 180 = 310 and the view's 560 is returned; from
// eight on the sum wins, 130 + 480 = 610, and the list has something to scroll.
float LayerHelp::contentHeight() {
    float height = kBase;
    for (const Topic& topic : kTopics)
        if (topic.flag != 0 && listed(topic)) height += kRowPitch;
    return std::max(height, kViewHeight);
}

ScrollView* LayerHelp::makeTextScrollView(const std::string& text, float size, const Vec2& position) {
    auto* strip = ScrollView::create();
    strip->setDirection(ScrollView::Direction::HORIZONTAL);
    strip->setBounceEnabled(true);
    strip->setScrollBarEnabled(false);
    // At the title size of 30 used by init the strip is 60 high, exactly one row pitch, so
    // neighbouring strips meet without overlapping.
    const engine::Size stripSize(450, 2 * size);
    strip->setContentSize(stripSize);
    strip->setInnerContainerSize(stripSize);
    strip->setAnchorPoint(menupage::kMiddleLeft);
    strip->setPosition(position);
    strip->setSwallowTouches(false);
    // When the label cannot be made the strip is still returned, only without text, so callers
    // need no null check for a missing label.
    if (engine::Label* label = engine::Label::createWithTTF(text, menupage::kFontGothic, size, engine::Size::ZERO,
                                                            engine::TextHAlignment::LEFT, engine::TextVAlignment::TOP)) {
        label->setTextColor(engine::Color4B::BLACK);
        label->setAnchorPoint(Vec2(0, 0));
        label->setClampEnabled(true);
        label->setPosition(Vec2(0, 0));
        strip->addChild(label);
    }
    return strip;
}

LayerHelp* LayerHelp::createLayer(bool animate, const Vec2& centre) {
    auto* layer = new LayerHelp();
    if (!layer->init(animate, centre)) {
        delete layer;
        return nullptr;
    }
    // From here the autorelease pool holds the only reference, so the caller has to add the layer
    // to a node before the pool is next emptied.
    layer->autorelease();
    return layer;
}

bool LayerHelp::init(bool animated, const Vec2& centre) {
    if (!LayerBase::init()) return false;
    animate = animated;
    engine::Scale9Sprite* window = menupage::addWindow(this, kTagLayer, engine::Size(kWidth, kHeight), centre);

    // Taken once and used for both the content size and every row position below; calling it again
    // in between could place rows against a different height.
    const float c = contentHeight();
    ScrollView* list = menupage::makeListView(engine::Size(kWidth, kHeight), c);
    window->addChild(list, 0, kTagList);
    if (animate) menupage::runOpen(window);

    zrutil::Util* util = zrutil::Util::getIns();
    menupage::addText(list, util->getLocalized("etc_help_basic"), menupage::kFontGothic, 40, engine::Color4B::BLACK,
                      menupage::kTopMiddle, Vec2(list->getContentSize().width / 2, c));

    // Counts listed topics only, so skipped ones leave no gap. With just flags 3 and 17 set the
    // height is 560 and the three rows stand at 460, 400 and 340, with button tags 100, 101 and
    // 102.
    int row = 0;
    for (const Topic& topic : kTopics) {
        if (!listed(topic)) continue;
        const float y = c - kFirstRowDrop - kRowPitch * static_cast<float>(row);
        list->addChild(makeTextScrollView(util->getLocalized(topic.title), 30, Vec2(20, y)));
        Button* read = Button::create("ui_cm_read_off.png", "ui_cm_read_on.png", "ui_cm_read_on.png",
                                      Widget::TextureResType::PLIST);
        read->setPosition(Vec2(list->getContentSize().width - 50, y));
        // The topic is captured by reference, which holds because it lives in the static table and
        // not in the loop.
        read->addTouchEventListener([this, read, &topic](engine::Ref*, Widget::TouchEventType type) {
            if (type != Widget::TouchEventType::ENDED) return;
            Sound::getIns()->play(ESoundSeButton, false);
            // Disabled before the topic opens, so that a quick second tap cannot open it twice.
            // The layer runs the timer that enables the button again after kReadPause.
            read->setEnabled(false);
            runAction(engine::Sequence::create(engine::DelayTime::create(kReadPause),
                                               engine::CallFunc::create([read] { read->setEnabled(true); })));
            openTopic(this, topic);
        });
        list->addChild(read, 0, kTagReadBase + row);
        ++row;
    }
    return true;
}

void LayerHelp::removeLayer(const std::function<void()>& done, bool animated) {
    // The tag must be that of the window, not of the layer, since it is the window that close
    // works on.
    menupage::close(this, kTagWindow, done, animated);
}

void LayerHelp::seqInit(float) {
    if (step == 0) step = -1;
}

void LayerHelp::update(float dt) {
    LayerBase::update(dt);
    if (seq == 0) seqInit(dt);
}

}  // namespace zr
