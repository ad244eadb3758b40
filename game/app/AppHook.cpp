#include "game/app/AppHook.h"

#include <memory>

#include "engine/base/Log.h"
#include "game/app/GameApplication.h"

namespace {
std::unique_ptr<GameApplication> g_application;
}

GameApplication* tolvarnAppInit() {
    engine::logDebug("main", "tolvarnAppInit");
    // The old delegate goes first: the engine knows only one application at a time.
    g_application.reset();
    g_application = std::make_unique<GameApplication>();
    return g_application.get();
}

void tolvarnAppShutdown() { g_application.reset(); }
