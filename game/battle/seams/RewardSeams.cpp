// Rewards: the least the rest of the battle needs of them until they land: kills pay nothing.

#include "game/battle/manager/MngGame.h"

namespace zr {

void MngGame::setGetEnemyReward(Enemy*, bool) {}
void MngGame::runGotDropItem(Item* item, const engine::Vec2&) {
    if (item) item->removeFromParent();
}
void MngGame::runBossDrop(Boss*) {}

}  // namespace zr
