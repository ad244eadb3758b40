#pragma once
// The one vertex format of the engine: world position (design points, y up), colour, texture coordinate.

#include "engine/math/Color.h"
#include "engine/math/Vec2.h"

namespace engine {

/// A vertex of a textured triangle.
struct Vertex {
    Vec2 position;
    Color4B color;
    Vec2 texCoord;
};

/// How a draw command mixes into what is already drawn.
enum class BlendMode {
    Normal,                ///< source alpha, one minus source alpha
    Additive,              ///< source alpha, one
    Premultiplied,         ///< one, one minus source alpha (premultiplied textures)
    PremultipliedAdditive, ///< one, one
    Multiply,              ///< destination colour, zero
    None,                  ///< overwrite
};

}  // namespace engine
