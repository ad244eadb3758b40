// The ground enemy's crossing with its bob, its push-back and its attack wait.

#include "game/actors/enemies/GEnemy.h"

#include "engine/actions/Actions.h"
#include "engine/skeleton/TrackEntry.h"
#include "game/actors/base/KnockbackRatio.h"
#include "game/common/Util.h"
#include "game/data/records/CmUtil.h"

namespace zr {

GEnemy* GEnemy::createGEnemy(const SDataEnemy& data) { return engine::makeAutoreleased<GEnemy>(data); }

void GEnemy::update(float dt) { Enemy::update(dt); }

bool GEnemy::idle(bool) {
    if (!Enemy::idle(false)) return false;
    stopActionByTag(kActionWalk);
    stopActionByTag(kActionRun);
    // A push still running would end by calling walk(), so it is stopped along with the moves.
    stopActionByTag(kActionKnockback);
    return true;
}

bool GEnemy::guard() {
    if (!Enemy::guard()) return false;
    stopActionByTag(kActionWalk);
    stopActionByTag(kActionRun);
    return true;
}

// speed is the crossing's time in seconds, so a lower value is faster. Speed 8 with speedRand 2
// gives 6 to 10; a random result at or below zero becomes 1, as a crossing needs a positive time.
float GEnemy::crossingTime() {
    float s = enemyData.speed;
    if (enemyData.speedRand != 0.0f) {
        s += zrutil::Util::getIns()->getRandFloat(-enemyData.speedRand, enemyData.speedRand);
        if (s <= 0.0f) s = 1.0f;
    }
    return s;
}

bool GEnemy::walk() {
    if (!Enemy::walk()) return false;
    // Asked again every frame while it crosses: a walk and a run never go together (each stops the
    // other before it starts), so one that is already walking has no run to stop.
    if (getActionByTag(kActionWalk)) return true;
    stopActionByTag(kActionRun);
    engine::Vector<engine::FiniteTimeAction> together;
    const EEnemyOrbit orbit = enemyData.orbit.type;
    if (orbit == EEnemyOrbit::Wave || orbit == EEnemyOrbit::Sharp) {
        float h = static_cast<float>(enemyData.orbit.height);
        // The sign is drawn for each new walk, so the bob starts upward or downward. orbit.time is
        // the full swing: 2 means 1 s out and 1 s back.
        if (zrutil::Util::getIns()->getRandInt(0, 1) != 0) h = -h;
        const float t = enemyData.orbit.time * 0.5f;
        engine::ActionInterval* up = engine::MoveBy::create(t, engine::Vec2(0, h));
        engine::ActionInterval* back = engine::MoveBy::create(t, engine::Vec2(0, -h));
        if (orbit == EEnemyOrbit::Sharp) {
            up = engine::EaseBackInOut::create(up);
            back = engine::EaseBackInOut::create(back);
        }
        together.pushBack(engine::Repeat::create(engine::Sequence::create(up, back), 4294967295u));
    }
    // The bob's huge repeat count would carry on past the crossing; the crossing's end calls
    // idle(), whose stop by tag ends both parts of the walk.
    together.pushBack(engine::Sequence::create(engine::MoveBy::create(crossingTime(), engine::Vec2(-kCrossing, 0)),
                                               engine::CallFunc::create([this] { idle(false); })));
    engine::Action* action = engine::Spawn::create(together);
    action->setTag(kActionWalk);
    runAction(action);
    return true;
}

bool GEnemy::run() {
    if (!Enemy::run()) return false;
    stopActionByTag(kActionWalk);
    if (getActionByTag(kActionRun)) return true;
    setDirection(EDirection::Left);
    // A run has no bob and takes half the time drawn for a crossing.
    engine::Action* action = engine::Sequence::create(
        engine::MoveBy::create(crossingTime() * 0.5f, engine::Vec2(-kCrossing, 0)),
        engine::CallFunc::create([this] { idle(false); }));
    action->setTag(kActionRun);
    runAction(action);
    return true;
}

bool GEnemy::knockback(uint32_t amount, bool flag, engine::Vec2 vector) {
    if (getActionByTag(kActionKnockback)) return false;
    // The guard's share comes off before the defence: amount 400 at barrierRate 0.5 against
    // defence 100 leaves 100, which with 400 maximum HP is 0.25 and a medium hit.
    const double d = (1.0 - static_cast<double>(barrierRate)) * amount - statusNow.def;
    if (d <= 0.0) return false;
    const double r = knockbackRatio(d, statusMax.hp);
    float rate = 1.0f, time = 0.1f, distance = 10.0f;
    CmUtil* cm = CmUtil::getIns();
    if (r > 0.5) {
        cm->runEffect(this, "ps_knockback_l.plist", static_cast<ESoundSe>(19), true, 0.2f);
        rate = 3.0f, time = 0.3f, distance = 30.0f;
    } else if (r > 0.2) {
        cm->runEffect(this, "ps_knockback_m.plist", static_cast<ESoundSe>(18), true, 0.2f);
        rate = 2.0f, time = 0.2f, distance = 20.0f;
    } else {
        cm->runEffect(this, "ps_knockback_s.plist", static_cast<ESoundSe>(17), true, 0.2f);
        // A light hit without the flag still shows its effect but does not push or interrupt the
        // enemy.
        if (!flag) return false;
    }
    // Converting a double too large for the type is undefined, so it is capped first.
    const uint32_t cut = d >= 4294967295.0 ? 4294967295u : static_cast<uint32_t>(d);
    if (!Enemy::knockback(cut, flag, vector)) return false;
    barrierRate = 0.0f;
    stopActionByTag(kActionWalk);
    stopActionByTag(kActionRun);
    // With a zero vector the push goes right by the strength's distance; otherwise vector is the
    // point to reach in 0.3 s and the strength just sets the easing.
    engine::ActionInterval* push =
        vector.isZero() ? static_cast<engine::ActionInterval*>(engine::EaseOut::create(engine::MoveBy::create(time, engine::Vec2(distance, 0)), rate))
                        : engine::EaseOut::create(engine::MoveTo::create(0.3f, vector), rate);
    engine::Action* action = engine::Sequence::create(push, engine::CallFunc::create([this] {
        // An attack may be running through the push; its own wait ends that state, so the walk
        // resumes here just when no attack holds it and the enemy still has HP.
        if (statusNow.hp != 0 && state != kAttack) {
            state = kIdle;
            walk();
        }
    }));
    action->setTag(kActionKnockback);
    runAction(action);
    return true;
}

bool GEnemy::attack(uint32_t no, engine::TrackEntry** out, float x) {
    engine::TrackEntry* entry = nullptr;
    if (!Enemy::attack(no, &entry, x)) return false;
    state = kAttack;
    if (out) *out = entry;
    stopActionByTag(kActionWalk);
    stopActionByTag(kActionRun);
    // The wait is one and a half animations plus x: 2 s with x 0.5 gives 3.5 s, and a negative sum
    // counts as 0.
    const float wait = 1.5f * (entry ? entry->getDuration() : 0.0f) + x;
    engine::Action* action = engine::Sequence::create(engine::DelayTime::create(wait > 0 ? wait : 0.0f),
                                                      engine::CallFunc::create([this] {
                                                          // idle() refuses the attack state, so it is cleared
                                                          // first.
                                                          state = kIdle;
                                                          idle(false);
                                                      }));
    action->setTag(kActionAttack);
    runAction(action);
    return true;
}

}  // namespace zr
