// Score and chain: the least the rest of the battle needs of them until they land.

#include <cstdint>

#include "game/battle/manager/MngGame.h"

namespace zr {

void MngGame::addScoreCnt(int32_t n) {
    const int64_t score = static_cast<int64_t>(scoreCnt) + n;
    scoreCnt = score < 0 ? 0 : score > INT32_MAX ? INT32_MAX : static_cast<int32_t>(score);
}
void MngGame::addKillCnt(int32_t n) { killCnt = killCnt + n < 0 ? 0 : killCnt + n; }
void MngGame::showLevelup() {}
void MngGame::showBossGauge(Boss*) {}
void MngGame::updateBossGauge(engine::Node*, Boss*) {}
Boss* MngGame::isExistBoss() const { return nullptr; }

}  // namespace zr
