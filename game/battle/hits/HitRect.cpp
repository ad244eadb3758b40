#include "game/battle/hits/HitRect.h"

#include <cmath>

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
    for (int k = 1; k < depth && up; ++k) {
        local = up->getNodeToParentTransform() * local;
        up = up->getParent();
    }
    if (!up) return local.transformPoint(node->getAnchorPointInPoints());
    const Held& h = hold(up);
    return (h.identity ? local : h.world * local).transformPoint(node->getAnchorPointInPoints());
}

const WorldPlaces::Held& WorldPlaces::hold(const engine::Node* layer) {
    size_t at = 0;
    while (at < count_ && held_[at].layer != layer) ++at;
    if (at == count_) {
        at = count_ < held_.size() ? count_++ : next_++ % held_.size();
        held_[at].layer = layer;
        held_[at].world = layer->getNodeToWorldTransform();
        held_[at].identity = held_[at].world == engine::Mat4();
    }
    return held_[at];
}

bool WorldPlaces::surelyApart(const engine::Node* node, const engine::Rect& other) {
    const engine::Node* layer = node->getParent();
    const engine::Vec3& turn = node->getRotation3D();
    if (!layer || turn.x != 0 || turn.y != 0 || turn.z != 0 || node->isIgnoreAnchorPointForPosition() ||
        !hold(layer).identity)
        return false;
    // Unturned on a still layer, the anchor point lands on the node's position but for the rounding of
    // the transform's few products; a margin far beyond that keeps the answer sure.
    const engine::Vec2& p = node->getPosition();
    const engine::Rect r = rectAt(node, p, 1.0f, 1.0f);
    const engine::Vec2& a = node->getAnchorPointInPoints();
    const float margin = 1.0f + 1e-3f * (std::fabs(p.x) + std::fabs(p.y) +
                                         (std::fabs(a.x) + std::fabs(a.y)) * (std::fabs(node->getScaleX()) + std::fabs(node->getScaleY())));
    if (!std::isfinite(margin) || !std::isfinite(r.origin.x) || !std::isfinite(r.origin.y)) return false;
    const engine::Rect wide(r.origin.x - margin, r.origin.y - margin, r.size.width + 2 * margin, r.size.height + 2 * margin);
    return !wide.intersectsRect(other);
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
    if (kind == EHitRect::Target) out.size = hitBox->getContentSize();
    return true;
}

}  // namespace zr
