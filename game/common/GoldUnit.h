#pragma once
// The coins a defeated enemy drops: each is worth 1, 10, 100 or 1000 gold, and carries that value as its
// name once it has landed.

#include <cstdint>
#include <string>

namespace zr {

/// 1 a coin worth 1, 2 worth 10, 3 worth 100, 4 worth 1000 (0: none).
enum class EGoldUnit : int32_t { None = 0, One = 1, Ten = 2, Hundred = 3, Thousand = 4 };

/// "1", "10", "100", "1000"; empty for any other value.
inline std::string goldUnitText(EGoldUnit unit) {
    switch (unit) {
    case EGoldUnit::One: return "1";
    case EGoldUnit::Ten: return "10";
    case EGoldUnit::Hundred: return "100";
    case EGoldUnit::Thousand: return "1000";
    default: return "";
    }
}

}  // namespace zr
