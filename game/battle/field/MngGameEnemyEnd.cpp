// The end of an enemy: its death once (barrier released, reward paid, kill counted), its dead end booked
// once in the per-entry counts before it leaves the list, and its leaving the field on the left undefeated.

#include "engine/base/RefPtr.h"
#include "game/actors/enemies/Boss.h"
#include "game/actors/skills/Skill.h"
#include "game/battle/layers/LayerShadow.h"
#include "game/battle/manager/MngGame.h"
#include "game/common/media/Sound.h"

namespace zr {

namespace {
constexpr int kTagBarrierSkill = 42049;  ///< the barrier skill on the enemy it shields
constexpr int kTagTwinkle = 42044;       ///< the bonus character's twinkle
constexpr ESoundSe kSeBonus = static_cast<ESoundSe>(43);
}  // namespace

void MngGame::lowerEntry(std::map<uint32_t, uint32_t>& entries, uint32_t index) {
    // The stamina drain divides this count: it must never wrap below 0.
    auto it = entries.find(index);
    if (it != entries.end() && it->second > 0) --it->second;
}

void MngGame::runEnemyDeath(Enemy* enemy) {
    enemy->setDeathFlag(true);

    if (Char* target = enemy->getBarrierTarget()) {
        auto* shielded = dynamic_cast<Enemy*>(target);
        if (shielded && enemyList.contains(shielded)) {
            if (auto* barrier = dynamic_cast<Skill*>(shielded->getChildByTag(kTagBarrierSkill))) barrier->forceFinish();
            shielded->setInvincible(false);
        }
    }

    if (auto* boss = dynamic_cast<Boss*>(enemy)) {
        if (runBossDeath(boss)) return;  // it transforms: not defeated
        setGetEnemyReward(boss, false);
        if (boss->getDeadCnt()) ++deadEnemyCnt;
        runBossDrop(boss);
        return;
    }

    enemy->idle(false);
    if (auto* shadow = dynamic_cast<LayerShadow*>(layerChild(1, LayerShadow::kTagLayer))) shadow->del(enemy);
    if (enemy == layerChild(1, kTagBonus)) {
        Sound::getIns()->stop(kSeBonus);
        enemy->removeChildByTag(kTagTwinkle);
    } else {
        setGetEnemyReward(enemy, false);
    }
    if (enemy->getDeadCnt()) ++deadEnemyCnt;
}

void MngGame::runEnemyDeadEnd(Enemy* enemy) {
    // Booked once: a last boss stays listed for the clear, and must count once.
    if (bookedEnemyList.contains(enemy)) return;
    bookedEnemyList.pushBack(enemy);

    auto* boss = dynamic_cast<Boss*>(enemy);
    const bool stays = boss && runBossDeadEnd(boss);

    const int index = enemy->getEnemyIndex();
    if (enemy != layerChild(1, kTagBonus) && index >= 0) {
        const auto i = static_cast<uint32_t>(index);
        lowerEntry(enemyFieldMap, i);
        ++enemyOutMap[i];
        if (enemy->getDeadCnt()) ++enemyKillMap[i];
    }
    if (stays) return;

    bool marked = false;
    for (size_t i = enemySkillList.size(); i-- > 0;) {
        Skill* skill = enemySkillList.at(i);
        if (skill->getMySelf() != enemy) continue;
        if (skill->isFinish()) {
            // Already over: it can take nobody away any more, so it must not keep the enemy waiting.
            engine::RefPtr<Skill> keep(skill);
            enemySkillList.erase(i);
            skill->removeFromParent();
            continue;
        }
        skill->removeMySelf();
        marked = true;
    }
    for (FixSkill* pattern : enemyFixSkillList) {
        if (pattern->getMySelf() != enemy) continue;
        pattern->removeMySelf();
        for (Skill* skill : pattern->getSkillList()) skill->removeMySelf();
        marked = true;
    }

    engine::RefPtr<Enemy> keep(enemy);
    enemyList.eraseObject(enemy);
    bookedEnemyList.eraseObject(enemy);
    if (marked)
        enemy->setVisible(false);  // its last skill or pattern takes it away
    else
        enemy->removeFromParent();
}

bool MngGame::runEnemyOffscreen(Enemy* enemy, bool count) {
    if (!enemy || enemy->getPositionX() >= -(enemy->getContentSize().width * 0.5f + 200.0f)) return false;
    engine::RefPtr<Enemy> keep(enemy);
    if (count) {
        if (enemy->getEnemyIndex() >= 0) lowerEntry(enemyFieldMap, static_cast<uint32_t>(enemy->getEnemyIndex()));
        ++missedCnt;
    }
    if (enemy == layerChild(1, kTagBonus)) Sound::getIns()->stop(kSeBonus);
    if (auto* shadow = dynamic_cast<LayerShadow*>(layerChild(1, LayerShadow::kTagLayer))) shadow->del(enemy);
    enemyList.eraseObject(enemy);
    enemy->removeFromParent();
    return true;
}

}  // namespace zr
