// Bosses: the least the rest of the battle needs of them until they land: no boss enters.

#include "game/battle/manager/MngGame.h"

namespace zr {

void MngGame::addBoss(uint32_t) {}
void MngGame::chgBoss(Boss*, uint32_t, uint32_t, bool) {}

}  // namespace zr
