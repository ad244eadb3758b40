/*
 * Puts two check boxes, each tied to one setting of the save data, into a window. init reads the
 * saved values to set the boxes; from then on each change goes straight from the box's listener to
 * the matching setter, so there is no separate confirm step and closing the page has nothing to
 * store.
 */
#include "game/scenes/menu/pages/LayerSetting.h"

#include "engine/scene/sprites/Scale9Sprite.h"
#include "engine/ui/controls/CheckBox.h"
#include "game/common/Util.h"
#include "game/common/media/Sound.h"
#include "game/data/save/Playdata.h"
#include "game/scenes/menu/MenuPage.h"

namespace zr {
namespace {
using engine::Vec2;
using engine::ui::CheckBox;
using engine::ui::Widget;

// The setter is passed as a member pointer, so one listener body serves both settings. The box is
// set to the saved state before the listener is attached, so building the page neither plays the
// sound nor writes to the save data.
CheckBox* makeCheckBox(bool selected, void (Playdata::*store)(bool)) {
    CheckBox* box = CheckBox::create("ui_etc_cb_n_off.png", "ui_etc_cb_n_on.png", "ui_etc_cb_a_off.png",
                                     "ui_etc_cb_a_on.png", "ui_etc_cb_n_off.png", Widget::TextureResType::PLIST);
    box->setSelected(selected);
    box->addEventListener([store](engine::Ref*, CheckBox::EventType type) {
        Sound::getIns()->play(ESoundSeButton, false);
        (Playdata::getIns()->*store)(type == CheckBox::EventType::SELECTED);
    });
    return box;
}

}  // namespace

LayerSetting* LayerSetting::createLayer(bool animate, const Vec2& centre, int tag) {
    auto* layer = new LayerSetting();
    if (!layer->init(animate, centre, tag)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerSetting::init(bool animated, const Vec2& centre, int tag) {
    if (!LayerBase::init()) return false;
    animate = animated;
    engine::Scale9Sprite* window = menupage::addWindow(this, tag, engine::Size(kWidth, kHeight), centre);
    if (animate) menupage::runOpen(window);

    zrutil::Util* util = zrutil::Util::getIns();
    const engine::Color4B black = engine::Color4B::BLACK;
    menupage::addText(window, util->getLocalized("etc_game_ctl"), menupage::kFontGothic, 40, black,
                      menupage::kTopMiddle, Vec2(kWidth / 2, kHeight - 20));

    const SPlaydataBody& saved = Playdata::getIns()->getPdata();
    // Each caption reuses the y of its box and is anchored at the middle of its left edge, so
    // moving a box here moves its caption too.
    const Vec2 skipAt(50, kHeight - 100), swapAt(50, kHeight - 180);
    CheckBox* skip = makeCheckBox(saved.skipEvent, &Playdata::setEventSkip);
    skip->setPosition(skipAt);
    window->addChild(skip, 0, kTagSkip);
    menupage::addText(window, util->getLocalized("etc_game_skip_event"), menupage::kFontGothic, 30, black,
                      menupage::kMiddleLeft, Vec2(100, skipAt.y));
    CheckBox* swap = makeCheckBox(saved.replaceEbtn, &Playdata::setReplaceEbtn);
    swap->setPosition(swapAt);
    window->addChild(swap, 0, kTagSwap);
    menupage::addText(window, util->getLocalized("etc_game_replace_ebtn"), menupage::kFontGothic, 30, black,
                      menupage::kMiddleLeft, Vec2(100, swapAt.y));
    return true;
}

void LayerSetting::removeLayer(const std::function<void()>& done, bool animated) {
    // The caller chose the layer's tag, so the window's tag is computed as one above it instead of
    // being a constant.
    menupage::close(this, getTag() + 1, done, animated);
}

void LayerSetting::seqInit(float) {
    if (step == 0) step = -1;
}

void LayerSetting::update(float dt) {
    LayerBase::update(dt);
    if (seq == 0) seqInit(dt);
}

}  // namespace zr
