#pragma once
// The enemies' volleys: double shots (12), a charged fan of five (13) and aimed bursts (14 to 16). Their
// shots are scheduled on the pattern node, so removing the pattern cancels the volleys still pending.

#include "game/actors/patterns/FixSkillEnemy.h"

namespace zr {

/// What an aimed-burst member sets.
struct SEnemyBurstShape {
    uint32_t skill;   ///< skill record
    float interval;   ///< seconds between shots
    int se;           ///< sound effect of each shot
    bool jitter;      ///< the vector wobbles by up to 1 on each axis
};

/// Double-shot volleys, as many as the action's value.
class FixSkillEnemy_12 : public FixSkillEnemy {
public:
    /// A pattern of this kind for the enemy's attack; null without an enemy.
    static FixSkillEnemy_12* createFixSkill(const SDataEnemyAttack* attack, Enemy* enemy, const engine::Vec2& point,
                                            float value);
    /// The pattern's frame.
    void update(float dt) override;

private:
    void launch();
    void volley(bool last);
    void makeSkill(const engine::Vec2& point);
};

/// Charge, then a fan of five.
class FixSkillEnemy_13 : public FixSkillEnemy {
public:
    /// A pattern of this kind for the enemy's attack; null without an enemy.
    static FixSkillEnemy_13* createFixSkill(const SDataEnemyAttack* attack, Enemy* enemy, const engine::Vec2& point,
                                            float value);
    /// The pattern's frame.
    void update(float dt) override;

private:
    void fire();
};

/// Aimed bursts (and the base of 15 and 16, which change its numbers).
class FixSkillEnemy_14 : public FixSkillEnemy {
public:
    /// A pattern of this kind for the enemy's attack; null without an enemy.
    static FixSkillEnemy_14* createFixSkill(const SDataEnemyAttack* attack, Enemy* enemy, const engine::Vec2& point,
                                            float value);
    /// A member's numbers (pattern 14's by default).
    explicit FixSkillEnemy_14(const SEnemyBurstShape& s = {6004, 0.1f, 63, false}) : shape(s) {}
    /// The pattern's frame.
    void update(float dt) override;

protected:
    void launch();
    void shot(int i);
    void makeSkill();
    SEnemyBurstShape shape;
};

/// Aimed bursts of the heavier shot, further apart.
class FixSkillEnemy_15 : public FixSkillEnemy_14 {
public:
    /// As pattern 14 with its own numbers.
    static FixSkillEnemy_15* createFixSkill(const SDataEnemyAttack* attack, Enemy* enemy, const engine::Vec2& point,
                                            float value);
    /// Pattern 15's numbers.
    FixSkillEnemy_15() : FixSkillEnemy_14({6005, 0.2f, 64, false}) {}
};

/// Aimed bursts that wobble.
class FixSkillEnemy_16 : public FixSkillEnemy_14 {
public:
    /// As pattern 14 with its own numbers.
    static FixSkillEnemy_16* createFixSkill(const SDataEnemyAttack* attack, Enemy* enemy, const engine::Vec2& point,
                                            float value);
    /// Pattern 16's numbers.
    FixSkillEnemy_16() : FixSkillEnemy_14({6006, 0.1f, 65, true}) {}
};

}  // namespace zr
