#include "game/common/ui/LayerYesNo.h"

#include "engine/actions/Actions.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouch.h"
#include "engine/scene/Director.h"
#include "engine/scene/sprites/Scale9Sprite.h"
#include "engine/ui/controls/Button.h"
#include "game/common/media/Sound.h"
#include "game/common/ui/DialogStyle.h"
#include "game/platform/Pif.h"

namespace zr {
namespace {
using engine::ui::Button;
using engine::ui::Widget;

constexpr float kTitleSize = 42;

Button* makeButton(const std::string& base, const std::string& title, const std::string& font) {
    Button* button = Button::create(base + "_off.png", base + "_on.png", base + "_dis.png",
                                    Widget::TextureResType::PLIST);
    button->setTitleText(title);
    button->setTitleColor(engine::Color3B::WHITE);
    button->setTitleFontName(font);
    button->setTitleFontSize(kTitleSize);
    return button;
}
}  // namespace

LayerYesNo* LayerYesNo::createLayer(const std::function<void(bool)>& callback, bool yesOnly, bool animate,
                                    const engine::Vec2& position) {
    auto* layer = new LayerYesNo();
    if (!layer->init(callback, yesOnly, animate, position)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerYesNo::init(const std::function<void(bool)>& answer, bool yesOnly, bool animated,
                      const engine::Vec2& position) {
    if (!LayerBase::init()) return false;
    callback = answer;
    setTag(kTagLayer);
    animate = animated;

    listener = engine::EventListenerTouchOneByOne::create();  // the reference keeps it past a cleanup
    listener->onTouchBegan = [](engine::Touch*) { return true; };
    listener->setSwallowTouches(true);
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);

    engine::Scale9Sprite* bar =
        dialog::makeWindow("ui_utility_window_yesno.png", engine::Size(yesOnly ? 270.0f : 540.0f, 120.0f));
    bar->setPosition(position);
    bar->setTag(kTagBar);
    addChild(bar);

    const std::string font = dialog::fontOrSystem(dialog::kFontRounded);
    const engine::Size size = bar->getContentSize();
    zr_pif::Pif* pif = zr_pif::Pif::getIns();
    Button* yes = makeButton("ui_utility_yes", pif->getLocalized("word_yes"), font);
    yes->addTouchEventListener([this](engine::Ref*, Widget::TouchEventType type) {
        if (type == Widget::TouchEventType::ENDED) onPress(true);
    });
    yes->setTag(kTagYes);
    yes->setPosition(engine::Vec2(size.width * (yesOnly ? 0.5f : 0.25f), size.height * 0.5f));
    bar->addChild(yes);
    if (!yesOnly) {
        Button* no = makeButton("ui_utility_no", pif->getLocalized("word_no"), font);
        no->addTouchEventListener([this](engine::Ref*, Widget::TouchEventType type) {
            if (type == Widget::TouchEventType::ENDED) onPress(false);
        });
        no->setTag(kTagNo);
        no->setPosition(engine::Vec2(size.width * 0.75f, size.height * 0.5f));
        bar->addChild(no);
    }
    if (animate) dialog::runOpen(bar, false);
    return true;
}

void LayerYesNo::onPress(bool answer) {
    engine::Node* bar = getChildByTag(kTagBar);
    if (!bar) return;
    // Both buttons go dead at once, so that a quick press of the other one cannot answer a second time.
    for (int tag : {kTagYes, kTagNo})
        if (auto* button = dynamic_cast<Button*>(bar->getChildByTag(tag))) button->setEnabled(false);
    Sound::getIns()->play(answer ? ESoundSe(2) : ESoundSe(3), false);
    dialog::runClose(this, bar, animate, engine::EaseBounceIn::create(engine::ScaleTo::create(dialog::kAnimeTime, 0.0f)),
                     [this, answer] {
                         if (callback) callback(answer);
                     });
}

void LayerYesNo::setTitle(const std::string& yesTitle, const std::string& noTitle) {
    engine::Node* bar = getChildByTag(kTagBar);
    if (!bar) return;
    if (auto* yes = dynamic_cast<Button*>(bar->getChildByTag(kTagYes))) yes->setTitleText(yesTitle);
    if (noTitle.empty()) return;
    if (auto* no = dynamic_cast<Button*>(bar->getChildByTag(kTagNo))) no->setTitleText(noTitle);
}

void LayerYesNo::setTitleSize(float yesSize, float noSize) {
    engine::Node* bar = getChildByTag(kTagBar);
    if (!bar) return;
    if (yesSize > 0)
        if (auto* yes = dynamic_cast<Button*>(bar->getChildByTag(kTagYes))) yes->setTitleFontSize(yesSize);
    if (noSize > 0)
        if (auto* no = dynamic_cast<Button*>(bar->getChildByTag(kTagNo))) no->setTitleFontSize(noSize);
}

void LayerYesNo::disableSwallowTouches() {
    if (!listener) return;
    engine::Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
    listener.reset();
}

void LayerYesNo::seqInit(float) { step = -1; }

void LayerYesNo::update(float dt) {
    LayerBase::update(dt);
    if (seq == 0) seqInit(dt);
}

}  // namespace zr
