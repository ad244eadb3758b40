// The shop's frame on the built sample content, with the parts list open and an entry selected: every frame
// refreshes the gold, quantity and total-price labels, whose texts do not change, so the frame should cost
// no text layout. Prints the logic time of a frame (no drawing) and of a frame that draws.
//
// Target: the logic frame well under 0.1 ms.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/media/TextureContainer.h"
#include "engine/scene/Director.h"
#include "engine/testing/Harness.h"
#include "game/app/LaunchConfig.h"
#include "game/data/records/CmUtil.h"
#include "game/data/save/Playdata.h"
#include "game/shop/SceneShop.h"
#include "host/HostActivity.h"
#include "host/Settings.h"

namespace fs = std::filesystem;

int main() {
    const fs::path build = TOLVARN_BUILD_DIR;
    const fs::path package = build / "cloud" / "Package";
    if (!fs::is_directory(package)) {
        std::fprintf(stderr, "build the content first (%s is missing)\n", package.c_str());
        return 1;
    }
    const fs::path scratch = fs::temp_directory_path() / "tolvarn-bench-shop-scene";
    fs::remove_all(scratch);
    host::Settings settings = host::defaultSettings();
    settings.dataDir = (scratch / "data").string();
    settings.assetsDir = (build / "assets").string();
    settings.headless = true;
    zr::LaunchConfig& config = zr::LaunchConfig::get();
    config.hostClassPath = settings.hostClassPath;
    config.archivePassPhrase = settings.archivePassPhrase;
    engine::TextureContainer::setKey(settings.textureKey[0], settings.textureKey[1], settings.textureKey[2],
                                     settings.textureKey[3]);
    host::HostActivity::install(settings);
    engine::setLogLevel(engine::LogLevel::Error);
    {
        engine::Harness harness;
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setWritablePath((scratch / "data").string());
        std::vector<std::string> paths;
        paths.push_back(package.string() + "/");
        for (const char* dir : {"Character/Hero", "Character/Enemy", "Item/Weapon", "Item/Armor", "Item/Parts",
                                "Item/Tool", "Shop", "Particle", "Sound/SE", "UI/Cm", "UI/Shop", "UI/Utility", "Levelup",
                                "Language/en.lproj"}) {
            paths.push_back((package / dir).string() + "/");
        }
        for (const char* dir : {"Font", "Local/Particle", "Local/UI/Utility"}) {
            paths.push_back((build / "assets" / dir).string() + "/");
        }
        files->setSearchPaths(paths);
        zr::Playdata::getIns()->getPdata().gold = 123456;

        harness.run(zr::SceneShop::createScene());
        harness.step(120);
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        auto* shop = running && running->getChildrenCount() > 1 ? dynamic_cast<zr::SceneShop*>(running->getChildren().at(1))
                                                                : nullptr;
        if (!shop) {
            std::fprintf(stderr, "the shop could not be made\n");
            return 1;
        }
        shop->onCategory(zr::EItemKind::Parts, nullptr);
        harness.step(60);
        if (!shop->getShownList().empty()) shop->onItemSelect(0);
        harness.step(60);

        const int frames = 2000;
        auto a = std::chrono::steady_clock::now();
        harness.step(frames, false);
        auto b = std::chrono::steady_clock::now();
        const double logicMs = std::chrono::duration<double, std::milli>(b - a).count() / frames;
        a = std::chrono::steady_clock::now();
        harness.step(frames / 10, true);
        b = std::chrono::steady_clock::now();
        const double drawnMs = std::chrono::duration<double, std::milli>(b - a).count() / (frames / 10);
        std::printf("%-40s %12s %12s\n", "shop", "ms logic", "ms drawn");
        std::printf("%-40s %12.4f %12.4f\n", "parts list open, labels unchanged", logicMs, drawnMs);
        zr::CmUtil::destroyIns();
        zr::Playdata::destroyIns();
    }
    host::HostActivity::uninstall();
    fs::remove_all(scratch);
    return 0;
}
