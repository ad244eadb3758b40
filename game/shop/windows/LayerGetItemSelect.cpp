/*
 * Builds a paged row of item buttons and reports taps by item index. init creates window, pages
 * and buttons in one go; the index set as a button's tag then links everything, as onButtonClicked
 * passes it to the callback and getButton searches by it. The closing flag, set by removeLayer,
 * ends both further taps and further closes.
 */
#include "game/shop/windows/LayerGetItemSelect.h"

#include "engine/actions/Actions.h"
#include "engine/scene/sprites/Scale9Sprite.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutParameter.h"
#include "game/common/media/Sound.h"
#include "game/common/ui/DialogStyle.h"
#include "game/shop/windows/ItemIcons.h"
#include "game/shop/windows/LayerItemSelect.h"

namespace zr {
namespace {
using engine::ui::Button;
using engine::ui::Widget;

const engine::Size kWindowSize(650, 145);
}  // namespace

// The layer is autoreleased, so the caller must add it to a parent or retain it to keep it. A
// failed init is deleted here, before autorelease, so it is not released twice.
LayerGetItemSelect* LayerGetItemSelect::createLayer(const engine::Vector<Item>& items,
                                                    const std::function<void(int)>& callback,
                                                    const engine::Vec2& position, bool animate) {
    auto* layer = new LayerGetItemSelect();
    if (!layer->init(items, callback, position, animate)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

LayerGetItemSelect::~LayerGetItemSelect() { callback = nullptr; }

bool LayerGetItemSelect::init(const engine::Vector<Item>& items, const std::function<void(int)>& answer,
                              const engine::Vec2& position, bool animated) {
    if (!LayerBase::init()) return false;
    setTag(kTagLayer);
    animate = animated;
    callback = answer;

    engine::Scale9Sprite* window = dialog::makeWindow("ui_utility_window_detail.png", kWindowSize);
    window->setPosition(position);
    window->setTag(kTagWindow);
    addChild(window);
    if (animate) {
        // Starts flat and unfolds vertically; the full width is there from the start, so only the
        // height bounces.
        window->setScale(1.0f, 0.0f);
        window->runAction(engine::EaseBounceOut::create(engine::ScaleTo::create(dialog::kAnimeTime, 1.0f)));
        Sound::getIns()->play(ESoundSe(24), false);
    }

    const int count = static_cast<int>(items.size());
    // Twelve items at five to a page give three pages; an empty list still gives one blank page.
    const int pages = itemPageCount(count, kColumns);
    engine::ui::PageView* pageView = engine::ui::PageView::create();
    pageView->setContentSize(engine::Size(kWindowSize.width - 20, kWindowSize.height));
    pageView->setPosition(engine::Vec2(10, -10));
    pageView->setTag(kTagPageView);
    pageView->removeAllPages();

    int i = 0;
    for (int page = 0; page < pages; ++page) {
        engine::ui::HBox* box = engine::ui::HBox::create(kWindowSize);
        for (int column = 0; column < kColumns; ++column) {
            // A stack is made for every column even when the items have run out, which keeps the
            // five-column layout. With 12 items the last page holds items 10 and 11 and three
            // empty stacks.
            engine::ui::VBox* stack = engine::ui::VBox::create();
            if (i < count) {
                Button* button = Button::create("ui_cm_item_off.png", "ui_cm_item_on.png", "ui_cm_item_on.png",
                                                Widget::TextureResType::PLIST);
                button->addTouchEventListener(
                    [this](engine::Ref* sender, Widget::TouchEventType type) { onButtonClicked(sender, type); });
                // The icon can be null when the node could not be made; the button is then added
                // without a picture, so that indices and positions stay in line.
                Item* icon = freshIcon(items.at(static_cast<size_t>(i)));
                if (icon) {
                    const engine::Size size = button->getContentSize();
                    icon->setTag(kTagItem);
                    icon->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
                    icon->setPosition(engine::Vec2(size.width / 2, size.height / 2));
                    button->addChild(icon);
                }
                // The tag is the index in items across all pages, not the column, so the callback
                // needs no page number.
                button->setTag(i);
                stack->addChild(button);
                ++i;
            }
            engine::ui::LinearLayoutParameter* parameter = engine::ui::LinearLayoutParameter::create();
            parameter->setMargin(engine::ui::Margin(0, 0, 128, 0));
            stack->setLayoutParameter(parameter);
            box->addChild(stack);
        }
        pageView->insertPage(box, page);
    }
    pageView->setCurrentPageIndex(0);
    pageView->addEventListener(
        [this](engine::Ref* sender, engine::ui::PageView::EventType type) { pageViewEvent(sender, type); });
    window->addChild(pageView);
    return true;
}

engine::ui::PageView* LayerGetItemSelect::getPageView() const {
    engine::Node* window = getChildByTag(kTagWindow);
    return window ? dynamic_cast<engine::ui::PageView*>(window->getChildByTag(kTagPageView)) : nullptr;
}

// Reverses the layout of init: index 7 is on page 1 (7 / 5), column 2 (7 % 5). An index past the
// last item meets either a missing page or an empty stack, and gives null in both cases.
Button* LayerGetItemSelect::getButton(int i) const {
    engine::ui::PageView* pages = getPageView();
    if (!pages || i < 0) return nullptr;
    Widget* page = pages->getItem(i / kColumns);
    if (!page) return nullptr;
    const size_t column = static_cast<size_t>(i % kColumns);
    if (column >= page->getChildren().size()) return nullptr;
    return dynamic_cast<Button*>(page->getChildren().at(column)->getChildByTag(i));
}

void LayerGetItemSelect::onButtonClicked(engine::Ref* sender, Widget::TouchEventType type) {
    if (closing || type != Widget::TouchEventType::ENDED) return;
    auto* tapped = dynamic_cast<Button*>(sender);
    if (!tapped) return;
    // The button is disabled for 0.3 seconds so that a quick double tap reports once. The timer
    // runs on the layer, and other buttons stay usable meanwhile.
    runAction(engine::Sequence::create(engine::DelayTime::create(0.3f),
                                       engine::CallFunc::create([tapped] { tapped->setEnabled(true); })));
    tapped->setEnabled(false);
    // Called last, after the button's state is settled, because the callback may change or close
    // windows.
    if (callback) callback(tapped->getTag());
}

void LayerGetItemSelect::pageViewEvent(engine::Ref*, engine::ui::PageView::EventType) {}

void LayerGetItemSelect::removeLayer(const std::function<void()>& done) {
    // Guarded like the other windows: a second close would run done twice on a layer already leaving.
    if (closing) return;
    // Set before the closing animation starts, so taps during it are ignored by onButtonClicked.
    closing = true;
    engine::Node* window = getChildByTag(kTagWindow);
    if (animate && window) Sound::getIns()->play(ESoundSe(25), false);
    // Folds the height back to 0 while the width stays, the reverse of the opening in init.
    dialog::runClose(this, window, animate,
                     engine::EaseBounceOut::create(engine::ScaleTo::create(dialog::kAnimeTime, 1.0f, 0.0f)), done);
}

void LayerGetItemSelect::seqInit(float) {
    if (step == 0) step = -1;
}

void LayerGetItemSelect::onEnter() { LayerBase::onEnter(); }
void LayerGetItemSelect::onExit() { LayerBase::onExit(); }

void LayerGetItemSelect::update(float dt) {
    LayerBase::update(dt);
    // Sequence 0 is the only one handled; seqInit just marks it as entered, as all the work is
    // done in init and the touch handler.
    if (seq == 0) seqInit(dt);
}

}  // namespace zr
