#pragma once
// A clipped view onto a larger inner container that the user drags, with bounce at the ends,
// inertia after a fling, animated and instant scrolling, a thin scroll bar and the mouse wheel.
//
// Geometry: the inner container's lower-left corner sits at a position between (view - inner)
// and 0 on each axis; "top" is the inner container's top edge at the view's top. Percentages run
// from the top (0) to the bottom (100) and from the left (0) to the right (100). The inner
// container is never smaller than the view.
//
// Children given to addChild (any overload, also through a Node pointer) live in the inner
// container, so that they scroll; getChildren, removeChild and friends called on a ScrollView
// (not through a Node pointer) read and change the inner container's children too.
//
// Drags: a drag on the view itself scrolls at once. A touch that starts on a child widget belongs
// to that widget until the drag passes a small threshold along the scroll direction; then the view
// cancels the child's touch (the child fires CANCELED and will not click) and scrolls. Past an end
// the content follows the finger at half rate when bounce is on (and stops at the end when it is
// off), and returns to the end on release.
//
// The scroll bar is a solid thin bar, drawn with the bar colour and opacity, offset from the view's
// corner (the vertical bar from the right edge and the top and bottom, the horizontal one from the
// bottom edge and the sides); by default it shows while scrolling and fades out shortly after.

#include <functional>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/input/EventListenerMouse.h"
#include "engine/scene/sprites/Sprite.h"
#include "engine/ui/Layout.h"

namespace engine::ui {

/// A scrolling, clipping container.
class ScrollView : public Layout {
public:
    /// The axes the view scrolls along.
    enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };
    /// What a scroll view event listener hears.
    enum class EventType {
        SCROLL_TO_TOP, SCROLL_TO_BOTTOM, SCROLL_TO_LEFT, SCROLL_TO_RIGHT,  // an end was reached
        SCROLLING,                                                          // the content moved
        BOUNCE_TOP, BOUNCE_BOTTOM, BOUNCE_LEFT, BOUNCE_RIGHT,               // returning from past an end
        AUTOSCROLL_ENDED,                                                   // an animated scroll finished
    };
    /// Events with the view as sender.
    using EventCallback = std::function<void(Ref*, EventType)>;

    /// A vertical view (autoreleased) with bounce, inertia, clipping and an auto-hiding scroll bar.
    static ScrollView* create();
    bool init() override;

    virtual void setDirection(Direction direction);
    Direction getDirection() const { return direction_; }

    /// The container that scrolls.
    Layout* getInnerContainer() const { return inner_.get(); }
    /// Resizes the inner container (at least the view's size), keeping the content's top in place.
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    /// Moves the content (clamped to the ends).
    void setInnerContainerPosition(const Vec2& position);
    const Vec2& getInnerContainerPosition() const;
    /// The layout type of the inner container (scroll views lay out their content, not themselves).
    void setLayoutType(Type type) override;
    Type getLayoutType() const override;

    void setBounceEnabled(bool on) { bounce_ = on; }
    bool isBounceEnabled() const { return bounce_; }
    void setInertiaScrollEnabled(bool on) { inertia_ = on; }
    bool isInertiaScrollEnabled() const { return inertia_; }

    // --- Instant and animated scrolling -------------------------------------------------
    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    /// 0 = top, 100 = bottom.
    void jumpToPercentVertical(float percent);
    /// 0 = left, 100 = right.
    void jumpToPercentHorizontal(float percent);
    /// x: horizontal percent, y: vertical percent.
    void jumpToPercentBothDirection(const Vec2& percent);
    /// Animated over time seconds, easing out when attenuated.
    void scrollToTop(float time, bool attenuated);
    void scrollToBottom(float time, bool attenuated);
    void scrollToLeft(float time, bool attenuated);
    void scrollToRight(float time, bool attenuated);
    void scrollToPercentVertical(float percent, float time, bool attenuated);
    void scrollToPercentHorizontal(float percent, float time, bool attenuated);
    void scrollToPercentBothDirection(const Vec2& percent, float time, bool attenuated);
    /// Stops an animated scroll where it is.
    void stopAutoScroll();
    bool isAutoScrolling() const { return autoScrolling_; }
    /// Whether a finger is dragging the content now.
    bool isScrolling() const { return dragging_; }
    /// The current position as percentages (0 when the axis cannot scroll).
    float getScrolledPercentVertical() const;
    float getScrolledPercentHorizontal() const;

