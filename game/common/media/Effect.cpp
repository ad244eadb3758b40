/*
 * Loads a particle effect and sets it to remove itself; adding it to a parent is left to the
 * caller.
 */
#include "game/common/media/Effect.h"

#include "engine/particles/ParticleSystem.h"

namespace zr {

engine::ParticleSystem* makeEffect(const char* file, float duration, bool relative) {
    engine::ParticleSystem* ps = engine::ParticleSystem::create(file);
    if (!ps) return nullptr;
    ps->setAutoRemoveOnFinish(true);
    // A negative duration also keeps the file's own.
    if (duration > 0) ps->setDuration(duration);
    if (relative) ps->setPositionType(engine::ParticleSystem::PositionType::Relative);
    return ps;
}

}  // namespace zr
