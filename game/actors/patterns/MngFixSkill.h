#pragma once
// Makes attack patterns from their numbers and tells which package files each pattern needs, so that the
// loading screen can fetch and preload them before a battle.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Vec2.h"

namespace zr {

class Enemy;
class FixSkillEnemy;
class FixSkillHero;
class Hero;
struct SDataEnemy;
struct SDataEnemyAttack;

/// Attack-pattern factory and resource lists.
class MngFixSkill {
public:
    static constexpr uint32_t kHeroPatterns = 6;    ///< hero patterns are 1..6
    static constexpr uint32_t kEnemyPatterns = 16;  ///< enemy patterns are 1..16
    static constexpr uint32_t kChosenSkillDefault = 11;  ///< pattern 8's record when the action names none

    /// The singleton, created on first use.
    static MngFixSkill* getIns();
    /// Deletes the singleton.
    static void destroyIns();
    /// Whether the singleton exists.
    static bool existIns();

    /// Hero pattern `no` for hero toward point (autoreleased, not started); null without a hero or for a
    /// number outside 1..6.
    FixSkillHero* crateFixSkill(uint32_t no, Hero* hero, const engine::Vec2& point);
    /// The enemy pattern the attack's fixSkill names, for enemy toward point with the action's value; null
    /// without attack or enemy or for a number outside 1..16.
    FixSkillEnemy* crateFixSkill(const SDataEnemyAttack* attack, Enemy* enemy, const engine::Vec2& point,
                                 float value);
    /// Appends the package files hero pattern `no` needs (duplicates are not tested).
    void getResPathHero(uint32_t no, std::vector<std::string>& list);
    /// Appends the package files enemy pattern `no` needs (the record is not read).
    void getResPathEnemy(uint32_t no, std::vector<std::string>& list, const SDataEnemy* enemy);
    /// The skill record pattern 8 fires for an action's value: its whole part, or the default for 0 or less.
    static uint32_t chosenSkill(float value);
    /// The records an enemy attack of the chosen-shot pattern (8) may fire: one per attack action of the
    /// enemy (or its boss cycle) naming that attack, without repeats; empty for other patterns.
    static std::vector<uint32_t> chosenSkills(const SDataEnemy& enemy, const SDataEnemyAttack& attack);

private:
    MngFixSkill() = default;
};

}  // namespace zr
