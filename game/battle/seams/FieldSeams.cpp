// The field update: the least the rest of the battle needs of it until it land: nothing on the field moves on its own.

#include "game/battle/manager/MngGame.h"

namespace zr {

void MngGame::updateEnemy() {}
void MngGame::updateMob() {}
void MngGame::updateObj() {}
void MngGame::updateItem() {}
void MngGame::updateGold() {}

}  // namespace zr
