#pragma once
// The base of the enemies' attack patterns: patterns that an enemy attack names by number. The pattern
// keeps its own copy of that attack and the value of the enemy action that chose it.

#include "game/actors/patterns/FixSkill.h"
#include "game/data/records/SDataChar.h"

namespace zr {

class Enemy;

/// Base of the enemy attack patterns.
class FixSkillEnemy : public FixSkill {
public:
    /// The base init with the enemy and the hero's position; copies the attack and keeps value.
    bool init(const SDataEnemyAttack* attack, Enemy* enemy, const engine::Vec2& point, float value);
    /// The owner as an enemy.
    Enemy* getEnemy() const;
    /// The copy of the attack that started the pattern.
    const SDataEnemyAttack& getAttack() const { return attack; }
    /// The value of the enemy action that chose the attack.
    float getActionValue() const { return actionValue; }

protected:
    // Construct, init, arm the launch and hand to the autorelease pool; null (and destroyed) when init fails.
    template <class T>
    static T* make(const SDataEnemyAttack* attack, Enemy* enemy, const engine::Vec2& point, float value) {
        T* pattern = new T();
        if (!pattern->init(attack, enemy, point, value)) {
            delete pattern;
            return nullptr;
        }
        pattern->setSeq(0);
        pattern->autorelease();
        return pattern;
    }
    // The enemy's weapon point on the field (enemies face left); scaled by the enemy's scale when asked.
    engine::Vec2 weaponPoint(bool scaled) const;
    // The enemy's hand point on the field.
    engine::Vec2 handPoint() const;
    // The weapon point in the record (x, y).
    engine::Vec2 weaponOffset() const;
    // A non-zero attack element tints the skill copy and becomes its element.
    void elementRule(SDataSkill& record) const;
    // A skill of record made for the enemy (not bound to it), placed at `at`.
    Skill* spawn(const SDataSkill& record, const engine::Vec2& at);
    // spawn with the counting finish and (when asked) the counting off-screen callbacks, kept counted.
    Skill* spawnCounted(const SDataSkill& record, const engine::Vec2& at, bool offscreen);
    // The charge effect: removes itself after its 1-s emission, its particles moving with it.
    void charge(engine::Node* parent, const engine::Vec2& at, int z);

    SDataEnemyAttack attack;
};

}  // namespace zr
