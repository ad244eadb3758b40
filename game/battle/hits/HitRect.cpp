#include "game/battle/hits/HitRect.h"

#include "engine/scene/Node.h"

namespace zr {

bool makeHitRect(const engine::Node* owner, const engine::Node* hitBox, EHitRect kind, engine::Rect& out) {
    if (!owner || !hitBox) return false;
    const engine::Vec2 p = hitBox->convertToWorldSpaceAR(engine::Vec2(0, 0));
    const engine::Vec2& a = hitBox->getAnchorPoint();
    const engine::Size& size = hitBox->getContentSize();
    const float sx = kind == EHitRect::Plain ? 1.0f : owner->getScaleX();
    const float sy = kind == EHitRect::Plain ? 1.0f : owner->getScaleY();
    out.origin = engine::Vec2(p.x - a.x * size.width * sx, p.y - a.y * size.height * sy);
    out.size = kind == EHitRect::Scaled ? engine::Size(size.width * sx, size.height * sy) : size;
    return true;
}

}  // namespace zr
