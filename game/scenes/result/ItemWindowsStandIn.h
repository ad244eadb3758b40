#pragma once
// The two item windows the result screen opens, until the equipment screen's own windows land: the window
// of won items, one tappable name per item, and the black summary window of one item.

#include <cstdint>
#include <functional>

#include "engine/base/Vector.h"
#include "engine/math/Vec2.h"
#include "game/app/LayerBase.h"
#include "game/actors/items/Armor.h"
#include "game/actors/items/Item.h"
#include "game/actors/items/Parts.h"
#include "game/actors/items/Weapon.h"
#include "game/data/save/PlaydataBody.h"

namespace zr {

/// The window of won items: a tap on an item's row answers its index.
class LayerGetItemSelect : public LayerBase {
public:
    /// A window listing the items at position (its centre); null when the layer cannot be made.
    static LayerGetItemSelect* createLayer(const engine::Vector<Item>& items, const std::function<void(int)>& answer,
                                           const engine::Vec2& position, bool animate);
    /// Answers index as a tap on that row does.
    void select(int index);

private:
    std::function<void(int)> answer;
};

/// The black window with an item's name and summary (tag 37001).
class LayerItemSummary : public LayerBase {
public:
    /// The summary of item number no of kind at position (its centre); null when the layer cannot be made.
    static LayerItemSummary* createLayer(EItemKind kind, uint32_t no, const engine::Vec2& position);

    static constexpr int kTagLayer = 37001;  ///< the window's tag
};

}  // namespace zr
