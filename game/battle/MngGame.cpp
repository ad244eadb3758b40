#include "game/battle/MngGame.h"

namespace zr {
namespace {
MngGame* g_mngGame = nullptr;
}

MngGame* MngGame::getIns() {
    if (!g_mngGame) g_mngGame = new MngGame();
    return g_mngGame;
}

void MngGame::destroyIns() {
    delete g_mngGame;
    g_mngGame = nullptr;
}

bool MngGame::existIns() { return g_mngGame != nullptr; }

void MngGame::init(const SGame& game) { game_ = game; }

}  // namespace zr
