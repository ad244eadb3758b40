/*
 * Shows one of three stacked images for the current look, zooms them on a press and lays an
 * optional label on top. Images and label hang under face_, and only face_ is scaled, so
 * Widget::hitTest, which works in the button's own space, is not affected. Image loads and title
 * text changes go through updateContentSizeFromRenderer, which comes back to onSizeChanged for
 * layout. The title's text, font and colour are kept in fields, so the label can be built late or
 * rebuilt.
 */
#include "engine/ui/controls/Button.h"

#include <algorithm>
#include <cctype>

#include "engine/actions/Actions.h"
#include "engine/text/Label.h"

namespace engine::ui {
namespace {

constexpr int kZoomActionTag = 0x5a00;
constexpr float kZoomTime = 0.05f;
// The dimmed look of the normal image when there is no disabled image.
const Color3B kDimmed(128, 128, 128);

bool isFontFile(const std::string& name) {
    // Shorter names are refused before substr, where size() - 4 would wrap round. "Title.TTF"
    // gives ".ttf" and passes; "arial" gives "rial" and is taken as a system font.
    if (name.size() < 4) return false;
    std::string ext = name.substr(name.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".ttf" || ext == ".otf";
}

}  // namespace

Button* Button::create() { return makeAutoreleased<Button>(); }

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                       TextureResType type) {
    Button* b = create();
    if (b) b->loadTextures(normal, pressed, disabled, type);
    return b;
}

bool Button::init() {
    if (!Widget::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    face_ = Node::create();
    face_->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    face_->setCascadeColorEnabled(true);
    face_->setCascadeOpacityEnabled(true);
    addChild(face_.get());
    normal_ = FrameImage::create();
    pressed_ = FrameImage::create();
    disabled_ = FrameImage::create();
    for (FrameImage* image : {normal_.get(), pressed_.get(), disabled_.get()}) face_->addChild(image);
    // The face and image nodes must exist by now: this call reaches onSizeChanged, which lays them
    // out.
    ignoreContentAdaptWithSize(true);
    setTouchEnabled(true);
    updateLook();
    return true;
}

// --- Images ----------------------------------------------------------------------------

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureResType type) {
    normal_->load(normal, type);
    pressed_->load(pressed, type);
    disabled_->load(disabled, type);
    imagesChanged();
}

void Button::loadTextureNormal(const std::string& name, TextureResType type) {
    normal_->load(name, type);
    imagesChanged();
}

void Button::loadTexturePressed(const std::string& name, TextureResType type) {
    pressed_->load(name, type);
    imagesChanged();
}

void Button::loadTextureDisabled(const std::string& name, TextureResType type) {
    disabled_->load(name, type);
    imagesChanged();
}

void Button::imagesChanged() {
    updateContentSizeFromRenderer();
    // The look depends on which images are present, so a load can change what is shown: a disabled
    // button drops the dimmed normal image once a disabled one arrives.
    updateLook();
}

void Button::setScale9Enabled(bool on) {
    if (on == scale9_) return;
    scale9_ = on;
    for (FrameImage* image : {normal_.get(), pressed_.get(), disabled_.get()}) image->setScale9Enabled(on);
    // A nine-slice button keeps the size it was given; one that was never sized keeps its image's.
    if (on && (getCustomSize().width <= 0 || getCustomSize().height <= 0)) setContentSize(getVirtualRendererSize());
    // This comes after the size is recorded: turning the following off applies the custom size, so
    // an unsized button with an 80x40 image gets 80x40, not 0x0.
    ignoreContentAdaptWithSize(!on);
}

void Button::setCapInsets(const Rect& insets) {
    for (FrameImage* image : {normal_.get(), pressed_.get(), disabled_.get()}) image->setCapInsets(insets);
    onSizeChanged();
}

Size Button::getVirtualRendererSize() const {
    // Without a normal image the title gives the size, so a text-only button still has an area to
    // touch.
    if (normal_ && normal_->hasImage()) return normal_->getOriginalSize();
    if (title_) return title_->getContentSize();
    return Size::ZERO;
}

void Button::onSizeChanged() {
    if (!face_) return;
    const Size size = getContentSize();
    face_->setContentSize(size);
    face_->setPosition(size.width / 2, size.height / 2);
    for (FrameImage* image : {normal_.get(), pressed_.get(), disabled_.get()}) {
        image->setDisplaySize(size);
        image->setPosition(size.width / 2, size.height / 2);
    }
    // A 100x40 button with title offset (0, 2) puts its label at (50, 22).
    if (title_) title_->setPosition(size.width / 2 + titleOffset_.x, size.height / 2 + titleOffset_.y);
}

// --- Looks -----------------------------------------------------------------------------

void Button::show(FrameImage* image) {
    for (FrameImage* each : {normal_.get(), pressed_.get(), disabled_.get()}) each->setVisible(each == image);
}

void Button::zoomTo(float scale) {
    // Stopping comes before the comparison: a zoom that has only just started still leaves the
    // scale at 1, and returning early for a target of 1 would let it run on to 1.1. The tag leaves
    // other actions on face_ running.
    face_->stopActionByTag(kZoomActionTag);
    if (face_->getScaleX() == scale && face_->getScaleY() == scale) return;
    Action* zoom = ScaleTo::create(kZoomTime, scale);
    zoom->setTag(kZoomActionTag);
    face_->runAction(zoom);
}

void Button::onPressStateChangedToNormal() {
    if (!face_) return;
    normal_->setColor(Color3B::WHITE);
    show(normal_.get());
    zoomTo(1);
}

void Button::onPressStateChangedToPressed() {
    if (!face_) return;
    normal_->setColor(Color3B::WHITE);
    const bool hasPressed = pressed_->hasImage();
    show(hasPressed ? pressed_.get() : normal_.get());
    if (pressedAction_ || !hasPressed) zoomTo(1 + zoomScale_);
}

void Button::onPressStateChangedToDisabled() {
    if (!face_) return;
    // The zoom is cut short and the scale set at once, so a press interrupted by disabling does
    // not leave the face enlarged.
    face_->stopActionByTag(kZoomActionTag);
    face_->setScale(1);
    if (disabled_->hasImage()) {
        normal_->setColor(Color3B::WHITE);
        show(disabled_.get());
    } else {
        normal_->setColor(kDimmed);
        show(normal_.get());
    }
}

// --- Title -----------------------------------------------------------------------------

void Button::rebuildTitle() {
    if (title_) title_->removeFromParent();
    // The kind of label is fixed at creation, which is why a new font name rebuilds it. If
    // creation fails title_ is null, the text is still kept, and the next setTitleText tries
    // again.
    title_ = isFontFile(fontName_) ? Label::createWithTTF(titleText_, fontName_, fontSize_)
                                   : Label::createWithSystemFont(titleText_, fontName_, fontSize_);
    if (!title_) return;
    title_->setColor(titleColor_);
    face_->addChild(title_.get(), 1);
    // Also positions the new label, through onSizeChanged.
    updateContentSizeFromRenderer();
}

void Button::setTitleText(const std::string& text) {
    titleText_ = text;
    if (title_) {
        title_->setString(text);
        updateContentSizeFromRenderer();
    } else {
        rebuildTitle();
    }
}

std::string Button::getTitleText() const { return titleText_; }

void Button::setTitleFontName(const std::string& name) {
    fontName_ = name;
    if (title_) rebuildTitle();
}

void Button::setTitleFontSize(float size) {
    fontSize_ = size;
    if (title_) title_->setFontSize(size);
}

void Button::setTitleColor(const Color3B& color) {
    titleColor_ = color;
    if (title_) title_->setColor(color);
}

void Button::setTitleOffset(const Vec2& offset) {
    titleOffset_ = offset;
    onSizeChanged();
}

}  // namespace engine::ui
