/*
 * Lists the enabled quests of a given set as icon buttons spread over pages and reports a tapped
 * quest through a callback. init filters the set, builds the empty columns of each page and then
 * fills them by the slots stagemap gives. The quest number travels as the button's tag, which
 * onButtonClicked reads back, and selectedButton remembers whose icon blinks. open and close scale
 * the window and leave the layer in place, while removeLayer hands the closing to
 * dialog::runClose.
 */
#include "game/scenes/stage/LayerQuestSelect.h"

#include "engine/actions/Actions.h"
#include "engine/scene/sprites/Scale9Sprite.h"
#include "engine/scene/sprites/Sprite.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutParameter.h"
#include "engine/ui/controls/Button.h"
#include "engine/ui/scrolling/PageView.h"
#include "game/common/Util.h"
#include "game/common/media/Sound.h"
#include "game/common/ui/DialogStyle.h"
#include "game/data/records/CmUtil.h"
#include "game/data/save/Playdata.h"
#include "game/scenes/stage/StageMapRules.h"

namespace zr {
namespace {

const engine::Size kWindowSize(800, 400);
// Must cover every column stagemap::questSlot can return, because init uses that column as an
// index without a check.
constexpr int kColumns = 6;
constexpr float kColumnMargin = 128.0f;

// The mode icon of a quest; a mode the data does not know shows the kill icon, so every button has one.
const char* modeIcon(uint32_t quest) {
    const SDataQuest* record = CmUtil::getIns()->getDataQuest(quest);
    switch (record ? record->mode : EQuestMode::None) {
        case EQuestMode::Survival: return "ui_cm_mode_survival.png";
        case EQuestMode::Time: return "ui_cm_mode_time.png";
        default: return "ui_cm_mode_kill.png";
    }
}

}  // namespace

LayerQuestSelect* LayerQuestSelect::createLayer(const std::vector<uint32_t>& quests, int markedIndex,
                                                const Callback& callback, const engine::Vec2& centre,
                                                bool animatedClose) {
    auto* layer = new LayerQuestSelect();
    if (!layer->init(quests, markedIndex, callback, centre, animatedClose)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// markedIndex counts in the filtered list, not in quests. With quests 5, 6 and 7 where 6 is not
// enabled, index 1 marks 7; -1 marks none.
bool LayerQuestSelect::init(const std::vector<uint32_t>& quests, int markedIndex, const Callback& answer,
                            const engine::Vec2& centre, bool animatedClose) {
    if (!LayerBase::init()) return false;
    setTag(kTagLayer);
    isCloseAnim = animatedClose;
    callback = answer;

    window = dialog::makeWindow("ui_utility_window_detail.png", kWindowSize);
    window->setPosition(centre);
    addChild(window, 0, kTagWindow);

    Playdata* playdata = Playdata::getIns();
    // From here on questList holds only enabled quests in their given order, so pages and slots
    // have no gaps for closed ones.
    questList.clear();
    for (uint32_t quest : quests) {
        if (playdata->getQuestState(quest) == static_cast<uint32_t>(EQuestState::Enable)) questList.push_back(quest);
    }
    const int count = static_cast<int>(questList.size());
    const int pages = stagemap::questPageCount(count);

    pageView = engine::ui::PageView::create();
    // 780 of the window's 800 are used, and the offset of 10 below leaves the same margin on both
    // sides.
    pageView->setContentSize(engine::Size(kWindowSize.width - 20, kWindowSize.height));
    pageView->setPosition(engine::Vec2(10, -10));
    pageView->removeAllPages();
    // Plain pointers for filling the grid; the boxes themselves hang in the pages as children.
    std::vector<std::vector<engine::ui::VBox*>> columns(static_cast<size_t>(pages));
    for (int p = 0; p < pages; ++p) {
        engine::ui::HBox* page = engine::ui::HBox::create(kWindowSize);
        // A page gets all its columns even if some stay empty, so a lookup by page and column
        // finds a box.
        for (int c = 0; c < kColumns; ++c) {
            engine::ui::VBox* column = engine::ui::VBox::create();
            auto* parameter = engine::ui::LinearLayoutParameter::create();
            parameter->setMargin(engine::ui::Margin(0, 0, kColumnMargin, 0));
            column->setLayoutParameter(parameter);
            page->addChild(column);
            columns[static_cast<size_t>(p)].push_back(column);
        }
        pageView->addPage(page);
    }
    int markedPage = 0;
    for (int i = 0; i < count; ++i) {
        const stagemap::QuestSlot slot = stagemap::questSlot(i);
        const uint32_t quest = questList[static_cast<size_t>(i)];
        engine::ui::Button* button = engine::ui::Button::create("ui_cm_item_off.png", "ui_cm_item_on.png",
                                                                "ui_cm_item_on.png",
                                                                engine::ui::Widget::TextureResType::PLIST);
        // onButtonClicked passes this tag to the callback as the quest number.
        button->setTag(static_cast<int>(quest));
        // Without a picture the button still works; it just has no icon for blink to animate.
        if (engine::Sprite* icon = zrutil::Util::getIns()->getSprite(modeIcon(quest))) {
            icon->setPosition(button->getContentSize().width / 2, button->getContentSize().height / 2);
            button->addChild(icon, 1, kTagIcon);
        }
        button->addTouchEventListener([this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
            onButtonClicked(sender, static_cast<int>(type));
        });
        // A column stacks its buttons in the order they are added, so the order of questList also
        // decides the rows.
        columns[static_cast<size_t>(slot.page)][static_cast<size_t>(slot.column)]->addChild(button);
        if (i == markedIndex) {
            blink(button);
            selectedButton = button;
            markedPage = slot.page;
        }
    }
    // The pages have to be added before one can be chosen. Without a marked quest the view opens
    // on page 0.
    pageView->setCurrentPageIndex(markedPage);
    pageView->addEventListener(
        [this](engine::Ref* sender, engine::ui::PageView::EventType type) { pageViewEvent(sender, type); });
    window->addChild(pageView);
    return true;
}

// Fades the icon out and in and then rests, a cycle of 0.2 + 0.2 + 0.6 = 1 second, until its
// actions are stopped. A null button or a missing icon is passed over.
void LayerQuestSelect::blink(engine::ui::Button* button) {
    engine::Node* icon = button ? button->getChildByTag(kTagIcon) : nullptr;
    if (!icon) return;
    engine::Action* action = engine::RepeatForever::create(engine::Sequence::create(
        engine::FadeOut::create(0.2f), engine::FadeIn::create(0.2f), engine::DelayTime::create(0.6f)));
    action->setTag(kTagBlink);
    icon->runAction(action);
}

void LayerQuestSelect::onButtonClicked(engine::Ref* sender, int touchType) {
    if (touchType != static_cast<int>(engine::ui::Widget::TouchEventType::ENDED)) return;
    auto* button = dynamic_cast<engine::ui::Button*>(sender);
    if (!button) return;
    // Tapping the marked button again keeps its blink running instead of starting a second one.
    if (button != selectedButton) {
        if (engine::Node* old = selectedButton ? selectedButton->getChildByTag(kTagIcon) : nullptr) {
            // The blink can be stopped halfway through a fade, so the opacity is put back to full
            // by hand.
            old->stopAllActions();
            old->setOpacity(255);
        }
        selectedButton = button;
        blink(button);
    }
    // Runs on a repeated tap too, so the same quest can be chosen twice in a row.
    if (callback) callback(static_cast<uint32_t>(selectedButton->getTag()));
}

void LayerQuestSelect::update(float dt) {
    LayerBase::update(dt);
    if (seq == 0) seqInit(dt);
}

void LayerQuestSelect::seqInit(float) {
    // There is nothing to prepare, so the first update ends the sequence.
    if (step == 0) step = -1;
}

void LayerQuestSelect::pageViewEvent(engine::Ref*, engine::ui::PageView::EventType) {}

void LayerQuestSelect::removeLayer(const std::function<void()>& done) {
    // Without the animation the layer also closes without the sound.
    if (isCloseAnim) Sound::getIns()->play(ESoundSeWindowClose, false);
    dialog::runClose(this, window, isCloseAnim,
                     engine::EaseBounceOut::create(engine::ScaleTo::create(dialog::kAnimeTime, 0.0f)), done);
}

// Starts only from a fully closed window, at scale 0. At any other scale, such as 0.5 during an
// animation, done is called at once and nothing moves.
void LayerQuestSelect::open(const std::function<void()>& done) {
    if (window->getScale() != 0.0f) {
        if (done) done();
        return;
    }
    Sound::getIns()->play(ESoundSeWindowOpen, false);
    window->runAction(engine::Sequence::create(
        engine::EaseBounceOut::create(engine::ScaleTo::create(dialog::kAnimeTime, 1.0f)),
        engine::CallFunc::create([done] { if (done) done(); })));
}

// The reverse of open: it starts only at scale 1, and otherwise calls done at once. The layer
// stays, so open can show the window again.
void LayerQuestSelect::close(const std::function<void()>& done) {
    if (window->getScale() != 1.0f) {
        if (done) done();
        return;
    }
    Sound::getIns()->play(ESoundSeWindowClose, false);
    window->runAction(engine::Sequence::create(
        engine::EaseBounceOut::create(engine::ScaleTo::create(dialog::kAnimeTime, 0.0f)),
        engine::CallFunc::create([done] { if (done) done(); })));
}

}  // namespace zr
