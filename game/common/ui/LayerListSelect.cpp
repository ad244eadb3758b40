#include "game/common/ui/LayerListSelect.h"

#include "engine/actions/Actions.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/sprites/Scale9Sprite.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutParameter.h"
#include "game/common/media/Sound.h"
#include "game/common/ui/DialogStyle.h"

namespace zr {
namespace {
using engine::ui::Button;
using engine::ui::Widget;

const engine::Size kWindowSize(420, 530);

// The pressed and disabled looks are optional and go by the image files the release ships: a look whose file
// is not found through the search paths is left out, even when a loaded sheet has a frame of that name.
std::string imageIfFound(const std::string& name) {
    return engine::FileUtils::getInstance()->isFileExist(name) ? name : std::string();
}
}  // namespace

LayerListSelect* LayerListSelect::createLayer(engine::Vector<engine::Node>& rows,
                                              const std::function<void(int)>& callback,
                                              const std::string& buttonImage, const engine::Vec2& position,
                                              bool animate) {
    auto* layer = new LayerListSelect();
    if (!layer->init(rows, callback, buttonImage, position, animate)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerListSelect::init(engine::Vector<engine::Node>& rows, const std::function<void(int)>& answer,
                           const std::string& buttonImage, const engine::Vec2& position, bool animated) {
    if (!LayerBase::init()) return false;
    setTag(kTagLayer);
    animate = animated;
    callback = answer;

    engine::Scale9Sprite* window = dialog::makeWindow("ui_utility_window_detail.png", kWindowSize);
    window->setPosition(position);
    window->setTag(kTagWindow);
    addChild(window);
    if (animate) {
        dialog::runOpen(window, true);
        Sound::getIns()->play(ESoundSe(24), false);
    }

    const int rowCount = static_cast<int>(rows.size());
    const int pages = rowCount < kRowsPerPage ? 1 : (rowCount + kRowsPerPage - 1) / kRowsPerPage;

    engine::ui::PageView* pageView = engine::ui::PageView::create();
    pageView->setContentSize(engine::Size(kWindowSize.width - 20, kWindowSize.height));
    pageView->setPosition(engine::Vec2(10, -10));
    pageView->setTag(kTagPageView);
    pageView->removeAllPages();

    const std::string pressed = imageIfFound(buttonImage + "_on.png");
    const std::string disabled = imageIfFound(buttonImage + "_dis.png");
    int next = 0;
    for (int page = 0; page < pages; ++page) {
        engine::ui::HBox* row = engine::ui::HBox::create(kWindowSize);
        engine::ui::VBox* column = engine::ui::VBox::create();
        for (int i = 0; i < kRowsPerPage && next < rowCount; ++i, ++next) {
            Button* button = Button::create(buttonImage + "_off.png", pressed, disabled, Widget::TextureResType::PLIST);
            button->addTouchEventListener([this](engine::Ref* sender, Widget::TouchEventType event) {
                onButtonClicked(sender, event);
            });
            engine::Node* content = rows.at(static_cast<size_t>(next));
            content->setPosition(engine::Vec2(0, button->getContentSize().height / 2));
            button->addChild(content);
            button->setTag(next);
            buttons.pushBack(button);
            column->addChild(button);
        }
        engine::ui::LinearLayoutParameter* parameter = engine::ui::LinearLayoutParameter::create();
        parameter->setMargin(engine::ui::Margin(0, 0, 128, 0));
        column->setLayoutParameter(parameter);
        row->addChild(column);
        pageView->insertPage(row, page);
    }
    pageView->setCurrentPageIndex(0);
    pageView->addEventListener([this](engine::Ref* sender, engine::ui::PageView::EventType event) {
        pageViewEvent(sender, event);
    });
    window->addChild(pageView);
    return true;
}

void LayerListSelect::onButtonClicked(engine::Ref* sender, Widget::TouchEventType event) {
    if (event != Widget::TouchEventType::ENDED) return;
    auto* pressed = dynamic_cast<Button*>(sender);
    if (!pressed) return;
    if (pressed != selected) {
        if (selected) {
            selected->stopAllActions();
            selected->setOpacity(255);
        }
        selected = pressed;
        selected->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::FadeOut::create(0.2f), engine::FadeIn::create(0.2f),
                                     engine::DelayTime::create(0.6f))));
    }
    if (callback) callback(selected->getTag());
}

void LayerListSelect::pageViewEvent(engine::Ref*, engine::ui::PageView::EventType) {}

void LayerListSelect::stopSelectAnime() {
    if (!selected) return;
    selected->stopAllActions();
    selected->setOpacity(255);
}

void LayerListSelect::lockAllBtn() {
    for (Button* button : buttons) button->setEnabled(false);
}

void LayerListSelect::freeAllBtn() {
    for (Button* button : buttons) button->setEnabled(true);
}

void LayerListSelect::removeLayer(const std::function<void()>& done) {
    engine::Node* window = getChildByTag(kTagWindow);
    if (animate && window) Sound::getIns()->play(ESoundSe(25), false);
    dialog::runClose(this, window, animate,
                     engine::EaseBounceOut::create(engine::ScaleTo::create(dialog::kAnimeTime, 1.0f, 0.0f)), done);
}

void LayerListSelect::seqInit(float) { step = -1; }

void LayerListSelect::update(float dt) {
    LayerBase::update(dt);
    if (seq == 0) seqInit(dt);
}

}  // namespace zr
