#pragma once
// Everything the hero fights: a character with its own record copy, a motion state that gates every
// command, the values the battle manager times its attacks by, bookkeeping for the battle and the guard,
// jump, body blow, floating and fall motions. The battle manager drives enemies; they never call it.

#include <cstdint>
#include <functional>

#include "engine/base/WeakRef.h"
#include "game/actors/base/Char.h"
#include "game/data/records/SDataChar.h"
#include "game/data/records/SDataQuest.h"

namespace zr {

class Boss;
class Mob;

/// Base of every enemy.
class Enemy : public Char {
public:
    /// Motion states (getState).
    enum State : uint32_t {
        kIdle = 1, kWalk = 2, kRun = 3, kJump = 4, kGuard = 5, kAttack = 6, kBodyBlow = 7, kFloating = 8,
        kDown = 9, kReaction = 10,
    };
    static constexpr int kActionWalk = 46002;      ///< the walk action
    static constexpr int kActionRun = 46003;       ///< the run action
    static constexpr int kActionAttack = 46004;    ///< the attack wait
    static constexpr int kActionFloating = 46005;  ///< the floating action
    static constexpr int kActionBodyBlow = 46006;  ///< the body-blow action
    static constexpr int kActionReady = 46901;     ///< the wait until the next attack may play

    /// A reaction's end.
    using Callback = std::function<void()>;

    /// A plain enemy (autoreleased); null when init fails.
    static Enemy* createEnemy(const SDataEnemy& data);
    /// Builds the body of "enemy_no" + number and copies the record; state idle.
    bool init(const SDataEnemy& data);
    /// Gives up the parent enemy held.
    ~Enemy() override;

    // ---- Battle bookkeeping (the battle manager's; stored only) ----------------------------------

    virtual uint64_t getActionTime() const { return actionTime; }
    virtual void setActionTime(uint64_t ms) { actionTime = ms; }
    /// A copy of the boss drop lists.
    virtual SDataEnemyItem getBossDropItem() const { return bossDropItem; }
    virtual void setBossDropItem(const SDataEnemyItem& items) { bossDropItem = items; }
    virtual bool getDeadCnt() const { return deadCnt; }
    virtual void setDeadCnt(bool on) { deadCnt = on; }
    virtual float getAttackCyc() const { return attackCyc; }
    virtual void setAttackCyc(float s) { attackCyc = s; }
    virtual float getBossAttackCyc() const { return bossAttackCyc; }
    virtual void setBossAttackCyc(float s) { bossAttackCyc = s; }
    virtual int getAttackRange() const { return attackRange; }
    virtual void setAttackRange(int r) { attackRange = r; }
    virtual int getEnemyIndex() const { return enemyIndex; }
    virtual void setEnemyIndex(int i) { enemyIndex = i; }
    virtual bool getMoveEnable() const { return moveEnable; }
    virtual void setMoveEnable(bool on) { moveEnable = on; }
    /// The character this enemy shields; null once it is gone.
    virtual Char* getBarrierTarget() const { return barrierTarget.get(); }
    /// Not owned: a weak handle that reads null after the target is destroyed.
    virtual void setBarrierTarget(Char* target) { barrierTarget = engine::WeakRef<Char>(target); }
    virtual Enemy* getParentEnemy() const { return parentEnemy; }
    /// Retains e and releases the parent held before.
    virtual void setParentEnemy(Enemy* e);

    // ---- Reactions of special skills (carried out only by mobs) ---------------------------------

    virtual bool blowoff(const Callback& done);
    virtual bool sucked(const Callback& done, const engine::Vec2& point);
    virtual bool freeze(const Callback& done, float time);
    virtual bool flyaway(const Callback& done);

    // ---- Record and state ------------------------------------------------------------------------

    SDataEnemy& getData() { return enemyData; }
    /// This enemy as a boss, or null: the battle asks it of every enemy every frame, so the boss names
    /// itself instead of a type test.
    Boss* asBoss() const { return bossSelf; }
    /// This enemy as a mob, or null (named by the mob itself, as asBoss).
    Mob* asMob() const { return mobSelf; }
    uint32_t getState() const { return state; }

    // ---- Motions (true when started) ---------------------------------------------------------------

    bool idle(bool flag) override;
    bool walk() override;
    bool run() override;
    bool guard() override;
    bool jump(float power) override;
    bool knockback(uint32_t amount, bool flag, engine::Vec2 vector) override;
    bool attack(uint32_t no, engine::TrackEntry** out, float x) override;
    bool down() override;
    bool bodyblow(float time, const engine::Vec2& target) override;
    bool floating(float time) override;

    void onEnter() override;
    void onExit() override;
    /// The character's machines; the enemy has no sequence work of its own.
    void update(float dt) override;

protected:
    /// Whether the state is one of the listed.
    bool stateIn(std::initializer_list<uint32_t> states) const;
    /// Whether the floating action runs.
    bool isFloating() const { return getActionByTag(kActionFloating) != nullptr; }
    /// A particle of the enemy at its record's point (mirrored), scaled to its height and mirrored.
    engine::ParticleSystem* addMirroredParticle(const std::string& file, const engine::Vec2& point, int tag);

    uint64_t actionTime = 0;
    SDataEnemyItem bossDropItem;
    bool deadCnt = false;
    float attackCyc = 0.0f;
    float bossAttackCyc = 0.0f;
    int attackRange = 0;
    int enemyIndex = -1;
    bool moveEnable = true;
    engine::WeakRef<Char> barrierTarget;
    Enemy* parentEnemy = nullptr;  ///< retained
    SDataEnemy enemyData;
    uint32_t state = kIdle;
    Boss* bossSelf = nullptr;  ///< this, set by the boss
    Mob* mobSelf = nullptr;    ///< this, set by the mob
};

}  // namespace zr
