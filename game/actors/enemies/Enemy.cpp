// The enemy base: initialisation, the parent it came from, the state gate of each motion and the motions
// that move it (jump, body blow, floating, fall).

#include "game/actors/enemies/Enemy.h"

#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Texture2D.h"
#include "game/data/records/CmUtil.h"

namespace zr {

Enemy* Enemy::createEnemy(const SDataEnemy& data) { return engine::makeAutoreleased<Enemy>(data); }

bool Enemy::init(const SDataEnemy& data) {
    if (!Char::init(data, "enemy_no" + std::to_string(data.no), {}, {})) return false;
    enemyData = data;
    state = kIdle;
    attackCyc = data.cyc;
    attackRange = data.range;
    return true;
}

Enemy::~Enemy() {
    if (parentEnemy) parentEnemy->release();
}

void Enemy::setParentEnemy(Enemy* e) {
    if (e == parentEnemy) return;
    // e is retained before the old parent is released, as that release could destroy the old
    // parent and with it the last hold on e. Null just clears the parent.
    if (e) e->retain();
    if (parentEnemy) parentEnemy->release();
    parentEnemy = e;
}

void CmUtil::setEnemyAttack(Enemy* enemy) {
    if (!enemy) return;
    const SEnemyAttackTiming timing = getEnemyAttack(enemy->getData());
    enemy->setAttackCyc(timing.attackCyc);
    enemy->setBossAttackCyc(timing.bossAttackCyc);
    enemy->setAttackRange(static_cast<int>(timing.attackRange));
}

bool Enemy::stateIn(std::initializer_list<uint32_t> states) const {
    for (uint32_t s : states)
        if (state == s) return true;
    return false;
}

void Enemy::onEnter() { Char::onEnter(); }
void Enemy::onExit() { Char::onExit(); }

void Enemy::update(float dt) {
    Char::update(dt);
    if (seq == 0 && step == 0) step = -1;
}

engine::ParticleSystem* Enemy::addMirroredParticle(const std::string& file, const engine::Vec2& point, int tag) {
    engine::ParticleSystem* particle = engine::ParticleSystem::create(file);
    if (!particle) return nullptr;
    const engine::Size size = getContentSize();
    // A zero point selects a default left of the origin and a third of the height up; otherwise x
    // is negated, so (30, 40) becomes (-30, 40).
    const engine::Vec2 at = point.isZero() ? engine::Vec2(-0.25f * size.width, size.height / 3) : engine::Vec2(-point.x, point.y);
    particle->setPosition(at);
    particle->setPositionType(engine::ParticleSystem::PositionType::Relative);
    const engine::Texture2D* texture = particle->getTexture();
    const float textureHeight = texture ? static_cast<float>(texture->getPixelsHigh()) : 0.0f;
    const float s = textureHeight > 0 ? size.height / textureHeight : 1.0f;  // no texture: left at scale 1
    particle->setScaleY(s);
    particle->setScaleX(-s);
    addChild(particle, 2, tag);
    return particle;
}

// ---- Motions ------------------------------------------------------------------------------------

bool Enemy::idle(bool flag) {
    // An enemy may attack while floating; when that attack's end sets the state to idle and calls
    // this, the running floating action sends it back to the floating motion instead of the
    // standing one.
    if (!stateIn({kIdle, kWalk, kRun, kGuard})) return false;
    bool started;
    if (isFloating()) {
        state = kFloating;
        started = Char::floating(0);
    } else {
        state = kIdle;
        started = Char::idle(flag);
    }
    if (!started) return false;
    removeBarrier();
    return true;
}

bool Enemy::walk() {
    // moveEnable holds back walking and running but not the other motions. The state changes after
    // Char has accepted, so a refused walk leaves it as it was.
    if (!moveEnable || !stateIn({kIdle, kWalk, kRun, kGuard})) return false;
    if (!Char::walk()) return false;
    removeBarrier();
    state = kWalk;
    return true;
}

bool Enemy::run() {
    if (!moveEnable || !stateIn({kIdle, kWalk, kRun, kGuard})) return false;
    if (!Char::run()) return false;
    removeBarrier();
    state = kRun;
    return true;
}

bool Enemy::guard() {
    if (!stateIn({kIdle, kWalk, kRun, kGuard})) return false;
    if (!Char::guard()) return false;
    // GEnemy::knockback takes this share off a hit, so 200 counts as 100. Guarding again from the
    // guard state is allowed, so the particle is added once and not stacked.
    barrierRate = 0.5f;
    if (!getChildByTag(kTagBarrier)) addMirroredParticle("ps_guard.plist", enemyData.pos.guard, kTagBarrier);
    state = kGuard;
    return true;
}

bool Enemy::jump(float power) {
    if (isFloating() || !stateIn({kIdle, kWalk, kRun, kGuard})) return false;
    if (!Char::jump(power)) return false;
    removeBarrier();
    state = kJump;
    // Power scales time and height together: 1 waits 0.3 s and hops 300 high in 0.7 s, 2 takes 2 s
    // in all and reaches 600.
    runAction(engine::Sequence::create(engine::DelayTime::create(0.3f * power),
                                       engine::JumpBy::create(0.7f * power, engine::Vec2(0, 0), 300.0f * power, 1),
                                       engine::CallFunc::create([this] {
                                           state = kIdle;
                                           walk();
                                       })));
    return true;
}

bool Enemy::down() {
    if (!Char::down()) return false;
    state = kDown;
    removeBarrier();
    // The ends of the floating, body-blow and attack actions set the state back to idle, so they
    // must not run on once the enemy is down. Stopping the moves also leaves the position to the
    // drop below.
    for (int tag : {kActionWalk, kActionRun, kActionFloating, kActionBodyBlow, kActionAttack}) stopActionByTag(tag);
    const float y = getPositionY();
    // The drop covers 490 units a second: from 640 it lasts 1 s, from 395 half a second. At 150 or
    // lower nothing moves.
    if (y > 150.0f)
        runAction(engine::EaseIn::create(engine::MoveTo::create((y - 150.0f) / 490.0f, engine::Vec2(getPositionX(), 150.0f)), 1.0f));
    return true;
}

bool Enemy::knockback(uint32_t amount, bool flag, engine::Vec2 vector) {
    // Attack is on this list, so a hit can push an attacker, while a jumping, floating or
    // body-blowing enemy is not pushed.
    if (!stateIn({kIdle, kWalk, kRun, kGuard, kAttack})) return false;
    if (!Char::knockback(amount, flag, vector)) return false;
    removeBarrier();
    return true;
}

bool Enemy::attack(uint32_t no, engine::TrackEntry** out, float x) {
    // The state is left alone here; Boss and GEnemy set kAttack themselves once this succeeds.
    if (!stateIn({kIdle, kWalk, kRun, kGuard, kFloating})) return false;
    if (!Char::attack(no, out, x)) return false;
    removeBarrier();
    attackReady = false;
    engine::Action* ready = engine::Sequence::create(engine::DelayTime::create(0.25f),
                                                     engine::CallFunc::create([this] { attackReady = true; }));
    ready->setTag(kActionReady);
    runAction(ready);
    return true;
}

bool Enemy::bodyblow(float time, const engine::Vec2& target) {
    if (!stateIn({kIdle, kWalk, kRun})) return false;
    if (!Char::bodyblow(time, target)) return false;
    removeBarrier();
    stopActionByTag(kActionWalk);
    stopActionByTag(kActionRun);
    state = kBodyBlow;
    if (engine::ParticleSystem* blow = addMirroredParticle("ps_bodyblow.plist", enemyData.pos.bodyblow, kTagBodyBlow)) {
        blow->setAutoRemoveOnFinish(true);
        blow->setDuration(time);
    }
    // Taken before the move starts, so the second leg returns to this spot.
    const engine::Vec2 from = getPosition();
    engine::Action* action = engine::Sequence::create(
        engine::EaseInOut::create(engine::MoveTo::create(time, target), 2.0f),
        engine::CallFunc::create([this] {
            // Char's motions are called directly because the enemy's own would refuse during the
            // body blow, whose state has to last until the return is over.
            if (isFloating()) Char::floating(0);
            else Char::walk();
        }),
        engine::EaseInOut::create(engine::MoveTo::create(time, from), 2.0f),
        engine::CallFunc::create([this] {
            state = kIdle;
            idle(false);
        }));
    action->setTag(kActionBodyBlow);
    runAction(action);
    return true;
}

bool Enemy::floating(float time) {
    if (isFloating() || !stateIn({kIdle, kWalk, kRun, kGuard})) return false;
    if (!Char::floating(time)) return false;
    removeBarrier();
    stopActionByTag(kActionWalk);
    stopActionByTag(kActionRun);
    state = kFloating;
    // Up 200 and down 200 take 1 s each, so a time of 3 gives 5 s in all and the enemy lands at
    // the height it left.
    engine::Action* action = engine::Sequence::create(
        engine::EaseInOut::create(engine::MoveBy::create(1.0f, engine::Vec2(0, 200)), 2.0f),
        engine::DelayTime::create(time),
        engine::EaseInOut::create(engine::MoveBy::create(1.0f, engine::Vec2(0, -200)), 2.0f),
        engine::CallFunc::create([this] {
            // This callback runs inside the floating action, so isFloating() would still be true
            // and idle would float again unless the action is stopped first.
            stopActionByTag(kActionFloating);
            state = kIdle;
            idle(false);
        }));
    action->setTag(kActionFloating);
    runAction(action);
    return true;
}

// ---- Reactions ----------------------------------------------------------------------------------

bool Enemy::blowoff(const Callback&) {
    // The four reactions share one state, so each refuses while another holds. This base version
    // just marks the state: nothing moves and the callback is not called.
    if (state == kReaction) return false;
    state = kReaction;
    return true;
}

bool Enemy::sucked(const Callback&, const engine::Vec2&) {
    if (state == kReaction) return false;
    state = kReaction;
    return true;
}

bool Enemy::freeze(const Callback&, float) {
    if (state == kReaction) return false;
    state = kReaction;
    return true;
}

bool Enemy::flyaway(const Callback&) {
    if (state == kReaction) return false;
    state = kReaction;
    return true;
}

}  // namespace zr
