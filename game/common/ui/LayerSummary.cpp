#include "game/common/ui/LayerSummary.h"

#include "engine/actions/Actions.h"
#include "engine/scene/sprites/Scale9Sprite.h"
#include "engine/text/Label.h"
#include "game/common/media/Sound.h"
#include "game/common/ui/DialogStyle.h"

namespace zr {

LayerSummary* LayerSummary::createLayer(const std::string& text, bool animate, engine::Vec2 position,
                                        engine::Size size) {
    auto* layer = new LayerSummary();
    if (!layer->init(text, animate, position, size)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerSummary::init(const std::string& text, bool animated, engine::Vec2 position, engine::Size size) {
    if (!LayerBase::init()) return false;
    setTag(kTagLayer);
    animate = animated;
    engine::Scale9Sprite* window = dialog::makeWindow("ui_utility_window_detail_black.png", size);
    window->setPosition(position);
    window->setTag(kTagWindow);
    addChild(window);
    if (animate) {
        dialog::runOpen(window, false);
        Sound::getIns()->play(ESoundSe(24), false);
    }
    // The box names its font without looking for it first; a missing file falls back in the label itself.
    engine::Label* label = engine::Label::createWithTTF(text, dialog::kFontRounded, 26,
                                                        engine::Size(size.width - 30, size.height - 30),
                                                        engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    if (label) {
        label->setTextColor(engine::Color4B::WHITE);
        label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        label->setPosition(engine::Vec2(size.width / 2, size.height / 2));
        window->addChild(label);
    }
    return true;
}

void LayerSummary::removeLayer(const std::function<void()>& done) {
    engine::Node* window = getChildByTag(kTagWindow);
    if (animate && window) Sound::getIns()->play(ESoundSe(25), false);
    dialog::runClose(this, window, animate,
                     engine::EaseBounceOut::create(engine::ScaleTo::create(dialog::kAnimeTime, 0.0f)), done);
}

void LayerSummary::seqInit(float) { step = -1; }

void LayerSummary::update(float dt) {
    LayerBase::update(dt);
    if (seq == 0) seqInit(dt);
}

}  // namespace zr
