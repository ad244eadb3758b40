/*
 * Builds a paged grid of item buttons in which one choice blinks, and reports every accepted tap
 * by item index. init lays the items out column by column, tints equipped parts from the save data
 * and opens the page of the initial selection. Afterwards onButtonClicked moves selectedButton and
 * its blinking to the tapped button and calls the callback. Taps count only between ready, set
 * when the opening ends, and closing, set by removeLayer. The page arithmetic in itemPageCount
 * also serves the obtained-items window.
 */
#include "game/shop/windows/LayerItemSelect.h"

#include <algorithm>

#include "engine/actions/Actions.h"
#include "engine/scene/sprites/Scale9Sprite.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutParameter.h"
#include "game/actors/items/Parts.h"
#include "game/common/media/Sound.h"
#include "game/common/ui/DialogStyle.h"
#include "game/data/save/Playdata.h"

namespace zr {
namespace {
using engine::ui::Button;
using engine::ui::Widget;

const engine::Size kWindowSize(430, 530);

bool holds(const std::array<uint32_t, 4>& list, uint32_t no) {
    return std::find(list.begin(), list.end(), no) != list.end();
}
}  // namespace

// The test for both comes first; otherwise a part on weapon and armour would show as red and the
// yellow case could not be reached.
engine::Color3B equippedPartsTint(bool onMainWeapon, bool onMainArmor) {
    if (onMainWeapon && onMainArmor) return engine::Color3B(255, 255, 0);
    if (onMainWeapon) return engine::Color3B(255, 0, 0);
    if (onMainArmor) return engine::Color3B(0, 0, 255);
    return engine::Color3B(255, 255, 255);
}

// Rounds up, but never below one page: at 5 per page, 5 items give 1 page, 6 give 2, and 0 gives
// 1, where the formula alone would give 0.
int itemPageCount(int count, int perPage) { return count <= perPage ? 1 : (count + perPage - 1) / perPage; }

// The layer comes back autoreleased, so it must be given a parent or be retained.
LayerItemSelect* LayerItemSelect::createLayer(const engine::Vector<Item>& items, int selected,
                                              const std::function<void(int)>& callback, bool markEquipped,
                                              const engine::Vec2& position, bool animate) {
    auto* layer = new LayerItemSelect();
    if (!layer->init(items, selected, callback, markEquipped, position, animate)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

LayerItemSelect::~LayerItemSelect() { callback = nullptr; }

bool LayerItemSelect::init(const engine::Vector<Item>& items, int selected, const std::function<void(int)>& answer,
                           bool markEquipped, const engine::Vec2& position, bool animated) {
    if (!LayerBase::init()) return false;
    setTag(kTagLayer);
    animate = animated;
    callback = answer;

    engine::Scale9Sprite* window = dialog::makeWindow("ui_utility_window_detail.png", kWindowSize);
    window->setPosition(position);
    window->setTag(kTagWindow);
    addChild(window);
    // With animation, ready waits for the end of the unfolding, so a tap on a moving button is
    // ignored; without it, taps count at once.
    if (animate) {
        window->setScale(1.0f, 0.0f);
        window->runAction(engine::Sequence::create(
            engine::EaseBounceOut::create(engine::ScaleTo::create(dialog::kAnimeTime, 1.0f)),
            engine::CallFunc::create([this] { ready = true; })));
        Sound::getIns()->play(ESoundSe(24), false);
    } else {
        ready = true;
    }

    const int count = static_cast<int>(items.size());
    const int pages = itemPageCount(count, kColumns * kRows);
    engine::ui::PageView* pageView = engine::ui::PageView::create();
    pageView->setContentSize(engine::Size(kWindowSize.width - 20, kWindowSize.height));
    pageView->setPosition(engine::Vec2(10, -10));
    pageView->setTag(kTagPageView);
    pageView->removeAllPages();

    const SPlaydataHero& hero = Playdata::getIns()->getPdata().hero;
    // Stays 0 when selected matches no item, such as -1; then no button blinks and the first page
    // opens.
    int selectedPage = 0;
    int i = 0;
    for (int page = 0; page < pages; ++page) {
        engine::ui::HBox* box = engine::ui::HBox::create(kWindowSize);
        for (int column = 0; column < kColumns; ++column) {
            engine::ui::VBox* stack = engine::ui::VBox::create();
            // The index runs down the rows before moving to the next column, and the test against
            // count leaves the remaining stacks empty on the last page. getButton depends on this
            // order.
            for (int row = 0; row < kRows && i < count; ++row, ++i) {
                Button* button = Button::create("ui_cm_item_off.png", "ui_cm_item_on.png", "ui_cm_item_on.png",
                                                Widget::TextureResType::PLIST);
                button->addTouchEventListener(
                    [this](engine::Ref* sender, Widget::TouchEventType type) { onButtonClicked(sender, type); });
                Item* item = items.at(static_cast<size_t>(i));
                const engine::Size size = button->getContentSize();
                item->setTag(kTagItem);
                item->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
                item->setPosition(engine::Vec2(size.width / 2, size.height / 2));
                // The given node itself becomes the button's child, not a copy, so it must not
                // have another parent when passed in.
                button->addChild(item);
                button->setTag(i);
                // Limited to parts because the lists hold part numbers; a weapon or tool with the
                // same number would otherwise be tinted too.
                if (markEquipped && dynamic_cast<Parts*>(item)) {
                    const uint32_t no = item->getData().no;
                    const bool weapon = holds(hero.partsWeapon, no), armor = holds(hero.partsArmor, no);
                    if (weapon || armor) button->setColor(equippedPartsTint(weapon, armor));
                }
                stack->addChild(button);
                if (i == selected) {
                    // Must be set before runSelectBtnAnime, which acts on selectedButton and does
                    // nothing without one.
                    selectedButton = button;
                    runSelectBtnAnime();
                    selectedPage = page;
                }
            }
            engine::ui::LinearLayoutParameter* parameter = engine::ui::LinearLayoutParameter::create();
            parameter->setMargin(engine::ui::Margin(0, 0, 138, 0));
            stack->setLayoutParameter(parameter);
            box->addChild(stack);
        }
        pageView->insertPage(box, page);
    }
    pageView->setCurrentPageIndex(selectedPage);
    pageView->addEventListener(
        [this](engine::Ref* sender, engine::ui::PageView::EventType type) { pageViewEvent(sender, type); });
    window->addChild(pageView);
    return true;
}

engine::ui::PageView* LayerItemSelect::getPageView() const {
    engine::Node* window = getChildByTag(kTagWindow);
    return window ? dynamic_cast<engine::ui::PageView*>(window->getChildByTag(kTagPageView)) : nullptr;
}

// Undoes the column-first order of init by dividing by the rows, not the columns. If a page had 3
// columns of 4 rows, index 17 would be on page 1, at place 5 of that page, so in column 1. The
// button is then found by its tag, and an index without an item gives null.
Button* LayerItemSelect::getButton(int i) const {
    engine::ui::PageView* pages = getPageView();
    if (!pages || i < 0) return nullptr;
    const int perPage = kColumns * kRows;
    Widget* page = pages->getItem(i / perPage);
    if (!page) return nullptr;
    const size_t column = static_cast<size_t>((i % perPage) / kRows);
    if (column >= page->getChildren().size()) return nullptr;
    return dynamic_cast<Button*>(page->getChildren().at(column)->getChildByTag(i));
}

void LayerItemSelect::runSelectBtnAnime() {
    if (!selectedButton) return;
    // Any earlier blink is stopped by its tag first, so a repeated call does not leave two fades
    // working on the same button. One cycle lasts a second: 0.2 out, 0.2 in, 0.6 at rest.
    selectedButton->stopActionByTag(kActionBlink);
    engine::Action* blink = engine::RepeatForever::create(engine::Sequence::create(
        engine::FadeOut::create(0.2f), engine::FadeIn::create(0.2f), engine::DelayTime::create(0.6f)));
    blink->setTag(kActionBlink);
    selectedButton->runAction(blink);
}

void LayerItemSelect::stopSelectAnime() {
    if (!selectedButton) return;
    // Stops every action of the button, not just the blink. The timer that enables a tapped button
    // again is unaffected, because it runs on the layer.
    selectedButton->stopAllActions();
    // The blink may be cut off in mid-fade, which would leave the button partly transparent.
    selectedButton->setOpacity(255);
}

void LayerItemSelect::onButtonClicked(engine::Ref* sender, Widget::TouchEventType type) {
    if (closing || !ready || type != Widget::TouchEventType::ENDED) return;
    auto* tapped = dynamic_cast<Button*>(sender);
    if (!tapped) return;
    // The tapped icon rests for 0.3 s so that a double tap is not taken for a second choice.
    runAction(engine::Sequence::create(engine::DelayTime::create(0.3f),
                                       engine::CallFunc::create([tapped] { tapped->setEnabled(true); })));
    tapped->setEnabled(false);
    // A tap on the button already selected leaves its blinking alone, but the callback below is
    // still called, so the owner can treat it as a confirmation.
    if (tapped != selectedButton) {
        // Has to run before selectedButton changes, as it works on the old selection.
        stopSelectAnime();
        selectedButton = tapped;
        runSelectBtnAnime();
    }
    if (callback && selectedButton) callback(selectedButton->getTag());
}

void LayerItemSelect::pageViewEvent(engine::Ref*, engine::ui::PageView::EventType) {}

void LayerItemSelect::removeLayer(const std::function<void()>& done) {
    // A second close would run done again on a layer already leaving; its done is dropped.
    if (closing) return;
    closing = true;
    engine::Node* window = getChildByTag(kTagWindow);
    if (animate && window) Sound::getIns()->play(ESoundSe(25), false);
    dialog::runClose(this, window, animate,
                     engine::EaseBounceOut::create(engine::ScaleTo::create(dialog::kAnimeTime, 1.0f, 0.0f)), done);
}

// Marks sequence 0 as entered and does nothing more: the window is complete after init and then
// driven by touches.
void LayerItemSelect::seqInit(float) {
    if (step == 0) step = -1;
}

void LayerItemSelect::onEnter() { LayerBase::onEnter(); }
void LayerItemSelect::onExit() { LayerBase::onExit(); }

void LayerItemSelect::update(float dt) {
    LayerBase::update(dt);
    if (seq == 0) seqInit(dt);
}

}  // namespace zr
