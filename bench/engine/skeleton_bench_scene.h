#pragma once
// The skeleton part of the engine benchmark: many animated skeletons of a long bone chain.

namespace engine {
class Scene;
}

/// Adds count skeletons of bones bones each, every bone with one region, all waving in a loop.
/// Returns the number of regions drawn per frame (0 when the skeleton could not be built).
int buildSkeletonBenchScene(engine::Scene* scene, int count, int bones);
