#pragma once
// Item nodes made from data numbers for the windows: a weapon, armour, part or tool icon from a copy of its
// record (the icon look, not the hidden one).

#include <cstdint>

#include "game/actors/items/Item.h"
#include "game/data/save/PlaydataBody.h"

namespace zr {

/// A new icon node of kind (1 weapon, 2 armour, 3 parts, 4 tool) and number; null for any other kind.
Item* makeItemIcon(EItemKind kind, uint32_t no);
/// The kind of an item node by its class: weapon 1, armour 2, parts 3, tool 4; 0 for null or other classes.
EItemKind itemKindOf(const Item* item);
/// A fresh icon for a weapon, armour or part (so the given node may stay where it is); any other item
/// node is answered itself.
Item* freshIcon(Item* item);

}  // namespace zr
