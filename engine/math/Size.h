/*
 * Pairs a width with a height and does component-wise arithmetic on them.
 */
#pragma once
// Widths and heights in design points.

#include "engine/math/Vec2.h"

namespace engine {

/// A width and a height.
struct Size {
    float width = 0, height = 0;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    // Explicit, while the conversion to Vec2 below is implicit: a Size can be passed where a
    // vector is expected, but a vector becomes a Size only on request.
    constexpr explicit Size(Vec2 v) : width(v.x), height(v.y) {}

    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr Size operator/(float s) const { return {width / s, height / s}; }
    constexpr Size operator+(Size o) const { return {width + o.width, height + o.height}; }
    constexpr Size operator-(Size o) const { return {width - o.width, height - o.height}; }
    constexpr bool operator==(const Size&) const = default;
    constexpr operator Vec2() const { return {width, height}; }

    static const Size ZERO;
};

inline constexpr Size Size::ZERO{0, 0};

}  // namespace engine
