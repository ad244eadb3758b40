// Enemy skills striking the friendly side: the support or bonus character standing in the way, then the
// hero. A skill that struck the support is counted as having struck the hero (and the accompanying bonus
// character) too, so the support shields whoever stands behind it.

#include "engine/base/RefPtr.h"
#include "game/actors/heroes/Hero.h"
#include "game/actors/skills/Skill.h"
#include "game/battle/hits/HitPower.h"
#include "game/battle/hits/HitRect.h"
#include "game/battle/manager/MngGame.h"
#include "game/data/records/CmUtil.h"

namespace zr {

void MngGame::procTargetSkill(engine::Vector<Skill>& skills, Char* target, bool support) {
    if (!target || skills.empty()) return;
    engine::RefPtr<Char> keepTarget(target);
    engine::Rect body;
    if (!makeHitRect(target, target->getHitBox(), EHitRect::Target, body)) return;
    CmUtil* cm = CmUtil::getIns();
    WorldPlaces places;
    for (size_t i = skills.size(); i-- > 0;) {
        if (i >= skills.size()) continue;
        if (dropFinishedSkill(skills, i)) continue;
        Skill* s = skills.at(i);
        if (!s->getEnable()) continue;
        engine::Rect own;
        if (!makeHitRect(s, s->getHitBox(), EHitRect::Scaled, own, &places) || !own.intersectsRect(body)) continue;
        if (target->getDeathFlag() || target->getInvincible() || !s->isHitEnable(target)) continue;
        SCmUtilElementJudg judgement;
        const uint32_t power = cm->getElementAtk(s, target, judgement);
        if (!target->damage(power, s->getData()->direct)) continue;
        s->hitSkill(target, 1);
        if (support) {
            s->hitSkill(getHero(), 1);
            if (bonusAlways) s->hitSkill(getBonus(), 1);
        }
        cm->runElmentEffect(target, judgement);
    }
}

void MngGame::procEnemySkill(engine::Vector<Skill>& skills) {
    engine::RefPtr<Hero> hero(getHero());
    if (!hero || !hero->isVisible() || skills.empty()) return;
    engine::Rect body;
    if (!makeHitRect(hero, hero->getHitBox(), EHitRect::Plain, body)) return;
    CmUtil* cm = CmUtil::getIns();
    WorldPlaces places;
    for (size_t i = skills.size(); i-- > 0;) {
        if (i >= skills.size()) continue;
        if (dropFinishedSkill(skills, i)) continue;
        engine::RefPtr<Skill> s(skills.at(i));
        if (!s->getEnable()) continue;
        engine::Rect own;
        if (!makeHitRect(s, s->getHitBox(), EHitRect::Scaled, own, &places) || !own.intersectsRect(body)) continue;
        if (hero->getDeathFlag() || hero->getInvincible() || !s->isHitEnable(hero)) continue;
        const SDataSkill& record = *s->getData();
        SCmUtilElementJudg judgement;
        const uint32_t power = heroTakenPower(cm->getElementAtk(s, hero, judgement), defBoost, allBoost);
        const bool queued = hero->damage(power, record.direct);
        s->hitSkill(hero, 1);
        if (queued) {
            if (hero->knockback(power, record.kind == ESkillKind::Fight, engine::Vec2(0, 0))) {
                stopChargeShot();
                hero->setStandChargeShot(false);
            }
            cm->runElmentEffect(hero, judgement);
            if (hero->getState() == EHeroState::Guard) s->setEnable(false);  // the guard absorbs it
        } else if (record.snap) {
            // Its owner's last skill takes a hidden dead owner along before the skill leaves the list.
            if (&skills == &enemySkillList) removeOwnerWithLast(s);
            bounceSkill(s, -300.0f);
            skills.eraseObject(s);
        }
    }
}

}  // namespace zr
