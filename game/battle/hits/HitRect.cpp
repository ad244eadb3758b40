/*
 * Turns hit-box nodes into world rectangles. makeHitRect picks the scale from the kind, then the
 * anchor's world position comes either from the engine's full walk or from WorldPlaces, and rectAt
 * lays the rectangle around it. WorldPlaces keeps a layer's transform as first taken, so an
 * instance must not be used across a movement of its layers.
 */
#include "game/battle/hits/HitRect.h"

#include "engine/scene/Node.h"

namespace zr {
namespace {

engine::Rect rectAt(const engine::Node* box, const engine::Vec2& p, float sx, float sy) {
    const engine::Vec2& a = box->getAnchorPoint();
    const engine::Size& size = box->getContentSize();
    return engine::Rect(p.x - a.x * size.width * sx, p.y - a.y * size.height * sy, size.width * sx, size.height * sy);
}

}  // namespace

engine::Vec2 WorldPlaces::anchorOf(const engine::Node* node, int depth) {
    // The node's own part of the walk, from the node up, multiplied in the walk's order.
    engine::Mat4 local = node->getNodeToParentTransform();
    const engine::Node* up = node->getParent();
    // With depth 2 the loop runs once: the owner's transform is multiplied in and up ends on the
    // layer.
    for (int k = 1; k < depth && up; ++k) {
        local = up->getNodeToParentTransform() * local;
        up = up->getParent();
    }
    // No ancestor is left at that level, so local already covers the whole walk.
    if (!up) return local.transformPoint(node->getAnchorPointInPoints());
    size_t at = 0;
    while (at < count_ && held_[at].layer != up) ++at;
    if (at == count_) {
        // Once the four slots are full they are overwritten in turn, so a fifth layer takes slot
        // 0.
        at = count_ < held_.size() ? count_++ : next_++ % held_.size();
        held_[at].layer = up;
        held_[at].world = up->getNodeToWorldTransform();
        held_[at].identity = held_[at].world == engine::Mat4();
    }
    const Held& h = held_[at];
    return (h.identity ? local : h.world * local).transformPoint(node->getAnchorPointInPoints());
}

engine::Rect hitBoxRect(const engine::Node* box, float sx, float sy) {
    if (!box) return engine::Rect();
    return rectAt(box, box->convertToWorldSpaceAR(engine::Vec2(0, 0)), sx, sy);
}

engine::Rect hitBoxRect(const engine::Node* box, WorldPlaces& places, int depth, float sx, float sy) {
    if (!box) return engine::Rect();
    return rectAt(box, places.anchorOf(box, depth), sx, sy);
}

bool makeHitRect(const engine::Node* owner, const engine::Node* hitBox, EHitRect kind, engine::Rect& out,
                 WorldPlaces* places) {
    if (!owner || !hitBox) return false;
    // The hit box stands on its owner, the owner on its layer.
    const float sx = kind == EHitRect::Plain ? 1.0f : owner->getScaleX();
    const float sy = kind == EHitRect::Plain ? 1.0f : owner->getScaleY();
    out = places ? hitBoxRect(hitBox, *places, 2, sx, sy) : hitBoxRect(hitBox, sx, sy);
    // With width 100, anchor 0.5 and scale 2 the origin lies 100 left of the anchor point, while
    // the width stays 100.
    if (kind == EHitRect::Target) out.size = hitBox->getContentSize();
    return true;
}

}  // namespace zr
