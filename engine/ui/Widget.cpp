/*
 * Turns the events of one touch listener into highlight changes, look hooks and callbacks, and
 * keeps the content size in step with either a given size or the one a subclass reports. init
 * builds the listener, but setTouchEnabled or onEnter registers it. activeTouch_ marks the touch
 * being followed and touchCancelled_ marks it as given up; onTouchBegan sets both up, and the end
 * handlers clear them before calling out. Look changes go through updateLook, and size changes end
 * in onSizeChanged, where subclasses lay out their images.
 */
#include "engine/ui/Widget.h"

#include "engine/input/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/sprites/ClippingRectNode.h"

namespace engine::ui {

LinearLayoutParameter* LinearLayoutParameter::create() { return makeAutoreleased<LinearLayoutParameter>(); }

Widget* Widget::create() { return makeAutoreleased<Widget>(); }

bool Widget::init() {
    if (!Node::init()) return false;
    // Fading or tinting a control fades or tints its images and title with it.
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    // The lambdas capture this without retaining it, so a widget owning its listener makes no
    // reference cycle. They call virtual handlers, so subclass overrides receive the touches.
    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](Touch* t) { return onTouchBegan(t); };
    listener_->onTouchMoved = [this](Touch* t) { onTouchMoved(t); };
    listener_->onTouchEnded = [this](Touch* t) { onTouchEnded(t); };
    listener_->onTouchCancelled = [this](Touch* t) { onTouchCancelled(t); };
    return true;
}

// --- State -----------------------------------------------------------------------------

void Widget::setEnabled(bool enabled) {
    enabled_ = enabled;
    bright_ = enabled;
    updateLook();
}

void Widget::setBright(bool bright) {
    bright_ = bright;
    updateLook();
}

void Widget::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    updateLook();
}

// Disabled wins over pressed, and pressed over normal: with bright_ false and highlighted_ true
// the disabled hook still runs. highlighted_ keeps its value meanwhile, so setting bright again
// during a press brings back the pressed look.
void Widget::updateLook() {
    if (!bright_) onPressStateChangedToDisabled();
    else if (highlighted_) onPressStateChangedToPressed();
    else onPressStateChangedToNormal();
}

void Widget::registerListener() {
    Director* d = Director::getInstance();
    if (listener_ && !listener_->isRegistered()) d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_.get(), this);
}

void Widget::setTouchEnabled(bool enabled) {
    if (enabled == touchEnabled_) return;
    touchEnabled_ = enabled;
    if (enabled) {
        registerListener();
    } else if (listener_ && listener_->isRegistered()) {
        Director::getInstance()->getEventDispatcher()->removeEventListener(listener_.get());
        // The touch in progress is forgotten without firing CANCELED, and the pressed look is
        // undone here since no end event will do it.
        activeTouch_ = nullptr;
        highlighted_ = false;
        updateLook();
    }
}

void Widget::setSwallowTouches(bool swallow) {
    if (listener_) listener_->setSwallowTouches(swallow);
}

bool Widget::isSwallowTouches() const { return listener_ && listener_->isSwallowTouches(); }

void Widget::onEnter() {
    Node::onEnter();
    // Removal with cleanup drops the node's listeners; a widget added again must take touches again.
    if (touchEnabled_) registerListener();
}

void Widget::onExit() {
    activeTouch_ = nullptr;
    touchCancelled_ = false;
    if (highlighted_) {
        highlighted_ = false;
        updateLook();
    }
    Node::onExit();
}

// --- Size ------------------------------------------------------------------------------

void Widget::setContentSize(const Size& size) {
    customSize_ = size;
    // Given 200x50 while an 80x40 image decides the size, the node stays 80x40 and becomes 200x50
    // once ignoreContentAdaptWithSize(false) is called.
    Node::setContentSize(ignoreSize_ ? getVirtualRendererSize() : size);
    onSizeChanged();
}

void Widget::ignoreContentAdaptWithSize(bool ignore) {
    ignoreSize_ = ignore;
    Node::setContentSize(ignore ? getVirtualRendererSize() : customSize_);
    onSizeChanged();
}

void Widget::updateContentSizeFromRenderer() {
    if (ignoreSize_) Node::setContentSize(getVirtualRendererSize());
    // Runs even when the size stays as given, because subclasses must fit newly loaded images to
    // it.
    onSizeChanged();
}

// --- Hit testing -----------------------------------------------------------------------

bool Widget::hitTest(const Vec2& worldPoint) const {
    const Vec2 p = convertToNodeSpace(worldPoint);
    return Rect(Vec2::ZERO, contentSize_).containsPoint(p);
}

bool Widget::isClippingParentContainsPoint(const Vec2& worldPoint) const {
    // The walk goes on past the first clipping ancestor since nested clips all apply, and the
    // point is converted into each one's own space because their transforms differ.
    for (Node* n = getParent(); n; n = n->getParent()) {
        if (auto* w = dynamic_cast<Widget*>(n)) {
            if (w->clipsChildren() && !Rect(Vec2::ZERO, w->getContentSize()).containsPoint(w->convertToNodeSpace(worldPoint)))
                return false;
        } else if (auto* clip = dynamic_cast<ClippingRectNode*>(n)) {
            if (clip->isClippingEnabled() && !clip->getClippingRegion().containsPoint(clip->convertToNodeSpace(worldPoint)))
                return false;
        }
    }
    return true;
}

