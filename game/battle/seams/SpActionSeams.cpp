// Enemy special actions: the least the rest of the battle needs of them until they land.

#include "game/battle/manager/MngGame.h"

namespace zr {

void MngGame::runSpAction(uint32_t, Enemy*, Char*, float) {}
void MngGame::runSpAction(uint32_t, Hero*, Char*) {}
void MngGame::runSpActionEnemy1(Enemy*, Char*, float) {}
void MngGame::runSpActionEnemy2(Enemy*, Char*, float) {}
void MngGame::runSpActionEnemy3(Enemy*, Char*, float) {}
void MngGame::runSpActionEnemy4(Enemy*, Char*, float) {}
void MngGame::runSpActionEnemy5(Enemy*, Char*, float) {}
void MngGame::runSpActionHero1(Hero*, Char*) {}

}  // namespace zr
