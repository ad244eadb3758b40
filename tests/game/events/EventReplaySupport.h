#pragma once
// The fixture of the story-scene replays on the built sample content: the actors' fixture with the
// package folders the scenes load from, the sample secrets and the balloon's sheet, and the small steps
// every replay takes (play a scene, wait for a balloon to finish typing, take a screenshot).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/files/FileUtils.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/TextureContainer.h"
#include "game/app/LaunchConfig.h"
#include "game/common/Util.h"
#include "game/events/LayerBalloon.h"
#include "game/events/LayerEvent.h"
#include "tests/game/actors/ActorsTestSupport.h"

namespace eventtest {

/// A scene replay on the built sample content.
class SceneReplayFixture : public actorstest::ActorsFixture {
protected:
    void SetUp() override {
        ActorsFixture::SetUp();
        zr::LaunchConfig::get().archivePassPhrase = settings.archivePassPhrase;
        engine::TextureContainer::setKey(settings.textureKey[0], settings.textureKey[1], settings.textureKey[2],
                                         settings.textureKey[3]);
        const std::string package = std::string(TOLVARN_ASSETS_DIR) + "/../cloud/Package/";
        std::vector<std::string> paths;
        for (const char* dir : {"Character/Hero", "Character/Enemy", "Item/Weapon", "Item/Armor", "Item/Tool",
                                "Particle", "UI/Cm", "UI/Tuto", "UI/Utility", "Language/en.lproj", "Sound/BGM",
                                "Sound/SE"})
            paths.push_back(package + dir + "/");
        paths.push_back(std::string(TOLVARN_ASSETS_DIR) + "/Font/");
        engine::FileUtils::getInstance()->setSearchPaths(paths);
        zrutil::Util::destroyIns();
        auto* frames = engine::SpriteFrameCache::getInstance();
        frames->addSpriteFramesWithFile("ui_cm.plist", "ui_cm.pvr.ccz");
        frames->addSpriteFramesWithFile("ui_utility.plist", "ui_utility.pvr.ccz");
        ASSERT_NE(frames->getSpriteFrameByName(zr::LayerBalloon::kFrameWindow), nullptr);
    }
    void TearDown() override {
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        zrutil::Util::destroyIns();
        ActorsFixture::TearDown();
    }

    /// Plays scene script over the test scene; its end callbacks are collected in ends.
    zr::LayerEvent* play(int script) {
        zr::LayerEvent* layer = zr::LayerEvent::createLayer(
            zr::ESeqLayerEvent(script), [this](bool skipped) { ends.push_back(skipped); }, false);
        scene->addChild(layer, 100);
        return layer;
    }
    /// Steps until the balloon tagged tag has typed its whole text; null when none does within 20 s.
    zr::LayerBalloon* typed(zr::LayerEvent* layer, int tag = zr::LayerEvent::kTagBalloon) {
        for (int i = 0; i < 60 * 20; ++i) {
            auto* b = dynamic_cast<zr::LayerBalloon*>(layer->getChildByTag(tag));
            if (b && b->getTotal() > 0 && b->getShown() == b->getTotal()) return b;
            frames(1);
        }
        return nullptr;
    }
    /// Writes a screenshot of this frame into the build tree's test output.
    void shoot(const std::string& name) {
        EXPECT_TRUE(harness->screenshot(std::string(TOLVARN_TEST_OUTPUT_DIR) + "/" + name));
    }

    std::vector<bool> ends;  ///< the end callbacks' skipped flags, in order
};

}  // namespace eventtest
