// The mobs of the mob lines and the field objects: a mob struck down by a skill with a reaction plays that
// reaction before it dies and pays; an object blown away at its death leaves the field at the motion's end.

#include "engine/base/RefPtr.h"
#include "game/actors/enemies/Mob.h"
#include "game/battle/manager/MngGame.h"

namespace zr {

bool MngGame::runMobReaction(Enemy* enemy) {
    Mob* mob = enemy->asMob();
    if (!mob || mob->getStatusNow().hp != 0 || mob->getReaction() == ESkillReaction::None ||
        mob->getState() == Enemy::kReaction)
        return false;
    mob->setReactionFinish(false);
    mob->stopActionByTag(kTagMobWave);
    const Enemy::Callback done = [mob] { mob->setReactionFinish(true); };  // run by the mob's own action
    switch (mob->getReaction()) {
        case ESkillReaction::Blowoff:
            mob->blowoff(done);
            break;
        case ESkillReaction::Sucked:
            mob->sucked(done, mob->getReactionPos());
            break;
        case ESkillReaction::Freeze:
            mob->freeze(done, 1.0f);
            break;
        case ESkillReaction::Flyaway:
            mob->flyaway(done);
            break;
        default:
            mob->setReactionFinish(true);
            break;
    }
    return true;
}

void MngGame::updateMob() {
    for (size_t i = mobList.size(); i-- > 0;) {
        if (i >= mobList.size()) continue;
        engine::RefPtr<Enemy> mob(mobList.at(i));
        if (runMobReaction(mob.get())) continue;
        if (auto* m = mob->asMob(); m && !m->getReactionFinish()) continue;  // its end waits

        if (mob->getSeqChar() == Char::kCharSeqDeadEnd) {
            const int index = mob->getEnemyIndex();
            if (index >= 0) {
                const auto entry = static_cast<uint32_t>(index);
                lowerEntry(enemyFieldMap, entry);
                ++enemyOutMap[entry];
                if (mob->getDeadCnt()) ++enemyKillMap[entry];
            }
            mobList.eraseObject(mob.get());
            mob->removeFromParent();
        } else if (mob->getSeqChar() == Char::kCharSeqDeath && !mob->getDeathFlag()) {
            mob->setDeathFlag(true);
            setGetEnemyReward(mob.get(), true);
            if (mob->getDeadCnt()) ++deadEnemyCnt;
            mob->setRunDeath(true);
            mob->forceDeath();
        }
    }
}

void MngGame::updateObj() {
    for (size_t i = objList.size(); i-- > 0;) {
        if (i >= objList.size()) continue;
        engine::RefPtr<Obj> obj(objList.at(i));
        if (obj->getSeqChar() == Char::kCharSeqDeadEnd) {
            objList.eraseObject(obj.get());
            obj->removeFromParent();
            continue;
        }
        if (obj->getSeqChar() != Char::kCharSeqDeath || obj->getDeathFlag()) continue;
        obj->setDeathFlag(true);
        Obj* self = obj.get();
        const Obj::Callback gone = [this, life = lifeToken(), self] {
            if (life.expired()) return;
            engine::RefPtr<Obj> keep(self);  // run by the object's own action, so it is alive here
            objList.eraseObject(self);
            self->removeFromParent();
        };
        switch (obj->getDeathReaction()) {
            case ESkillReaction::Blowoff:
                obj->blowoff(gone);
                break;
            case ESkillReaction::Sucked:
                obj->sucked(gone, obj->getDeathPos());
                break;
            case ESkillReaction::Freeze:
                obj->freeze(gone, 1.0f);
                break;
            case ESkillReaction::Flyaway:
                obj->flyaway(gone);
                break;
            default:
                break;  // removed at its dead end
        }
    }
}

}  // namespace zr
