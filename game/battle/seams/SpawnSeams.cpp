// Spawning: the least the rest of the battle needs of them until they land, nothing enters the field.

#include "game/battle/manager/MngGame.h"

namespace zr {

bool MngGame::checkEnemyLimit(const SDataQuestEnemy&) { return false; }
void MngGame::addEnemy() {}
Enemy* MngGame::addGEnemy(int, uint32_t, uint32_t, bool, bool, int, bool, engine::Node*) { return nullptr; }
void MngGame::addMob(PointArray*, const SDataQuestMobLine&) {}
void MngGame::addItem() {}
void MngGame::addObj(const SDataQuestObj&, bool) {}

}  // namespace zr
