#pragma once
// Column-major 4 x 4 matrices: node transforms (with 3D rotation) and projection.

#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

namespace engine {

/// A 4 x 4 matrix, column-major (m[column * 4 + row]) as in OpenGL.
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static const Mat4 IDENTITY;

    /// this * o (o applied first).
    Mat4 operator*(const Mat4& o) const;
    bool operator==(const Mat4&) const = default;

    static Mat4 translation(float x, float y, float z = 0);
    static Mat4 scale(float sx, float sy, float sz = 1);
    /// Rotation about the z axis by radians (counter-clockwise with y up).
    static Mat4 rotationZ(float radians);
    static Mat4 rotationX(float radians);
    static Mat4 rotationY(float radians);

    /// The inverse, or identity when singular.
    Mat4 getInversed() const;
    /// Transforms a point (w = 1), without perspective division.
    Vec3 transformPoint(Vec3 p) const;
    /// Transforms a 2D point at z 0.
    Vec2 transformPoint(Vec2 p) const {
        return {m[0] * p.x + m[4] * p.y + m[12], m[1] * p.x + m[5] * p.y + m[13]};
    }
    /// Whether this matrix only moves, scales, rotates and shears within the plane (no 3D effect).
    bool isAffine2D() const { return m[2] == 0 && m[6] == 0 && m[8] == 0 && m[9] == 0 && m[14] == 0; }
};

}  // namespace engine
