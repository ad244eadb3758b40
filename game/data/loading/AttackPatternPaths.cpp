#include "game/data/loading/AttackPatternPaths.h"

namespace zr {

// To forward to zr::MngFixSkill::getResPathHero / getResPathEnemy once the attack patterns exist.
void attackPatternPathsHero(uint32_t, std::vector<std::string>&) {}

void attackPatternPathsEnemy(uint32_t, std::vector<std::string>&) {}

}  // namespace zr
