/*
 * Fills a scene with a grid of endless additive emitters for the engine benchmark to step and
 * draw. One generated dot texture serves them all, and their settings differ only in position, so
 * the load depends on the two counts passed in.
 */
#include "bench/engine/particle_bench_scene.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/particles/ParticleSystem.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// A soft round dot, the usual particle image.
Texture2D* makeDotTexture() {
    constexpr int kSize = 16;
    std::vector<uint8_t> px(kSize * kSize * 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f) / kSize * 2 - 1, dy = (static_cast<float>(y) + 0.5f) / kSize * 2 - 1;
            // 1 at the centre and 0 on the inscribed circle. A corner pixel gives about -0.33,
            // which the test below turns into alpha 0 before the cast to an unsigned byte.
            const float fall = 1 - std::sqrt(dx * dx + dy * dy);
            uint8_t* p = &px[static_cast<size_t>((y * kSize + x) * 4)];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(fall <= 0 ? 0 : fall * 255);
        }
    return Texture2D::createWithPixels(px.data(), kSize, kSize);
}

}  // namespace

void buildParticleBenchScene(Scene* scene, int systems, int particlesEach) {
    if (!scene || systems <= 0) return;
    Texture2D* dot = makeDotTexture();
    // Columns follow the 1136:640 shape so that cells come out nearly square: 200 systems give
    // sqrt(355) = 18.8, so 19 columns, and the rounded-up division gives 11 rows, 209 cells in
    // all.
    const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(systems) * 1136.f / 640.f)));
    const int rows = (systems + columns - 1) / columns;
    for (int i = 0; i < systems; ++i) {
        ParticleSystem* ps = ParticleSystem::createWithTotalParticles(particlesEach);
        ps->setTexture(dot);
        ps->setBlendMode(BlendMode::Additive);
        ps->setLife(1.0f);
        ps->setLifeVar(0.2f);
        // Enough to stay full: a particle dies and is replaced every frame or so.
        ps->setEmissionRate(static_cast<float>(particlesEach) * 1.5f);
        ps->setAngle(90);
        ps->setAngleVar(180);
        ps->setSpeed(30);
        ps->setSpeedVar(10);
        ps->setGravity(Vec2(0, -20));
        ps->setStartSize(12);
        ps->setStartSizeVar(4);
        ps->setEndSize(4);
        ps->setStartSpinVar(90);
        ps->setEndSpin(180);
        ps->setStartColor(Color4F(1, 0.6f, 0.2f, 1));
        ps->setStartColorVar(Color4F(0, 0.2f, 0.2f, 0));
        ps->setEndColor(Color4F(1, 0.1f, 0.1f, 0));
        ps->setPosVar(Vec2(4, 4));
        // The half puts each emitter in the middle of its cell; with 19 columns and 11 rows the
        // first lands near (29.9, 29.1).
        ps->setPosition(Vec2((static_cast<float>(i % columns) + 0.5f) * 1136.f / static_cast<float>(columns),
                             (static_cast<float>(i / columns) + 0.5f) * 640.f / static_cast<float>(rows)));
        scene->addChild(ps);
    }
}