    // --- Scroll bar ---------------------------------------------------------------------
    void setScrollBarEnabled(bool on);
    bool isScrollBarEnabled() const { return barEnabled_; }
    void setScrollBarColor(const Color3B& color);
    const Color3B& getScrollBarColor() const { return barColor_; }
    void setScrollBarOpacity(uint8_t opacity);
    uint8_t getScrollBarOpacity() const { return barOpacity_; }
    /// Thickness in points (4 by default).
    void setScrollBarWidth(float width);
    float getScrollBarWidth() const { return barWidth_; }
    /// Offset of both bars from the corner (20, 20 by default).
    void setScrollBarPositionFromCorner(const Vec2& offset);
    void setScrollBarPositionFromCornerForVertical(const Vec2& offset);
    void setScrollBarPositionFromCornerForHorizontal(const Vec2& offset);
    const Vec2& getScrollBarPositionFromCornerForVertical() const { return barCornerV_; }
    const Vec2& getScrollBarPositionFromCornerForHorizontal() const { return barCornerH_; }
    /// When off the bar stays shown.
    void setScrollBarAutoHideEnabled(bool on);
    bool isScrollBarAutoHideEnabled() const { return barAutoHide_; }
    /// The bar sprites (null until the axis has something to scroll), for tests and styling.
    Sprite* getVerticalScrollBar() const { return barV_.get(); }
    Sprite* getHorizontalScrollBar() const { return barH_.get(); }

    /// Replaces the event listener.
    void addEventListener(EventCallback callback) { eventCallback_ = std::move(callback); }

    // --- Children go to the inner container ---------------------------------------------
    using Layout::addChild;
    /// Every addChild overload ends here, also through a Node pointer: the child goes to the inner container.
    void addChild(Node* child, int localZOrder) override;
    void removeChild(Node* child, bool cleanup = true);
    void removeAllChildren();
    void removeAllChildrenWithCleanup(bool cleanup);
    const Vector<Node>& getChildren() const;
    size_t getChildrenCount() const;
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;

    void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) override;
    void update(float dt) override;
    void onEnter() override;

    /// Prefer create().
    ScrollView() = default;

protected:
    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void onSizeChanged() override;

    /// A drag starts (on the view or on a child).
    virtual void handlePress(Touch* touch);
    /// The dragged touch moved (past the threshold when it started on a child).
    virtual void handleMove(Touch* touch);
    /// The dragged touch ended: stops dragging and settles.
    void handleRelease(Touch* touch);
    /// Where the content goes after a release; the base bounces back or coasts.
    virtual void settle(const Vec2& velocity);
    /// An animated scroll reached its target.
    virtual void onAutoScrollEnded() {}

    /// Animates the content to target (clamped) over time seconds; time <= 0 jumps.
    void startAutoScroll(const Vec2& target, float time, bool attenuated);
    /// Moves the content, reporting the move.
    void moveInnerTo(const Vec2& position);
    /// The lowest corner position (view - inner on each axis; never positive).
    Vec2 minPosition() const;
    /// position kept between the ends.
    Vec2 clampToEnds(const Vec2& position) const;
    /// v with the components the direction does not scroll set to zero.
    Vec2 alongDirection(const Vec2& v) const;
    /// Inner container position when the press began.
    const Vec2& getPressPosition() const { return pressPosition_; }

private:
    struct MoveSample {
        float time;
        Vec2 delta;
    };

    void moveBy(const Vec2& delta, bool allowOverscroll);
    Vec2 releaseVelocity() const;
    void fireEvent(EventType event);
    void reportEnds();
    void updateScrollBars();
    void showScrollBars();

    Direction direction_ = Direction::VERTICAL;
    RefPtr<Layout> inner_;
    bool bounce_ = true;
    bool inertia_ = true;

    RefPtr<Touch> tracked_;
    bool dragging_ = false;
    bool passedThreshold_ = false;
    Vec2 pressPosition_;
    std::vector<MoveSample> samples_;
    float clock_ = 0;

    bool autoScrolling_ = false;
    Vec2 autoStart_, autoTarget_;
    float autoTime_ = 0, autoElapsed_ = 0;
    bool autoAttenuated_ = true;

    bool atTop_ = false, atBottom_ = false, atLeft_ = false, atRight_ = false;

    bool barEnabled_ = true;
    Color3B barColor_ = Color3B(52, 65, 87);
    uint8_t barOpacity_ = 100;
    float barWidth_ = 4;
    Vec2 barCornerV_ = Vec2(20, 20), barCornerH_ = Vec2(20, 20);
    bool barAutoHide_ = true;
    float barShowTimer_ = 0;
    RefPtr<Sprite> barV_, barH_;
    RefPtr<EventListenerMouse> wheel_;

    EventCallback eventCallback_;
};

}  // namespace engine::ui
