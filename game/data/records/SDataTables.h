#pragma once
// The small record kinds: the global setting, the shop, level tables, element tables and stages.

#include <cstdint>
#include <vector>

#include "game/data/records/DataWords.h"
#include "game/data/records/SDataChar.h"

namespace zr {

/// The highest stage, quest and story numbers of the game; the only record without the head.
struct SDataSetting {
    uint32_t stage = 0;
    uint32_t quest = 0;
    uint32_t story = 0;
};

/// When a shop offer is shown; 0 means no condition of that kind.
struct SDataShopItemCondition {
    uint32_t level = 0;     ///< hero level at least
    uint32_t quest = 0;     ///< quest cleared
    uint32_t event = 0;     ///< event flag set
};

/// One shop offer.
struct SDataShopItem {
    uint32_t no = 0;        ///< item number of the list's kind
    EMoneyKind kind = EMoneyKind::None;
    uint32_t price = 0;
    SDataShopItemCondition condition;
};

/// The pool the gacha draws from.
struct SDataShopGacha {
    std::vector<uint32_t> parts;
};

/// A shop record.
struct SDataShop : SDataCm {
    std::vector<SDataShopItem> weapons, armors, parts, tools;
    SDataShopGacha gacha;
};

/// One row of a level table.
struct SDataLevelupLv {
    uint32_t exp = 0;       ///< experience step of this level
};

/// A level table; entry 0 stands for level 0.
struct SDataLevelup : SDataCm {
    std::vector<SDataLevelupLv> lv;
};

/// The attack factor of one element against element no.
struct SDataElementForce {
    uint32_t no = 0;
    float rate = 0.0f;
};

/// Element table N: the factors of element N against the others.
struct SDataElement : SDataCm {
    std::vector<SDataElementForce> force;
};

/// A stage map and the quests placed on it.
struct SDataStage : SDataCm {
    std::vector<uint32_t> quest;
};

}  // namespace zr
