// The equipment screen's parts list on the built sample content: every sample part owned (114 parts,
// ten pages of the choice window), the list opened for the main weapon's first slot and closed again.
// Prints the time to build the list with its choice and status windows.
//
// Target: the build well inside the 16.7 ms of a displayed frame.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/common/SampleContent.h"
#include "engine/base/Log.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/testing/Harness.h"
#include "game/app/SceneBoot.h"
#include "game/data/records/CmUtil.h"
#include "game/data/save/Playdata.h"
#include "game/shop/SceneEdit.h"
#include "game/shop/windows/LayerItemSelect.h"

namespace fs = std::filesystem;

int main() {
    benchsupport::SampleContent content("shop");
    if (!content.ok()) return 1;
    {
        engine::Harness harness;
        content.useSearchPaths({"Character/Hero", "Item/Weapon", "Item/Armor", "Item/Parts", "Particle", "UI/Cm",
                                "UI/Edit", "UI/Utility", "UI/Tuto", "Levelup", "Language/en.lproj", "Sound/SE"},
                               {"Font", "Local/Particle", "Local/UI/Utility"}, true);
        // The shared dialog sheet, as the game's boot scene loads it for good: the part icons' windows are in it.
        engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
        frames->addSpriteFramesWithFile(zr::SceneBoot::kSheetPlist, zr::SceneBoot::kSheetTexture);
        if (!frames->getSpriteFrameByName("ui_utility_window.png")) {
            std::fprintf(stderr, "the dialog sheet %s could not be loaded\n", zr::SceneBoot::kSheetPlist);
            return 1;
        }

        zr::Playdata* playdata = zr::Playdata::getIns();
        playdata->setEventFlag(static_cast<zr::EEventFlag>(30), true);
        playdata->setWeaponSlot(playdata->getPdata().hero.weapon, 4);
        uint32_t owned = 0;
        for (uint32_t no = 1; no <= 186; ++no) {
            if (zr::CmUtil::getIns()->getDataParts(no) && fs::exists(content.package() / "Item/Parts" /
                                                                    ("parts_no" + std::to_string(no) + ".atc"))) {
                playdata->addParts(no, 1 + no % 3);
                ++owned;
            }
        }
        harness.run(zr::SceneEdit::createScene());
        harness.step(120);
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        auto* edit = running && running->getChildrenCount() > 1 ? dynamic_cast<zr::SceneEdit*>(running->getChildren().at(1))
                                                                : nullptr;
        if (!edit) {
            std::fprintf(stderr, "the equipment screen could not be made\n");
            return 1;
        }
        const int rounds = 50;
        double buildMs = 0;
        size_t pages = 0;
        for (int i = 0; i < rounds; ++i) {
            // With no list open the parts nodes and the choice window are built at once.
            const auto a = std::chrono::steady_clock::now();
            edit->selectParts(zr::EItemKind::Weapon, 0);
            const auto b = std::chrono::steady_clock::now();
            buildMs += std::chrono::duration<double, std::milli>(b - a).count();
            harness.step(40);
            if (auto* list = dynamic_cast<zr::LayerItemSelect*>(edit->getChildByTag(zr::SceneEdit::kTagItemSelect)))
                pages = list->getPageView() ? list->getPageView()->getItems().size() : 0;
            edit->removeSelectWindow();
            harness.step(40);
        }
        std::printf("%-40s %12s %8s\n", "equipment screen", "ms a list", "pages");
        std::printf("%-40s %12.3f %8zu\n", (std::to_string(owned) + " owned parts, list rebuilt").c_str(),
                    buildMs / rounds, pages);
        zr::CmUtil::destroyIns();
        zr::Playdata::destroyIns();
    }
    return 0;
}
