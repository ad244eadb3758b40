#pragma once
// Mouse listener for desktop-only helpers (developer menus scroll with the wheel). The game's own
// controls use touches: the view already turns the mouse buttons into touches.

#include <functional>

#include "engine/input/EventListener.h"
#include "engine/math/Vec2.h"

namespace engine {

/// One mouse event; location in design points, y up.
struct MouseEvent {
    /// What happened.
    enum class Kind { Down, Up, Move, Scroll };
    Kind kind = Kind::Move;
    /// Pointer location in design points.
    Vec2 location;
    /// 0 left, 1 middle, 2 right (Down and Up only).
    int button = 0;
    /// Wheel steps; y > 0 scrolls up, x > 0 scrolls right (Scroll only).
    float scrollX = 0, scrollY = 0;
};

/// Receives mouse events; every active mouse listener gets each event, front-most first.
class EventListenerMouse : public EventListener {
public:
    /// A new listener (autoreleased).
    static EventListenerMouse* create();

    /// A button went down (only when the view queues button events).
    std::function<void(const MouseEvent&)> onMouseDown;
    /// A button went up (only when the view queues button events).
    std::function<void(const MouseEvent&)> onMouseUp;
    /// The pointer moved (only when the view queues moves).
    std::function<void(const MouseEvent&)> onMouseMove;
    /// A wheel step with scrollX / scrollY.
    std::function<void(const MouseEvent&)> onMouseScroll;

    bool checkAvailable() const override { return onMouseDown || onMouseUp || onMouseMove || onMouseScroll; }
    EventListenerMouse* clone() const override;

private:
    EventListenerMouse() : EventListener(ListenerType::Mouse) {}
};

}  // namespace engine
