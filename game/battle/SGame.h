#pragma once
// The battle set-up record, as far as the boot scene's developer start and the battle preload use it.
// This is the least its callers need until the battle scene's own work lands; that work adds the scene node
// and the layer list the record also carries.

#include <cstdint>

namespace zr {

/// What a battle is set up from.
struct SGame {
    uint32_t stageNo = 0;  ///< the quest of the planet that holds the played quest
    uint32_t questNo = 0;  ///< the quest to play; 0 means that no quest is set
};

}  // namespace zr
