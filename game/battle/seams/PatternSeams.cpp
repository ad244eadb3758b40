/*
 * Hands out one shared factory that answers every pattern request with null.
 */
#include "game/battle/seams/PatternSeams.h"

namespace zr {

MngFixSkill* MngFixSkill::getIns() {
    static MngFixSkill factory;
    return &factory;
}

FixSkill* MngFixSkill::crateFixSkill(uint32_t, Hero*, const engine::Vec2&) { return nullptr; }

}  // namespace zr
