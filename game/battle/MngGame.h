#pragma once
// The battle manager's entry points that the loading layer, the battle scene and the battle actors reach.
// This is the least its callers need until the battle manager's own work lands: a singleton that keeps its
// copy of the set-up record, and the field's list of skills with the removal-mark rule.

#include <cstdint>

#include "engine/base/Vector.h"
#include "game/battle/SGame.h"

namespace zr {

class Char;
class Skill;

/// The battle's state; the developer menu forces Clear.
enum class EMngGameState : uint32_t { None = 0, Clear = 8 };

/// Battle-manager singleton (for now its set-up record and its skill list).
class MngGame {
public:
    /// The singleton, created with its defaults on first use; never null.
    static MngGame* getIns();
    /// Deletes the singleton.
    static void destroyIns();
    /// Whether the singleton exists.
    static bool existIns();

    /// Takes a copy of the battle scene's record.
    void init(const SGame& game);
    /// The manager's own record; never null.
    SGame* getGame() { return &game_; }

    /// Keeps a skill on the field's list (retained until removeSkill).
    void addSkill(Skill* skill);
    /// Takes a finished or off-screen skill off the field and the list. When it carries the removal mark and
    /// no other skill of the same owner remains on the list, the owner leaves the field too.
    void removeSkill(Skill* skill);
    /// The skills on the field, in the order they were added.
    const engine::Vector<Skill>& getSkills() const { return skills_; }

    // The developer menu's battle commands. Until the battle's own work lands there is no field, no hero and
    // no gauges: these do nothing beyond keeping the forced state, and getHero finds no hero.
    /// Sets the EN gauge without its sound (no gauge yet: nothing).
    void setEN(uint32_t n) { (void)n; }
    /// Sets the hero's HP, at most its maximum (no hero yet: nothing).
    void setHP(uint32_t n) { (void)n; }
    /// Sets the planet-stamina gauge without its sound (no gauge yet: nothing).
    void setStamina(uint32_t n) { (void)n; }
    /// Writes the battle state directly.
    void setMngGameState(EMngGameState state) { state_ = state; }
    /// The battle state last written.
    EMngGameState getMngGameState() const { return state_; }
    /// The hero on the field; null while there is none (always, for now).
    Char* getHero() { return nullptr; }

private:
    MngGame() = default;
    SGame game_;
    engine::Vector<Skill> skills_;
    EMngGameState state_ = EMngGameState::None;
};

}  // namespace zr
