#pragma once
// Recorded touches for automated runs: one event a line, "FRAME began|moved|ended|cancelled ID X Y"
// in design points with y up; '#' starts a comment.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/Touch.h"
#include "engine/math/Vec2.h"

namespace engine {

/// One recorded touch event, delivered in the given frame (1 = the first frame).
struct ReplayEvent {
    uint64_t frame = 0;
    TouchPhase phase = TouchPhase::Began;
    int id = 0;
    Vec2 location;
};

/// Parses a replay text; a malformed line is reported with its number in error and nothing is returned.
std::optional<std::vector<ReplayEvent>> parseInputReplay(const std::string& text, std::string* error);

}  // namespace engine
