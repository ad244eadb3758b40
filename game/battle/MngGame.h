#pragma once
// The battle manager's entry points that the loading layer and the battle scene reach. This is the least its
// callers need until the battle manager's own work lands: a singleton that keeps its copy of the set-up record.

#include "game/battle/SGame.h"

namespace zr {

/// Battle-manager singleton (for now only its set-up record).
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

private:
    MngGame() = default;
    SGame game_;
};

}  // namespace zr
