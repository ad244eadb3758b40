/*
 * Translates between item kinds, data numbers and icon nodes, so that windows can show an item
 * without taking over a node used elsewhere. freshIcon joins the two directions: itemKindOf finds
 * the kind from the class, and makeItemIcon builds a second node from the number.
 */
#include "game/shop/windows/ItemIcons.h"

#include "game/actors/items/Armor.h"
#include "game/actors/items/Parts.h"
#include "game/actors/items/Tool.h"
#include "game/actors/items/Weapon.h"
#include "game/data/records/CmUtil.h"

namespace zr {

Item* makeItemIcon(EItemKind kind, uint32_t no) {
    CmUtil* util = CmUtil::getIns();
    switch (kind) {
        case EItemKind::Weapon: {
            const SDataWeapon* found = util->getDataWeapon(no);
            // Copied before the node is made, as the record cache may move what it holds. An
            // unknown number gives a default record, not a null result; the other cases do the
            // same.
            const SDataWeapon record = found ? *found : SDataWeapon();
            return Weapon::createWeapon(record, false);
        }
        case EItemKind::Armor: {
            const SDataArmor* found = util->getDataArmor(no);
            const SDataArmor record = found ? *found : SDataArmor();
            return Armor::createArmor(record, false);
        }
        case EItemKind::Parts: {
            const SDataParts* found = util->getDataParts(no);
            const SDataParts record = found ? *found : SDataParts();
            return Parts::createParts(record, false);
        }
        case EItemKind::Tool: {
            const SDataTool* found = util->getDataTool(no);
            const SDataTool record = found ? *found : SDataTool();
            return Tool::createTool(record);
        }
        default:
            return nullptr;
    }
}

// A null item fails every cast and so ends as None.
EItemKind itemKindOf(const Item* item) {
    if (dynamic_cast<const Weapon*>(item)) return EItemKind::Weapon;
    if (dynamic_cast<const Armor*>(item)) return EItemKind::Armor;
    if (dynamic_cast<const Parts*>(item)) return EItemKind::Parts;
    if (dynamic_cast<const Tool*>(item)) return EItemKind::Tool;
    return EItemKind::None;
}

Item* freshIcon(Item* item) {
    const EItemKind kind = itemKindOf(item);
    if (kind == EItemKind::Weapon || kind == EItemKind::Armor || kind == EItemKind::Parts)
        return makeItemIcon(kind, item->getData().no);
    // Tools come back as the given node, so a caller that adds the result to a parent adds the
    // original.
    return item;
}

}  // namespace zr
