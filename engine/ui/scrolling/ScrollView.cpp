/*
 * Shows part of a larger inner container and moves that container by touch, wheel, call or
 * animation. Touches on the view itself and touches passed up by children both feed handlePress,
 * handleMove and handleRelease; the release speed then goes to settle, which may start an auto
 * scroll that update advances each frame. Scrolling motion ends in moveInnerTo, which fires
 * SCROLLING and the end events and wakes the scroll bars. The container's x runs from 0 at the
 * left end down to a negative minimum at the right; its y runs from the negative minimum at the
 * top up to 0 at the bottom.
 */
#include "engine/ui/scrolling/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerMouse.h"
#include "engine/scene/Director.h"
#include "engine/scene/sprites/Sprite.h"

namespace engine::ui {
namespace {

// How far a drag that starts on a child must go before the view takes it over, in points.
constexpr float kChildCancelDistance = 10;
// Only the moves of this last stretch of time count for the release speed (a finger that stopped
// before lifting does not fling).
constexpr float kVelocityWindow = 0.1f;
// Shortest time a release speed is divided by, so that samples from a single frame cannot give an
// endless speed.
constexpr float kFrame = 1.0f / 60;
constexpr float kBounceTime = 0.3f;
constexpr float kInertiaTime = 0.8f;
constexpr float kMinInertiaSpeed = 30;
constexpr float kWheelStep = 40;
constexpr float kBarHideDelay = 0.2f;
constexpr float kBarFadeTime = 0.2f;
// Positions this close to an end, in points, count as being there, which absorbs rounding.
constexpr float kEdgeEpsilon = 0.5f;
// Keeps the bars in front of the inner container, which is added at order 0.
constexpr int kBarZ = 1 << 20;

// Fast at first, then slowing to a stop: half the time covers 0.875 of the way.
float easeOutCubic(float t) {
    const float u = 1 - t;
    return 1 - u * u * u;
}

}  // namespace

ScrollView* ScrollView::create() { return makeAutoreleased<ScrollView>(); }

bool ScrollView::init() {
    if (!Layout::init()) return false;
    setClippingEnabled(true);
    inner_ = Layout::create();
    Layout::addChild(inner_.get(), 0);  // the two-argument form is the view's own, not rerouted
    setTouchEnabled(true);
    wheel_ = EventListenerMouse::create();
    wheel_->onMouseScroll = [this](const MouseEvent& e) {
        if (!isEnabled() || !isRunning() || !isVisibleInTree()) return;
        if (!hitTest(e.location) || !isClippingParentContainsPoint(e.location)) return;
        RefPtr<ScrollView> keep(this);
        Vec2 d;
        // A horizontal view also answers to an ordinary wheel: both scroll axes feed x, so a
        // scrollY of -1 moves the content 40 points to the left.
        if (direction_ == Direction::HORIZONTAL) d.x = (e.scrollY - e.scrollX) * kWheelStep;
        else d = Vec2(-e.scrollX * kWheelStep, -e.scrollY * kWheelStep);
        // A running animation would overwrite the wheel's move at the next update. Overscroll is
        // refused because a wheel has no release that would bring the content back.
        stopAutoScroll();
        moveBy(alongDirection(d), false);
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(wheel_.get(), this);
    scheduleUpdate();
    return true;
}

void ScrollView::onEnter() {
    Layout::onEnter();
    // Removal with cleanup drops listeners and updates; a view added again must scroll again.
    if (!wheel_->isRegistered())
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(wheel_.get(), this);
    if (!isUpdateScheduled()) scheduleUpdate();
}

void ScrollView::setDirection(Direction direction) {
    direction_ = direction;
    updateScrollBars();
}

// --- Geometry --------------------------------------------------------------------------

const Size& ScrollView::getInnerContainerSize() const { return inner_->getContentSize(); }
const Vec2& ScrollView::getInnerContainerPosition() const { return inner_->getPosition(); }
// Children live in the inner container, so the layout that arranges them is set there.
void ScrollView::setLayoutType(Type type) { inner_->setLayoutType(type); }
Layout::Type ScrollView::getLayoutType() const { return inner_->getLayoutType(); }

// The lowest container position, where the right and top ends show. A view 100 high over content
// 300 high gives y -200. The limit of 0 covers content smaller than the view and keeps the range
// in clampToEnds in order.
Vec2 ScrollView::minPosition() const {
    const Size view = getContentSize(), inner = inner_->getContentSize();
    return Vec2(std::min(0.0f, view.width - inner.width), std::min(0.0f, view.height - inner.height));
}

Vec2 ScrollView::clampToEnds(const Vec2& p) const {
    const Vec2 lo = minPosition();
    return Vec2(std::clamp(p.x, lo.x, 0.0f), std::clamp(p.y, lo.y, 0.0f));
}

Vec2 ScrollView::alongDirection(const Vec2& v) const {
    switch (direction_) {
        case Direction::VERTICAL: return Vec2(0, v.y);
        case Direction::HORIZONTAL: return Vec2(v.x, 0);
        case Direction::BOTH: return v;
        case Direction::NONE: break;
    }
    return Vec2::ZERO;
}

// Resizes the content while keeping the part near the top in place, since lists grow downwards but
// y counts from the bottom. In a view 100 high, content 300 high at y -150 is scrolled 50 down;
// grown to 500 it moves to y -350, still 50 down. The content is never made smaller than the view.
void ScrollView::setInnerContainerSize(const Size& size) {
    const Size view = getContentSize();
    const Size old = inner_->getContentSize();
    const Size next(std::max(size.width, view.width), std::max(size.height, view.height));
    const Vec2 pos = inner_->getPosition();
    const float belowTop = view.height - (pos.y + old.height);
    inner_->setContentSize(next);
    inner_->setPosition(clampToEnds(Vec2(pos.x, view.height - next.height - belowTop)));
    const Vec2 p = inner_->getPosition(), lo = minPosition();
    // The end flags are brought up to date without events: a change of layout is not a scroll that
    // reached an end.
    atTop_ = p.y <= lo.y + kEdgeEpsilon;
    atBottom_ = p.y >= -kEdgeEpsilon;
    atLeft_ = p.x >= -kEdgeEpsilon;
    atRight_ = p.x <= lo.x + kEdgeEpsilon;
    updateScrollBars();
}

void ScrollView::onSizeChanged() {
    Layout::onSizeChanged();
    // The same size is applied again so that the container grows to a larger view and its position
    // is clamped to the new range.
    if (inner_) setInnerContainerSize(inner_->getContentSize());
}

void ScrollView::setInnerContainerPosition(const Vec2& position) { moveInnerTo(clampToEnds(position)); }

// Takes the position as it is, so that a drag can go past an end; callers that must stay inside
// clamp first. A move to the same place returns early, so pushing against an end does not repeat
// SCROLLING.
void ScrollView::moveInnerTo(const Vec2& position) {
    if (position == inner_->getPosition()) return;
    inner_->setPosition(position);
    // The timer is refilled before the bars are redrawn, since their opacity is worked out from
    // it.
    showScrollBars();
    updateScrollBars();
    RefPtr<ScrollView> keep(this);
    fireEvent(EventType::SCROLLING);
    reportEnds();
}

// Reports an end only on arrival, by comparing with the flags of the last move. Positions beyond
// an end still count as at it, so bouncing back does not report it twice.
void ScrollView::reportEnds() {
    const Vec2 p = inner_->getPosition(), lo = minPosition();
    const bool vertical = direction_ == Direction::VERTICAL || direction_ == Direction::BOTH;
    const bool horizontal = direction_ == Direction::HORIZONTAL || direction_ == Direction::BOTH;
    const bool top = p.y <= lo.y + kEdgeEpsilon, bottom = p.y >= -kEdgeEpsilon;
    const bool left = p.x >= -kEdgeEpsilon, right = p.x <= lo.x + kEdgeEpsilon;
    const bool newTop = top && !atTop_, newBottom = bottom && !atBottom_;
    const bool newLeft = left && !atLeft_, newRight = right && !atRight_;
    // Stored before the events go out, so that a listener that scrolls the view is compared with
    // the present state.
    atTop_ = top, atBottom_ = bottom, atLeft_ = left, atRight_ = right;
    if (vertical && newTop) fireEvent(EventType::SCROLL_TO_TOP);
    if (vertical && newBottom) fireEvent(EventType::SCROLL_TO_BOTTOM);
    if (horizontal && newLeft) fireEvent(EventType::SCROLL_TO_LEFT);
    if (horizontal && newRight) fireEvent(EventType::SCROLL_TO_RIGHT);
}

void ScrollView::fireEvent(EventType event) {
    if (!eventCallback_) return;
    // Copied because the listener may replace itself while it runs.
    EventCallback callback = eventCallback_;
    callback(this, event);
}

float ScrollView::getScrolledPercentVertical() const {
    const float lo = minPosition().y;
    // With a minimum of -200, y -200 is 0 percent, -50 is 75 and 0 is 100. Overscroll gives values
    // outside 0 to 100, for example -10 at y -220. Content that fits the view gives 0.
    return lo < 0 ? (1 - inner_->getPositionY() / lo) * 100 : 0;
}

float ScrollView::getScrolledPercentHorizontal() const {
    const float lo = minPosition().x;
    return lo < 0 ? inner_->getPositionX() / lo * 100 : 0;
}

// --- Instant and animated scrolling ----------------------------------------------------

void ScrollView::jumpToTop() { jumpToPercentVertical(0); }
void ScrollView::jumpToBottom() { jumpToPercentVertical(100); }
void ScrollView::jumpToLeft() { jumpToPercentHorizontal(0); }
void ScrollView::jumpToRight() { jumpToPercentHorizontal(100); }

void ScrollView::jumpToPercentVertical(float percent) {
    stopAutoScroll();
    // Percent counts from the top, where y is lowest, hence the 1 minus: 25 percent of a -200
    // range is y -150. The horizontal form needs no reversal, as its 0 is the left end.
    moveInnerTo(clampToEnds(Vec2(inner_->getPositionX(), minPosition().y * (1 - percent / 100))));
}

void ScrollView::jumpToPercentHorizontal(float percent) {
    stopAutoScroll();
    moveInnerTo(clampToEnds(Vec2(minPosition().x * percent / 100, inner_->getPositionY())));
}

void ScrollView::jumpToPercentBothDirection(const Vec2& percent) {
    stopAutoScroll();
    const Vec2 lo = minPosition();
    moveInnerTo(clampToEnds(Vec2(lo.x * percent.x / 100, lo.y * (1 - percent.y / 100))));
}

void ScrollView::scrollToTop(float time, bool attenuated) { scrollToPercentVertical(0, time, attenuated); }
void ScrollView::scrollToBottom(float time, bool attenuated) { scrollToPercentVertical(100, time, attenuated); }
void ScrollView::scrollToLeft(float time, bool attenuated) { scrollToPercentHorizontal(0, time, attenuated); }
void ScrollView::scrollToRight(float time, bool attenuated) { scrollToPercentHorizontal(100, time, attenuated); }

void ScrollView::scrollToPercentVertical(float percent, float time, bool attenuated) {
    startAutoScroll(Vec2(inner_->getPositionX(), minPosition().y * (1 - percent / 100)), time, attenuated);
}

void ScrollView::scrollToPercentHorizontal(float percent, float time, bool attenuated) {
    startAutoScroll(Vec2(minPosition().x * percent / 100, inner_->getPositionY()), time, attenuated);
}

void ScrollView::scrollToPercentBothDirection(const Vec2& percent, float time, bool attenuated) {
    const Vec2 lo = minPosition();
    startAutoScroll(Vec2(lo.x * percent.x / 100, lo.y * (1 - percent.y / 100)), time, attenuated);
}

// Starts an animated move to a clamped target and replaces one already running, whose end is then
// not reported. With a positive time nothing moves until the next update.
void ScrollView::startAutoScroll(const Vec2& target, float time, bool attenuated) {
    RefPtr<ScrollView> keep(this);
    autoTarget_ = clampToEnds(target);
    // No time means the whole scroll happens here, with the same closing events as an animated
    // one. It also keeps a zero autoTime_ out of the division in update.
    if (time <= 0) {
        autoScrolling_ = false;
        moveInnerTo(autoTarget_);
        fireEvent(EventType::AUTOSCROLL_ENDED);
        onAutoScrollEnded();
        return;
    }
    autoScrolling_ = true;
    autoStart_ = inner_->getPosition();
    autoTime_ = time;
    autoElapsed_ = 0;
    autoAttenuated_ = attenuated;
    showScrollBars();
}

// Stops where the content is: neither AUTOSCROLL_ENDED nor onAutoScrollEnded follows.
void ScrollView::stopAutoScroll() { autoScrolling_ = false; }

void ScrollView::update(float dt) {
    RefPtr<ScrollView> keep(this);
    // Time for the drag samples; it advances once per update, so moves within one frame share a
    // stamp.
    clock_ += dt;
    if (autoScrolling_) {
        autoElapsed_ += dt;
        const float t = std::min(1.0f, autoElapsed_ / autoTime_);
        const float k = autoAttenuated_ ? easeOutCubic(t) : t;
        // The last step uses the target itself, so rounding cannot leave the content slightly off.
        moveInnerTo(t >= 1 ? autoTarget_ : autoStart_ + (autoTarget_ - autoStart_) * k);
        // A SCROLLING listener may have stopped the scroll during the move above; then no end is
        // reported.
        if (t >= 1 && autoScrolling_) {
            // Cleared before the closing calls, so a new scroll started from them is not switched
            // off.
            autoScrolling_ = false;
            fireEvent(EventType::AUTOSCROLL_ENDED);
            onAutoScrollEnded();
        }
    }
    if (dragging_ || autoScrolling_) showScrollBars();
    else barShowTimer_ = std::max(0.0f, barShowTimer_ - dt);
    updateScrollBars();
}

// --- Dragging --------------------------------------------------------------------------

void ScrollView::handlePress(Touch* touch) {
    // A newer press takes over: an older one whose end never reached us must not keep the view.
    tracked_ = touch;
    dragging_ = true;
    passedThreshold_ = false;
    stopAutoScroll();
    samples_.clear();
    // Kept so that settle can tell how far the whole drag went; PageView uses it to recognise a
    // flick.
    pressPosition_ = inner_->getPosition();
    showScrollBars();
}

void ScrollView::handleMove(Touch* touch) {
    // Other fingers are ignored while one touch holds the view.
    if (touch != tracked_.get()) return;
    const Vec2 d = alongDirection(touch->getDelta());
    samples_.push_back({clock_, d});
    // Eight samples at most are kept, which bounds the list during a long drag.
    if (samples_.size() > 8) samples_.erase(samples_.begin());
    moveBy(d, bounce_);
}

void ScrollView::moveBy(const Vec2& delta, bool allowOverscroll) {
    const Vec2 cur = inner_->getPosition(), lo = minPosition();
    Vec2 next = cur + delta;
    if (allowOverscroll) {
        // Past an end the content follows the finger at half rate.
        if ((next.x > 0 && delta.x > 0) || (next.x < lo.x && delta.x < 0)) next.x = cur.x + delta.x * 0.5f;
        if ((next.y > 0 && delta.y > 0) || (next.y < lo.y && delta.y < 0)) next.y = cur.y + delta.y * 0.5f;
    } else {
        next = clampToEnds(next);
    }
    moveInnerTo(next);
}

// Average speed in points per second over the recent samples. Moves of 12 and 8 points stamped
// 0.05 and 0.02 seconds ago give 20 / 0.05 = 400. If the finger rested long enough, no sample
// qualifies and the speed is zero.
Vec2 ScrollView::releaseVelocity() const {
    Vec2 sum;
    float first = clock_;
    for (const MoveSample& s : samples_) {
        // Half a frame of slack keeps a sample lying right on the edge of the window.
        if (s.time < clock_ - kVelocityWindow - kFrame / 2) continue;
        sum += s.delta;
        first = std::min(first, s.time);
    }
    return sum / std::max(clock_ - first, kFrame);
}

void ScrollView::handleRelease(Touch* touch) {
    if (touch != tracked_.get()) return;
    // Must be read before the samples are cleared below.
    const Vec2 velocity = releaseVelocity();
    // Letting go of the touch first means a second end or cancel for it fails the check above and
    // does not settle again.
    tracked_ = nullptr;
    dragging_ = false;
    samples_.clear();
    RefPtr<ScrollView> keep(this);
    settle(velocity);
}

// Decides what follows a release: content beyond an end is animated back, otherwise a fast enough
// drag coasts on. A subclass can replace this step, as PageView does.
void ScrollView::settle(const Vec2& velocity) {
    const Vec2 cur = inner_->getPosition(), home = clampToEnds(cur);
    if (home != cur) {
        // The sign tells which end was passed: at y -220 with a minimum of -200, home is higher
        // than the present position, so the top was overshot.
        if (home.y > cur.y) fireEvent(EventType::BOUNCE_TOP);
        if (home.y < cur.y) fireEvent(EventType::BOUNCE_BOTTOM);
        if (home.x < cur.x) fireEvent(EventType::BOUNCE_LEFT);
        if (home.x > cur.x) fireEvent(EventType::BOUNCE_RIGHT);
        startAutoScroll(home, kBounceTime, true);
        return;
    }
    // An ease-out cubic starts at three times its average speed: coast a third of speed x time.
    if (inertia_ && velocity.length() > kMinInertiaSpeed) startAutoScroll(cur + velocity * (kInertiaTime / 3), kInertiaTime, true);
}

bool ScrollView::onTouchBegan(Touch* touch) {
    if (!Layout::onTouchBegan(touch)) return false;
    handlePress(touch);
    // Must follow handlePress, which resets the flag.
    passedThreshold_ = true;  // the view's own drags scroll at once
    return true;
}

void ScrollView::onTouchMoved(Touch* touch) {
    RefPtr<ScrollView> keep(this);
    Layout::onTouchMoved(touch);
    handleMove(touch);
}

void ScrollView::onTouchEnded(Touch* touch) {
    RefPtr<ScrollView> keep(this);
    Layout::onTouchEnded(touch);
    handleRelease(touch);
}

void ScrollView::onTouchCancelled(Touch* touch) {
    RefPtr<ScrollView> keep(this);
    Layout::onTouchCancelled(touch);
    handleRelease(touch);
}

// Watches touches that began on a child. The child keeps its touch until the finger has gone more
// than 10 points along the view's direction; then the child's touch is cancelled and the view
// scrolls. In a vertical view, 30 points sideways and 4 down do not count as a scroll.
void ScrollView::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
    RefPtr<ScrollView> keep(this);
    // Cancelling the touch can run code that removes the child, so it is held until the call
    // returns.
    RefPtr<Widget> holdSender(sender);
    if (isEnabled() && isTouchEnabled()) {
        switch (event) {
            case TouchEventType::BEGAN: handlePress(touch); break;
            case TouchEventType::MOVED:
                if (touch != tracked_.get()) break;
                if (!passedThreshold_ &&
                    alongDirection(touch->getLocation() - touch->getStartLocation()).length() > kChildCancelDistance) {
                    passedThreshold_ = true;
                    sender->cancelTouch();
                }
                // Moves before the takeover were not scrolled and are not made up for, so the
                // content starts from the latest step instead of jumping to the finger.
                if (passedThreshold_) handleMove(touch);
                break;
            case TouchEventType::ENDED:
            case TouchEventType::CANCELED: handleRelease(touch); break;
        }
    }
    // Views inside views: the outer one decides for its own direction.
    Layout::interceptTouchEvent(event, sender, touch);
}

// --- Scroll bar ------------------------------------------------------------------------

void ScrollView::setScrollBarEnabled(bool on) {
    barEnabled_ = on;
    updateScrollBars();
}

void ScrollView::setScrollBarColor(const Color3B& color) {
    barColor_ = color;
    updateScrollBars();
}

void ScrollView::setScrollBarOpacity(uint8_t opacity) {
    barOpacity_ = opacity;
    updateScrollBars();
}

void ScrollView::setScrollBarWidth(float width) {
    barWidth_ = width;
    updateScrollBars();
}

void ScrollView::setScrollBarPositionFromCorner(const Vec2& offset) {
    barCornerV_ = barCornerH_ = offset;
    updateScrollBars();
}

void ScrollView::setScrollBarPositionFromCornerForVertical(const Vec2& offset) {
    barCornerV_ = offset;
    updateScrollBars();
}

void ScrollView::setScrollBarPositionFromCornerForHorizontal(const Vec2& offset) {
    barCornerH_ = offset;
    updateScrollBars();
}

void ScrollView::setScrollBarAutoHideEnabled(bool on) {
    barAutoHide_ = on;
    updateScrollBars();
}

// Only refills the timer; updateScrollBars draws the result. The bars stay at full opacity for the
// delay and then fade.
void ScrollView::showScrollBars() { barShowTimer_ = kBarHideDelay + kBarFadeTime; }

void ScrollView::updateScrollBars() {
    if (!inner_) return;
    const Size view = getContentSize(), inner = inner_->getContentSize();
    // The timer starts at 0.4 seconds. Above 0.2 the clamp holds the fade at 1; at 0.1 it is 0.5,
    // so a bar opacity of 200 is drawn as 100.
    const float fade = barAutoHide_ ? std::clamp(barShowTimer_ / kBarFadeTime, 0.0f, 1.0f) : 1.0f;
    const auto alpha = static_cast<uint8_t>(std::lround(barOpacity_ * fade));
    const bool vertical = direction_ == Direction::VERTICAL || direction_ == Direction::BOTH;
    const bool horizontal = direction_ == Direction::HORIZONTAL || direction_ == Direction::BOTH;

    auto place = [&](RefPtr<Sprite>& bar, bool wanted, float track, float viewLen, float innerLen, float percent,
                     bool isVertical) {
        // A bar needs more content than the view shows and a track left between its corner
        // offsets. The content check also keeps the division by innerLen valid.
        wanted = wanted && barEnabled_ && innerLen > viewLen + kEdgeEpsilon && track > 0;
        if (!wanted) {
            if (bar) bar->setVisible(false);
            return;
        }
        if (!bar) {
            bar = Sprite::create();
            // The view's own addChild would put the bar into the inner container, where it would
            // scroll away with the content.
            Layout::addChild(bar.get(), kBarZ);
        }
        // The bar's share of the track equals the visible share of the content, but is at least
        // twice its width and at most the track. View 100, content 400, width 5 and offset 2 give
        // a track of 96 and a length of 24.
        const float len = std::min(track, std::max(barWidth_ * 2, track * viewLen / innerLen));
        // The percent is clamped so that overscroll does not push the bar off its track. At 50
        // percent of the example above it moves 36 of the free 72 points.
        const float along = std::clamp(percent / 100, 0.0f, 1.0f) * (track - len);
        bar->setVisible(alpha > 0);
        bar->setColor(barColor_);
        bar->setOpacity(alpha);
        if (isVertical) {
            bar->setTextureRect(Rect(0, 0, barWidth_, len));
            // Measured down from the top to the bar's centre, as percent 0 is the top: 100 - 2 -
            // 12 - 36 puts the centre at 50.
            bar->setPosition(view.width - barCornerV_.x, view.height - barCornerV_.y - len / 2 - along);
        } else {
            bar->setTextureRect(Rect(0, 0, len, barWidth_));
            bar->setPosition(barCornerH_.x + len / 2 + along, barCornerH_.y);
        }
    };
    place(barV_, vertical, view.height - 2 * barCornerV_.y, view.height, inner.height, getScrolledPercentVertical(), true);
    place(barH_, horizontal, view.width - 2 * barCornerH_.x, view.width, inner.width, getScrolledPercentHorizontal(),
          false);
}

// --- Children go to the inner container ------------------------------------------------

void ScrollView::addChild(Node* child, int localZOrder) {
    // Before init made the inner container, children are the view's own.
    if (inner_) inner_->addChild(child, localZOrder);
    else Layout::addChild(child, localZOrder);
}
// These calls see the inner container's children only, so clearing the view leaves the container
// itself and the scroll bars in place. They use inner_ without a check and so need init to have
// run.
void ScrollView::removeChild(Node* child, bool cleanup) { inner_->removeChild(child, cleanup); }
void ScrollView::removeAllChildren() { inner_->removeAllChildren(); }
void ScrollView::removeAllChildrenWithCleanup(bool cleanup) { inner_->removeAllChildrenWithCleanup(cleanup); }
const Vector<Node>& ScrollView::getChildren() const { return inner_->getChildren(); }
size_t ScrollView::getChildrenCount() const { return inner_->getChildrenCount(); }
Node* ScrollView::getChildByTag(int tag) const { return inner_->getChildByTag(tag); }
Node* ScrollView::getChildByName(const std::string& name) const { return inner_->getChildByName(name); }

}  // namespace engine::ui
