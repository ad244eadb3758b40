/*
 * Provides component-wise 3D arithmetic, plus the products and lengths that work on whole vectors.
 */
#pragma once
// 3D vectors: 3D rotations of nodes and the vertices of 3D sprites.

#include <cmath>

namespace engine {

/// A 3D point or vector.
struct Vec3 {
    float x = 0, y = 0, z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr bool operator==(const Vec3&) const = default;

    constexpr float dot(Vec3 o) const { return x * o.x + y * o.y + z * o.z; }
    // Perpendicular to both operands: (1, 0, 0) cross (0, 1, 0) is (0, 0, 1). Swapping the
    // operands flips the sign, and parallel vectors give zero.
    constexpr Vec3 cross(Vec3 o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    float length() const { return std::sqrt(dot(*this)); }
    // The test keeps a zero vector at zero instead of dividing by its length.
    Vec3 getNormalized() const { float l = length(); return l > 0 ? Vec3(x / l, y / l, z / l) : Vec3(); }

    static const Vec3 ZERO;
};

inline constexpr Vec3 Vec3::ZERO{0, 0, 0};

}  // namespace engine
