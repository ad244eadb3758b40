#pragma once
// One finger (or mouse button) on the screen, from touch-began to touch-ended or cancelled.
// Locations are design points with y up, as every node space expects.

#include "engine/base/Ref.h"
#include "engine/math/Vec2.h"

namespace engine {

/// Stage of a touch; the values are stable (replays and the test harness pass them as integers).
enum class TouchPhase { Began = 0, Moved = 1, Ended = 2, Cancelled = 3 };

/// A touch: id, current, previous and start location in design points.
class Touch : public Ref {
public:
    /// A new touch that starts at location (autoreleased); previous and start location equal location.
    static Touch* create(int id, Vec2 location);

    /// The id given by the view (0 the left mouse button, 1 the second finger, 2 and 3 the keys' thumbs, real fingers from 4).
    int getId() const { return id_; }
    /// Where the touch is now.
    Vec2 getLocation() const { return location_; }
    /// Where the touch was before its last move.
    Vec2 getPreviousLocation() const { return previous_; }
    /// Where the touch began.
    Vec2 getStartLocation() const { return start_; }
    /// Movement of the last step (location minus previous location).
    Vec2 getDelta() const { return location_ - previous_; }

    /// Moves the touch: the current location becomes the previous one.
    void moveTo(Vec2 location);

private:
    Touch(int id, Vec2 location) : id_(id), location_(location), previous_(location), start_(location) {}

    int id_;
    Vec2 location_;
    Vec2 previous_;
    Vec2 start_;
};

}  // namespace engine
