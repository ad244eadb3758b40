// The developer menu on the built sample content: the menu's frame while none of its 26 labels changes
// (the refresh runs every frame), and the load check over every record archive of the sample content.
//
// Targets: the menu's frame well under 0.1 ms; the load check 1 s or less.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/common/SampleContent.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"
#include "game/data/records/CmUtil.h"
#include "game/data/save/Playdata.h"
#include "game/debug/Debug.h"

namespace fs = std::filesystem;

namespace {
double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}
}  // namespace

int main() {
    benchsupport::SampleContent content("debug");
    if (!content.ok()) return 1;
    {
        engine::Harness harness;
        content.useWholePackage({"Font", "Local/UI/Utility"});

        engine::Scene* scene = engine::Scene::create();
        harness.run(scene);
        zr::Debug* menu = zr::Debug::createLayer();
        if (!menu) return 1;
        scene->addChild(menu);
        harness.step(2);

        const int frames = 20000;
        const auto a = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i) menu->update(1.0f / 60);
        const double frameMs = msSince(a) / frames;

        const int runs = 5;
        int records = 0;
        const auto b = std::chrono::steady_clock::now();
        for (int i = 0; i < runs; ++i) records = zr::debugLoadCheck();
        const double checkMs = msSince(b) / runs;

        std::printf("%-44s %12s\n", "developer menu", "ms");
        std::printf("%-44s %12.5f\n", "frame, 26 unchanged labels", frameMs);
        std::printf("%-44s %12.3f\n", ("load check, " + std::to_string(records) + " records").c_str(), checkMs);
        menu->removeFromParent();
        harness.step();
        zr::CmUtil::destroyIns();
        zr::Playdata::destroyIns();
    }
    return 0;
}
