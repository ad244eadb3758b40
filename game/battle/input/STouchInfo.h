#pragma once
// One active touch of the battle, as the battle scene keeps it for the battle manager's touch handler.

#include <cstdint>

#include "engine/math/Vec2.h"

namespace zr {

/// A copy of the engine touch and the moment it began.
struct STouchInfo {
    int id = 0;                       ///< the engine's touch id
    bool startCaptured = false;       ///< the start point has been taken (always, once copied from the engine)
    engine::Vec2 startLocation;       ///< where the touch began (design points, y up)
    engine::Vec2 location;            ///< where it is now
    engine::Vec2 previousLocation;    ///< where it was at the previous report
    float force = 0.0f;               ///< the pressure now; 0 where the screen reports none (mouse, desktop)
    float maxForce = 0.0f;            ///< the highest pressure the screen can report; 0 where it reports none
    uint64_t beganTime = 0;           ///< engine-clock milliseconds at which it began
};

}  // namespace zr
