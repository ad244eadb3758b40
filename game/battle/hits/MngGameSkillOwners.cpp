// The owner tests: a dead enemy stays on the field, hidden, while any of its skills or patterns still
// flies, and goes with the last of them. The rule is applied while the skill or pattern is still listed,
// so the test sees it as the owner's own and not as a stranger's.

#include "engine/base/RefPtr.h"
#include "game/actors/base/Char.h"
#include "game/actors/patterns/FixSkill.h"
#include "game/actors/skills/Skill.h"
#include "game/battle/manager/MngGame.h"

namespace zr {

bool MngGame::isLastSkill(Skill* skill) {
    if (!skill || !enemySkillList.contains(skill)) return false;
    const Char* owner = skill->getMySelf();
    for (Skill* other : enemySkillList)
        if (other != skill && other->getMySelf() == owner) return false;
    for (FixSkill* pattern : enemyFixSkillList)
        if (pattern->getMySelf() == owner) return false;
    return true;
}

bool MngGame::isLastFixSkill(FixSkill* pattern) {
    if (!pattern || !enemyFixSkillList.contains(pattern)) return false;
    const Char* owner = pattern->getMySelf();
    for (FixSkill* other : enemyFixSkillList)
        if (other != pattern && other->getMySelf() == owner) return false;
    for (Skill* skill : enemySkillList)
        if (skill->getMySelf() == owner) return false;
    return true;
}

void MngGame::removeOwnerWithLast(Skill* skill) {
    if (!skill || !skill->isRemoveMySelf() || !isLastSkill(skill)) return;
    if (Char* owner = skill->getMySelf()) owner->removeFromParent();
}

void MngGame::removeOwnerWithLast(FixSkill* pattern) {
    if (!pattern || !pattern->isRemoveMySelf() || !isLastFixSkill(pattern)) return;
    if (Char* owner = pattern->getMySelf()) owner->removeFromParent();
}

bool MngGame::dropFinishedSkill(engine::Vector<Skill>& list, size_t index) {
    Skill* skill = list.at(index);
    if (!skill->isFinish()) return false;
    engine::RefPtr<Skill> keep(skill);
    if (&list == &enemySkillList) removeOwnerWithLast(skill);
    skill->removeFromParent();
    list.erase(index);
    return true;
}

}  // namespace zr
