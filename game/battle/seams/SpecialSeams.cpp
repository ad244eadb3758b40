// Special attacks: the least the rest of the battle needs of them until they land: a double flick does nothing.

#include "game/battle/manager/MngGame.h"

namespace zr {

void MngGame::runSpSkill(EDoubleFlick) {}
void MngGame::updateSp() {}
void MngGame::runFollow(EActing) {}
void MngGame::runHaloBeam() {}
void MngGame::runMeteoriteGravity() {}
void MngGame::runBlackBomb() {}
void MngGame::runWarpMissile() {}
void MngGame::runDebrisCrash() {}

}  // namespace zr
