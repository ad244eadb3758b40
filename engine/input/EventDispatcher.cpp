/*
 * Turns queued or direct input into listener callbacks, and keeps the listener list, the per-node
 * index and the cached scene order consistent with each other. Registration runs through
 * addListener and removal through unregister; both bump listenerRevision_, which makes the cached
 * order stale. Queued input waits in queue_ until dispatchQueuedTouches swaps it out, groups
 * touches into batches and passes them to dispatchTouchEvent, while mouse and key events go to
 * their own dispatch methods. Each dispatch asks orderedListeners for a retained snapshot and
 * checks listener state again before each callback, so handlers may add, remove or pause listeners
 * freely.
 */
#include "engine/input/EventDispatcher.h"

#include <algorithm>
#include <string>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

const char* kTag = "input";

}  // namespace

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() {
    // Listeners may outlive us in someone's hands: leave them unregistered and unbound.
    removeAllEventListeners();
}

// --- Listeners -------------------------------------------------------------------------

bool EventDispatcher::addListener(EventListener* listener) {
    if (!listener) {
        logError(kTag, "addEventListener: null listener");
        return false;
    }
    // The flag lives on the listener, so this also refuses one that another dispatcher holds.
    if (listener->registered_) {
        logError(kTag, "addEventListener: the listener is already added (clone it to bind it twice)");
        return false;
    }
    if (!listener->checkAvailable()) {
        logError(kTag, "addEventListener: the listener has no callbacks (one-by-one needs onTouchBegan)");
        return false;
    }
    listener->registered_ = true;
    listener->paused_ = false;
    listener->addOrder_ = nextAddOrder_++;
    listeners_.emplace_back(listener);
    // The callers set node_ or fixedPriority_ after this bump. That works because no callback runs
    // in between, so no order can be built from the half-filled listener.
    invalidateOrder();
    return true;
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!node) {
        logError(kTag, "addEventListenerWithSceneGraphPriority: null node");
        return;
    }
    // The null check on the listener sits in addListener, so nothing may touch the listener before
    // this succeeds. On failure the listener keeps its earlier binding.
    if (!addListener(listener)) return;
    listener->node_ = node;
    listener->fixedPriority_ = 0;
    // A node outside the running scene gets its listeners resumed by onEnter.
    listener->paused_ = !node->isRunning();
    byNode_[node].push_back(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    if (priority == 0) {
        logError(kTag, "addEventListenerWithFixedPriority: priority 0 belongs to the scene graph");
        return;
    }
    if (!addListener(listener)) return;
    listener->node_ = nullptr;
    listener->fixedPriority_ = priority;
}

void EventDispatcher::setPriority(EventListener* listener, int fixedPriority) {
    // A scene-graph listener is refused because its place comes from its node. Zero is refused
    // because orderedListeners splits fixed priorities by sign.
    if (!listener || !listener->registered_ || listener->node_ || fixedPriority == 0) {
        logError(kTag, "setPriority: only a registered fixed-priority listener takes a non-zero priority");
        return;
    }
    listener->fixedPriority_ = fixedPriority;
    invalidateOrder();
}

// Detaches one listener from every container and resets its binding so that it can be added again.
// Clearing registered_ first matters during a dispatch: the running snapshot still holds the
// listener, and this flag is what makes the loops skip it.
void EventDispatcher::unregister(EventListener* listener) {
    listener->registered_ = false;
    invalidateOrder();
    if (Node* node = listener->node_) {
        auto it = byNode_.find(node);
        if (it != byNode_.end()) {
            auto& list = it->second;
            // byNode_ holds raw pointers, so the listener must leave it before listeners_ gives up
            // its reference. An emptied list is dropped too, so the map keeps no key for a node
            // without listeners.
            list.erase(std::remove(list.begin(), list.end(), listener), list.end());
            if (list.empty()) byNode_.erase(it);
        }
        listener->node_ = nullptr;
    }
    listener->fixedPriority_ = 0;
    // Without this, a listener that is removed and added again would still receive moves and
    // releases of touches it claimed in its earlier registration.
    if (listener->type_ == ListenerType::TouchOneByOne)
        static_cast<EventListenerTouchOneByOne*>(listener)->claimed_.clear();
    // The caller holds a reference, so this erase never frees the listener while we are inside it.
    auto it = std::find_if(listeners_.begin(), listeners_.end(),
                           [listener](const RefPtr<EventListener>& l) { return l.get() == listener; });
    if (it != listeners_.end()) listeners_.erase(it);
}

