#pragma once
// The status block every character, item node and skill carries, and the status kinds that index it.

#include <cstdint>

namespace zr {

/// A status kind; the order of the block below and of a record's status element.
enum class EStatus : uint32_t { None = 0, Hp = 1, Atk = 2, Def = 3, En = 4 };

/// The hero's shot and defence parameters, numbered in the order of the assist blocks.
enum class EStatusAssist : uint32_t {
    None = 0,
    Reticle = 1,
    Rapid = 2,
    Charge = 3,
    Accuracy = 4,
    Heal = 5,
    Barier = 6,
    Dash = 7,
    Collect = 8,
    USpeed = 9,
    DSpeed = 10
};

/// Current or maximum status of a character.
struct SCharStatus {
    uint32_t hp = 0;   ///< hit points
    uint32_t atk = 0;  ///< attack
    uint32_t def = 0;  ///< defence, taken off every non-direct hit
    uint32_t en = 0;   ///< energy
};

}  // namespace zr
