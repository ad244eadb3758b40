// Per-frame cost of the engine against a bare SDL_RenderGeometry loop drawing the same quads.
// Prints, for 100, 1,000 and 10,000 sprites with running actions: the whole frame, the bare loop,
// their ratio, and the logic alone (actions, updates, touch dispatch; no draw).
//
// Targets: the engine within 1.5x of the bare loop at 1,000 sprites; logic under 1 ms at 1,000.

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouch.h"
#include "engine/platform/GLView.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/BareQuads.h"
#include "engine/testing/Harness.h"
#include "engine/text/Label.h"
#include "bench/engine/particle_bench_scene.h"
#include "bench/engine/skeleton_bench_scene.h"

using namespace engine;

namespace {

Texture2D* makeTexture() {
    std::vector<uint8_t> px(32 * 32 * 4);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            uint8_t* p = &px[static_cast<size_t>((y * 32 + x) * 4)];
            p[0] = static_cast<uint8_t>(x * 8);
            p[1] = static_cast<uint8_t>(y * 8);
            p[2] = 200;
            p[3] = 255;
        }
    return Texture2D::createWithPixels(px.data(), 32, 32);
}

double msPerFrame(int frames, bool draw) {
    Director* d = Director::getInstance();
    EventDispatcher* input = d->getEventDispatcher();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        // One finger down and moving every frame, so that touch dispatch walks the scene each frame.
        input->queueTouchEvent(i == 0 ? TouchPhase::Began : TouchPhase::Moved, 0, Vec2(100.f + static_cast<float>(i), 100));
        d->mainLoop(false);
        if (draw) d->drawScene(false);
    }
    const auto end = std::chrono::steady_clock::now();
    input->queueTouchEvent(TouchPhase::Ended, 0, Vec2(100, 100));
    d->mainLoop(false);
    return std::chrono::duration<double, std::milli>(end - start).count() / frames;
}

struct Row {
    int sprites;
    double engine, bare, logic;
};

Row measure(int count) {
    Harness h;
    Texture2D* tex = makeTexture();
    tex->retain();
    Scene* scene = Scene::create();
    for (int i = 0; i < count; ++i) {
        Sprite* s = Sprite::createWithTexture(tex);
        s->setPosition(Vec2(static_cast<float>(16 + (i * 37) % 1100), static_cast<float>(16 + (i * 53) % 600)));
        s->runAction(RepeatForever::create(RotateBy::create(1.0f + static_cast<float>(i % 7) * 0.1f, 360)));
        s->runAction(RepeatForever::create(
            Sequence::create({MoveBy::create(0.5f, Vec2(10, 0)), MoveBy::create(0.5f, Vec2(-10, 0))})));
        scene->addChild(s);
    }
    // A listener on the scene so that touch dispatch has something to walk.
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [](Touch*) { return true; };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, scene);
    h.run(scene);

    const int frames = count >= 10000 ? 30 : 120;
    msPerFrame(10, true);  // warm up caches and buffers
    Row row{count, msPerFrame(frames, true), 0, msPerFrame(frames, false)};

    // The same quads, as the engine last placed them, drawn by the bare loop.
    std::vector<Vertex> quads;
    quads.reserve(static_cast<size_t>(count) * 4);
    Renderer* r = h.view()->getRenderer();
    const float scale = r->getViewportScale(), ox = r->getViewportOffsetX(), oy = r->getViewportOffsetY();
    const float th = r->getViewportTargetHeight();
    for (Node* child : scene->getChildren()) {
        const Mat4& m = child->getNodeToWorldTransform();
        const Size sz = child->getContentSize();
        const Vec2 corners[4] = {{0, 0}, {sz.width, 0}, {0, sz.height}, {sz.width, sz.height}};
        const Vec2 uv[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
        for (int c = 0; c < 4; ++c) {
            Vec2 w = m.transformPoint(corners[c]);
            quads.push_back({Vec2(ox + w.x * scale, th - (oy + w.y * scale)), Color4B::WHITE, uv[c]});
        }
    }
    row.bare = drawBareQuads(h.view(), tex, quads, frames);
    tex->release();
    return row;
}

