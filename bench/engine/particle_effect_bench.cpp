/*
 * Measures what short particle bursts described by a plist cost to create, to free and to keep
 * spawning, in CPU time of the thread. The inputs are generated first: a one-colour PNG rendered
 * by a small harness, then two emitter files in a scratch folder, one naming the image beside it
 * and one carrying it as base64. Each file then goes through the same three phases in one
 * measuring harness. Search paths are process-wide state, so they are saved before the run and put
 * back after it. An empty result means that the setup or a measurement failed.
 */
#include "bench/engine/particle_effect_bench.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "bench/common/Passes.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Value.h"
#include "engine/files/FileUtils.h"
#include "engine/files/Plist.h"
#include "engine/particles/EmitterConfigCache.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr int kPasses = 7;
constexpr int kMadeEach = 2000;   // systems made in one timed stretch
constexpr int kFreedEach = 500;   // systems freed in one timed stretch
constexpr int kPerFrame = 16;     // effects made in each frame of the churn
constexpr int kChurnFrames = 120;

// Packs three bytes at a time into 24 bits and emits four 6-bit digits. Bytes past the end count
// as zero and their digits become '=': the single byte 0xFF gives digits 63 and 48, so "/w==".
std::string base64(const std::vector<uint8_t>& bytes) {
    static const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const uint32_t n = (uint32_t{bytes[i]} << 16) | (i + 1 < bytes.size() ? uint32_t{bytes[i + 1]} << 8 : 0) |
                           (i + 2 < bytes.size() ? uint32_t{bytes[i + 2]} : 0);
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kAlphabet[n & 63] : '=';
    }
    return out;
}

// A 32 x 32 PNG of one colour, the screenshot of a tiny view (before the measuring director exists).
std::vector<uint8_t> dotPng(const fs::path& scratch) {
    const std::string path = (scratch / "shot.png").string();
    {
        // The inner block ends this harness before the file is read and before the caller creates
        // the measuring one.
        Harness painter(32, 32, 32.f, 32.f);
        Scene* s = Scene::create();
        s->addChild(LayerColor::create(Color4B(255, 220, 160, 255), 32, 32));
        painter.run(s);
        // An empty image makes the caller skip every measurement and return no figures.
        if (!painter.screenshot(path)) return {};
    }
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A knock-back's burst, as the game's hit effects are written.
ValueMap burst() {
    ValueMap m;
    m["maxParticles"] = 80;
    m["duration"] = 0.2;
    m["particleLifespan"] = 0.35;
    m["particleLifespanVariance"] = 0.05;
    m["angleVariance"] = 180.0;
    m["speed"] = 160.0;
    m["speedVariance"] = 20.0;
    m["startParticleSize"] = 26.0;
    m["startParticleSizeVariance"] = 4.0;
    m["finishParticleSize"] = 6.0;
    m["startColorRed"] = 1.0;
    m["startColorGreen"] = 0.9;
    m["startColorBlue"] = 0.6;
    m["startColorAlpha"] = 1.0;
    m["finishColorRed"] = 1.0;
    m["finishColorGreen"] = 0.3;
    m["finishColorBlue"] = 0.1;
    m["blendFuncSource"] = 770;
    m["blendFuncDestination"] = 1;
    return m;
}

// Needs a running scene, to which it adds a layer of its own for the effects. If a system cannot
// be created in the first phase, the figures come back with an empty kind, which the caller takes
// as failure.
EffectFigures measureOne(const std::string& kind, const std::string& file) {
    EffectFigures f;
    f.kind = kind;
    Director* d = Director::getInstance();
    Layer* layer = Layer::create();
    d->getRunningScene()->addChild(layer);
    d->mainLoop(false);

    // Made: the file is read once, then every system comes from the cache.
    if (ParticleSystem* first = ParticleSystem::create(file)) f.textured = first->getTexture() != nullptr;
    std::vector<double> made;
    std::vector<ParticleSystem*> held;
    // Reserved up front so that growing the vector does not fall inside the timed stretch.
    held.reserve(kMadeEach);
    for (int p = 0; p < kPasses; ++p) {
        const double start = benchsupport::threadCpuMs();
        for (int i = 0; i < kMadeEach; ++i) {
            ParticleSystem* ps = ParticleSystem::create(file);
            if (!ps) return {};
            // Keeps the system alive until the clock has been read; the matching releases and the
            // pool drain come afterwards, so freeing is not counted as making.
            ps->retain();
            held.push_back(ps);
        }
        // Milliseconds for the whole stretch become microseconds for one system: 5 ms over 2000
        // systems is 2.5 us.
        made.push_back((benchsupport::threadCpuMs() - start) * 1000.0 / kMadeEach);
        for (ParticleSystem* ps : held) ps->release();
        held.clear();
        AutoreleasePool::current().drain();
    }
    f.madeUs = benchsupport::median(made);

    // Freed: systems in mid-burst, taken off the scene and let go.
    std::vector<double> freed;
    for (int p = 0; p < kPasses; ++p) {
        for (int i = 0; i < kFreedEach; ++i) {
            ParticleSystem* ps = ParticleSystem::create(file);
            // Multiplying by 37 and 53 before the remainder scatters the effects without random
            // numbers, so each pass has the same layout: i = 30 gives (100, 510).
            ps->setPosition(Vec2(static_cast<float>(40 + (i * 37) % 1050), static_cast<float>(40 + (i * 53) % 560)));
            layer->addChild(ps);
        }
        for (int i = 0; i < 6; ++i) d->mainLoop(false);  // a third of the burst emitted
        // Empties the pool before the clock starts, so that references left from creation neither
        // keep the systems alive past the removal nor add to its time.
        AutoreleasePool::current().drain();
        const double start = benchsupport::threadCpuMs();
        layer->removeAllChildren();
        // Inside the timed stretch, so that objects whose last reference sits in the pool are paid
        // for here.
        AutoreleasePool::current().drain();
        freed.push_back((benchsupport::threadCpuMs() - start) * 1000.0 / kFreedEach);
    }
    f.freedUs = benchsupport::median(freed);

    // Churn: each frame makes kPerFrame effects that remove themselves when done.
    std::vector<double> frames;
    // Runs on across frames, so successive frames place their effects at new positions instead of
    // repeating the first 16.
    int serial = 0;
    auto frame = [&] {
        for (int i = 0; i < kPerFrame; ++i, ++serial) {
            ParticleSystem* ps = ParticleSystem::create(file);
            ps->setAutoRemoveOnFinish(true);
            ps->setPosition(Vec2(static_cast<float>(40 + (serial * 37) % 1050), static_cast<float>(40 + (serial * 53) % 560)));
            layer->addChild(ps);
        }
        // The timed frame therefore covers creating 16 effects, updating those still alive and
        // removing the finished ones, without drawing.
        d->mainLoop(false);
    };
    // A burst emits for 0.2 s and its particles live at most 0.4 s, so after about 0.6 s effects
    // finish as fast as new ones arrive.
    for (int i = 0; i < 60; ++i) frame();  // reach the steady state
    for (int i = 0; i < kChurnFrames; ++i) {
        const double start = benchsupport::threadCpuMs();
        frame();
        frames.push_back(benchsupport::threadCpuMs() - start);
    }
    f.frameMs = benchsupport::median(frames);
    // Counted after the last timed frame, before the layer goes: a snapshot of the effects still
    // attached, not an average.
    f.aliveInFrame = static_cast<int>(layer->getChildrenCount());
    layer->removeFromParent();
    d->mainLoop(false);
    return f;
}

}  // namespace