void EventDispatcher::unregisterAll(std::vector<RefPtr<EventListener>>& doomed) {
    // The registered_ test makes a repeated or already removed entry harmless.
    for (auto& l : doomed)
        if (l->registered_) unregister(l.get());
    // Releasing may free closures that hold nodes, whose destructors call back into us; by now our
    // containers are consistent again, so that is safe. The caller's vector does the releasing.
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->registered_) return;
    std::vector<RefPtr<EventListener>> doomed{RefPtr<EventListener>(listener)};
    unregisterAll(doomed);
}

// Gathers retained listeners without changing anything. Removal has to wait until the walk ends,
// because unregister erases from the same per-node lists that are being iterated here.
void EventDispatcher::collectForTarget(Node* target, bool recursive, std::vector<RefPtr<EventListener>>& out) const {
    auto it = byNode_.find(target);
    if (it != byNode_.end())
        for (EventListener* l : it->second) out.emplace_back(l);
    if (recursive)
        for (Node* child : target->getChildren()) collectForTarget(child, true, out);
}

void EventDispatcher::removeEventListenersForTarget(Node* target, bool recursive) {
    if (!target) return;
    // Called from the node's destructor too: nothing here may retain the node.
    std::vector<RefPtr<EventListener>> doomed;
    collectForTarget(target, recursive, doomed);
    unregisterAll(doomed);
}

void EventDispatcher::removeEventListenersForType(ListenerType type) {
    std::vector<RefPtr<EventListener>> doomed;
    // Copies the matches first, since unregister erases from listeners_ and would invalidate this
    // loop's iterators.
    for (auto& l : listeners_)
        if (l->type_ == type) doomed.push_back(l);
    unregisterAll(doomed);
}

void EventDispatcher::removeAllEventListeners() {
    std::vector<RefPtr<EventListener>> doomed = listeners_;
    unregisterAll(doomed);
}

// Needs no invalidateOrder: the cached order includes paused listeners, and the dispatch loops
// test isActive just before each call. A pause made in a handler therefore already affects later
// listeners of the same event.
void EventDispatcher::setPausedForTarget(Node* target, bool recursive, bool paused) {
    if (!target) return;
    auto it = byNode_.find(target);
    if (it != byNode_.end())
        for (EventListener* l : it->second) l->paused_ = paused;
    if (recursive)
        for (Node* child : target->getChildren()) setPausedForTarget(child, true, paused);
}

void EventDispatcher::pauseEventListenersForTarget(Node* target, bool recursive) {
    setPausedForTarget(target, recursive, true);
}

void EventDispatcher::resumeEventListenersForTarget(Node* target, bool recursive) {
    setPausedForTarget(target, recursive, false);
}

// --- Order -----------------------------------------------------------------------------

void EventDispatcher::collectSceneGraph(Node* node, std::vector<Node*>& drawOrder) const {
    const Vector<Node>& children = node->getChildren();
    size_t i = 0;
    // Relies on the children being sorted by local z, because the loop stops at the first child
    // that is not negative. Children with z -1, 0 and 2 give: the -1 subtree, the node itself, the
    // 0 subtree, the 2 subtree.
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) collectSceneGraph(children[i], drawOrder);
    drawOrder.push_back(node);
    for (; i < children.size(); ++i) collectSceneGraph(children[i], drawOrder);
}

