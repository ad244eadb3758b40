// The stage map's frame on the built sample content: every planet open and turning, every route drawn,
// the black hole, the space dust and the light point all emitting. Prints the logic (actions, updates,
// particles, touch dispatch) and the draw time per frame, apart.
//
// Target: the whole frame well inside the 16.7 ms of a displayed frame on the software renderer.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/common/SampleContent.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/testing/Harness.h"
#include "game/data/records/CmUtil.h"
#include "game/data/save/Playdata.h"
#include "game/scenes/stage/SceneStage.h"

namespace fs = std::filesystem;

int main() {
    benchsupport::SampleContent content("stage");
    if (!content.ok()) return 1;
    {
        engine::Harness harness;
        content.useSearchPaths({"Quest", "Stage", "Model", "Particle", "UI/Stage", "UI/Cm", "UI/Map/Texture",
                                "UI/Map/Thumbnail", "UI/Utility", "Sound/BGM", "Sound/SE"},
                               {"Font", "Local/Particle", "Local/UI/Utility"}, true);

        zr::Playdata* playdata = zr::Playdata::getIns();
        const zr::SDataSetting* setting = zr::CmUtil::getIns()->getDataSetting(1);
        const uint32_t planets = setting ? setting->quest : 0;
        for (uint32_t q = 1; q <= planets; ++q) playdata->setQuestState(q, zr::EQuestState::Enable);
        playdata->setEventFlag(static_cast<zr::EEventFlag>(1), true);

        harness.run(zr::SceneStage::createScene());
        engine::Director* director = engine::Director::getInstance();
        engine::EventDispatcher* input = director->getEventDispatcher();
        // The light point comes with the first touch and follows the finger.
        input->queueTouchEvent(engine::TouchPhase::Began, 0, engine::Vec2(600, 300));
        harness.step(180);  // every emitter fills up and the route dots have all appeared

        const int frames = 600;
        double logicMs = 0, drawMs = 0;
        for (int i = 0; i < frames; ++i) {
            input->queueTouchEvent(engine::TouchPhase::Moved, 0,
                                   engine::Vec2(600.0f + static_cast<float>(i % 200), 300.0f));
            const auto a = std::chrono::steady_clock::now();
            director->mainLoop(false);
            const auto b = std::chrono::steady_clock::now();
            director->drawScene(false);
            const auto c = std::chrono::steady_clock::now();
            logicMs += std::chrono::duration<double, std::milli>(b - a).count();
            drawMs += std::chrono::duration<double, std::milli>(c - b).count();
        }
        std::printf("%-36s %12s %12s %12s\n", "stage map", "logic ms", "draw ms", "frame ms");
        std::printf("%-36s %12.3f %12.3f %12.3f\n",
                    (std::to_string(planets) + " turning planets, routes, particles").c_str(), logicMs / frames,
                    drawMs / frames, (logicMs + drawMs) / frames);
        input->queueTouchEvent(engine::TouchPhase::Ended, 0, engine::Vec2(600, 300));
        harness.step();
        zr::CmUtil::destroyIns();
        zr::Playdata::destroyIns();
    }
    return 0;
}
