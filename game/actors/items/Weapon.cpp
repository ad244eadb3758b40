// The weapon icon.

#include "game/actors/items/Weapon.h"

#include "engine/media/SpriteFrameCache.h"

namespace zr {

// Shows a weapon under its numbered icon or a shared secret frame, chosen once in init, while the
// copied record keeps the real number either way.
Weapon* Weapon::createWeapon(const SDataWeapon& data, bool secret) { return engine::makeAutoreleased<Weapon>(data, secret); }

bool Weapon::init(const SDataWeapon& record, bool secret) {
    // The sheet has to be in the frame cache before Item::init asks for the sprite by its frame
    // name.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("weapon.plist", "weapon.pvr.ccz");
    const std::string frame = secret ? std::string("weapon_secret") : "weapon_icon_no" + std::to_string(record.no);
    if (!Item::init(record, frame, EItemType::Sprite)) return false;
    dataWeapon = record;
    return true;
}

std::string Weapon::getIconFileName() const { return "weapon_icon_no" + std::to_string(dataWeapon.no) + ".png"; }

void Weapon::update(float dt) {
    Item::update(dt);
    if (seq == 0 && step == 0) step = -1;
}

}  // namespace zr
