#pragma once
// The battle manager's states; the battle scene runs its sequence state + 2 for states 1 to 8.

#include <cstdint>

namespace zr {

/// The state of one battle.
enum class EMngGameState : int32_t {
    None = 0,      ///< before the battle starts
    Start = 1,     ///< start caption
    Play = 2,
    Pause = 3,     ///< set only by the developer menu
    Event = 4,     ///< a story scene runs or is due
    Death = 5,     ///< the planet is lost; game over is to be shown
    Destroy = 6,   ///< planet-destruction screen
    GameOver = 7,  ///< game-over banner shown
    Clear = 8,     ///< quest cleared
};

}  // namespace zr
