/*
 * Turns an enemy's level and record into the score and gold of its kill, scaling in single
 * precision first and then multiplying by the boosts in 64-bit integers, with a clamp at each
 * step.
 */
#include "game/battle/rewards/KillReward.h"

#include <limits>

namespace zr {

namespace {

constexpr uint64_t kCap = std::numeric_limits<uint32_t>::max();

// The integer part of a non-negative single-precision product, clamped to the cap.
uint64_t truncClamp(float value) {
    if (!(value > 0.0f)) return 0;
    if (value >= static_cast<float>(kCap)) return kCap;
    return static_cast<uint64_t>(value);
}

// At factor 10 a value above 429496729 gives the cap; testing by division can't itself overflow.
// factor must not be 0.
uint64_t mulClamp(uint64_t value, uint64_t factor) { return value > kCap / factor ? kCap : value * factor; }

}  // namespace

KillReward calcKillReward(uint32_t level, uint32_t exp, uint32_t gold, bool atkBoost, bool defBoost, bool allBoost) {
    const float k = static_cast<float>(level) * 0.1f + 1.0f;
    // The fraction is cut before the boosts: level 5 and exp 15 give 22.5, so 22, and the attack
    // boost makes 220, not 225.
    uint64_t score = truncClamp(k * static_cast<float>(exp));
    if (atkBoost) score = mulClamp(score, 10);
    if (allBoost) score = mulClamp(score, 15);
    uint64_t coins = truncClamp(static_cast<float>(gold) * k);
    if (defBoost) coins = mulClamp(coins, 10);
    if (allBoost) coins = mulClamp(coins, 15);
    return {static_cast<uint32_t>(score), static_cast<uint32_t>(coins)};
}

}  // namespace zr
