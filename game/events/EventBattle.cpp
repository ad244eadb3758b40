/*
 * Story scenes reach the battle through one installed pointer, and each call checks both the
 * pointer and the accessor, because calling an empty std::function throws.
 */
#include "game/events/EventBattle.h"

namespace zr {
namespace {
const EventBattle* installed = nullptr;
}

// The struct must outlive its installation: install null before destroying it.
void setEventBattle(const EventBattle* battle) { installed = battle; }

engine::Color3B eventEnvColor() {
    return installed && installed->getEnvColor ? installed->getEnvColor() : engine::Color3B::WHITE;
}

void eventViewChar(bool show) {
    if (installed && installed->viewChar) installed->viewChar(show);
}

void eventViewItem(bool show) {
    if (installed && installed->viewItem) installed->viewItem(show);
}

Char* eventBattleHero() { return installed && installed->getHero ? installed->getHero() : nullptr; }

}  // namespace zr
