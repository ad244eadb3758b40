// Per-frame cost of the engine against bare SDL drawing the very same geometry.
//
// For every scene kind the benchmark records the batches one engine frame submits (vertices,
// indices, textures, blend modes) and replays them through bare SDL_RenderGeometry in the same run:
//   baseline  the batches with the blend modes the nodes asked for
//   limit     the same pixels with blending off where the texture is opaque
// Engine and replays run in alternating passes; each figure is the median of its passes.
// Last, without a goal, what hit effects read from an emitter file cost to make, free and play.
//
// Usage: bench_engine [--logic] [sprite counts...]   (default 100 1000 10000 30000)
//   --logic  sprite logic only (no drawing, teardown or other scenes), short enough to run under
//            a cache simulator such as valgrind's cachegrind

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/common/Passes.h"
#include "bench/engine/particle_effect_bench.h"
#include "bench/engine/particle_bench_scene.h"
#include "bench/engine/skeleton_bench_scene.h"
#include "engine/actions/Actions.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouch.h"
#include "engine/platform/GLView.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/sprites/Sprite.h"
#include "engine/testing/FrameReplay.h"
#include "engine/testing/Harness.h"
#include "engine/text/Label.h"

using namespace engine;

namespace {

constexpr int kPasses = 7;
using Clock = std::chrono::steady_clock;
using benchsupport::median;

double sinceMs(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// An opaque 32 x 32 gradient, like most sprite art.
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

// Logic frames (touch dispatch, actions, updates; no drawing), with one finger down and moving so
// that touch dispatch runs every frame. Milliseconds of the thread's CPU time per frame.
double logicFrames(int frames) {
    Director* d = Director::getInstance();
    EventDispatcher* input = d->getEventDispatcher();
    input->queueTouchEvent(TouchPhase::Began, 0, Vec2(100, 100));
    d->mainLoop(false);
    // The thread's own CPU time: a frame in which the thread waited for a core is not counted as work.
    const double start = benchsupport::threadCpuMs();
    for (int i = 0; i < frames; ++i) {
        input->queueTouchEvent(TouchPhase::Moved, 0, Vec2(100.f + static_cast<float>(i), 100));
        d->mainLoop(false);
    }
    const double ms = (benchsupport::threadCpuMs() - start) / frames;
    input->queueTouchEvent(TouchPhase::Ended, 0, Vec2(100, 100));
    d->mainLoop(false);
    return ms;
}

double logicMedian(int frames) {
    std::vector<double> passes;
    for (int p = 0; p < kPasses; ++p) passes.push_back(logicFrames(frames));
    return median(passes);
}

struct DrawFigures {
    double engine = 0, baseline = 0, limit = 0;
    double toBase = 0, toLimit = 0;  // the medians of the passes' own ratios
    int batches = 0, passes = 0;
};

// The running scene's frame against the replay of its own geometry, alternating pass by pass; each ratio
// is taken within a pass, and passes are added until its median is known within 5 %.
DrawFigures compareDraw(GLView* view, int frames) {
    const std::vector<RecordedBatch> batches = recordFrame();
    std::vector<double> engine, baseline, limit;
    benchsupport::SettlingRatios ratios(2);
    drawEngineFrames(2);  // warm up
    replayFrame(view, batches, 2, ReplayBlend::AsRequested);
    while (!ratios.settled()) {
        engine.push_back(drawEngineFrames(frames));
        baseline.push_back(replayFrame(view, batches, frames, ReplayBlend::AsRequested));
        limit.push_back(replayFrame(view, batches, frames, ReplayBlend::AsDrawn));
        ratios.add({engine.back() / baseline.back(), engine.back() / limit.back()});
    }
    return {median(engine), median(baseline), median(limit), ratios.ratio(0), ratios.ratio(1),
            static_cast<int>(batches.size()), ratios.passes()};
}

void printDrawHeader() {
    std::printf("%-26s %9s %9s %9s %9s %8s %8s %9s %7s\n", "scene", "batches", "engine", "baseline", "limit",
                "/base", "/limit", "logic", "passes");
}

struct KindFigures {
    std::string name;
    DrawFigures draw;
};
std::vector<KindFigures> g_kinds;  // every scene kind measured, for the goals

void printDraw(const char* name, const DrawFigures& f, double logic) {
    g_kinds.push_back({name, f});
    std::printf("%-26s %9d %9.3f %9.3f %9.3f %8.2f %8.2f %9.3f %7d\n", name, f.batches, f.engine, f.baseline, f.limit,
                f.toBase, f.toLimit, logic, f.passes);
}

// count sprites spread over the design area, each turning and swaying back and forth for ever.
Scene* spriteScene(Texture2D* tex, int count) {
    Scene* scene = Scene::create();
    for (int i = 0; i < count; ++i) {
        Sprite* s = Sprite::createWithTexture(tex);
        s->setPosition(Vec2(static_cast<float>(16 + (i * 37) % 1100), static_cast<float>(16 + (i * 53) % 600)));
        s->runAction(RepeatForever::create(RotateBy::create(1.0f + static_cast<float>(i % 7) * 0.1f, 360)));
        s->runAction(RepeatForever::create(
            Sequence::create({MoveBy::create(0.5f, Vec2(10, 0)), MoveBy::create(0.5f, Vec2(-10, 0))})));
        scene->addChild(s);
    }
    // A listener on the scene so that touch dispatch has something to order.
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [](Touch*) { return true; };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, scene);
    return scene;
}

struct SpriteRow {
    int count = 0;
    double logic = 0, teardown = 0;
    DrawFigures draw;
};

SpriteRow measureSprites(int count, bool logicOnly) {
    SpriteRow row;
    row.count = count;
    Harness h;
    Texture2D* tex = makeTexture();
    tex->retain();
    h.run(spriteScene(tex, count));
    const int frames = count >= 30000 ? 3 : count >= 10000 ? 8 : count >= 1000 ? 30 : 120;
    logicFrames(5);
    row.logic = logicMedian(frames * 2);
    if (logicOnly) {
        tex->release();
        return row;
    }
    row.draw = compareDraw(h.view(), frames);

    // Teardown: the scene replaced by an empty one and freed with all its sprites and actions.
    std::vector<double> teardown;
    Director* d = Director::getInstance();
    for (int p = 0; p < 3; ++p) {
        if (p > 0) {
            d->replaceScene(spriteScene(tex, count));
            h.step(2);
        }
        AutoreleasePool::current().drain();
        const auto start = Clock::now();
        d->replaceScene(Scene::create());
        d->mainLoop(false);
        AutoreleasePool::current().drain();
        teardown.push_back(sinceMs(start));
    }
    row.teardown = median(teardown);
    tex->release();
    return row;
}

// The sprite logic's cost per sprite at `large` over that at `small`: the two scenes are built and run in
// turn pass after pass, so that a busy machine slows both alike, and passes are added until the median of
// the passes' own ratios is known within 5 %.
double linearity(int small, int large, int& passes) {
    benchsupport::SettlingRatios ratios(1);
    Harness h;
    Texture2D* tex = makeTexture();
    tex->retain();
    h.run(Scene::create());
    Director* d = Director::getInstance();
    auto perSprite = [&](int count) {
        d->replaceScene(spriteScene(tex, count));
        h.step(2);
        logicFrames(2);
        return logicFrames(300000 / count) / count;  // about the same time at either count
    };
    while (!ratios.settled()) {
        const double a = perSprite(small), b = perSprite(large);
        ratios.add({a > 0 ? b / a : 0});
    }
    d->replaceScene(Scene::create());
    h.step(2);
    tex->release();
    passes = ratios.passes();
    return ratios.ratio(0);
}

// 200 emitters of 50 particles each.
void measureParticles(double& logicOut) {
    Harness h;
    Scene* scene = Scene::create();
    buildParticleBenchScene(scene, 200, 50);
    h.run(scene);
    h.step(90);  // let every emitter fill up
    logicOut = logicMedian(60);
    printDraw("particles 200 x 50", compareDraw(h.view(), 20), logicOut);
}

// About 2,000 glyphs of label text.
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
    h.step(2);
    const double logic = logicMedian(60);
    char name[64];
    std::snprintf(name, sizeof name, "label glyphs %d", glyphs);
    printDraw(name, compareDraw(h.view(), 20), logic);
}

