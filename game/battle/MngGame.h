#pragma once
// The battle manager's entry points that the loading layer, the battle scene and the battle actors reach.
// This is the least its callers need until the battle manager's own work lands: a singleton that keeps its
// copy of the set-up record, and the field's list of skills with the removal-mark rule.

#include "engine/base/Vector.h"
#include "game/battle/SGame.h"

namespace zr {

class Skill;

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

private:
    MngGame() = default;
    SGame game_;
    engine::Vector<Skill> skills_;
};

}  // namespace zr
