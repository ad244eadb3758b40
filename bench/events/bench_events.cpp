// A story scene's frame on the built sample content: three balloons typing (each opens again when it has
// called back), six staged actors with their skeletons and shadows, and ten emitters. Prints the logic time
// (actions, updates, particles) and the draw time per frame, apart.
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

// Opens a balloon at x that opens again each time it has been read, so that typing never stops.
void keepTalking(zr::LayerEvent* layer, float x, int tag) {
    // Two lines in Latin script and one in Japanese, so typing covers both kinds of glyphs.
    const std::vector<std::string> lines = {"The Armada claims every tree,", "and every soul beneath them!",
                                            "この森はもう我らのものだ。"};
    // The callback captures the layer as a plain pointer, so the layer must outlive its balloons.
    // It holds the tag instead of the balloon, which does not exist yet when the lambda is made.
    zr::LayerBalloon* balloon = zr::LayerBalloon::createLayer(
        lines, [layer, x, tag] {
            // The lookup happens when the callback runs; if no balloon carries the tag any more,
            // nothing is reopened and this chain of balloons ends. The successor is opened from
            // the removal's own callback with the same x and tag, so the next round can find it in
            // the same way.
            if (auto* b = dynamic_cast<zr::LayerBalloon*>(layer->getChildByTag(tag)))
                b->removeLayer([layer, x, tag] { keepTalking(layer, x, tag); }, true);
        },
        engine::Vec2(x, 480), 0.5f, zr::EDirection::Down, true, tag);
    if (balloon) layer->addChild(balloon);
}

}  // namespace

int main() {
    benchsupport::SampleContent content("events");
    if (!content.ok()) return 1;
    {
        // The inner scope destroys the harness before the content, which was made first and has to
        // outlast it.
        engine::Harness harness;
        content.useSearchPaths({"Character/Hero", "Character/Enemy", "Item/Weapon", "Item/Armor", "Particle", "UI/Cm",
                                "Language/en.lproj", "Sound/BGM", "Sound/SE"},
                               {"Font", "Local/Particle"});
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ui_cm.plist", "ui_cm.pvr.ccz");
        zr::Playdata::getIns();

        engine::Scene* scene = engine::Scene::create();
        harness.run(scene);
        zr::LayerEvent* layer = zr::LayerEvent::createLayer(zr::ESeqLayerEvent(0), nullptr, false);
        scene->addChild(layer, 100);
        harness.step();

        // The hero and the boss are two of the six actors; the four enemies below make up the
        // rest.
        layer->standHero(1);
        layer->downBoss(110);
        const unsigned enemies[] = {30, 50, 51, 130};
        for (int i = 0; i < 4; ++i) {
            zr::SDataEnemy record;
            zr::CmUtil::getIns()->getDataEnemy(enemies[i], record);
            if (zr::Char* c = zr::Char::createChar(record, "enemy_no" + std::to_string(enemies[i]), {}, {})) {
                // The enemies stand 100 apart, at x = 450, 550, 650 and 750.
                c->setPosition(engine::Vec2(450.0f + 100.0f * static_cast<float>(i), 150));
                c->setDirection(zr::EDirection::Left);
                c->walk();
                layer->addChild(c);
            }
        }
        for (int i = 0; i < 10; ++i) {
            // Even indices take the black hole and odd ones the hologram, five emitters of each.
            const char* file = i % 2 ? "ps_hologram.plist" : "ps_black_hole_advent.plist";
            if (engine::ParticleSystem* ps = engine::ParticleSystem::create(file)) {
                // Overrides the duration read from the file so that emission does not run out
                // during the 120 warm-up and 1200 measured frames.
                ps->setDuration(-1);
                ps->setPosition(engine::Vec2(100.0f + 100.0f * static_cast<float>(i), 300));
                layer->addChild(ps);
            }
        }
        // The three tags must differ, because each callback finds its balloon by tag alone; a
        // shared one could close a neighbour's balloon.
        keepTalking(layer, 250, 27012);
        keepTalking(layer, 600, 27013);
        keepTalking(layer, 900, 27014);
        harness.step(120);  // every emitter fills up and the balloons are typing

        engine::Director* director = engine::Director::getInstance();
        const int frames = 1200;
        double logicMs = 0, drawMs = 0;
        // Logic and drawing are called separately so each gets its own time. The reading b ends
        // the first span and starts the second, so no time between them is lost, while the summing
        // after c stays outside both.
        for (int i = 0; i < frames; ++i) {
            const auto a = std::chrono::steady_clock::now();
            director->mainLoop(false);
            const auto b = std::chrono::steady_clock::now();
            director->drawScene(false);
            const auto c = std::chrono::steady_clock::now();
            logicMs += std::chrono::duration<double, std::milli>(b - a).count();
            drawMs += std::chrono::duration<double, std::milli>(c - b).count();
        }
        std::printf("%-44s %12s %12s %12s\n", "story scene", "logic ms", "draw ms", "frame ms");
        // These are means over all the frames: a logic sum of 900 ms would print as 0.750. A
        // single slow frame can therefore hide in the result.
        std::printf("%-44s %12.3f %12.3f %12.3f\n", "3 typing balloons, 6 actors, 10 emitters", logicMs / frames,
                    drawMs / frames, (logicMs + drawMs) / frames);
        // Only the logic mean is held against the goal; the draw time is just reported, and a
        // missed goal does not change the exit code.
        std::printf("goal: logic 1 ms or less per frame: %s\n", logicMs / frames <= 1.0 ? "met" : "NOT met");
        // The layer leaves the scene and one more frame runs before the shared instances are
        // destroyed, so the actors and balloons are taken down while those still exist. The layer
        // pointer must not be used after this.
        layer->removeFromParent();
        harness.step();
        zr::CmUtil::destroyIns();
        zr::Playdata::destroyIns();
        zr::Sound::destroyIns();
        zrutil::Util::destroyIns();
        mng_spine::MngSpine::destroyIns();
    }
    return 0;
}
