#pragma once
// The arithmetic of the result screen, apart from its nodes: which rate each score line earns, how a rate
// is applied and written, and where the level gauge stands for a save's level and experience.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/data/records/DataWords.h"

namespace zr::result {

/// A rate a line earns, or none.
using Rate = std::optional<float>;

/// The chain line: kill quests only, by the longest chain against the kill target.
Rate chainRate(EQuestMode mode, uint32_t chainMax, uint32_t enemies);
/// The time line: fast kills, long survivals, and every time quest.
Rate timeRate(EQuestMode mode, uint64_t playMs, uint32_t questSeconds);
/// The life line by the whole percent of life left at the lowest point.
Rate lifeRate(uint32_t percent);
/// The missed line: few enemies let through.
Rate missedRate(uint32_t missed);
/// The wild and destroyed lines: 0, 1 or 2 times.
Rate countRate(uint32_t count);

/// The whole percent of a life rate (truncated: 0.995 is 99).
uint32_t lifePercent(float hpMinRate);
/// The score times a rate, through 32-bit floats and truncated; no rate leaves it as it is.
uint32_t applyRate(uint32_t score, const Rate& rate);
/// A rate as it is shown: "x1.5".
std::string rateText(float rate);
/// The play time: end minus start minus the stops, 0 when the figures do not add up.
uint64_t playTime(uint64_t start, uint64_t end, uint64_t stopped);

/// Where the level gauge stands.
struct LevelGauge {
    bool atMax = false;   ///< the level has no next step: a full bar and "MAX"
    uint32_t span = 0;    ///< the experience of the level's step
    uint32_t needed = 0;  ///< the experience still needed, within 1..span below the maximum
};

/// The gauge for a level and the experience still needed, over the hero's level table (entry n: the step
/// from level n). A step of 0, the table's last entry or a level past it counts as the maximum.
LevelGauge levelGauge(const std::vector<uint32_t>& steps, uint32_t level, uint32_t needed);

}  // namespace zr::result
