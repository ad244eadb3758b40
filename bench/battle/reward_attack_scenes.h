#pragma once
// Two busy stretches of a battle timed frame by frame on the quest field: the coins of a boss killed under
// the combined boost springing, falling and being pulled, and the special attacks' hit skills resolving
// over a crowd of background mobs and objects. Each runs several passes; the figures are medians over them.

#include <string>
#include <vector>

namespace engine {
class Harness;
}
namespace zr {
class MngGame;
}

namespace benchbattle {

/// One scene's figures: the median over the passes of each pass's median and worst frame of play logic.
struct SceneFigures {
    std::string name;
    double medianMs = 0;
    double worstMs = 0;
    int frames = 0;       ///< frames timed in one pass
    std::string detail;   ///< what one pass did (coins thrown, targets struck)
};

/// A boss killed under the combined boost, then the frames while its coins spring, fall and are pulled in.
SceneFigures runBossKill(engine::Harness& harness, zr::MngGame* mng, int passes);

/// Each special attack called over 100 background mobs and 100 objects, timed while its hit skills resolve.
std::vector<SceneFigures> runSpAttacks(engine::Harness& harness, zr::MngGame* mng, int passes);

/// Prints the scenes' figures with the goal line for each: worst and median frame within target ms.
void printScenes(const std::vector<SceneFigures>& scenes, double targetMs);

}  // namespace benchbattle
