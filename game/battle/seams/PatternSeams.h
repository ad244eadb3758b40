#pragma once
// The attack patterns the battle starts, with only what the battle calls, until the patterns land; then
// this pair goes and the patterns' own headers are included in its place.

#include <cstdint>

#include "engine/math/Vec2.h"
#include "engine/scene/Node.h"

namespace zr {

class Hero;

/// An attack pattern.
class FixSkill : public engine::Node {
public:
    /// Starts the pattern.
    void setStart(bool on) { started = on; }
    /// Whether the pattern has finished.
    bool isFinish() const { return true; }

private:
    bool started = false;
};

/// The attack-pattern factory.
class MngFixSkill {
public:
    /// The factory.
    static MngFixSkill* getIns();
    /// Hero pattern no toward target, or null (none exist yet).
    FixSkill* crateFixSkill(uint32_t no, Hero* hero, const engine::Vec2& target);
};

}  // namespace zr
