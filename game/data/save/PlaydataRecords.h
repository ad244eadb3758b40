#pragma once
// What the save data reads of the game data: hero 1's level table, the number of quests, each quest's
// starting state and maximum stamina, and the parts slots of a weapon or armour. By default they come from
// the game-data records (a missing record reads as 0); tests hand in their own tables instead.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "game/data/records/DataWords.h"

namespace zr {

/// The game-data reads of the save data.
struct SPlaydataRecords {
    std::function<std::vector<uint32_t>()> levelTable;     ///< hero 1's experience steps, entry n for level n
    std::function<uint32_t()> questCount;                  ///< the highest quest number (setting record 1)
    std::function<EQuestState(uint32_t)> questStartState;  ///< the state a quest's planet starts in
    /// A planet's maximum stamina; nothing while its quest record is not downloaded or cannot be read.
    std::function<std::optional<uint32_t>(uint32_t)> questMaxStamina;
    std::function<uint32_t(uint32_t)> weaponSlots;         ///< the parts slots a weapon comes with
    std::function<uint32_t(uint32_t)> armorSlots;          ///< the parts slots an armour comes with
};

/// The reads in use: the game-data records unless replaced.
const SPlaydataRecords& playdataRecords();
/// Replaces the reads (tests); null goes back to the game-data records.
void setPlaydataRecords(const SPlaydataRecords* records);

}  // namespace zr
