#pragma once
// The base of every touchable control: enabled and bright states, highlight while pressed, touch
// events, click, a hit test in the content rectangle, and the hand-over of a drag to a parent
// scroll view.
//
// Enabled and bright: setEnabled switches input and sets bright to the same value; setBright
// afterwards changes only the look, so a control can look dimmed while it still works, or work
// disabled while it looks normal (the convention of the engines the game was written for).
//
// Touches: a widget claims a touch that begins inside its content rectangle when it is enabled,
// touch enabled, visible with all its ancestors, and inside the rectangle of every clipping
// ancestor (so a button scrolled out of its list cannot be pressed). It follows one touch at a
// time. While the touch moves the widget is highlighted only when the touch is over it; a release
// while highlighted fires ENDED and then the click, any other end fires CANCELED.
//
// Parent scroll views: each touch event is first handed to the nearest ancestor widget
// (interceptTouchEvent), which passes it up by default. A scroll view there cancels the widget's
// touch once the drag passes a small threshold (the widget fires CANCELED and ignores the rest of
// that touch, which keeps flowing to the scroll view).
//
// Safety: the widget holds itself and the ancestor it hands events to for the length of each
// handler, so a handler may remove the widget or its parent.

#include <functional>

#include "engine/base/RefPtr.h"
#include "engine/input/EventListenerTouch.h"
#include "engine/input/Touch.h"
#include "engine/scene/Node.h"
#include "engine/ui/LayoutParameter.h"

namespace engine::ui {

/// A node that takes touches as a control.
class Widget : public Node {
public:
    /// The phases a touch event listener hears.
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    /// Where an image name is looked up: a file through the search paths, or the sprite frame cache.
    enum class TextureResType { LOCAL, PLIST };

    /// Touch events with the widget as sender.
    using TouchCallback = std::function<void(Ref*, TouchEventType)>;
    /// A press released inside.
    using ClickCallback = std::function<void(Ref*)>;

    /// A bare widget (autoreleased), touch disabled.
    static Widget* create();
    bool init() override;

    /// Switches input; also sets bright to the same value.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    /// The normal look when true, the disabled look when false, whatever the enabled state.
    void setBright(bool bright);
    bool isBright() const { return bright_; }
    /// The pressed look (set while a touch is held over the widget).
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return highlighted_; }

    /// Registers or drops the widget's touch listener.
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    /// Whether a claimed touch is hidden from listeners behind the widget (true by default).
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const;
    /// Whether touch events are handed to the ancestor widgets (true by default).
    void setPropagateTouchEvents(bool propagate) { propagate_ = propagate; }
    bool isPropagateTouchEvents() const { return propagate_; }

    /// Replaces the touch event listener.
    void addTouchEventListener(TouchCallback callback) { touchCallback_ = std::move(callback); }
    /// Replaces the click listener (fired after ENDED).
    void addClickEventListener(ClickCallback callback) { clickCallback_ = std::move(callback); }

    /// Whether a world point lies in the content rectangle.
    virtual bool hitTest(const Vec2& worldPoint) const;
    /// Whether a world point lies inside every clipping ancestor.
    bool isClippingParentContainsPoint(const Vec2& worldPoint) const;
    /// Whether the widget and all its ancestors are visible.
    bool isVisibleInTree() const;

    /// Where the current (or last) touch began, moved and ended, in world points.
    const Vec2& getTouchBeganPosition() const { return touchBegan_; }
    const Vec2& getTouchMovePosition() const { return touchMoved_; }
    const Vec2& getTouchEndPosition() const { return touchEnded_; }
    /// Whether a touch is being followed now (and has not been cancelled).
    bool isTouchActive() const { return activeTouch_ && !touchCancelled_; }
    /// Cancels the touch in progress: CANCELED now, the rest of the touch ignored (still handed up).
    void cancelTouch();

    /// A descendant's touch event on its way up; passes it to the next ancestor widget by default.
    virtual void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch);
    /// The nearest ancestor that is a widget, or null.
    Widget* getWidgetParent() const;

    /// Margins and gravity used when the parent is a linear layout.
    void setLayoutParameter(LinearLayoutParameter* parameter) { layoutParameter_ = parameter; }
    LinearLayoutParameter* getLayoutParameter() const { return layoutParameter_.get(); }

    /// When true the content size follows the widget's image, and setContentSize is only remembered.
    virtual void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return ignoreSize_; }
    /// The last size given to setContentSize.
    const Size& getCustomSize() const { return customSize_; }
    /// The natural size of the widget's image (the content size for widgets without one).
    virtual Size getVirtualRendererSize() const { return customSize_; }
    void setContentSize(const Size& size) override;

    void onEnter() override;
    void onExit() override;

    /// Prefer create(); public so that factories and subclasses can construct before init.
    Widget() = default;

protected:
    /// Touch handlers; subclasses call the base first and stop when it declines.
    virtual bool onTouchBegan(Touch* touch);
    virtual void onTouchMoved(Touch* touch);
    virtual void onTouchEnded(Touch* touch);
    virtual void onTouchCancelled(Touch* touch);

    /// A press released inside: fires ENDED and the click.
    virtual void releaseUpEvent();
    /// Look changes; the base does nothing.
    virtual void onPressStateChangedToNormal() {}
    virtual void onPressStateChangedToPressed() {}
    virtual void onPressStateChangedToDisabled() {}
    /// The content size changed.
    virtual void onSizeChanged() {}
    /// Whether this widget clips its children to its content rectangle (layouts may).
    virtual bool clipsChildren() const { return false; }

    /// Fires the touch event listener.
    void fireTouchEvent(TouchEventType event);
    /// Hands an event to the nearest ancestor widget.
    void propagateTouchEvent(TouchEventType event, Touch* touch);
    /// Re-reads the content size (after the image changed when the size follows it).
    void updateContentSizeFromRenderer();
    /// Applies the look for the current enabled, bright and highlighted state.
    void updateLook();

private:
    void registerListener();

    bool enabled_ = true;
    bool bright_ = true;
    bool highlighted_ = false;
    bool touchEnabled_ = false;
    bool propagate_ = true;
    bool ignoreSize_ = false;
    Size customSize_;
    RefPtr<EventListenerTouchOneByOne> listener_;
    RefPtr<Touch> activeTouch_;
    bool touchCancelled_ = false;
    Vec2 touchBegan_, touchMoved_, touchEnded_;
    TouchCallback touchCallback_;
    ClickCallback clickCallback_;
    RefPtr<LinearLayoutParameter> layoutParameter_;
};

}  // namespace engine::ui
