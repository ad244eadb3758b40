#pragma once
// From a node's space to design points, with the perspective that 3D rotations need: the eye sits
// at z = designHeight / 1.1566 (a 60 degree field of view) above the centre of the design area,
// and a point at height z is scaled by zeye / (zeye - z) about that centre.

#include "engine/math/Mat4.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"

namespace engine {

/// The eye's height over the design plane for a design area of the given size.
inline float eyeDistance(const Size& design) { return design.height / 1.1566f; }

/// Projects a point of the plane z = 0 of a node's space through world into design points.
inline Vec2 projectPoint(const Mat4& world, Vec2 local, const Size& design) {
    const Vec3 p = world.transformPoint(Vec3(local.x, local.y, 0));
    const float zeye = eyeDistance(design);
    // Points at or behind the eye would flip; keep them just in front of it.
    const float depth = zeye - p.z > 1.0f ? zeye - p.z : 1.0f;
    const float factor = zeye / depth;
    const float cx = design.width / 2, cy = design.height / 2;
    return {cx + (p.x - cx) * factor, cy + (p.y - cy) * factor};
}

}  // namespace engine