// Returns a reference into the cache, which the next rebuild for this type overwrites, so a caller
// must copy the entries before any handler runs. With no director both roots are null and the
// result is empty.
const std::vector<std::pair<EventListener*, Node*>>& EventDispatcher::sceneGraphOrder(ListenerType type) const {
    Director* d = Director::peekInstance();
    const Node* scene = d ? d->getRunningScene() : nullptr;
    const Node* note = d ? d->getNotificationNode() : nullptr;
    SceneGraphOrder& cache = orderCache_[static_cast<int>(type)];
    // All of these must match for the cache to be reused. The roots are compared as well as the
    // revisions, so a change of running scene or notification node alone forces a rebuild.
    if (cache.built && cache.treeRevision == Node::getSceneGraphRevision() &&
        cache.listenerRevision == listenerRevision_ && cache.scene == scene && cache.notification == note)
        return cache.entries;
    std::vector<Node*> drawOrder;
    if (scene) collectSceneGraph(const_cast<Node*>(scene), drawOrder);
    if (note) collectSceneGraph(const_cast<Node*>(note), drawOrder);
    // Sorting may itself sort children lazily; that changes no revision.
    std::stable_sort(drawOrder.begin(), drawOrder.end(),
                     [](const Node* a, const Node* b) { return a->getGlobalZOrder() < b->getGlobalZOrder(); });
    cache.entries.clear();
    // Walking backwards puts the last drawn node first. If A, B and C are drawn in that order with
    // global z 0, 1 and 0, the stable sort gives A, C, B and this loop visits B, C, A. Listeners
    // of one node are still read forwards, so they keep their add order.
    for (auto n = drawOrder.rbegin(); n != drawOrder.rend(); ++n) {
        auto it = byNode_.find(*n);
        if (it == byNode_.end()) continue;
        for (EventListener* l : it->second)
            if (l->type_ == type) cache.entries.emplace_back(l, *n);
    }
    cache.treeRevision = Node::getSceneGraphRevision();
    cache.listenerRevision = listenerRevision_;
    cache.scene = scene;
    cache.notification = note;
    cache.built = true;
    return cache.entries;
}

// Builds the snapshot a dispatch works on. The tree is consulted only if some listener of this
// type is bound to a node, which spares the walk for types that have fixed listeners only.
std::vector<EventDispatcher::Entry> EventDispatcher::orderedListeners(ListenerType type) const {
    std::vector<EventListener*> fixed;
    bool anySceneGraph = false;
    for (const auto& l : listeners_) {
        if (l->type_ != type) continue;
        if (l->node_) anySceneGraph = true;
        else fixed.push_back(l.get());
    }
    // listeners_ is in add order, so a stable sort keeps equal priorities first-come first-served.
    std::stable_sort(fixed.begin(), fixed.end(),
                     [](const EventListener* a, const EventListener* b) { return a->fixedPriority_ < b->fixedPriority_; });

    std::vector<Entry> out;
    size_t f = 0;
    // Takes the negative part; f then marks where the positive part starts. Priorities 5, -2, -10
    // sort to -10, -2, 5, so the scene-graph entries land between -2 and 5.
    for (; f < fixed.size() && fixed[f]->fixedPriority_ < 0; ++f) out.push_back({RefPtr<EventListener>(fixed[f]), nullptr});

    if (anySceneGraph)
        for (const auto& [l, n] : sceneGraphOrder(type)) out.push_back({RefPtr<EventListener>(l), RefPtr<Node>(n)});

    for (; f < fixed.size(); ++f) out.push_back({RefPtr<EventListener>(fixed[f]), nullptr});
    return out;
}

// --- Dispatch --------------------------------------------------------------------------