bool Widget::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

Widget* Widget::getWidgetParent() const {
    for (Node* n = getParent(); n; n = n->getParent())
        if (auto* w = dynamic_cast<Widget*>(n)) return w;
    return nullptr;
}

// --- Touches ---------------------------------------------------------------------------

void Widget::fireTouchEvent(TouchEventType event) {
    if (!touchCallback_) return;
    // The callback may replace itself or free its captures; call a copy.
    TouchCallback callback = touchCallback_;
    callback(this, event);
}

void Widget::propagateTouchEvent(TouchEventType event, Touch* touch) {
    if (!propagate_) return;
    RefPtr<Widget> parent(getWidgetParent());
    if (parent) parent->interceptTouchEvent(event, this, touch);
}

void Widget::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
    // Each ancestor's own propagate_ can stop the climb. The original sender travels along, so an
    // ancestor that reacts knows which widget to cancel.
    if (!propagate_) return;
    RefPtr<Widget> parent(getWidgetParent());
    if (parent) parent->interceptTouchEvent(event, sender, touch);
}

bool Widget::onTouchBegan(Touch* touch) {
    if (activeTouch_ || !enabled_ || !touchEnabled_ || !isRunning() || !isVisibleInTree()) return false;
    const Vec2 at = touch->getLocation();
    if (!hitTest(at) || !isClippingParentContainsPoint(at)) return false;
    RefPtr<Widget> keep(this);
    activeTouch_ = touch;
    touchCancelled_ = false;
    touchBegan_ = touchMoved_ = at;
    setHighlighted(true);
    // The ancestor hears BEGAN first and may call cancelTouch from there; CANCELED has then
    // already fired and BEGAN is withheld. The touch is still claimed, so its later events go on
    // reaching the ancestor.
    propagateTouchEvent(TouchEventType::BEGAN, touch);
    if (!touchCancelled_) fireTouchEvent(TouchEventType::BEGAN);
    return true;
}

void Widget::onTouchMoved(Touch* touch) {
    if (touch != activeTouch_.get()) return;
    RefPtr<Widget> keep(this);
    touchMoved_ = touch->getLocation();
    if (!touchCancelled_) setHighlighted(hitTest(touchMoved_) && isClippingParentContainsPoint(touchMoved_));
    propagateTouchEvent(TouchEventType::MOVED, touch);
    // Both checks are needed: a cancel during the hand-over sets touchCancelled_, while leaving
    // the scene clears touchCancelled_ and empties activeTouch_.
    if (!touchCancelled_ && activeTouch_) fireTouchEvent(TouchEventType::MOVED);
}

void Widget::onTouchEnded(Touch* touch) {
    if (touch != activeTouch_.get()) return;
    RefPtr<Widget> keep(this);
    touchEnded_ = touch->getLocation();
    // Saved before the reset, so that handlers run with no active touch and a cancelTouch call
    // from them returns at once.
    const bool cancelled = touchCancelled_;
    activeTouch_ = nullptr;
    touchCancelled_ = false;
    propagateTouchEvent(TouchEventType::ENDED, touch);
    if (cancelled) return;
    // Read after the hand-over: if an ancestor took the widget out of the scene, onExit has
    // cleared highlighted_ and the release counts as CANCELED, not as a click.
    const bool inside = highlighted_;
    setHighlighted(false);
    if (inside) releaseUpEvent();
    else fireTouchEvent(TouchEventType::CANCELED);
}

void Widget::onTouchCancelled(Touch* touch) {
    if (touch != activeTouch_.get()) return;
    RefPtr<Widget> keep(this);
    touchEnded_ = touch->getLocation();
    const bool cancelled = touchCancelled_;
    activeTouch_ = nullptr;
    touchCancelled_ = false;
    propagateTouchEvent(TouchEventType::CANCELED, touch);
    if (cancelled) return;
    setHighlighted(false);
    fireTouchEvent(TouchEventType::CANCELED);
}

void Widget::cancelTouch() {
    if (!activeTouch_ || touchCancelled_) return;
    RefPtr<Widget> keep(this);
    // activeTouch_ stays set so that later moves and the end still match and pass up to the
    // ancestors; touchCancelled_ mutes the widget's own events and makes a second call do nothing.
    touchCancelled_ = true;
    setHighlighted(false);
    fireTouchEvent(TouchEventType::CANCELED);
}

void Widget::releaseUpEvent() {
    RefPtr<Widget> keep(this);
    fireTouchEvent(TouchEventType::ENDED);
    if (clickCallback_) {
        ClickCallback callback = clickCallback_;
        callback(this);
    }
}

}  // namespace engine::ui
