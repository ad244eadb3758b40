// Clashes: a hero skill and an enemy skill that touch wear each other's durability down by their clash
// power. A barrier worn to 0 leaves its bearer open to hits at once.

#include <algorithm>
#include <functional>

#include "engine/base/RefPtr.h"
#include "game/actors/base/Char.h"
#include "game/actors/heroes/Hero.h"
#include "game/actors/skills/Skill.h"
#include "game/battle/hits/HitGrid.h"
#include "game/battle/hits/HitRect.h"
#include "game/battle/manager/MngGame.h"

namespace zr {
namespace {

constexpr int kTagBarrierSkill = 42049;  // a barrier worn by an enemy or the hero

uint32_t clashPower(Skill* skill) {
    const int32_t atk = skill->getStatusNow()->atk;
    return atk > 0 ? static_cast<uint32_t>(atk) : 0u;
}

bool wornOut(Skill* skill) { return skill->getStatusNow()->hp <= 0; }

}  // namespace

HitGrid& MngGame::enemySkillHitGrid(engine::Vector<Skill>& enemySkills) {
    // The frame's own enemy skill list is filed once for the hero list and every hero pattern; any
    // other list (an enemy pattern's few skills) is filed for its call alone. Nothing in a clash moves
    // a skill.
    const bool frameList = &enemySkills == &enemySkillList;
    bool same = hitGridsHeld && frameList && enemySkillGridFiled && enemySkillGridList.size() == enemySkills.size();
    for (size_t j = 0; same && j < enemySkills.size(); ++j) same = enemySkillGridList[j] == enemySkills.at(j);
    HitGrid& grid = frameList ? enemySkillGrid : patternSkillGrid;
    if (same) return grid;
    if (frameList) enemySkillGridList.assign(enemySkills.begin(), enemySkills.end());
    if (frameList) enemySkillGridFiled = true;
    fileHitRects(enemySkills, EHitRect::Scaled, gridRects, gridPlaced);
    grid.build(gridRects, gridPlaced);
    return grid;
}

void MngGame::procSkill(engine::Vector<Skill>& heroSkills, engine::Vector<Skill>& enemySkills) {
    if (heroSkills.empty()) return;
    HitGrid& grid = enemySkillHitGrid(enemySkills);
    const bool cached = heroRectsValid && &heroSkills == &heroSkillList;
    // The hero skills to visit, last to first: all of them, or, while the hero list is filed for the
    // enemy patterns and nothing of it is finished (so a visit could drop nothing), only those near one
    // of this pattern's skills.
    clashOrder.clear();
    const bool filedAsListed = cached && heroRectGridUsable && heroRectSkills.size() == heroSkills.size() &&
                               std::equal(heroRectSkills.begin(), heroRectSkills.end(), heroSkills.begin());
    if (filedAsListed) {
        for (size_t j = 0; j < grid.size(); ++j) {
            if (!grid.placed(j)) continue;
            heroRectGrid.query(grid.rect(j), hitCandidates);
            clashOrder.insert(clashOrder.end(), hitCandidates.begin(), hitCandidates.end());
        }
        std::sort(clashOrder.begin(), clashOrder.end(), std::greater<>());
        clashOrder.erase(std::unique(clashOrder.begin(), clashOrder.end()), clashOrder.end());
    } else {
        for (size_t i = heroSkills.size(); i-- > 0;) clashOrder.push_back(static_cast<uint32_t>(i));
    }
    std::vector<engine::RefPtr<Skill>>& touched = touchedSkills;
    WorldPlaces places;
    for (const uint32_t i : clashOrder) {
        if (i >= heroSkills.size()) continue;
        if (dropFinishedSkill(heroSkills, i)) continue;
        engine::RefPtr<Skill> a(heroSkills.at(i));
        if (!a->getEnable()) continue;
        engine::Rect own;
        if (cached && i < heroRectSkills.size() && heroRectSkills[i] == a.get()) {
            if (!heroRectPlaced[i]) continue;
            own = heroRects[i];
        } else if (!makeHitRect(a, a->getHitBox(), EHitRect::Plain, own, &places)) {
            continue;
        }
        grid.query(own, hitCandidates);
        if (hitCandidates.empty()) continue;
        touched.clear();
        for (uint32_t j : hitCandidates) touched.emplace_back(enemySkills.at(j));
        for (const engine::RefPtr<Skill>& held : touched) {
            Skill* b = held.get();
            if (a->isHitEnable(b) && b->damage(clashPower(a), false)) {
                a->hitSkill(b, 0);
                if (wornOut(b) && b->getTag() == kTagBarrierSkill)
                    if (Char* bearer = b->getMySelf()) bearer->setInvincible(false);
            }
            if (b->isHitEnable(a) && a->damage(clashPower(b), false)) {
                b->hitSkill(a, 0);
                if (wornOut(a) && a->getTag() == kTagBarrierSkill)
                    if (Hero* hero = getHero()) hero->setInvincible(false);
            }
        }
    }
    touched.clear();
}

}  // namespace zr
