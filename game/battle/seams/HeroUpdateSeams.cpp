// The hero update: the least the rest of the battle needs of it until it land: the hero keeps its form.

#include "game/battle/manager/MngGame.h"

namespace zr {

void MngGame::updateHero() {}
void MngGame::runHeroAutoCollect() {}
void MngGame::runTrfFlash(Hero*) {}

}  // namespace zr