// A grid of count quads of side w x h pixels, as a bare-loop stand-in for quads the engine built itself.
std::vector<Vertex> gridQuads(int count, float w, float h) {
    std::vector<Vertex> quads;
    quads.reserve(static_cast<size_t>(count) * 4);
    for (int i = 0; i < count; ++i) {
        const float x = static_cast<float>((i * 37) % 1100), y = static_cast<float>((i * 53) % 600);
        quads.push_back({Vec2(x, y + h), Color4B::WHITE, Vec2(0, 1)});
        quads.push_back({Vec2(x + w, y + h), Color4B::WHITE, Vec2(1, 1)});
        quads.push_back({Vec2(x, y), Color4B::WHITE, Vec2(0, 0)});
        quads.push_back({Vec2(x + w, y), Color4B::WHITE, Vec2(1, 0)});
    }
    return quads;
}

// A scene of 200 emitters of 50 particles each, against as many bare 16 x 16 quads.
void measureParticles() {
    Harness h;
    Scene* scene = Scene::create();
    buildParticleBenchScene(scene, 200, 50);
    h.run(scene);
    msPerFrame(90, false);  // let every emitter fill up
    const double engineMs = msPerFrame(60, true);
    const double logicMs = msPerFrame(60, false);
    Texture2D* tex = makeTexture();
    tex->retain();
    const double bareMs = drawBareQuads(h.view(), tex, gridQuads(200 * 50, 16, 16), 60);
    tex->release();
    std::printf("%-28s %12.3f %12.3f %8.2f %12.3f\n", "particles 200 x 50", engineMs, bareMs, engineMs / bareMs, logicMs);
}

// About 2,000 glyphs of label text, against as many bare 12 x 18 quads.
void measureGlyphs() {
    Harness h;
    Scene* scene = Scene::create();
    const std::string line = "The planet's stamina holds while the hero stands. ";
    int glyphs = 0;
    for (int row = 0; glyphs < 2000; ++row) {
        Label* label = Label::createWithTTF(line + line, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 14);
        if (!label) {
            std::printf("glyph benchmark skipped: DejaVuSans.ttf is missing\n");
            return;
        }
        label->setPosition(Vec2(568, 620.f - static_cast<float>(row % 34) * 18.f));
        scene->addChild(label);
        glyphs += label->getStringLength();
    }
    h.run(scene);
    msPerFrame(10, true);
    const double engineMs = msPerFrame(60, true);
    const double logicMs = msPerFrame(60, false);
    Texture2D* tex = makeTexture();
    tex->retain();
    const double bareMs = drawBareQuads(h.view(), tex, gridQuads(glyphs, 9, 14), 60);
    tex->release();
    char name[64];
    std::snprintf(name, sizeof name, "label glyphs %d", glyphs);
    std::printf("%-28s %12.3f %12.3f %8.2f %12.3f\n", name, engineMs, bareMs, engineMs / bareMs, logicMs);
}

// 100 skeletons of 30 bones, updated and drawn, against as many bare 8 x 8 quads.
void measureSkeletons() {
    Harness h;
    Scene* scene = Scene::create();
    const int regions = buildSkeletonBenchScene(scene, 100, 30);
    if (regions == 0) {
        std::printf("skeleton benchmark skipped: the skeleton could not be built\n");
        return;
    }
    h.run(scene);
    msPerFrame(10, true);
    const double engineMs = msPerFrame(60, true);
    const double logicMs = msPerFrame(60, false);
    Texture2D* tex = makeTexture();
    tex->retain();
    const double bareMs = drawBareQuads(h.view(), tex, gridQuads(regions, 8, 8), 60);
    tex->release();
    std::printf("%-28s %12.3f %12.3f %8.2f %12.3f\n", "skeletons 100 x 30 bones", engineMs, bareMs, engineMs / bareMs,
                logicMs);
}

}  // namespace

int main() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setLogLevel(LogLevel::Warn);
    std::printf("engine frame vs bare SDL_RenderGeometry (software renderer, 1136x640)\n");
    std::printf("%8s %12s %12s %8s %12s\n", "sprites", "engine ms", "bare ms", "ratio", "logic ms");
    for (int n : {100, 1000, 10000}) {
        Row r = measure(n);
        std::printf("%8d %12.3f %12.3f %8.2f %12.3f\n", r.sprites, r.engine, r.bare, r.engine / r.bare, r.logic);
    }
    std::printf("targets: ratio <= 1.5 at 1000 sprites; logic < 1 ms at 1000 sprites\n\n");
    std::printf("%-28s %12s %12s %8s %12s\n", "scene", "engine ms", "bare ms", "ratio", "logic ms");
    measureParticles();
    measureGlyphs();
    measureSkeletons();
    std::printf("(bare quads for particles, glyphs and skeletons are a grid of the same count and similar size)\n");
    return 0;
}
