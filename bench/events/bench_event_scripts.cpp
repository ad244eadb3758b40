// Two busy stretches of the story scenes, played by their scripts on the built sample content: the end of
// quest 8 from the dark beam to the fallen ally (a 400-move shake, the beam, the barrier, the healing and two
// balloons) and the start of quest 6's second volley (ten beams in flight). Prints the logic time (actions,
// updates, particles) and the draw time per frame over each stretch.
//
// Target: logic 1 ms or less per frame.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/common/SampleContent.h"
#include "engine/base/Log.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"
#include "game/actors/base/Char.h"
#include "game/common/Util.h"
#include "game/common/media/MngSpine.h"
#include "game/common/media/Sound.h"
#include "game/data/records/CmUtil.h"
#include "game/data/save/Playdata.h"
#include "game/events/LayerBalloon.h"
#include "game/events/LayerEvent.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

struct Stretch {
    int frames = 0;
    double logicMs = 0, drawMs = 0;
};

// Steps the scene until done holds (at most limit frames), timing each frame's logic and drawing.
Stretch timeUntil(const std::function<bool()>& done, int limit) {
    engine::Director* director = engine::Director::getInstance();
    Stretch s;
    while (!done() && s.frames < limit) {
        const auto a = Clock::now();
        director->mainLoop(false);
        const auto b = Clock::now();
        director->drawScene(false);
        const auto c = Clock::now();
        s.logicMs += std::chrono::duration<double, std::milli>(b - a).count();
        s.drawMs += std::chrono::duration<double, std::milli>(c - b).count();
        ++s.frames;
    }
    return s;
}

// Steps untimed until done holds; false when it never did.
bool skipUntil(engine::Harness& harness, const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit; ++i) {
        if (done()) return true;
        harness.step();
    }
    return done();
}

zr::Char* actorNo(zr::LayerEvent* layer, unsigned no) {
    for (engine::Node* child : layer->getChildren())
        if (auto* c = dynamic_cast<zr::Char*>(child); c && c->getData().no == no) return c;
    return nullptr;
}

int leftBeams(zr::LayerEvent* layer) {
    int n = 0;
    for (engine::Node* child : layer->getChildren())
        if (auto* ps = dynamic_cast<engine::ParticleSystem*>(child);
            ps && ps->getPositionType() == engine::ParticleSystem::PositionType::Relative && ps->getScaleX() < 0)
            ++n;
    return n;
}

bool report(const char* name, const Stretch& s) {
    if (s.frames == 0) {
        std::printf("%-44s did not play\n", name);
        return false;
    }
    std::printf("%-44s %8d %12.3f %12.3f %12.3f\n", name, s.frames, s.logicMs / s.frames, s.drawMs / s.frames,
                (s.logicMs + s.drawMs) / s.frames);
    return s.logicMs / s.frames <= 1.0;
}

}  // namespace

int main() {
    benchsupport::SampleContent content("event-scripts");
    if (!content.ok()) return 1;
    {
        engine::Harness harness;
        content.useSearchPaths({"Character/Hero", "Character/Enemy", "Item/Weapon", "Item/Armor", "Particle", "UI/Cm",
                                "Language/en.lproj", "Sound/BGM", "Sound/SE"},
                               {"Font", "Local/Particle"});
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ui_cm.plist", "ui_cm.pvr.ccz");
        zr::Playdata::getIns();

        engine::Scene* scene = engine::Scene::create();
        harness.run(scene);
        constexpr int kLimit = 60 * 600;
        std::printf("%-44s %8s %12s %12s %12s\n", "story scene stretch", "frames", "logic ms", "draw ms", "frame ms");
        bool met = true;

        // The end of quest 8: from the dark beam (step 14) until the ally that replaces the fallen one (step 21).
        zr::LayerEvent* layer = zr::LayerEvent::createLayer(zr::ESeqLayerEvent(16), nullptr, false);
        scene->addChild(layer, 100);
        Stretch beam;
        if (skipUntil(harness, [&] { return layer->getChildByTag(27011) != nullptr; }, kLimit))
            beam = timeUntil([&] { return actorNo(layer, 1000) != nullptr; }, kLimit);
        met = report("quest 8 end: beam, barrier, heal, balloons", beam) && met;
        layer->removeFromParent();
        harness.step();

        // The start of quest 6: the second volley, from its first beam until step 9 takes the barrier away.
        layer = zr::LayerEvent::createLayer(zr::ESeqLayerEvent(11), nullptr, false);
        layer->retain();
        scene->addChild(layer, 100);
        Stretch volley;
        if (skipUntil(harness, [&] { return leftBeams(layer) > 0; }, kLimit))
            volley = timeUntil([&] { return layer->getChildByTag(27010) == nullptr; }, kLimit);
        met = report("quest 6 start: ten beams", volley) && met;
        std::printf("goal: logic 1 ms or less per frame: %s\n", met ? "met" : "NOT met");
        layer->removeFromParent();
        layer->release();
        harness.step();
        zr::CmUtil::destroyIns();
        zr::Playdata::destroyIns();
        zr::Sound::destroyIns();
        zrutil::Util::destroyIns();
        mng_spine::MngSpine::destroyIns();
    }
    return 0;
}
