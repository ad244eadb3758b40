// The armour icon.

#include "game/actors/items/Armor.h"

#include "engine/media/SpriteFrameCache.h"

namespace zr {

// Builds an armour icon from the shared sheet through Item::init and keeps the full armour record
// beside the base's item block.
Armor* Armor::createArmor(const SDataArmor& data, bool secret) { return engine::makeAutoreleased<Armor>(data, secret); }

bool Armor::init(const SDataArmor& record, bool secret) {
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("armor.plist", "armor.pvr.ccz");
    const std::string frame = secret ? std::string("armor_secret") : "armor_icon_no" + std::to_string(record.no);
    if (!Item::init(record, frame, EItemType::Sprite)) return false;
    // The base stores only the SDataItem part, so the armour's own fields have to be kept here.
    dataArmor = record;
    return true;
}

std::string Armor::getIconFileName() const { return "armor_icon_no" + std::to_string(dataArmor.no) + ".png"; }

void Armor::update(float dt) {
    Item::update(dt);
    if (seq == 0 && step == 0) step = -1;
}

}  // namespace zr
