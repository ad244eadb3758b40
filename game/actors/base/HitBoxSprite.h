#pragma once
// The invisible sprite every character, item and skill measures its hits with: sized from the body or the
// record's hit box, and drawn only while the developer switch for hit boxes is on.

#include "engine/math/Size.h"
#include "game/data/records/SDataChar.h"

namespace engine {
class Sprite;
}

namespace zr {

/// Whether the developer switch for hit boxes is on (false without save data).
bool hitBoxesShown();
/// A hit-box sprite of the record's size (the body's size where the record gives none), times its rate;
/// opacity 64 while hit boxes are shown (red when tinted is set), else 0.
engine::Sprite* createHitBoxSprite(engine::Size bodySize, const SDataHitbox& hitbox, bool tinted);

}  // namespace zr
