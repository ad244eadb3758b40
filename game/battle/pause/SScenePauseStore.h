#pragma once
// The rows of the pause scene's boost list: which boost each stands for, how it is shown and whether the
// battle already has it on.

#include <string>
#include <vector>

namespace zr {

class MngGame;

/// The three boosts a battle can switch on from the pause scene.
enum class EPauseBoost : int { Atk = 1, Def = 2, All = 3 };

/// One row of the boost list, copied by value.
struct SScenePauseStore {
    EPauseBoost boost = EPauseBoost::Atk;  ///< the boost it stands for
    std::string image;                      ///< the row image (a frame of the pause sheet)
    std::string title;                      ///< title text key
    std::string summary;                    ///< summary text key
    bool active = false;                    ///< the battle has this boost on

    /// The three rows (attack, defence, combined) with their active flags read from the battle manager.
    static std::vector<SScenePauseStore> rows(const MngGame& mng);
};

}  // namespace zr
