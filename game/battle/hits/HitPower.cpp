/*
 * Turns an element power into the power a hit carries, with one function for each direction of
 * attack.
 */
#include "game/battle/hits/HitPower.h"

#include <algorithm>
#include <limits>

namespace zr {

uint32_t heroHitPower(uint32_t elementPower, float accuracy, bool atkBoost, bool allBoost) {
    constexpr uint64_t kMax = std::numeric_limits<uint32_t>::max();
    const double scaled = static_cast<double>(accuracy) * elementPower;
    // The negated test sends NaN to 0 as well.
    uint64_t power = !(scaled > 0.0) ? 0 : scaled >= static_cast<double>(kMax) ? kMax : static_cast<uint64_t>(scaled);
    if (atkBoost) power = std::min(power * 3, kMax);
    if (allBoost) power = std::min(power * 3, kMax);
    return static_cast<uint32_t>(power);
}

uint32_t heroTakenPower(uint32_t elementPower, bool defBoost, bool allBoost) {
    uint32_t power = elementPower;
    // Integer division drops remainders: 10 with both boosts gives 3, then 1.
    if (defBoost) power /= 3;
    if (allBoost) power /= 3;
    return power;
}

}  // namespace zr
