#pragma once
// The enemies' thrown attacks: the lob that bursts where the hero stood (1), the shell that bursts on
// the ground (10) and the burning rock that falls from the sky (11). A burst's end finishes the pattern.

#include "game/actors/patterns/FixSkillEnemy.h"

namespace zr {

/// Lob and burst.
class FixSkillEnemy_1 : public FixSkillEnemy {
public:
    /// A pattern of this kind for the enemy's attack; null without an enemy.
    static FixSkillEnemy_1* createFixSkill(const SDataEnemyAttack* attack, Enemy* enemy, const engine::Vec2& point,
                                            float value);
    /// The pattern's frame.
    void update(float dt) override;
    /// The burst at point.
    void runBom(const engine::Vec2& point);

private:
    void launch();
    void landing();
    void bombWatch();
    void burstWatched(Skill* lob);
};

/// Thrown shell.
class FixSkillEnemy_10 : public FixSkillEnemy {
public:
    /// A pattern of this kind for the enemy's attack; null without an enemy.
    static FixSkillEnemy_10* createFixSkill(const SDataEnemyAttack* attack, Enemy* enemy, const engine::Vec2& point,
                                            float value);
    /// The pattern's frame.
    void update(float dt) override;
    /// The burst at point.
    void runBom(const engine::Vec2& point);

private:
    void makeSkill();
    void bombWatch();
};

/// Falling rock.
class FixSkillEnemy_11 : public FixSkillEnemy {
public:
    /// A pattern of this kind for the enemy's attack; null without an enemy.
    static FixSkillEnemy_11* createFixSkill(const SDataEnemyAttack* attack, Enemy* enemy, const engine::Vec2& point,
                                            float value);
    /// The pattern's frame.
    void update(float dt) override;
    /// The burst at point.
    void runBom(const engine::Vec2& point);

private:
    void makeSkill();
    void impact(engine::Node* rock);
};

}  // namespace zr
