/*
 * Creates the singleton on demand; after destroyIns, getIns builds a new one.
 */
#include "game/app/MngUI.h"

namespace zr {
namespace {
MngUI* g_mngUI = nullptr;
}

MngUI* MngUI::getIns() {
    if (!g_mngUI) g_mngUI = new MngUI();
    return g_mngUI;
}

void MngUI::destroyIns() {
    delete g_mngUI;
    g_mngUI = nullptr;
}

}  // namespace zr
