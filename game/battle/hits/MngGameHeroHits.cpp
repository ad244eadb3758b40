// Hero skills striking the enemies on the field: the element judgement, the hero's accuracy for shots,
// the pause scene's boosts, the enemy's own damage rule, then the knock-back or, for a snapped shot that
// did nothing, the glance off.

#include "engine/actions/control/ActionComposite.h"
#include "engine/actions/control/ActionInstant.h"
#include "engine/actions/timed/ActionInterval.h"
#include "engine/actions/timed/ActionMove.h"
#include "engine/base/RefPtr.h"
#include "game/actors/enemies/Enemy.h"
#include "game/actors/heroes/Hero.h"
#include "game/actors/patterns/FixSkill.h"
#include "game/actors/skills/Skill.h"
#include "game/battle/hits/HitGrid.h"
#include "game/battle/hits/HitPower.h"
#include "game/battle/hits/HitRect.h"
#include "game/battle/manager/MngGame.h"
#include "game/common/Util.h"
#include "game/common/media/Sound.h"
#include "game/data/records/CmUtil.h"

namespace zr {
namespace {

constexpr float kDashStrikeTargetX = 1000.0f;  // the dash strike drives its enemy toward here

}  // namespace

HitGrid& MngGame::enemyHitGrid() {
    // Held through one hit order: nobody moves while the skills are tested, so the enemies' rectangles of
    // the first test hold for every later one while the list is the same.
    bool same = hitGridsHeld && enemyGridFiled && enemyGridList.size() == enemyList.size();
    for (size_t j = 0; same && j < enemyList.size(); ++j) same = enemyGridList[j] == enemyList.at(j);
    if (same) return enemyGrid;
    enemyGridList.assign(enemyList.begin(), enemyList.end());
    fileHitRects(enemyList, EHitRect::Scaled, gridRects, gridPlaced);
    enemyGrid.build(gridRects, gridPlaced);
    enemyGridFiled = true;
    return enemyGrid;
}

void MngGame::procHeroSkill(engine::Vector<Skill>& skills) {
    if (skills.empty()) return;
    HitGrid& grid = enemyHitGrid();
    const bool cached = heroRectsValid && &skills == &heroSkillList;
    CmUtil* cm = CmUtil::getIns();
    zrutil::Util* util = zrutil::Util::getIns();
    Hero* hero = getHero();
    std::vector<engine::RefPtr<Enemy>>& touched = touchedEnemies;
    WorldPlaces places;
    for (size_t i = skills.size(); i-- > 0;) {
        if (i >= skills.size()) continue;
        if (dropFinishedSkill(skills, i)) continue;
        engine::RefPtr<Skill> s(skills.at(i));
        // Disabled or at its hit limit, it can strike no enemy: none of the tests below would pass.
        if (!s->isHitEnable(nullptr)) continue;
        engine::Rect own;
        if (cached && i < heroRectSkills.size() && heroRectSkills[i] == s.get()) {
            if (!heroRectPlaced[i]) continue;
            own = heroRects[i];
        } else if (!makeHitRect(s, s->getHitBox(), EHitRect::Plain, own, &places)) {
            continue;
        }
        grid.query(own, hitCandidates);
        if (hitCandidates.empty()) continue;
        touched.clear();
        for (uint32_t j : hitCandidates) touched.emplace_back(enemyList.at(j));
        const SDataSkill& record = *s->getData();
        const bool fight = record.kind == ESkillKind::Fight;
        for (const engine::RefPtr<Enemy>& held : touched) {
            if (!s->isHitEnable(nullptr)) break;  // its limit reached: every later test would fail
            Enemy* e = held.get();
            if (e->getDeathFlag() || e->getInvincible() || !s->isHitEnable(e)) continue;
            SCmUtilElementJudg judgement;
            const uint32_t element = cm->getElementAtk(s, e, judgement);
            const float accuracy = fight || !hero ? 1.0f : util->getRandFloat(hero->getAccuracy(), 1.0f);
            const uint32_t power = heroHitPower(element, accuracy, atkBoost, allBoost);
            const bool queued = e->damage(power, record.direct);
            s->hitSkill(e, 1);
            if (queued) {
                const engine::Vec2 toward =
                    s->getTag() == kTagDashStrike ? engine::Vec2(kDashStrikeTargetX, e->getPositionY()) : engine::Vec2(0, 0);
                e->knockback(power, fight, toward);
                cm->runElmentEffect(e, judgement);
            } else if (record.snap) {
                // It glances off this one and leaves the hero's list, but goes on to the others it touched.
                bounceSkill(s, 300.0f);
                skills.eraseObject(s);
            }
        }
    }
    touched.clear();
}

void MngGame::bounceSkill(Skill* skill, float jumpX) {
    skill->delOffscreenListener();
    skill->setVector(engine::Vec2(0, 0));
    skill->setScaleY(0.8f);
    zrutil::Util* util = zrutil::Util::getIns();
    int height = util->getRandInt(10, 50);
    if (util->getRandInt(0, 1) == 1) {
        Sound::getIns()->play(ESoundSeWindowClose, false);
        height = -height;
    } else {
        Sound::getIns()->play(ESoundSeWindowOpen, false);
    }
    const float m = static_cast<float>(height);
    // A pattern's skill is finished instead of removed, so that the pattern drops it from its own list
    // and count; any other skill simply leaves the field.
    engine::FiniteTimeAction* leave = nullptr;
    if (dynamic_cast<FixSkill*>(skill->getParent()))
        leave = engine::CallFunc::create([skill] { skill->forceFinish(); });
    else
        leave = engine::RemoveSelf::create();
    skill->runAction(engine::Spawn::create(engine::JumpBy::create(0.3f, engine::Vec2(jumpX, m), m, 1),
                                           engine::Sequence::create(engine::DelayTime::create(0.2f), leave)));
}

}  // namespace zr
