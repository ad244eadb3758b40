/*
 * Sizes a plain rectangle for measuring hits; the debug flag changes just its colour and opacity,
 * so the measured area is the same in both cases.
 */
#include "game/actors/base/HitBoxSprite.h"

#include "engine/scene/sprites/Sprite.h"
#include "game/data/save/Playdata.h"

namespace zr {

bool hitBoxesShown() {
    return Playdata::existIns() && Playdata::getIns()->getPdata().debugFlags[EDebugFlagHitBoxes];
}

engine::Sprite* createHitBoxSprite(engine::Size size, const SDataHitbox& hitbox, bool tinted) {
    // A negative side means none given, while 0 counts as a size: body width 100, record -1 and
    // rate 1.5 give 150.
    if (hitbox.width >= 0) size.width = static_cast<float>(hitbox.width);
    if (hitbox.height >= 0) size.height = static_cast<float>(hitbox.height);
    size.width *= hitbox.rate;
    size.height *= hitbox.rate;
    engine::Sprite* box = engine::Sprite::create();
    box->setTextureRect(engine::Rect(0, 0, size.width, size.height));
    const bool shown = hitBoxesShown();
    if (shown && tinted) box->setColor(engine::Color3B(255, 0, 0));
    box->setOpacity(shown ? 64 : 0);
    return box;
}

}  // namespace zr
