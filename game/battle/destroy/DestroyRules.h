#pragma once
// The numbers behind the planet-destruction screen: what each attempt of one battle allows (points, time,
// odds) and gives back, and the two rectangles a tap is judged by. Plain functions, so that the rules can
// be read and checked without a screen.

#include <cstdint>

#include "engine/math/Rect.h"

namespace engine {
class Node;
}  // namespace engine

namespace zr {

/// What one attempt at saving the planet allows.
struct SDestoryAttempt {
    int32_t points = 0;     ///< break points put on the planet
    float limit = 0.0f;     ///< seconds of tapping
    int32_t chance = 0;     ///< percent chance that one tap breaks a point
    int32_t base = 0;       ///< percent chance of revival before any point is broken
};

/// The share of the stamina gauge's maximum a revival gives back, drawn between low and high.
struct SDestoryShare {
    float low = 0.0f;
    float high = 0.0f;
};

/// The row of an attempt (0 for the first); every attempt past the table uses its last row.
SDestoryAttempt destoryAttempt(uint32_t attempt);
/// The revival chance in percent: the attempt's base plus 5 for every broken point.
int32_t destoryRevivalChance(uint32_t attempt, int32_t brokenPoints);
/// The stamina share range of a revival, by the battle's count of destruction screens so far.
SDestoryShare destoryRevivalShare(uint32_t destoryCnt);
/// The 10 x 10 box a tap at a point is judged by; it lies above the tap (origin y + 5).
engine::Rect destoryTapBox(const engine::Vec2& at);
/// A break point's square: its bounding box moved once more by anchor x size, so that a centred point's
/// square lies below and left of its position.
engine::Rect destoryPointRect(const engine::Node* point);

}  // namespace zr
