#pragma once
// Base of every action: something that changes a node over frames.
//
// Timing model: the outermost action of a node is stepped by the action manager with dt; actions
// inside a composite (sequence, spawn, repeat, easing) are not stepped but brought to a local time
// with tick(), so a composite is one timeline and time left over at a child's end carries into the
// next child. Times are kept in double so long or often-repeated timelines do not drift.

#include <cstddef>

#include "engine/actions/ActionPool.h"
#include "engine/base/Ref.h"

namespace engine {

class Node;

/// An action run on one target node by the action manager.
class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    /// Actions come from the action pool, so that the ones a frame steps lie close together.
    static void* operator new(size_t size) { return allocateActionMemory(size); }
    /// Sized: a virtual destructor passes the size of the object's own class.
    static void operator delete(void* p, size_t size) { freeActionMemory(p, size); }

    /// Binds the action to its target; called when it is run.
    virtual void startWithTarget(Node* target) { target_ = target; originalTarget_ = target; }
    /// Ends the action (after it is done or when stopped); the target is forgotten. Safe to call twice.
    virtual void stop() { target_ = nullptr; }
    /// Advances by dt seconds.
    virtual void step(float dt) = 0;
    /// Applies progress t in [0, 1] (easing may pass values slightly outside).
    virtual void update(float t) {}
    /// Whether the action has finished.
    virtual bool isDone() const { return true; }
    /// A fresh copy that has not run yet (autoreleased).
    virtual Action* clone() const = 0;
    /// Asks the caches early for the parts the next step reads (a composite's running child).
    virtual void prefetchParts() const {}

    Node* getTarget() const { return target_; }
    /// The node the action was started on (kept after stop()).
    Node* getOriginalTarget() const { return originalTarget_; }
    void setTarget(Node* t) { target_ = t; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    /// Optional flags a caller may use to mark its own actions.
    unsigned getFlags() const { return flags_; }
    void setFlags(unsigned f) { flags_ = f; }

protected:
    Action() = default;

    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = INVALID_TAG;
    unsigned flags_ = 0;
};

/// Whether local time has reached end. The tolerance absorbs float durations against summed frame
/// steps (0.5 + 0.2 s ends in frame 42, not 43) and is far below one frame.
inline bool timeReached(double time, double end) {
    double tolerance = 1e-6 + (end > 0 ? end : -end) * 1e-7;
    return time >= end - tolerance;
}

/// An action with a known length: the part of a timeline that composites can hold.
class FiniteTimeAction : public Action {
public:
    /// Length in seconds.
    float getDuration() const { return static_cast<float>(duration_); }
    /// Length in seconds, unrounded (a repeat of billions keeps its exact length here).
    double getDurationExact() const { return duration_; }
    void setDuration(float seconds) { duration_ = seconds > 0 ? seconds : 0; }
    /// Brings the action to local time seconds since its start; composites drive their children through it.
    virtual void tick(double time) = 0;
    /// The action played backwards (autoreleased), or null where no reverse makes sense.
    virtual FiniteTimeAction* reverse() const { return nullptr; }
    FiniteTimeAction* clone() const override = 0;

protected:
    double duration_ = 0;
};

/// Hands a freshly constructed action to the autorelease pool (the factories' last line).
template <class T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}

}  // namespace engine
