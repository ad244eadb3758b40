/*
 * Turns touches on the bar or ball into an integer percent and draws that percent with a progress
 * image and a ball. Touch handlers ask percentFromTouch for the new value, which goes through
 * setPercent into updateProgress, the one place that positions the progress image and the ball.
 * Size changes and a new maximum end in updateProgress too, so percent_, maxPercent_ and the
 * content size are all it needs. Only the touch path reports a changed percent. The press state
 * separately picks which of three ball images is visible.
 */
#include "engine/ui/controls/Slider.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {
namespace {

const Color3B kDimmed(128, 128, 128);

}  // namespace

Slider* Slider::create() { return makeAutoreleased<Slider>(); }

Slider* Slider::create(const std::string& bar, const std::string& ball, TextureResType type) {
    Slider* s = create();
    if (s) {
        s->loadBarTexture(bar, type);
        s->loadSlidBallTextures(ball, "", "", type);
    }
    return s;
}

// The order matters: updateProgress moves ball_ as soon as progress_ exists, so the calls that can
// change the size or the look come last, when each part has been made.
bool Slider::init() {
    if (!Widget::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    bar_ = FrameImage::create();
    addChild(bar_.get());
    progressClip_ = ClippingRectNode::create();
    progressClip_->setCascadeColorEnabled(true);
    progressClip_->setCascadeOpacityEnabled(true);
    addChild(progressClip_.get());
    progress_ = FrameImage::create();
    // Anchored at its left middle, the image keeps its left edge at x 0 whatever width
    // updateProgress gives it.
    progress_->setAnchorPoint(Vec2(0, 0.5f));
    progressClip_->addChild(progress_.get());
    ball_ = Node::create();
    ball_->setCascadeColorEnabled(true);
    ball_->setCascadeOpacityEnabled(true);
    addChild(ball_.get());
    ballNormal_ = FrameImage::create();
    ballPressed_ = FrameImage::create();
    ballDisabled_ = FrameImage::create();
    for (FrameImage* image : {ballNormal_.get(), ballPressed_.get(), ballDisabled_.get()}) ball_->addChild(image);
    setPropagateTouchEvents(false);
    ignoreContentAdaptWithSize(true);
    setTouchEnabled(true);
    updateLook();
    return true;
}

// --- Images ----------------------------------------------------------------------------

void Slider::loadBarTexture(const std::string& name, TextureResType type) {
    bar_->load(name, type);
    updateContentSizeFromRenderer();
}

void Slider::loadProgressBarTexture(const std::string& name, TextureResType type) {
    progress_->load(name, type);
    updateProgress();
}

void Slider::loadSlidBallTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                                  TextureResType type) {
    ballNormal_->load(normal, type);
    ballPressed_->load(pressed, type);
    ballDisabled_->load(disabled, type);
    // Which ball is shown depends on which images exist, so the choice is made again after each
    // load.
    updateLook();
}

void Slider::loadSlidBallTextureNormal(const std::string& name, TextureResType type) {
    ballNormal_->load(name, type);
    updateLook();
}

void Slider::loadSlidBallTexturePressed(const std::string& name, TextureResType type) {
    ballPressed_->load(name, type);
    updateLook();
}

void Slider::loadSlidBallTextureDisabled(const std::string& name, TextureResType type) {
    ballDisabled_->load(name, type);
    updateLook();
}

void Slider::setScale9Enabled(bool on) {
    if (on == scale9_) return;
    scale9_ = on;
    bar_->setScale9Enabled(on);
    progress_->setScale9Enabled(on);
    // With automatic sizing about to be switched off, a slider without a usable custom size would
    // have nothing to stretch to, so it starts from the bar image's own size.
    if (on && (getCustomSize().width <= 0 || getCustomSize().height <= 0)) setContentSize(getVirtualRendererSize());
    ignoreContentAdaptWithSize(!on);
}

void Slider::setCapInsets(const Rect& insets) {
    setCapInsetsBarRenderer(insets);
    setCapInsetProgressBarRenderer(insets);
}

void Slider::setCapInsetsBarRenderer(const Rect& insets) { bar_->setCapInsets(insets); }

void Slider::setCapInsetProgressBarRenderer(const Rect& insets) {
    progress_->setCapInsets(insets);
    updateProgress();
}

Size Slider::getVirtualRendererSize() const { return bar_ ? bar_->getOriginalSize() : Size::ZERO; }

void Slider::onSizeChanged() {
    // A size change can arrive before init has made the bar; there is nothing to lay out then.
    if (!bar_) return;
    const Size size = getContentSize();
    bar_->setDisplaySize(size);
    bar_->setPosition(size.width / 2, size.height / 2);
    updateProgress();
}

// --- Percent ---------------------------------------------------------------------------

void Slider::setMaxPercent(int maxPercent) {
    // The lower limit of 1 keeps the division in updateProgress valid. Setting the percent again
    // fits it to the new range: 80 with a new maximum of 50 becomes 50, without an event.
    maxPercent_ = std::max(1, maxPercent);
    setPercent(percent_);
}

void Slider::setPercent(int percent) {
    percent_ = std::clamp(percent, 0, maxPercent_);
    updateProgress();
}

