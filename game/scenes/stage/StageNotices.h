#pragma once
// The stage map's one-time notices: hints for the first quests, the end of the first stage, the request
// for a review and the warning after the first lost planet. Each is due once its condition holds and until
// closing it has set its event flag.

#include <cstdint>

#include "game/data/save/Playdata.h"

namespace zr::stagemap {

/// One notice: its text key, the flag its closing sets, and whether it is the review prompt.
struct Notice {
    const char* textKey;
    int32_t flag;
    bool review;
};

/// The first due notice in the map's fixed order, or null when none is due.
const Notice* dueNotice(Playdata& playdata);

}  // namespace zr::stagemap
