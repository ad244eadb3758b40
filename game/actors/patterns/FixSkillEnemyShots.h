#pragma once
// The enemies' shots and lines: laser lines across the field (2), a charged spread of three (3), a thrown
// boulder (4), a salvo (5), a ground wave of nine blasts (6), three shots (7), three shots of a record the
// action's value chooses (8) and a charged beam (9).

#include "game/actors/patterns/FixSkillEnemy.h"

namespace zr {

/// Laser lines: a horizontal line, a vertical one, or both.
class FixSkillEnemy_2 : public FixSkillEnemy {
public:
    /// A pattern of this kind for the enemy's attack; null without an enemy.
    static FixSkillEnemy_2* createFixSkill(const SDataEnemyAttack* attack, Enemy* enemy, const engine::Vec2& point,
                                            float value);
    /// The pattern's frame.
    void update(float dt) override;

private:
    void launch();
    void line(bool horizontal);
    void beam(bool horizontal, float at);
};

/// Charge, then a spread of three.
class FixSkillEnemy_3 : public FixSkillEnemy {
public:
    /// A pattern of this kind for the enemy's attack; null without an enemy.
    static FixSkillEnemy_3* createFixSkill(const SDataEnemyAttack* attack, Enemy* enemy, const engine::Vec2& point,
                                            float value);
    /// The pattern's frame.
    void update(float dt) override;

private:
    void launch();
    void fire();
};

/// Boulder thrown from above the field.
class FixSkillEnemy_4 : public FixSkillEnemy {
public:
    /// A pattern of this kind for the enemy's attack; null without an enemy.
    static FixSkillEnemy_4* createFixSkill(const SDataEnemyAttack* attack, Enemy* enemy, const engine::Vec2& point,
                                            float value);
    /// The pattern's frame.
    void update(float dt) override;

private:
    void launch();
    void end(Skill* boulder);
};

/// Salvo of three.
class FixSkillEnemy_5 : public FixSkillEnemy {
public:
    /// A pattern of this kind for the enemy's attack; null without an enemy.
    static FixSkillEnemy_5* createFixSkill(const SDataEnemyAttack* attack, Enemy* enemy, const engine::Vec2& point,
                                            float value);
    /// The pattern's frame.
    void update(float dt) override;

private:
    void launch();
};

/// Ground wave of nine blasts toward the left.
class FixSkillEnemy_6 : public FixSkillEnemy {
public:
    /// A pattern of this kind for the enemy's attack; null without an enemy.
    static FixSkillEnemy_6* createFixSkill(const SDataEnemyAttack* attack, Enemy* enemy, const engine::Vec2& point,
                                            float value);
    /// The pattern's frame.
    void update(float dt) override;

private:
    void launch();
    void blast(int k);
};

/// Three shots.
class FixSkillEnemy_7 : public FixSkillEnemy {
public:
    /// A pattern of this kind for the enemy's attack; null without an enemy.
    static FixSkillEnemy_7* createFixSkill(const SDataEnemyAttack* attack, Enemy* enemy, const engine::Vec2& point,
                                            float value);
    /// The pattern's frame.
    void update(float dt) override;

private:
    void launch();
    void makeSkill();
};

/// Three shots of the record the action's value names.
class FixSkillEnemy_8 : public FixSkillEnemy {
public:
    /// A pattern of this kind for the enemy's attack; null without an enemy.
    static FixSkillEnemy_8* createFixSkill(const SDataEnemyAttack* attack, Enemy* enemy, const engine::Vec2& point,
                                            float value);
    /// The pattern's frame.
    void update(float dt) override;

private:
    void launch();
    void makeSkill();
};

/// Charged beam.
class FixSkillEnemy_9 : public FixSkillEnemy {
public:
    /// A pattern of this kind for the enemy's attack; null without an enemy.
    static FixSkillEnemy_9* createFixSkill(const SDataEnemyAttack* attack, Enemy* enemy, const engine::Vec2& point,
                                            float value);
    /// The pattern's frame.
    void update(float dt) override;

private:
    void launch();
    void makeSkill();
};

}  // namespace zr
