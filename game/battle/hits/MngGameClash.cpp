// Clashes: a hero skill and an enemy skill that touch wear each other's durability down by their clash
// power. A barrier worn to 0 leaves its bearer open to hits at once.

#include <vector>

#include "engine/base/RefPtr.h"
#include "game/actors/base/Char.h"
#include "game/actors/heroes/Hero.h"
#include "game/actors/skills/Skill.h"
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

void MngGame::procSkill(engine::Vector<Skill>& heroSkills, engine::Vector<Skill>& enemySkills) {
    if (heroSkills.empty()) return;
    // The enemy skills' rectangles once per call, and their union for a quick miss: nothing in a clash
    // moves a skill.
    std::vector<engine::Rect> rects(enemySkills.size());
    std::vector<char> placed(enemySkills.size());
    engine::Rect all;
    bool any = false;
    for (size_t j = 0; j < enemySkills.size(); ++j) {
        Skill* b = enemySkills.at(j);
        placed[j] = makeHitRect(b, b->getHitBox(), EHitRect::Scaled, rects[j]);
        if (!placed[j]) continue;
        all = any ? all.unionWithRect(rects[j]) : rects[j];
        any = true;
    }
    const bool cached = heroRectsValid && &heroSkills == &heroSkillList;
    engine::Vector<Skill> touched;
    for (size_t i = heroSkills.size(); i-- > 0;) {
        if (i >= heroSkills.size()) continue;
        if (dropFinishedSkill(heroSkills, i)) continue;
        engine::RefPtr<Skill> a(heroSkills.at(i));
        if (!any || !a->getEnable()) continue;
        engine::Rect own;
        if (cached && i < heroRectSkills.size() && heroRectSkills[i] == a.get()) {
            if (!heroRectPlaced[i]) continue;
            own = heroRects[i];
        } else if (!makeHitRect(a, a->getHitBox(), EHitRect::Plain, own)) {
            continue;
        }
        if (!own.intersectsRect(all)) continue;
        touched.clear();
        for (size_t j = 0; j < enemySkills.size(); ++j)
            if (placed[j] && own.intersectsRect(rects[j])) touched.pushBack(enemySkills.at(j));
        for (Skill* b : touched) {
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
}

}  // namespace zr
