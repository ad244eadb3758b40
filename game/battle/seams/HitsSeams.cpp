// Skill resolution: the least the rest of the battle needs of it until it land: skills fly through everything.

#include "game/battle/manager/MngGame.h"

namespace zr {

void MngGame::updateSkill() {}
void MngGame::procSkill(engine::Vector<Skill>&, engine::Vector<Skill>&) {}
void MngGame::procHeroSkill(engine::Vector<Skill>&) {}
void MngGame::procTargetSkill(engine::Vector<Skill>&, Char*, bool) {}
void MngGame::procEnemySkill(engine::Vector<Skill>&) {}
bool MngGame::isLastSkill(Skill*) { return false; }
bool MngGame::isLastFixSkill(FixSkill*) { return false; }

}  // namespace zr
