// Play time: the engine's monotonic clock less the start of play and every stop (a pushed page or the
// pause, and the background). The monotonic clock keeps a clock set back or forward by the player or by
// network time from giving negative or huge play times.

#include "game/battle/manager/MngGame.h"
#include "game/common/Util.h"

namespace zr {
namespace {
uint64_t now() { return zrutil::Util::getIns()->getTimeMs(); }
}  // namespace

void MngGame::onExit() {
    if (stopStart == 0) stopStart = now();
}

void MngGame::appDidEnterBg() {
    if (stopStart == 0) stopStart = now();
}

void MngGame::onEnter() {
    if (stopStart == 0) return;
    const uint64_t t = now();
    if (t > stopStart) totalStopTime += t - stopStart;
    stopStart = 0;
}

void MngGame::appWillEnterFg() { onEnter(); }

uint64_t MngGame::getPlayTime() const {
    const uint64_t spent = startTime + totalStopTime;
    const uint64_t t = now();
    return t > spent ? t - spent : 0;
}

}  // namespace zr
