// Bosses: the least the rest of the battle needs of them until they land: no boss enters.

#include "game/battle/manager/MngGame.h"

namespace zr {

void MngGame::addBoss(uint32_t) {}
void MngGame::chgBoss(Boss*, uint32_t, uint32_t, bool) {}
bool MngGame::runBossTrigger() { return false; }
bool MngGame::runBossStandby(Boss*, float&) { return false; }
bool MngGame::runBossDeath(Boss*) { return false; }
bool MngGame::runBossDeadEnd(Boss*) { return false; }

}  // namespace zr
