#pragma once
// Delivers touches and mouse events to listeners.
//
// Order: fixed-priority listeners below 0 (lowest first), then scene-graph listeners front-most
// first, then fixed-priority listeners above 0. Front-most is the reverse of draw order: global z
// first, then tree order (children with local z < 0, the node, children with local z >= 0), over
// the running scene and then the notification node. The order is kept between dispatches and
// rebuilt when the tree, a z, the running scene or the listeners change, so it always follows them
// without walking the whole tree for every touch. Listeners of nodes that are not in those trees never fire,
// and neither do paused ones. Visibility is not considered: a hidden node's listener still fires
// (widgets test their own visibility), as in the engines the game was written for.
//
// One-by-one listeners see each touch on its own: began asks for a claim; moved, ended and
// cancelled go to the claimants only; a swallowing claimant stops the touch there (even if it
// removed itself in its handler, so that a button closing its own popup does not also press what
// lies under it). All-at-once listeners then get the touches that nobody swallowed.
//
// Safety: each dispatch works on a snapshot of the order and retains the listeners, their nodes
// and the touches until it returns. A listener added during a dispatch first hears the next
// event; a removed one hears nothing more, not even the rest of the current event.
//
// Queued input: the view calls queueTouchEvent / queueMouse*, the director calls
// dispatchQueuedTouches() once per frame, which delivers everything queued so far in order.
// Batching rule: consecutive queued touch events of the same phase form one batch (one event
// with several touches), ended early when a touch id would appear twice. So two touches queued
// together reach an all-at-once listener as a two-touch vector, while several moves of one mouse
// in a frame stay separate steps. A mouse event between touch events ends a batch.
// Active touches are tracked by id: began creates the touch, moved updates it, ended and cancelled
// remove it. A moved or ended for an id that is not down is dropped; a began for an id that is
// still down first cancels the stale touch (the view lost its release).

#include <cstdint>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/input/EventListener.h"
#include "engine/input/EventListenerKeyboard.h"
#include "engine/input/EventListenerMouse.h"
#include "engine/input/EventListenerTouch.h"
#include "engine/input/Touch.h"
#include "engine/math/Vec2.h"

namespace engine {

class Node;

/// The director's input dispatcher.
class EventDispatcher {
public:
    EventDispatcher();
    /// Unregisters every listener (listeners held elsewhere stay valid, unbound).
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // --- Listeners ---------------------------------------------------------------------
    /// Binds listener to node, ordered front-most node first; paused until the node runs. Retains the listener.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    /// Adds listener with a fixed priority: negative runs before the scene graph, positive after; 0 is refused.
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    /// Removes one listener (safe from inside any callback, its own included).
    void removeEventListener(EventListener* listener);
    /// Removes the listeners bound to target (and to its descendants when recursive).
    void removeEventListenersForTarget(Node* target, bool recursive = false);
    /// Removes the listeners of one kind.
    void removeEventListenersForType(ListenerType type);
    /// Removes every listener.
    void removeAllEventListeners();
    /// Pauses the listeners of target (and of its descendants when recursive).
    void pauseEventListenersForTarget(Node* target, bool recursive = false);
    /// Resumes the listeners of target (and of its descendants when recursive).
    void resumeEventListenersForTarget(Node* target, bool recursive = false);
    /// Changes the fixed priority of a fixed-priority listener (0 is refused).
    void setPriority(EventListener* listener, int fixedPriority);
    /// When disabled nothing is delivered; queued input is still consumed and touches still tracked.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    /// Whether events are delivered.
    bool isEnabled() const { return enabled_; }
    /// Whether a dispatch is running now.
    bool isDispatching() const { return dispatchDepth_ > 0; }

    // --- Queued input (from the view) --------------------------------------------------
    /// Queues a touch event for the next dispatchQueuedTouches (see the batching rule above).
    void queueTouchEvent(TouchPhase phase, int id, Vec2 designLocation);
    /// Queues a wheel step at the pointer location.
    void queueMouseScroll(float scrollX, float scrollY, Vec2 designLocation);
    /// Queues any mouse event.
    void queueMouseEvent(const MouseEvent& event);
    /// Queues a key or typed text for the next dispatchQueuedTouches, in order with the touches.
    void queueKeyEvent(const KeyEvent& event);
    /// Delivers everything queued so far, in order (the director calls it once per frame).
    void dispatchQueuedTouches();
    /// Touches that are down now (from the queue), in id order.
    std::vector<Touch*> getActiveTouches() const;

    // --- Direct dispatch (tests, harness) ---------------------------------------------
    /// Delivers one touch event now; the caller owns the touches and their locations.
    void dispatchTouchEvent(TouchPhase phase, const std::vector<Touch*>& touches);
    /// Delivers one mouse event now.
    void dispatchMouseEvent(const MouseEvent& event);
    /// Delivers one keyboard event now.
    void dispatchKeyEvent(const KeyEvent& event);

private:
    struct Entry {
        RefPtr<EventListener> listener;
        RefPtr<Node> node;
    };
    struct Queued {
        bool isMouse = false;
        bool isKey = false;
        KeyEvent key;
        TouchPhase phase = TouchPhase::Began;
        int id = 0;
        Vec2 location;
        MouseEvent mouse;
    };

    bool addListener(EventListener* listener);
    void unregister(EventListener* listener);
    void unregisterAll(std::vector<RefPtr<EventListener>>& doomed);
    void collectForTarget(Node* target, bool recursive, std::vector<RefPtr<EventListener>>& out) const;
    void setPausedForTarget(Node* target, bool recursive, bool paused);
    std::vector<Entry> orderedListeners(ListenerType type) const;
    void collectSceneGraph(Node* node, std::vector<Node*>& drawOrder) const;
    void flushBatch(TouchPhase phase, std::vector<RefPtr<Touch>>& batch);
    void invalidateOrder() { ++listenerRevision_; }

    // The scene-graph listeners of one kind, front-most first, as of the revisions it was built at.
    struct SceneGraphOrder {
        std::vector<std::pair<EventListener*, Node*>> entries;
        uint64_t treeRevision = 0, listenerRevision = 0;
        const Node* scene = nullptr;
        const Node* notification = nullptr;
        bool built = false;
    };
    const std::vector<std::pair<EventListener*, Node*>>& sceneGraphOrder(ListenerType type) const;

    std::vector<RefPtr<EventListener>> listeners_;                     // every registered listener
    std::unordered_map<Node*, std::vector<EventListener*>> byNode_;    // scene-graph listeners, in add order
    std::vector<Queued> queue_;
    std::map<int, RefPtr<Touch>> active_;
    uint64_t nextAddOrder_ = 0;
    uint64_t listenerRevision_ = 0;
    mutable std::unordered_map<int, SceneGraphOrder> orderCache_;
    int dispatchDepth_ = 0;
    bool enabled_ = true;
};

}  // namespace engine
