#pragma once
// The rectangles the battle compares when it decides whether a skill touches something. Every rectangle
// is built in world coordinates from a hit-box node and the node that owns it (a skill or a character):
// plain uses the hit box's own size, scaled multiplies the size and the anchor offset by the owner's
// scale, and target keeps the scaled origin with the plain size (the friendly characters' rule).

#include <array>
#include <cstddef>
#include <vector>

#include "engine/math/Mat4.h"
#include "engine/math/Rect.h"
#include "engine/math/Vec2.h"

namespace engine {
class Node;
}  // namespace engine

namespace zr {

/// The three ways a hit box becomes a rectangle.
enum class EHitRect { Plain, Scaled, Target };

/// A hit box's world rectangle: its anchor point's world position less the anchor offset, with the
/// offset and the size multiplied by (sx, sy); an empty rectangle at the origin without a box.
engine::Rect hitBoxRect(const engine::Node* box, float sx = 1.0f, float sy = 1.0f);

/// World positions of the anchor points of many nodes that stand on a few layers (the hit boxes of the
/// crowd, the coins), each layer's world transform taken once. Meant for one pass over the field in which
/// nothing moves; a node's own transforms up to its layer are applied as a full walk would apply them,
/// and under a layer that does not move the world (the battle's) the result is the walk's to the bit.
class WorldPlaces {
public:
    /// node's anchor point in world space (convertToWorldSpaceAR of (0, 0)), its ancestor depth levels up
    /// taken as the shared layer (1: the parent; 2: the grandparent, as for a hit box on its owner).
    engine::Vec2 anchorOf(const engine::Node* node, int depth);
    /// Whether node's own rectangle (as hitBoxRect(node, *this, 1) makes it) surely misses other, told
    /// cheaply from its position; false when that cannot be told so (then the full rectangle decides).
    bool surelyApart(const engine::Node* node, const engine::Rect& other);

private:
    struct Held {
        const engine::Node* layer = nullptr;
        engine::Mat4 world;
        bool identity = false;
    };
    const Held& hold(const engine::Node* layer);
    std::array<Held, 4> held_;
    size_t count_ = 0, next_ = 0;
};

/// hitBoxRect, with the box's world position from places (its owner's layer shared with the others).
engine::Rect hitBoxRect(const engine::Node* box, WorldPlaces& places, int depth, float sx = 1.0f, float sy = 1.0f);

/// The rectangle of owner's hit box of the given kind; false when the owner or its hit box is missing
/// (a skill builds its hit box in its first frame). With places, the layers' transforms are shared.
bool makeHitRect(const engine::Node* owner, const engine::Node* hitBox, EHitRect kind, engine::Rect& out,
                 WorldPlaces* places = nullptr);

/// The hit rectangles of every character or skill of list in list order, one transform walk per layer for
/// them all; placed[i] says whether entry i has one.
template <class List>
void fileHitRects(const List& list, EHitRect kind, std::vector<engine::Rect>& rects, std::vector<char>& placed) {
    rects.resize(list.size());
    placed.resize(list.size());
    WorldPlaces places;
    for (size_t i = 0; i < list.size(); ++i) {
        const auto* node = list.at(i);
        placed[i] = makeHitRect(node, node->getHitBox(), kind, rects[i], &places);
    }
}

}  // namespace zr
