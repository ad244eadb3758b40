#include "game/common/ui/LayerMsgWindow.h"

#include "engine/actions/Actions.h"
#include "engine/scene/sprites/Scale9Sprite.h"
#include "game/common/media/Sound.h"
#include "game/common/ui/DialogStyle.h"
#include "game/common/ui/LayerYesNo.h"

namespace zr {
namespace {
const engine::Size kWindowSize(800, 400);
const engine::Vec2 kBarPosition(866, 70);
constexpr float kFontSize = 36;
}  // namespace

LayerMsgWindow* LayerMsgWindow::createLayer(const std::string& text, const std::function<void(bool)>& callback,
                                            ELayerMsgWindow kind, bool animate, engine::TextHAlignment alignment,
                                            const engine::Vec2& position) {
    auto* layer = new LayerMsgWindow();
    if (!layer->init(text, callback, kind, animate, alignment, position)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerMsgWindow::init(const std::string& text, const std::function<void(bool)>& answer, ELayerMsgWindow kind,
                          bool animated, engine::TextHAlignment alignment, const engine::Vec2& position) {
    if (!LayerBase::init()) return false;
    callback = answer;
    setTag(kTagLayer);
    animate = animated;

    engine::Scale9Sprite* window = dialog::makeWindow("ui_utility_window_detail_black.png", kWindowSize);
    window->setPosition(position);
    window->setTag(kTagWindow);
    addChild(window);
    if (animate) {
        Sound::getIns()->play(ESoundSe(24), false);
        dialog::runOpen(window, false);
    }

    const std::string font = dialog::fontOrSystem(dialog::kFontGothic);
    engine::Label* label = font == dialog::kFontSystem
                               ? engine::Label::createWithSystemFont(text, font, kFontSize)
                               : engine::Label::createWithTTF(text, font, kFontSize);
    if (label) {
        if (font != dialog::kFontSystem) label->setLineHeight(kFontSize);
        label->setDimensions(kWindowSize.width - 50, kWindowSize.height - 30);
        label->setTextColor(engine::Color4B::WHITE);
        label->setPosition(engine::Vec2(kWindowSize.width / 2, kWindowSize.height / 2));
        label->setAlignment(engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
        window->addChild(label);
        label->setHorizontalAlignment(alignment);
    }

    if (kind == ELayerMsgWindow::Yes || kind == ELayerMsgWindow::YesNo) {
        LayerYesNo* bar = LayerYesNo::createLayer([this](bool yes) { yesnoCb(yes); }, kind == ELayerMsgWindow::Yes,
                                                  animate, kBarPosition);
        if (bar) addChild(bar);
    }
    return true;
}

void LayerMsgWindow::yesnoCb(bool answer) {
    if (animate) {
        engine::Node* window = getChildByTag(kTagWindow);
        if (!window) return;
        Sound::getIns()->play(ESoundSe(25), false);
        window->runAction(engine::Sequence::create(
            engine::EaseBounceIn::create(engine::ScaleTo::create(dialog::kAnimeTime, 0.0f)),
            engine::CallFunc::create([this, answer] {
                if (callback) callback(answer);
                removeFromParent();
            })));
        return;
    }
    if (callback) callback(answer);
    runAction(engine::Sequence::create(engine::DelayTime::create(1.0f / 60.0f), engine::RemoveSelf::create()));
}

void LayerMsgWindow::setTitle(const std::string& yesTitle, const std::string& noTitle) {
    if (auto* bar = dynamic_cast<LayerYesNo*>(getChildByTag(LayerYesNo::kTagLayer))) bar->setTitle(yesTitle, noTitle);
}

void LayerMsgWindow::setTitleSize(float yesSize, float noSize) {
    if (auto* bar = dynamic_cast<LayerYesNo*>(getChildByTag(LayerYesNo::kTagLayer))) bar->setTitleSize(yesSize, noSize);
}

void LayerMsgWindow::seqInit(float) { step = -1; }

void LayerMsgWindow::update(float dt) {
    LayerBase::update(dt);
    if (seq == 0) seqInit(dt);
}

}  // namespace zr