// The filled length is the width times percent over maximum: 25 of 100 on a slider 200 wide gives
// a reach of 50, where the ball's position is put. Scale9 resizes the image to that length, so its
// caps stay whole; otherwise the image keeps the full size and the clip region hides what lies
// beyond 50.
void Slider::updateProgress() {
    if (!progress_) return;
    const Size size = getContentSize();
    const float fraction = static_cast<float>(percent_) / static_cast<float>(maxPercent_);
    const float reach = size.width * fraction;
    progress_->setPosition(0, size.height / 2);
    if (scale9_) {
        progress_->setDisplaySize(Size(reach, size.height));
        // At 0 percent there is no width left to slice, so the image is hidden.
        progress_->setVisible(reach > 0);
        progressClip_->setClippingEnabled(false);
    } else {
        progress_->setDisplaySize(size);
        progress_->setVisible(true);
        progressClip_->setClippingEnabled(true);
        progressClip_->setClippingRegion(Rect(0, 0, reach, size.height));
    }
    ball_->setPosition(reach, size.height / 2);
}

void Slider::percentFromTouch(Touch* touch) {
    const float width = getContentSize().width;
    // A slider without width has no scale to read a percent from, and the division below needs
    // one.
    if (width <= 0) return;
    const float x = convertToNodeSpace(touch->getLocation()).x;
    // The position is clamped first and then rounded to the nearest step. With a width of 200 and
    // a maximum of 10, x 47 gives 2.35 and so 2, x 53 gives 2.65 and so 3, and x -30 gives 0.
    const int next = static_cast<int>(std::lround(std::clamp(x / width, 0.0f, 1.0f) * static_cast<float>(maxPercent_)));
    // Moves within the same step end here, so the listener hears real changes only.
    if (next == percent_) return;
    setPercent(next);
    fireEvent(EventType::ON_PERCENTAGE_CHANGED);
}

void Slider::fireEvent(EventType event) {
    if (!eventCallback_) return;
    // The call runs on a copy, because the listener may replace eventCallback_ and would otherwise
    // destroy the function while it is running.
    EventCallback callback = eventCallback_;
    callback(this, event);
}

// --- Touches ---------------------------------------------------------------------------

bool Slider::hitTest(const Vec2& worldPoint) const {
    // The ball may overhang the bar at both ends and above and below it.
    const Size size = getContentSize(), ball = ballNormal_->getOriginalSize();
    // The area is as high as the taller of bar and ball, centred on the bar, and half a ball wider
    // at each end. A 200 by 10 bar with a 40 by 40 ball gives x from -20 to 220 and y from -15 to
    // 25.
    const float h = std::max(size.height, ball.height);
    const Rect area(-ball.width / 2, size.height / 2 - h / 2, size.width + ball.width, h);
    return area.containsPoint(convertToNodeSpace(worldPoint));
}

bool Slider::onTouchBegan(Touch* touch) {
    if (!Widget::onTouchBegan(touch)) return false;
    // A listener may drop the last reference to the slider, so it is held until the handler
    // returns.
    RefPtr<Slider> keep(this);
    fireEvent(EventType::ON_SLIDEBALL_DOWN);
    // Checked again because the listener just called may have ended the touch.
    if (isTouchActive()) percentFromTouch(touch);
    return true;
}

void Slider::onTouchMoved(Touch* touch) {
    RefPtr<Slider> keep(this);
    Widget::onTouchMoved(touch);
    // Keep the ball pressed while dragging beside the bar.
    if (isTouchActive()) {
        setHighlighted(true);
        percentFromTouch(touch);
    }
}

void Slider::onTouchEnded(Touch* touch) {
    // Read before the base handler, which may clear the state. Without an active touch no closing
    // event is sent.
    const bool mine = isTouchActive();
    RefPtr<Slider> keep(this);
    Widget::onTouchEnded(touch);
    if (mine) fireEvent(EventType::ON_SLIDEBALL_UP);
}

void Slider::onTouchCancelled(Touch* touch) {
    const bool mine = isTouchActive();
    RefPtr<Slider> keep(this);
    Widget::onTouchCancelled(touch);
    if (mine) fireEvent(EventType::ON_SLIDEBALL_CANCEL);
}

// --- Looks -----------------------------------------------------------------------------

void Slider::showBall(FrameImage* image) {
    for (FrameImage* each : {ballNormal_.get(), ballPressed_.get(), ballDisabled_.get()}) each->setVisible(each == image);
}

void Slider::onPressStateChangedToNormal() {
    if (!ball_) return;
    // Undoes the dimming that the disabled look may have left on this image.
    ballNormal_->setColor(Color3B::WHITE);
    showBall(ballNormal_.get());
}

void Slider::onPressStateChangedToPressed() {
    if (!ball_) return;
    ballNormal_->setColor(Color3B::WHITE);
    showBall(ballPressed_->hasImage() ? ballPressed_.get() : ballNormal_.get());
}

void Slider::onPressStateChangedToDisabled() {
    if (!ball_) return;
    const bool hasDisabled = ballDisabled_->hasImage();
    // Without a disabled image the normal one stands in, darkened so that the state can still be
    // seen.
    ballNormal_->setColor(hasDisabled ? Color3B::WHITE : kDimmed);
    showBall(hasDisabled ? ballDisabled_.get() : ballNormal_.get());
}

}  // namespace engine::ui
