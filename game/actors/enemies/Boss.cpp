// The boss's moves toward home, its effect-only knockback and its attack wait.

#include "game/actors/enemies/Boss.h"

#include "engine/actions/Actions.h"
#include "engine/skeleton/TrackEntry.h"
#include "game/actors/base/KnockbackRatio.h"
#include "game/data/records/CmUtil.h"

namespace zr {

Boss* Boss::createBoss(const SDataEnemy& data) { return engine::makeAutoreleased<Boss>(data); }

void Boss::update(float dt) { Enemy::update(dt); }

bool Boss::idle(bool) {
    if (!Enemy::idle(false)) return false;
    stopActionByTag(kActionWalk);
    stopActionByTag(kActionRun);
    return true;
}

// The move takes a fixed time whatever the distance, so a boss further from home travels faster.
// The base motion is asked before any action is touched, so a refusal during an attack leaves
// everything running.
bool Boss::moveHome(bool running) {
    const float homeX = static_cast<float>(enemyData.boss.posX);
    if (getPositionX() == homeX) return false;
    if (!(running ? Enemy::run() : Enemy::walk())) return false;
    const int mine = running ? kActionRun : kActionWalk;
    stopActionByTag(running ? kActionWalk : kActionRun);
    // Asking again during the same move keeps it; a new one would restart the full 1 or 3 seconds.
    if (getActionByTag(mine)) return true;
    engine::Action* action = engine::Sequence::create(
        engine::MoveTo::create(running ? 1.0f : 3.0f, engine::Vec2(homeX, getPositionY())),
        engine::CallFunc::create([this] { idle(false); }));
    action->setTag(mine);
    runAction(action);
    return true;
}

bool Boss::walk() { return moveHome(false); }
bool Boss::run() { return moveHome(true); }

bool Boss::guard() {
    if (!Enemy::guard()) return false;
    stopActionByTag(kActionWalk);
    stopActionByTag(kActionRun);
    // walk() checks the state again when the second is up, so a boss that is attacking by then is
    // not sent home.
    runAction(engine::Sequence::create(engine::DelayTime::create(1.0f), engine::CallFunc::create([this] {
                                           if (statusNow.hp != 0) walk();
                                       })));
    return true;
}

bool Boss::knockback(uint32_t amount, bool, engine::Vec2) {
    // Returning here also keeps the subtraction below from dropping under zero. With 1000 maximum
    // HP and defence 100, a hit of 160 gives 0.06 and the medium effect, 150 gives 0.05 and the
    // small one.
    if (amount <= statusNow.def) return false;
    const double r = knockbackRatio(amount - statusNow.def, statusMax.hp);
    CmUtil* cm = CmUtil::getIns();
    if (r > 0.1) cm->runEffect(this, "ps_knockback_l.plist", static_cast<ESoundSe>(19), true, 0.2f);
    else if (r > 0.05) cm->runEffect(this, "ps_knockback_m.plist", static_cast<ESoundSe>(18), true, 0.2f);
    else cm->runEffect(this, "ps_knockback_s.plist", static_cast<ESoundSe>(17), true, 0.2f);
    return true;
}

bool Boss::attack(uint32_t no, engine::TrackEntry** out, float x) {
    engine::TrackEntry* entry = nullptr;
    const bool started = Enemy::attack(no, &entry, x);
    if (!started) return false;
    if (out) *out = entry;
    state = kAttack;
    stopActionByTag(kActionWalk);
    stopActionByTag(kActionRun);
    // An animation of 1.2 s with x 0.5 waits 1.7 s; a negative x adds nothing.
    const float wait = (entry ? entry->getDuration() : 0.0f) + (x > 0 ? x : 0.0f);
    engine::Action* action = engine::Sequence::create(engine::DelayTime::create(wait), engine::CallFunc::create([this] {
        // idle and walk both refuse the attack state, so it is cleared first. down() stops this
        // action by its tag, which keeps a fallen boss from being set idle here.
        state = kIdle;
        const float homeX = static_cast<float>(enemyData.boss.posX);
        if (getPositionX() > homeX - 50 && getPositionX() < homeX + 50) idle(false);
        else walk();
    }));
    action->setTag(kActionAttack);
    runAction(action);
    return true;
}

}  // namespace zr
