// The order in which every skill list of the battle is tested each play frame: clashes first so that a
// shot spent on an enemy shot no longer strikes, then the strikes on enemies, then the enemy skills on
// the support, the bonus character and the hero. Lists are visited from the last element to the first,
// and a pattern's skills are visited through a copy, so that the pattern alone keeps its own list and count.

#include <algorithm>
#include <vector>

#include "engine/base/RefPtr.h"
#include "game/actors/patterns/FixSkill.h"
#include "game/actors/skills/Skill.h"
#include "game/battle/hits/HitRect.h"
#include "game/battle/manager/MngGame.h"

namespace zr {
namespace {

// Empties a visiting copy in place, last to first, so that its storage serves the next frame.
template <class T>
void letGo(engine::Vector<T>& copy) {
    std::vector<T*>& items = copy.raw();
    while (!items.empty()) {
        T* p = items.back();
        items.pop_back();
        p->release();
    }
}

// Makes copy a visiting copy of list in the storage it already has: no allocation once it has grown.
template <class T>
void copyInPlace(engine::Vector<T>& copy, const engine::Vector<T>& list) {
    letGo(copy);
    for (T* p : list) p->retain();
    copy.raw().assign(list.begin(), list.end());
}

}  // namespace

void MngGame::updateSkill() {
    // The enemies and the frame's enemy skills are filed once by the first tests and serve all later
    // ones: nothing moves while the hits are resolved.
    hitGridsHeld = true;
    enemyGridFiled = enemySkillGridFiled = false;
    heroRectsValid = heroRectGridUsable = false;
    // The hero skills' own rectangles serve the clashes, the strikes and the enemy patterns' clashes: a
    // clash moves nothing, it only drops finished skills, whose entries then go.
    fileHeroRects();
    procSkill(heroSkillList, enemySkillList);
    keepHeroRectsOfListed();
    procHeroSkill(heroSkillList);

    for (size_t i = heroFixSkillList.size(); i-- > 0;) {
        if (i >= heroFixSkillList.size()) continue;
        FixSkill* pattern = heroFixSkillList.at(i);
        if (!pattern->isFinish()) continue;
        engine::RefPtr<FixSkill> keep(pattern);
        pattern->removeFromParent();
        heroFixSkillList.erase(i);
    }
    copyInPlace(patternsVisited, heroFixSkillList);
    for (FixSkill* pattern : patternsVisited) {
        copyInPlace(patternSkillsVisited, pattern->getSkillList());
        procSkill(patternSkillsVisited, enemySkillList);
        procHeroSkill(patternSkillsVisited);
    }
    letGo(patternSkillsVisited);
    letGo(patternsVisited);

    // Held for the rest of the frame: the removal rule may take an enemy away while they are in use.
    engine::RefPtr<Char> support(getSupport());
    engine::RefPtr<Char> bonus(getBonus());
    procTargetSkill(enemySkillList, support.get(), true);
    procTargetSkill(enemySkillList, bonus.get(), false);
    procEnemySkill(enemySkillList);
    updateEnemyPatterns(support.get(), bonus.get());
    hitGridsHeld = heroRectsValid = heroRectGridUsable = false;
}

void MngGame::fileHeroRects() {
    heroRectSkills.assign(heroSkillList.begin(), heroSkillList.end());
    fileHitRects(heroSkillList, EHitRect::Plain, heroRects, heroRectPlaced);
    heroRectsValid = true;
}

void MngGame::keepHeroRectsOfListed() {
    // The list only lost skills since it was filed, in order: each one left finds its entry further on.
    size_t from = 0, kept = 0;
    for (Skill* a : heroSkillList) {
        while (from < heroRectSkills.size() && heroRectSkills[from] != a) ++from;
        if (from == heroRectSkills.size()) {
            fileHeroRects();  // a skill came that was not filed
            return;
        }
        heroRectSkills[kept] = heroRectSkills[from];
        heroRects[kept] = heroRects[from];
        heroRectPlaced[kept] = heroRectPlaced[from];
        ++kept;
        ++from;
    }
    heroRectSkills.resize(kept);
    heroRects.resize(kept);
    heroRectPlaced.resize(kept);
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
    if (enemyFixSkillList.empty()) return;
    copyInPlace(patternsVisited, enemyFixSkillList);
    // Every pattern clashes with the same hero skills, which stand still all through this step: their
    // rectangles of the strikes serve while the list is the one they were taken from.
    const bool filed = heroRectsValid && heroRectSkills.size() == heroSkillList.size() &&
                       std::equal(heroRectSkills.begin(), heroRectSkills.end(), heroSkillList.begin());
    if (!filed) fileHeroRects();
    heroRectGrid.build(heroRects, heroRectPlaced);
    heroRectGridUsable = std::none_of(heroSkillList.begin(), heroSkillList.end(), [](Skill* a) { return a->isFinish(); });
    for (FixSkill* pattern : patternsVisited) {
        copyInPlace(patternSkillsVisited, pattern->getSkillList());
        procSkill(heroSkillList, patternSkillsVisited);
        procTargetSkill(patternSkillsVisited, support, true);
        procTargetSkill(patternSkillsVisited, bonus, false);
        procEnemySkill(patternSkillsVisited);
    }
    heroRectsValid = heroRectGridUsable = false;
    letGo(patternSkillsVisited);
    letGo(patternsVisited);
}

}  // namespace zr
