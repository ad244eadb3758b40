#pragma once
// The four directions the game speaks of: a character's facing (left mirrors a skeleton body), the
// directions a touch has flicked in, and the way a gauge's bar grows.

#include <cstdint>

namespace zr {

/// 1 up, 2 down, 3 left, 4 right (0: none).
enum class EDirection : int32_t { None = 0, Up = 1, Down = 2, Left = 3, Right = 4 };

}  // namespace zr
