#pragma once
// The battle's share of a hit's power between the element judgement and the character's own damage rule:
// the hero's accuracy and the boosts chosen in the pause scene. Worked in 64 bits and clamped, so that a
// large power times both boosts never wraps into a small hit.

#include <cstdint>

namespace zr {

/// A hero skill's power against an enemy: the accuracy factor (1 for a fight), then x3 for the attack
/// boost and x3 for the combined boost.
uint32_t heroHitPower(uint32_t elementPower, float accuracy, bool atkBoost, bool allBoost);

/// An enemy skill's power against the hero: /3 for the defence boost, then /3 for the combined boost.
uint32_t heroTakenPower(uint32_t elementPower, bool defBoost, bool allBoost);

}  // namespace zr
