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

#include "bench/common/SampleContent.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/testing/Harness.h"
#include "game/data/records/CmUtil.h"
#include "game/data/save/Playdata.h"
#include "game/shop/SceneShop.h"

namespace fs = std::filesystem;

int main() {
    benchsupport::SampleContent content("shop-scene");
    if (!content.ok()) return 1;
    {
        engine::Harness harness;
        content.useSearchPaths({"Character/Hero", "Character/Enemy", "Item/Weapon", "Item/Armor", "Item/Parts",
                                "Item/Tool", "Shop", "Particle", "Sound/SE", "UI/Cm", "UI/Shop", "UI/Utility",
                                "Levelup", "Language/en.lproj"},
                               {"Font", "Local/Particle", "Local/UI/Utility"}, true);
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
    return 0;
}
