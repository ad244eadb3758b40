/*
 * Ties two sliders to the two volumes in the save data. init reads the saved volumes to place the
 * balls; afterwards each slider's listener hands the new percentage to the setter it was made
 * with. No value is kept in the page itself, so closing it has nothing to store.
 */
#include "game/scenes/menu/pages/LayerSound.h"

#include "engine/scene/sprites/Scale9Sprite.h"
#include "engine/ui/controls/Slider.h"
#include "game/common/Util.h"
#include "game/data/save/Playdata.h"
#include "game/scenes/menu/MenuPage.h"

namespace zr {
namespace {
using engine::Vec2;
using engine::ui::Slider;
using engine::ui::Widget;

// The saved percentage is set before the listener is attached, so opening the page does not write
// the volume back. The setter comes in as a member pointer, which lets both sliders share this
// code.
Slider* makeSlider(int percent, void (Playdata::*store)(int32_t)) {
    Slider* slider = Slider::create();
    slider->loadBarTexture("ui_etc_slider_track.png", Widget::TextureResType::PLIST);
    slider->loadSlidBallTextures("ui_etc_slider_btn.png", "ui_etc_slider_btn.png", "", Widget::TextureResType::PLIST);
    slider->loadProgressBarTexture("ui_etc_slider_bar.png", Widget::TextureResType::PLIST);
    slider->setScale9Enabled(true);
    slider->setCapInsets(engine::Rect(0, 0, 0, 0));
    slider->setContentSize(engine::Size(400, 40));
    slider->setPercent(percent);
    // Capturing the slider by plain pointer works because the slider itself holds the listener.
    // Events other than a changed percentage, such as the ball being pressed or let go, store
    // nothing.
    slider->addEventListener([slider, store](engine::Ref*, Slider::EventType type) {
        if (type != Slider::EventType::ON_PERCENTAGE_CHANGED) return;
        (Playdata::getIns()->*store)(slider->getPercent());
    });
    return slider;
}

}  // namespace

LayerSound* LayerSound::createLayer(bool animate, const Vec2& centre, int tag) {
    auto* layer = new LayerSound();
    if (!layer->init(animate, centre, tag)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerSound::init(bool animated, const Vec2& centre, int tag) {
    if (!LayerBase::init()) return false;
    animate = animated;
    engine::Scale9Sprite* window = menupage::addWindow(this, tag, engine::Size(kWidth, kHeight), centre);
    if (animate) menupage::runOpen(window);

    const SPlaydataBody& saved = Playdata::getIns()->getPdata();
    // In the 580 x 250 window this gives (340, 150) and (340, 70). The 400-wide sliders then reach
    // from 140 to 540, leaving 90 points for the captions that start at 50.
    const Vec2 bgmAt(kWidth / 2 + 50, kHeight - 100), seAt(kWidth / 2 + 50, kHeight - 180);
    Slider* bgm = makeSlider(saved.volBgm, &Playdata::setVolumeBGM);
    bgm->setPosition(bgmAt);
    window->addChild(bgm, 0, kTagSliderBgm);
    Slider* se = makeSlider(saved.volSe, &Playdata::setVolumeSE);
    se->setPosition(seAt);
    window->addChild(se, 0, kTagSliderSe);

    zrutil::Util* util = zrutil::Util::getIns();
    const engine::Color4B black = engine::Color4B::BLACK;
    menupage::addText(window, util->getLocalized("etc_sound_volume"), menupage::kFontGothic, 40, black,
                      menupage::kTopMiddle, Vec2(kWidth / 2, kHeight - 20));
    menupage::addText(window, util->getLocalized("etc_sound_bgm"), menupage::kFontGothic, 40, black,
                      menupage::kMiddleLeft, Vec2(50, bgmAt.y));
    menupage::addText(window, util->getLocalized("etc_sound_se"), menupage::kFontGothic, 40, black,
                      menupage::kMiddleLeft, Vec2(50, seAt.y));
    return true;
}

void LayerSound::removeLayer(const std::function<void()>& done, bool animated) {
    // One above the layer's tag is the window's, so the layer has to keep the tag it was created
    // with.
    menupage::close(this, getTag() + 1, done, animated);
}

void LayerSound::seqInit(float) {
    // Runs its single step once and then rests at -1 for as long as seq stays 0.
    if (step == 0) step = -1;
}

void LayerSound::update(float dt) {
    LayerBase::update(dt);
    if (seq == 0) seqInit(dt);
}

}  // namespace zr