void EventDispatcher::dispatchTouchEvent(TouchPhase phase, const std::vector<Touch*>& touches) {
    if (!enabled_ || touches.empty()) return;
    const std::vector<RefPtr<Touch>> keepTouches(touches.begin(), touches.end());
    // Both snapshots are taken before any callback, so an all-at-once listener added by a
    // one-by-one handler does not hear this same event.
    const std::vector<Entry> oneByOne = orderedListeners(ListenerType::TouchOneByOne);
    const std::vector<Entry> allAtOnce = orderedListeners(ListenerType::TouchAllAtOnce);
    // A counter rather than a flag, because a handler may dispatch again; isDispatching stays true
    // until the outermost call returns.
    ++dispatchDepth_;

    std::vector<Touch*> unswallowed = touches;
    // Each touch passes through all one-by-one listeners before the next touch starts.
    for (const RefPtr<Touch>& held : keepTouches) {
        Touch* touch = held.get();
        for (const Entry& e : oneByOne) {
            auto* l = static_cast<EventListenerTouchOneByOne*>(e.listener.get());
            // Only registration is tested here. A paused or disabled claimant must still reach the
            // code below so that its claim is released when the touch ends.
            if (!l->registered_) continue;
            bool claimed = false;
            if (phase == TouchPhase::Began) {
                if (!l->isActive()) continue;
                claimed = l->onTouchBegan(touch);
                // The handler may have removed its own listener, which cleared the claims;
                // recording one now would leave a stale claim behind. The contains test prevents a
                // double entry when the same touch begins twice.
                if (claimed && l->registered_ && !l->claimed_.contains(touch)) l->claimed_.pushBack(touch);
            } else {
                if (!l->claimed_.contains(touch)) continue;
                // Stays true even if the listener is inactive, so a paused swallowing claimant
                // still keeps its touch from the listeners behind it, although its handler does
                // not run.
                claimed = true;
                // Drop the claim first: the handler may remove the listener or start a new touch.
                if (phase != TouchPhase::Moved) l->claimed_.eraseObject(touch);
                if (l->isActive()) {
                    const auto& handler = phase == TouchPhase::Moved   ? l->onTouchMoved
                                          : phase == TouchPhase::Ended ? l->onTouchEnded
                                                                       : l->onTouchCancelled;
                    if (handler) handler(touch);
                }
            }
            // With touches 1 and 2 and a swallowing claimant of 1, the break hides 1 from later
            // one-by-one listeners, and the all-at-once pass receives only 2.
            if (claimed && l->swallow_) {
                unswallowed.erase(std::remove(unswallowed.begin(), unswallowed.end(), touch), unswallowed.end());
                break;
            }
        }
    }

    if (!unswallowed.empty()) {
        for (const Entry& e : allAtOnce) {
            auto* l = static_cast<EventListenerTouchAllAtOnce*>(e.listener.get());
            // No claims exist for this kind, so delivery depends only on the state at this moment.
            if (!l->isActive()) continue;
            const auto& handler = phase == TouchPhase::Began   ? l->onTouchesBegan
                                  : phase == TouchPhase::Moved ? l->onTouchesMoved
                                  : phase == TouchPhase::Ended ? l->onTouchesEnded
                                                               : l->onTouchesCancelled;
            if (handler) handler(unswallowed);
        }
    }
    --dispatchDepth_;
}

void EventDispatcher::dispatchMouseEvent(const MouseEvent& event) {
    if (!enabled_) return;
    const std::vector<Entry> order = orderedListeners(ListenerType::Mouse);
    ++dispatchDepth_;
    for (const Entry& e : order) {
        auto* l = static_cast<EventListenerMouse*>(e.listener.get());
        if (!l->isActive()) continue;
        // The four members have the same type, so the reference binds to the listener's own
        // function without a copy; the snapshot keeps that listener alive during the call.
        const auto& handler = event.kind == MouseEvent::Kind::Down ? l->onMouseDown
                              : event.kind == MouseEvent::Kind::Up ? l->onMouseUp
                              : event.kind == MouseEvent::Kind::Move ? l->onMouseMove
                                                                     : l->onMouseScroll;
        if (handler) handler(event);
    }
    --dispatchDepth_;
}

void EventDispatcher::dispatchKeyEvent(const KeyEvent& event) {
    if (!enabled_) return;
    const std::vector<Entry> order = orderedListeners(ListenerType::Keyboard);
    ++dispatchDepth_;
    for (const Entry& e : order) {
        auto* l = static_cast<EventListenerKeyboard*>(e.listener.get());
        if (!l->isActive()) continue;
        // Text events carry their content in text and the other kinds in key, so each callback
        // gets only the field that its kind uses.
        if (event.kind == KeyEvent::Kind::Text) {
            if (l->onTextInput) l->onTextInput(event.text);
        } else if (event.kind == KeyEvent::Kind::Pressed) {
            if (l->onKeyPressed) l->onKeyPressed(event.key);
        } else if (l->onKeyReleased) {
            l->onKeyReleased(event.key);
        }
    }
    --dispatchDepth_;
}

// --- Queue -----------------------------------------------------------------------------

void EventDispatcher::queueTouchEvent(TouchPhase phase, int id, Vec2 designLocation) {
    // Both kind flags stay false, which is how dispatchQueuedTouches recognises a touch.
    Queued q;
    q.phase = phase;
    q.id = id;
    q.location = designLocation;
    queue_.push_back(q);
}

