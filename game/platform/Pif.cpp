#include "game/platform/Pif.h"

namespace zr_pif {
namespace {
Pif* g_pif = nullptr;
}

// The host may call executeCpp from the moment the game can reach it.
Pif::Pif() { Android::registerNativeMethods(); }

Pif* Pif::getIns() {
    if (!g_pif) g_pif = new Pif();
    return g_pif;
}

void Pif::destroyIns() {
    delete g_pif;
    g_pif = nullptr;
}

}  // namespace zr_pif
