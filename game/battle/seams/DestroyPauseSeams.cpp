// The destruction screen and the pause: the least the rest of the battle needs of them until they land: a lost planet is lost at once, the pause button only logs.

#include "engine/base/Log.h"
#include "game/battle/manager/MngGame.h"

namespace zr {

bool MngGame::showDestory() {
    mngGameState = EMngGameState::Death;
    return true;
}


}  // namespace zr
