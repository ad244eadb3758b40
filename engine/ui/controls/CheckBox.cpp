/*
 * Draws a tick control from stacked background and cross images and flips its selected state when
 * a press is released inside. showLook decides which images are visible: it combines look_ with
 * selected_, and runs again after setSelected or an image load. A release arrives from
 * Widget::onTouchEnded in releaseUpEvent, which fires the touch and click callbacks, then flips
 * the state, then reports it to eventCallback_.
 */
#include "engine/ui/controls/CheckBox.h"

namespace engine::ui {
namespace {

const Color3B kDimmed(128, 128, 128);

}  // namespace

CheckBox* CheckBox::create() { return makeAutoreleased<CheckBox>(); }

CheckBox* CheckBox::create(const std::string& background, const std::string& backgroundSelected,
                           const std::string& cross, const std::string& backgroundDisabled,
                           const std::string& crossDisabled, TextureResType type) {
    CheckBox* c = create();
    if (c) c->loadTextures(background, backgroundSelected, cross, backgroundDisabled, crossDisabled, type);
    return c;
}

CheckBox* CheckBox::create(const std::string& background, const std::string& cross, TextureResType type) {
    // The omitted images have fallbacks in showLook: a press keeps the plain background, and the
    // disabled look dims it together with the cross.
    return create(background, "", cross, "", "", type);
}

bool CheckBox::init() {
    if (!Widget::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    background_ = FrameImage::create();
    backgroundSelected_ = FrameImage::create();
    backgroundDisabled_ = FrameImage::create();
    cross_ = FrameImage::create();
    crossDisabled_ = FrameImage::create();
    // The crosses draw over the backgrounds.
    for (FrameImage* image : {background_.get(), backgroundSelected_.get(), backgroundDisabled_.get()}) addChild(image, 0);
    for (FrameImage* image : {cross_.get(), crossDisabled_.get()}) addChild(image, 1);
    // Calls onSizeChanged, which places all five images, so they have to be created first.
    ignoreContentAdaptWithSize(true);
    setTouchEnabled(true);
    updateLook();
    return true;
}

void CheckBox::loadTextures(const std::string& background, const std::string& backgroundSelected,
                            const std::string& cross, const std::string& backgroundDisabled,
                            const std::string& crossDisabled, TextureResType type) {
    background_->load(background, type);
    backgroundSelected_->load(backgroundSelected, type);
    cross_->load(cross, type);
    backgroundDisabled_->load(backgroundDisabled, type);
    crossDisabled_->load(crossDisabled, type);
    imagesChanged();
}

void CheckBox::loadTextureBackGround(const std::string& name, TextureResType type) {
    background_->load(name, type);
    imagesChanged();
}

void CheckBox::loadTextureBackGroundSelected(const std::string& name, TextureResType type) {
    backgroundSelected_->load(name, type);
    imagesChanged();
}

void CheckBox::loadTextureFrontCross(const std::string& name, TextureResType type) {
    cross_->load(name, type);
    imagesChanged();
}

void CheckBox::loadTextureBackGroundDisabled(const std::string& name, TextureResType type) {
    backgroundDisabled_->load(name, type);
    imagesChanged();
}

void CheckBox::loadTextureFrontCrossDisabled(const std::string& name, TextureResType type) {
    crossDisabled_->load(name, type);
    imagesChanged();
}

void CheckBox::imagesChanged() {
    updateContentSizeFromRenderer();
    showLook(look_);
}

// The background alone sets the size; with a 40x40 background, onSizeChanged gives a 20x20 cross
// the display size 40x40 too.
Size CheckBox::getVirtualRendererSize() const { return background_ ? background_->getOriginalSize() : Size::ZERO; }

void CheckBox::onSizeChanged() {
    if (!background_) return;
    const Size size = getContentSize();
    for (FrameImage* image : {background_.get(), backgroundSelected_.get(), backgroundDisabled_.get(), cross_.get(),
                              crossDisabled_.get()}) {
        image->setDisplaySize(size);
        image->setPosition(size.width / 2, size.height / 2);
    }
}

void CheckBox::setSelected(bool selected) {
    // Does not call eventCallback_, so code can set the state without that listener running.
    selected_ = selected;
    showLook(look_);
}

void CheckBox::showLook(Look look) {
    look_ = look;
    if (!background_) return;
    FrameImage* back = background_.get();
    FrameImage* cross = cross_.get();
    Color3B tint = Color3B::WHITE;
    if (look == Look::Pressed && backgroundSelected_->hasImage()) back = backgroundSelected_.get();
    // Background and cross fall back separately, but only a missing disabled background sets the
    // grey tint. With just a plain background and cross loaded, both are tinted (128, 128, 128).
    if (look == Look::Disabled) {
        if (backgroundDisabled_->hasImage()) back = backgroundDisabled_.get();
        else tint = kDimmed;
        if (crossDisabled_->hasImage()) cross = crossDisabled_.get();
    }
    for (FrameImage* image : {background_.get(), backgroundSelected_.get(), backgroundDisabled_.get()}) {
        image->setVisible(image == back);
        // Reset on every pass, or the dimming of an earlier disabled look would remain.
        image->setColor(Color3B::WHITE);
    }
    for (FrameImage* image : {cross_.get(), crossDisabled_.get()}) {
        image->setVisible(selected_ && image == cross);
        image->setColor(Color3B::WHITE);
    }
    back->setColor(tint);
    if (cross == cross_.get()) cross->setColor(tint);
}

void CheckBox::releaseUpEvent() {
    // Held here as well as in the base call, whose own hold ends when it returns; a click handler
    // may have removed the check box before the lines below use it.
    RefPtr<CheckBox> keep(this);
    Widget::releaseUpEvent();
    // The flip follows ENDED and the click, so those listeners still read the old state, while
    // eventCallback_ gets the new one: an unselected box reports SELECTED.
    setSelected(!selected_);
    if (eventCallback_) {
        EventCallback callback = eventCallback_;
        callback(this, selected_ ? EventType::SELECTED : EventType::UNSELECTED);
    }
}

}  // namespace engine::ui
