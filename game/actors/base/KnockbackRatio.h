#pragma once
// How hard a hit was: the damage over the defence as a share of the maximum HP, which picks the knockback's
// strength. A character without maximum HP takes every hit as its whole HP (1.0) instead of dividing by 0.

#include <cstdint>

namespace zr {

/// excess / maxHp, or 1.0 when maxHp is 0.
inline double knockbackRatio(double excess, uint32_t maxHp) {
    return maxHp == 0 ? 1.0 : excess / static_cast<double>(maxHp);
}

}  // namespace zr