// 100 skeletons of 30 bones, each bone with one region.
void measureSkeletons() {
    Harness h;
    Scene* scene = Scene::create();
    if (buildSkeletonBenchScene(scene, 100, 30) == 0) {
        std::printf("skeleton benchmark skipped: the skeleton could not be built\n");
        return;
    }
    h.run(scene);
    h.step(2);
    const double logic = logicMedian(60);
    printDraw("skeletons 100 x 30 bones", compareDraw(h.view(), 20), logic);
}

const char* verdict(bool met) { return met ? "met" : "MISSED"; }

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setLogLevel(LogLevel::Warn);
    std::vector<int> counts;
    bool logicOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--logic") {
            logicOnly = true;
            continue;
        }
        const int n = std::atoi(argv[i]);
        if (n <= 0) {
            std::fprintf(stderr, "usage: %s [--logic] [sprite counts...]\n", argv[0]);
            return 2;
        }
        counts.push_back(n);
    }
    if (counts.empty()) counts = {100, 1000, 10000, 30000};
    if (logicOnly) {
        std::printf("sprite logic, ms per frame (median of %d passes)\n%8s %9s %11s\n", kPasses, "sprites", "logic",
                    "logic/1000");
        for (int n : counts) {
            const SpriteRow r = measureSprites(n, true);
            std::printf("%8d %9.3f %11.4f\n", r.count, r.logic, r.logic / r.count * 1000);
            std::fflush(stdout);
        }
        if (std::find(counts.begin(), counts.end(), 10000) != counts.end() &&
            std::find(counts.begin(), counts.end(), 30000) != counts.end()) {
            int passes = 0;
            const double growth = linearity(10000, 30000, passes);
            std::printf("cost per sprite at 30,000 / at 10,000, the scenes in turn over %d passes: %.2f\n", passes, growth);
        }
        return 0;
    }

    std::printf("engine vs its own frame replayed through bare SDL_RenderGeometry\n");
    std::printf("(software renderer, 1136x640; ms per frame; the sides alternate pass by pass, each ratio the median\n"
                " of the passes' own ratios, with passes added until it is known within 5 %%; logic the median of %d)\n",
                kPasses);
    std::printf("  baseline: the recorded batches with the blend modes the nodes asked for\n");
    std::printf("  limit:    the same pixels with blending off where the texture is opaque\n\n");
    std::printf("sprites with actions\n%8s %9s %9s %9s %9s %8s %8s %9s %11s %7s\n", "sprites", "logic", "engine",
                "baseline", "limit", "/base", "/limit", "teardown", "logic/1000", "passes");
    std::vector<SpriteRow> rows;
    DrawFigures worstSprites;
    for (int n : counts) {
        SpriteRow r = measureSprites(n, false);
        rows.push_back(r);
        if (r.draw.toLimit > worstSprites.toLimit || rows.size() == 1) worstSprites = r.draw;
        std::printf("%8d %9.3f %9.3f %9.3f %9.3f %8.2f %8.2f %9.3f %11.4f %7d\n", r.count, r.logic, r.draw.engine,
                    r.draw.baseline, r.draw.limit, r.draw.toBase, r.draw.toLimit, r.teardown, r.logic / r.count * 1000,
                    r.draw.passes);
        std::fflush(stdout);
    }

    g_kinds.push_back({"sprites (worst count)", worstSprites});
    std::printf("\n");
    printDrawHeader();
    double particleLogic = 0;
    measureParticles(particleLogic);
    measureGlyphs();
    measureSkeletons();

    // Hit effects read from a file: what a battle pays for each burst it makes and lets go.
    const std::vector<EffectFigures> effects = measureParticleEffects();
    std::printf("\nhit effects from an emitter file (80 particles, 0.2 s burst; us of CPU time, medians)\n");
    std::printf("%-16s %9s %9s %14s %7s\n", "texture", "made", "freed", "frame ms", "alive");
    for (const EffectFigures& e : effects)
        std::printf("%-16s %9.2f %9.2f %14.3f %7d\n", e.kind.c_str(), e.madeUs, e.freedUs, e.frameMs, e.aliveInFrame);
    if (effects.empty()) std::printf("effect benchmark failed: the effect files or their texture could not be set up\n");

    std::printf("\ngoals\n");
    for (const KindFigures& k : g_kinds) {
        const double base = k.draw.toBase, limit = k.draw.toLimit;
        std::printf("  %-26s within 1.1x of its replay baseline (%.2f): %s; of the limit (%.2f): %s\n", k.name.c_str(),
                    base, verdict(base <= 1.1), limit, verdict(limit <= 1.1));
    }
    const SpriteRow* at10k = nullptr;
    const SpriteRow* at30k = nullptr;
    for (const SpriteRow& r : rows) {
        if (r.count == 10000) at10k = &r;
        if (r.count == 30000) at30k = &r;
    }
    if (at10k) std::printf("  logic <= 1 ms at 10,000 sprites (%.3f): %s\n", at10k->logic, verdict(at10k->logic <= 1.0));
    if (at10k && at30k) {
        int passes = 0;
        const double growth = linearity(10000, 30000, passes);
        std::printf("  logic linear to 30,000 (cost per sprite at 30,000 / at 10,000 = %.2f, the scenes in turn over %d "
                    "passes, <= 1.3): %s\n",
                    growth, passes, verdict(growth <= 1.3));
    }
    if (at30k)
        std::printf("  teardown of 30,000 sprites < 50 ms (%.1f): %s\n", at30k->teardown, verdict(at30k->teardown < 50));
    std::printf("  particle logic 200 x 50 < 0.3 ms (%.3f): %s\n", particleLogic, verdict(particleLogic < 0.3));
    return effects.empty() ? 1 : 0;
}
