#pragma once
// Touch listeners: one touch at a time with claiming and swallowing, or all touches at once.

#include <functional>
#include <vector>

#include "engine/base/Vector.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"

namespace engine {

/// Gets each touch on its own. onTouchBegan answers whether the listener claims the touch; moved,
/// ended and cancelled of that touch then go to the claimant only. A swallowing claimant hides the
/// touch from every later listener, all-at-once listeners included.
class EventListenerTouchOneByOne : public EventListener {
public:
    /// A new listener (autoreleased); set onTouchBegan before adding it.
    static EventListenerTouchOneByOne* create();

    /// Whether a claimed touch is hidden from later listeners (false by default).
    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    /// Whether claimed touches are swallowed.
    bool isSwallowTouches() const { return swallow_; }

    /// Returns true to claim the touch. Required.
    std::function<bool(Touch*)> onTouchBegan;
    /// Moves of a claimed touch.
    std::function<void(Touch*)> onTouchMoved;
    /// End of a claimed touch.
    std::function<void(Touch*)> onTouchEnded;
    /// Cancellation of a claimed touch (the system took it, or the view lost it).
    std::function<void(Touch*)> onTouchCancelled;

    /// Touches this listener claimed and that have not ended yet.
    const Vector<Touch>& getClaimedTouches() const { return claimed_; }

    bool checkAvailable() const override { return static_cast<bool>(onTouchBegan); }
    EventListenerTouchOneByOne* clone() const override;

private:
    friend class EventDispatcher;
    EventListenerTouchOneByOne() : EventListener(ListenerType::TouchOneByOne) {}

    bool swallow_ = false;
    Vector<Touch> claimed_;
};

/// Gets the touches of one event together: every touch that no one-by-one listener swallowed.
class EventListenerTouchAllAtOnce : public EventListener {
public:
    /// A new listener (autoreleased); set at least one callback before adding it.
    static EventListenerTouchAllAtOnce* create();

    /// Touches that began together (two fingers landing in one frame arrive as one call).
    std::function<void(const std::vector<Touch*>&)> onTouchesBegan;
    /// Touches that moved together.
    std::function<void(const std::vector<Touch*>&)> onTouchesMoved;
    /// Touches that ended together.
    std::function<void(const std::vector<Touch*>&)> onTouchesEnded;
    /// Touches that were cancelled together.
    std::function<void(const std::vector<Touch*>&)> onTouchesCancelled;

    bool checkAvailable() const override {
        return onTouchesBegan || onTouchesMoved || onTouchesEnded || onTouchesCancelled;
    }
    EventListenerTouchAllAtOnce* clone() const override;

private:
    EventListenerTouchAllAtOnce() : EventListener(ListenerType::TouchAllAtOnce) {}
};

}  // namespace engine
