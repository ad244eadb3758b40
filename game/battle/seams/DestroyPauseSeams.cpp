// The pause: the least the rest of the battle needs of it until it lands: the pause button only logs.

#include "engine/base/Log.h"
#include "game/battle/manager/MngGame.h"

namespace zr {

void MngGame::pushPause() { engine::logInfo("MngGame", "the pause scene is not part of this build yet"); }

}  // namespace zr