std::vector<EffectFigures> measureParticleEffects() {
    std::string pattern = (fs::temp_directory_path() / "tolvarn-bench-effects-XXXXXX").string();
    // mkdtemp replaces the X characters in the string itself, so pattern holds the real folder
    // name afterwards.
    if (!mkdtemp(pattern.data())) return {};
    const fs::path scratch = pattern;
    std::vector<EffectFigures> out;
    const std::vector<uint8_t> png = dotPng(scratch);
    if (!png.empty()) {
        fs::create_directories(scratch / "fx");
        // The temporary stream closes at the end of the statement, so the image is complete on
        // disk before an emitter file refers to it.
        std::ofstream(scratch / "fx" / "dot.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        ValueMap beside = burst();
        beside["textureFileName"] = "dot.png";
        FileUtils::getInstance()->writeStringToFile(Plist::toXml(Value(beside)), (scratch / "fx" / "ps_hit.plist").string());
        ValueMap embedded = burst();
        embedded["textureFileName"] = "ps_hit_embedded.png";  // no such file: the embedded image is used
        embedded["textureImageData"] = base64(png);
        FileUtils::getInstance()->writeStringToFile(Plist::toXml(Value(embedded)),
                                                    (scratch / "fx" / "ps_hit_embedded.plist").string());
        const std::vector<std::string> searchPaths = FileUtils::getInstance()->getSearchPaths();
        {
            Harness h;
            h.run(Scene::create());
            // With the scratch folder as the sole root, the relative names below resolve to the
            // generated files.
            FileUtils::getInstance()->setSearchPaths({scratch.string()});
            for (const auto& [kind, file] : {std::pair<std::string, std::string>{"texture beside", "fx/ps_hit.plist"},
                                             {"embedded image", "fx/ps_hit_embedded.plist"}}) {
                EffectFigures f = measureOne(kind, file);
                // One failed or untextured kind discards the results of both, since a system
                // without its image would give figures that cannot be compared.
                if (f.kind.empty() || !f.textured) {
                    out.clear();
                    break;
                }
                out.push_back(f);
            }
            // Reached after a failure too, because the loop is left with break rather than return.
            FileUtils::getInstance()->setSearchPaths(searchPaths);
            EmitterConfigCache::getInstance()->removeAll();
        }
        // Runs after the harness's block has ended, when its scene no longer needs the effect
        // textures.
        TextureCache::getInstance()->removeUnusedTextures();
    }
    std::error_code ec;
    // The error code overload reports a failed removal without throwing, so cleanup cannot cost
    // the figures already taken.
    fs::remove_all(scratch, ec);
    return out;
}
