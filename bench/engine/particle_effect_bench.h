#pragma once
// The effect part of the engine benchmark: short bursts read from an emitter file, made and freed many
// times a second as a battle's hits make them (a knock-back's burst: 80 particles at most, 0.2 s of
// emission, a texture beside the file), once with the texture beside the file and once embedded in it.

#include <string>
#include <vector>

/// What making and freeing effects cost, in microseconds of this thread's CPU time.
struct EffectFigures {
    std::string kind;        ///< where the texture comes from
    double madeUs = 0;       ///< one ParticleSystem::create of a file already read, median of the passes
    double freedUs = 0;      ///< one system holding its particles removed from the scene and freed
    double frameMs = 0;      ///< a logic frame that makes 16 effects while about 500 others play out
    int aliveInFrame = 0;    ///< effects alive in that frame (about 0.55 s of them)
    bool textured = false;   ///< whether the systems found their texture (the set-up happened)
};

/// Measures both kinds (texture beside the file, embedded image) in a scratch folder; the scratch folder
/// is removed afterwards. Each kind's figures are returned in turn; an empty result means the set-up failed.
std::vector<EffectFigures> measureParticleEffects();
