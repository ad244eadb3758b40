#pragma once
// What one defeated enemy is worth: score (also the hero's experience) and gold, from its level, its
// record's experience and gold and the boost chosen in the pause. Kept apart from the manager so that the
// arithmetic can be checked without a field.

#include <cstdint>

namespace zr {

/// The score and gold of one kill.
struct KillReward {
    uint32_t score = 0;  ///< also the experience the hero gains
    uint32_t gold = 0;
};

/// The reward of an enemy of level with its record's exp and gold: both scaled by level x 0.1 + 1, the score
/// x10 by the attack boost, the gold x10 by the defence boost, both x15 by the combined boost. Worked in
/// 64 bits and clamped to the 32-bit range, so large records and boosts never wrap.
KillReward calcKillReward(uint32_t level, uint32_t exp, uint32_t gold, bool atkBoost, bool defBoost, bool allBoost);

}  // namespace zr
