#pragma once
// An enemy of a quest mob line that carries out the reactions of special skills (blown off, sucked in,
// frozen, flown away). It plays no death effect and stays dead until the battle manager removes it.

#include "game/actors/enemies/Enemy.h"

namespace engine {
class FiniteTimeAction;
}

namespace zr {

/// A mob-line enemy.
class Mob : public Enemy {
public:
    /// A mob (autoreleased); null when init fails.
    static Mob* createMob(const SDataEnemy& data);
    /// Names itself a mob (Enemy::asMob).
    Mob() { mobSelf = this; }
    /// The enemy's init, without the death effect and never reaching dead end by itself.
    bool init(const SDataEnemy& data);

    virtual ESkillReaction getReaction() const { return reaction; }
    virtual void setReaction(ESkillReaction r) { reaction = r; }
    virtual engine::Vec2 getReactionPos() const { return reactionPos; }
    virtual void setReactionPos(const engine::Vec2& p) { reactionPos = p; }
    virtual bool getReactionFinish() const { return reactionFinish; }
    virtual void setReactionFinish(bool on) { reactionFinish = on; }

    /// The enemy's walk.
    bool walk() override;
    /// Jumps off turning, then done.
    bool blowoff(const Callback& done) override;
    /// Turns and shrinks into point, then done.
    bool sucked(const Callback& done, const engine::Vec2& point) override;
    /// Stands still for time seconds, then done.
    bool freeze(const Callback& done, float time) override;
    /// Rises turning and shrinking, then done.
    bool flyaway(const Callback& done) override;
    /// The enemy's update.
    void update(float dt) override;

private:
    // Runs the reaction's parts together (the anchor moves to the middle after 0.2 s), then restores the
    // anchor and calls done.
    void runReaction(engine::FiniteTimeAction* parts, const Callback& done);

    ESkillReaction reaction = ESkillReaction::None;
    engine::Vec2 reactionPos;
    bool reactionFinish = true;
};

}  // namespace zr
