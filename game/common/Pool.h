#pragma once
// Particle systems prepared before a battle and recycled by the skills, grouped by the particle file they
// were made from, so that no file is read and parsed in the middle of a fight.

#include <cstdint>
#include <map>
#include <string>

#include "engine/base/Vector.h"
#include "engine/particles/ParticleSystem.h"

namespace zr {

/// Particle-system pool singleton; lives for one battle. Frame thread only.
class Pool {
public:
    /// The singleton, created on first use.
    static Pool* getIns();
    /// Releases every pooled system and deletes the pool (systems popped and not returned stay with their scene).
    static void destroyIns();
    /// Whether the singleton exists.
    static bool existIns();

    /// Replaces the list of `file` with `count` stopped systems made from it; nothing for 0 or a missing file.
    void initParticleSystemQuad(const std::string& file, uint32_t count);
    /// Takes the last system of the list of `file` out, restarted; null when there is none left.
    engine::ParticleSystem* popParticleSystemQuad(const std::string& file);
    /// Gives a popped system back: detached, scale 1, stopped. Nothing for null, for a name without a list,
    /// or for a system already in its list.
    void pushParticleSystemQuad(engine::ParticleSystem* system);
    /// Releases the list of `file`; an empty name releases every list.
    void relParticleSystemQuad(const std::string& file);

    /// The systems waiting under `file` (0 without a list).
    size_t getCount(const std::string& file) const;

private:
    Pool() = default;

    std::map<std::string, engine::Vector<engine::ParticleSystem>> pools;  ///< file name to its stopped systems
};

}  // namespace zr
