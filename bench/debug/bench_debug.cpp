// The developer menu on the built sample content: the menu's frame while none of its 26 labels changes
// (the refresh runs every frame), and the load check over every record archive of the sample content.
//
// Targets: the menu's frame well under 0.1 ms; the load check 1 s or less.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"
#include "game/app/LaunchConfig.h"
#include "game/data/records/CmUtil.h"
#include "game/data/save/Playdata.h"
#include "game/debug/Debug.h"
#include "host/HostActivity.h"
#include "host/Settings.h"

namespace fs = std::filesystem;

namespace {
double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}
}  // namespace

int main() {
    const fs::path build = TOLVARN_BUILD_DIR;
    const fs::path package = build / "cloud" / "Package";
    if (!fs::is_directory(package)) {
        std::fprintf(stderr, "build the content first (%s is missing)\n", package.c_str());
        return 1;
    }
    const fs::path scratch = fs::temp_directory_path() / "tolvarn-bench-debug";
    fs::remove_all(scratch);
    host::Settings settings = host::defaultSettings();
    settings.dataDir = (scratch / "data").string();
    settings.assetsDir = (build / "assets").string();
    settings.headless = true;
    zr::LaunchConfig& config = zr::LaunchConfig::get();
    config.hostClassPath = settings.hostClassPath;
    config.archivePassPhrase = settings.archivePassPhrase;
    host::HostActivity::install(settings);
    engine::setLogLevel(engine::LogLevel::Error);
    {
        engine::Harness harness;
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setWritablePath((scratch / "data").string() + "/");
        // Every folder of the sample package, as a device with all packages installed has them.
        std::vector<std::string> paths{package.string() + "/"};
        for (const auto& entry : fs::recursive_directory_iterator(package))
            if (entry.is_directory()) paths.push_back(entry.path().string() + "/");
        for (const char* dir : {"Font", "Local/UI/Utility"}) paths.push_back((build / "assets" / dir).string() + "/");
        files->setSearchPaths(paths);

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
    host::HostActivity::uninstall();
    fs::remove_all(scratch);
    return 0;
}
