// The enemies' frame: every enemy on the field is driven by its base sequence. A standing enemy walks
// toward the hero until it is in range, then acts once per drawn cycle with one weighted action of its
// record; the death and dead-end handling live beside the attacks' end callbacks in their own sources.

#include "engine/base/RefPtr.h"
#include "engine/ui/controls/Slider.h"
#include "game/actors/enemies/Boss.h"
#include "game/battle/manager/MngGame.h"
#include "game/common/Util.h"
#include "game/data/records/CmUtil.h"

namespace zr {

void MngGame::updateEnemy() {
    Hero* hero = getHero();
    // A booked enemy that left the list by another way (a boss replaced, a leave) needs its mark no more.
    for (size_t i = bookedEnemyList.size(); i-- > 0;)
        if (!enemyList.contains(bookedEnemyList.at(i))) bookedEnemyList.erase(i);

    for (size_t i = enemyList.size(); i-- > 0;) {
        if (i >= enemyList.size()) continue;  // a removal during the visit shortened the list
        engine::RefPtr<Enemy> enemy(enemyList.at(i));
        switch (enemy->getSeqChar()) {
            case Char::kCharSeqStandby:
                if (hero) runEnemyStandby(enemy.get(), hero);
                break;
            case Char::kCharSeqDeath:
                if (!enemy->getDeathFlag()) runEnemyDeath(enemy.get());
                break;
            case Char::kCharSeqDeadEnd:
                runEnemyDeadEnd(enemy.get());
                break;
            default:
                break;
        }
    }

    // Without a kill target the slider keeps what it showed last.
    if (enemies != 0) {
        if (auto* slider = dynamic_cast<engine::ui::Slider*>(layerChild(4, kTagKillSlider))) {
            const float share = static_cast<float>(deadEnemyCnt) / static_cast<float>(enemies) * 100.0f;
            slider->setPercent(static_cast<int>(share));
        }
    }
}

void MngGame::runEnemyStandby(Enemy* enemy, Hero* hero) {
    Boss* boss = enemy->asBoss();
    float cycle = enemy->getAttackCyc();
    if (boss) {
        cycle = enemy->getBossAttackCyc();
        if (!runBossStandby(boss, cycle)) return;
    } else {
        const int range = enemy->getAttackRange();
        if (range >= 0) {
            const float d = enemy->getPositionX() - hero->getPositionX();
            if (!(d > 0 && d <= static_cast<float>(range))) {
                // The companions keep their own place on the field. Only a node under a companion's tag can be
                // one, so the crowd's enemies never search the layer.
                const engine::Node* self = enemy;
                const bool companion = (self->getTag() == kTagBonus && self == layerChild(1, kTagBonus)) ||
                                       (self->getTag() == kTagSupport && self == layerChild(1, kTagSupport));
                if (!companion) enemy->walk();
                return;
            }
        }
    }

    zrutil::Util* util = zrutil::Util::getIns();
    const uint64_t now = util->getTimeMs();
    const uint64_t last = enemy->getActionTime();
    const float since = last == 0 ? -1.0f : static_cast<float>(now - last) / 1000.0f;
    if (!(since == -1.0f || since > cycle)) return;

    enemy->setActionTime(now);
    const std::vector<SDataEnemyAction>& actions =
        boss ? enemy->getData().boss.actions : enemy->getData().actions;
    zrutil::LotTable rates;
    rates.reserve(actions.size());
    for (const SDataEnemyAction& a : actions) rates.push_back(a.rate);
    const int drawn = util->getLot(rates);
    if (drawn < 0 || static_cast<size_t>(drawn) >= actions.size()) {
        if (boss)
            enemy->idle(false);
        else
            enemy->walk();
        return;
    }
    const SDataEnemyAction action = actions[static_cast<size_t>(drawn)];  // the record may change under an action
    runEnemyAction(enemy, hero, action);
}

void MngGame::runEnemyAction(Enemy* enemy, Hero* hero, const SDataEnemyAction& action) {
    switch (action.type) {
        case EEnemyAction::Attack:
            runEnemyAttack(enemy, hero, action.no, action.value);
            break;
        case EEnemyAction::Idle:
            enemy->idle(false);
            break;
        case EEnemyAction::Walk:
            enemy->walk();
            break;
        case EEnemyAction::Run:
            enemy->run();
            break;
        case EEnemyAction::Jump:
            enemy->jump(1.0f);
            break;
        case EEnemyAction::Guard:
            enemy->guard();
            break;
        case EEnemyAction::Bodyblow:
            runEnemyBodyBlow(enemy, hero, action.value);
            break;
        case EEnemyAction::Floating:
            enemy->floating(action.value);
            break;
        case EEnemyAction::Sp:
            runSpAction(action.no, enemy, hero, action.value);
            break;
        default:
            break;
    }
    CmUtil::getIns()->setEnemyAttack(enemy);
}

}  // namespace zr
