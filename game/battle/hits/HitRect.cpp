#include "game/battle/hits/HitRect.h"

#include "engine/scene/Node.h"

namespace zr {

engine::Rect hitBoxRect(const engine::Node* box, float sx, float sy) {
    if (!box) return engine::Rect();
    const engine::Vec2 p = box->convertToWorldSpaceAR(engine::Vec2(0, 0));
    const engine::Vec2& a = box->getAnchorPoint();
    const engine::Size& size = box->getContentSize();
    return engine::Rect(p.x - a.x * size.width * sx, p.y - a.y * size.height * sy, size.width * sx, size.height * sy);
}

bool makeHitRect(const engine::Node* owner, const engine::Node* hitBox, EHitRect kind, engine::Rect& out) {
    if (!owner || !hitBox) return false;
    if (kind == EHitRect::Plain) {
        out = hitBoxRect(hitBox);
        return true;
    }
    out = hitBoxRect(hitBox, owner->getScaleX(), owner->getScaleY());
    if (kind == EHitRect::Target) out.size = hitBox->getContentSize();
    return true;
}

}  // namespace zr