void EventDispatcher::queueMouseScroll(float scrollX, float scrollY, Vec2 designLocation) {
    MouseEvent e;
    e.kind = MouseEvent::Kind::Scroll;
    e.location = designLocation;
    e.scrollX = scrollX;
    e.scrollY = scrollY;
    queueMouseEvent(e);
}

void EventDispatcher::queueMouseEvent(const MouseEvent& event) {
    Queued q;
    q.isMouse = true;
    q.mouse = event;
    queue_.push_back(q);
}

void EventDispatcher::queueKeyEvent(const KeyEvent& event) {
    Queued q;
    q.isKey = true;
    q.key = event;
    queue_.push_back(q);
}

// Delivers the collected touches and empties the batch for reuse. An empty batch is a no-op, so
// callers may flush without checking. The phase must be the one the batch was collected under.
void EventDispatcher::flushBatch(TouchPhase phase, std::vector<RefPtr<Touch>>& batch) {
    if (batch.empty()) return;
    std::vector<Touch*> touches;
    touches.reserve(batch.size());
    for (auto& t : batch) touches.push_back(t.get());
    dispatchTouchEvent(phase, touches);
    batch.clear();
}

void EventDispatcher::dispatchQueuedTouches() {
    // Handlers that queue input (replays, synthetic taps) reach the next frame, not this one.
    std::vector<Queued> events;
    events.swap(queue_);
    std::vector<RefPtr<Touch>> batch;
    TouchPhase batchPhase = TouchPhase::Began;
    for (const Queued& q : events) {
        if (q.isMouse || q.isKey) {
            // Sends the pending touches first, so that they are not overtaken by a mouse or key
            // event queued after them.
            flushBatch(batchPhase, batch);
            if (q.isMouse) dispatchMouseEvent(q.mouse);
            else dispatchKeyEvent(q.key);
            continue;
        }
        const bool idInBatch =
            std::any_of(batch.begin(), batch.end(), [&](const RefPtr<Touch>& t) { return t->getId() == q.id; });
        // Must come before moveTo below: a batch holds the shared touch objects, so moving one
        // early would overwrite the location of the undelivered step. Moves of ids 1, 2, 1 become
        // a batch of 1 and 2, then a batch of 1.
        if (q.phase != batchPhase || idInBatch) flushBatch(batchPhase, batch);
        batchPhase = q.phase;

        auto it = active_.find(q.id);
        if (q.phase == TouchPhase::Began) {
            if (it != active_.end()) {
                // The view never sent the release of the old touch: cancel it so its claimant lets go.
                logWarn(kTag, "touch " + std::to_string(q.id) + " began while down; cancelling the old one");
                flushBatch(batchPhase, batch);
                // Holds the old touch across the erase. It leaves active_ before the cancel goes
                // out, so handlers that ask for active touches no longer see it.
                RefPtr<Touch> stale = it->second;
                active_.erase(it);
                dispatchTouchEvent(TouchPhase::Cancelled, {stale.get()});
            }
            RefPtr<Touch> touch(Touch::create(q.id, q.location));
            active_[q.id] = touch;
            batch.push_back(touch);
            continue;
        }
        // The flush above has already happened, so even a dropped event can split a batch: began
        // 1, moved 9 with 9 not down, began 2 gives two separate began events.
        if (it == active_.end()) continue;  // a move or release of a touch that never began here
        RefPtr<Touch> touch = it->second;
        touch->moveTo(q.location);
        // An ended touch is gone from active_ before its handlers run; the batch's reference keeps
        // it alive until the flush.
        if (q.phase != TouchPhase::Moved) active_.erase(it);
        batch.push_back(touch);
    }
    // The loop flushes only when something interrupts a batch, so the last one is still pending
    // here.
    flushBatch(batchPhase, batch);
}

// The pointers are borrowed from active_; a caller that keeps one past the touch's release must
// retain it.
std::vector<Touch*> EventDispatcher::getActiveTouches() const {
    std::vector<Touch*> out;
    for (const auto& [id, touch] : active_) out.push_back(touch.get());
    return out;
}

}  // namespace engine
