#pragma once
// The particle part of the engine benchmark: many small endless emitters spread over the design area.

namespace engine {
class Scene;
}

/// Adds systems endless emitters of particlesEach particles to scene, in a grid over the design area,
/// all sharing one small texture. They fill up within their one-second lifespan, so step at least
/// 60 frames before measuring.
void buildParticleBenchScene(engine::Scene* scene, int systems, int particlesEach);
