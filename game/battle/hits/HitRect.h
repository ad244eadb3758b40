#pragma once
// The rectangles the battle compares when it decides whether a skill touches something. Every rectangle
// is built in world coordinates from a hit-box node and the node that owns it (a skill or a character):
// plain uses the hit box's own size, scaled multiplies the size and the anchor offset by the owner's
// scale, and target keeps the scaled origin with the plain size (the friendly characters' rule).

#include "engine/math/Rect.h"

namespace engine {
class Node;
}  // namespace engine

namespace zr {

/// The three ways a hit box becomes a rectangle.
enum class EHitRect { Plain, Scaled, Target };

/// A hit box's world rectangle: its anchor point's world position less the anchor offset, with the
/// offset and the size multiplied by (sx, sy); an empty rectangle at the origin without a box.
engine::Rect hitBoxRect(const engine::Node* box, float sx = 1.0f, float sy = 1.0f);

/// The rectangle of owner's hit box of the given kind; false when the owner or its hit box is missing
/// (a skill builds its hit box in its first frame).
bool makeHitRect(const engine::Node* owner, const engine::Node* hitBox, EHitRect kind, engine::Rect& out);

}  // namespace zr
