#pragma once
// The resource files that scripted attack patterns load, as the download lists need them. The patterns
// themselves belong to the battle actors; until they land these add nothing, and the lists hold only the
// skill archives and bodies that the records name.

#include <cstdint>
#include <string>
#include <vector>

namespace zr {

/// Appends the package-relative files of hero attack pattern `fixSkill` to `list`.
void attackPatternPathsHero(uint32_t fixSkill, std::vector<std::string>& list);
/// Appends the package-relative files of enemy attack pattern `fixSkill` to `list`.
void attackPatternPathsEnemy(uint32_t fixSkill, std::vector<std::string>& list);

}  // namespace zr
