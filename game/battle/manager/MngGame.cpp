/*
 * Creates, hands out and deletes the one battle manager, whose start time is stamped on
 * construction.
 */
#include "game/battle/manager/MngGame.h"

#include "game/actors/skills/Skill.h"
#include "game/common/Util.h"

namespace zr {
namespace {
MngGame* g_mngGame = nullptr;
}

PointArray* PointArray::create() {
    auto* array = new PointArray();
    array->autorelease();
    return array;
}

MngGame::MngGame() : startTime(zrutil::Util::getIns()->getTimeMs()) {}

MngGame::~MngGame() = default;  // the node vectors release their nodes

MngGame* MngGame::getIns() {
    if (!g_mngGame) g_mngGame = new MngGame();
    return g_mngGame;
}

void MngGame::destroyIns() {
    delete g_mngGame;
    // Clearing the pointer makes existIns report false and lets the next getIns build a fresh
    // manager.
    g_mngGame = nullptr;
}

bool MngGame::existIns() { return g_mngGame != nullptr; }

}  // namespace zr
