// The order in which every skill list of the battle is tested each play frame: clashes first so that a
// shot spent on an enemy shot no longer strikes, then the strikes on enemies, then the enemy skills on
// the support, the bonus character and the hero. Lists are visited from the last element to the first,
// and a pattern's skills are visited through a copy, so that the pattern alone keeps its own list and count.

#include "engine/base/RefPtr.h"
#include "game/actors/patterns/FixSkill.h"
#include "game/actors/skills/Skill.h"
#include "game/battle/hits/HitRect.h"
#include "game/battle/manager/MngGame.h"

namespace zr {

void MngGame::updateSkill() {
    procSkill(heroSkillList, enemySkillList);
    procHeroSkill(heroSkillList);

    for (size_t i = heroFixSkillList.size(); i-- > 0;) {
        if (i >= heroFixSkillList.size()) continue;
        FixSkill* pattern = heroFixSkillList.at(i);
        if (!pattern->isFinish()) continue;
        engine::RefPtr<FixSkill> keep(pattern);
        pattern->removeFromParent();
        heroFixSkillList.erase(i);
    }
    const engine::Vector<FixSkill> heroPatterns = heroFixSkillList;
    for (FixSkill* pattern : heroPatterns) {
        engine::Vector<Skill> skills = pattern->getSkillList();
        procSkill(skills, enemySkillList);
        procHeroSkill(skills);
    }

    // Held for the rest of the frame: the removal rule may take an enemy away while they are in use.
    engine::RefPtr<Char> support(getSupport());
    engine::RefPtr<Char> bonus(getBonus());
    procTargetSkill(enemySkillList, support.get(), true);
    procTargetSkill(enemySkillList, bonus.get(), false);
    procEnemySkill(enemySkillList);
    updateEnemyPatterns(support.get(), bonus.get());
}

void MngGame::updateEnemyPatterns(Char* support, Char* bonus) {
    for (size_t i = enemyFixSkillList.size(); i-- > 0;) {
        if (i >= enemyFixSkillList.size()) continue;
        FixSkill* pattern = enemyFixSkillList.at(i);
        if (!pattern->isFinish()) continue;
        engine::RefPtr<FixSkill> keep(pattern);
        removeOwnerWithLast(pattern);  // while the pattern is still listed, so the owner test sees it
        pattern->removeFromParent();
        enemyFixSkillList.eraseObject(pattern);
    }
    const engine::Vector<FixSkill> enemyPatterns = enemyFixSkillList;
    if (enemyPatterns.empty()) return;
    // Every pattern clashes with the same hero skills, which stand still all through this step.
    heroRectSkills.assign(heroSkillList.begin(), heroSkillList.end());
    heroRects.resize(heroSkillList.size());
    heroRectPlaced.resize(heroSkillList.size());
    for (size_t i = 0; i < heroSkillList.size(); ++i) {
        Skill* a = heroSkillList.at(i);
        heroRectPlaced[i] = makeHitRect(a, a->getHitBox(), EHitRect::Plain, heroRects[i]);
    }
    heroRectsValid = true;
    for (FixSkill* pattern : enemyPatterns) {
        engine::Vector<Skill> skills = pattern->getSkillList();
        procSkill(heroSkillList, skills);
        procTargetSkill(skills, support, true);
        procTargetSkill(skills, bonus, false);
        procEnemySkill(skills);
    }
    heroRectsValid = false;
}

}  // namespace zr
