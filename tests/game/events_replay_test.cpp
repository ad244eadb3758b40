// Headless replays of story scenes on the built sample content (records, skeletons, sheet, dialogue):
// a start scene and an end scene of quest 1, with a screenshot in the middle of a speech for a look.

#include <gtest/gtest.h>

#include <string>

#include "engine/media/SpriteFrameCache.h"
#include "engine/media/TextureContainer.h"
#include "game/common/Util.h"
#include "game/events/LayerBalloon.h"
#include "game/events/LayerEvent.h"
#include "tests/common/PixelAssert.h"
#include "tests/game/ActorsTestSupport.h"

namespace {

using zr::LayerEvent;

// Replays the two scenes of quest 1 with the real sample content and checks their staging, one
// speech and a few pictures. Setup makes the content readable and loads the balloon sheet before a
// script is played. The tests then step frame by frame, wait for a balloon to finish typing, and
// look at actors by their tags. Both run on until the end callback has filled the shared vector,
// which must then hold a single unskipped end.
class EventReplayTest : public actorstest::ActorsFixture {
protected:
    void SetUp() override {
        ActorsFixture::SetUp();
        zr::LaunchConfig::get().archivePassPhrase = settings.archivePassPhrase;
        // The keys come first because the sprite sheet loaded at the end of this setup already
        // needs its content to be readable.
        engine::TextureContainer::setKey(settings.textureKey[0], settings.textureKey[1], settings.textureKey[2],
                                         settings.textureKey[3]);
        const std::string package = std::string(TOLVARN_ASSETS_DIR) + "/../cloud/Package/";
        std::vector<std::string> paths;
        // Folders for actors, equipment, particles, interface, English texts and sound; scenes ask
        // for files by bare name and find them through this list.
        for (const char* dir : {"Character/Hero", "Character/Enemy", "Item/Weapon", "Item/Armor", "Particle", "UI/Cm",
                                "Language/en.lproj", "Sound/BGM", "Sound/SE"})
            paths.push_back(package + dir + "/");
        paths.push_back(std::string(TOLVARN_ASSETS_DIR) + "/Font/");
        engine::FileUtils::getInstance()->setSearchPaths(paths);
        // The shared helper is rebuilt on next use, so nothing it held from before the new search
        // paths remains.
        zrutil::Util::destroyIns();
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ui_cm.plist", "ui_cm.pvr.ccz");
        // Stops the test here if the sheet did not load, because a balloon could not be drawn
        // without its window frame.
        ASSERT_NE(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(zr::LayerBalloon::kFrameWindow),
                  nullptr);
    }
    void TearDown() override {
        // Cached frames would otherwise leak into later tests of the same process.
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        zrutil::Util::destroyIns();
        ActorsFixture::TearDown();
    }

    LayerEvent* play(int script) {
        LayerEvent* layer = LayerEvent::createLayer(
            zr::ESeqLayerEvent(script), [this](bool skipped) { ends.push_back(skipped); }, false);
        scene->addChild(layer, 100);
        return layer;
    }
    /// Steps until the balloon has typed its whole text.
    zr::LayerBalloon* typed(LayerEvent* layer, int tag = LayerEvent::kTagBalloon) {
        for (int i = 0; i < 60 * 20; ++i) {
            auto* b = dynamic_cast<zr::LayerBalloon*>(layer->getChildByTag(tag));
            // Typing is done when the shown count reaches the total; the check for a total above
            // zero keeps an empty balloon from matching at once.
            if (b && b->getTotal() > 0 && b->getShown() == b->getTotal()) return b;
            frames(1);
        }
        return nullptr;
    }
    void shoot(const std::string& name) {
        // A failed screenshot is reported but does not stop the replay.
        EXPECT_TRUE(harness->screenshot(std::string(TOLVARN_TEST_OUTPUT_DIR) + "/" + name));
    }

    // Filled by the end callback with its skipped flag; the loops below stop as soon as it is no
    // longer empty.
    std::vector<bool> ends;
};

TEST_F(EventReplayTest, QuestOneStartWarpsTheHeroInAndTheEnemySpeaks) {
    LayerEvent* layer = play(1);
    // 150 frames are 2.5 s at 60 frames a second.
    frames(150);  // the warp has ended and the enemy is still walking in
    zr::Char* hero = dynamic_cast<zr::Char*>(layer->getChildByTag(LayerEvent::kTagHero));
    ASSERT_NE(hero, nullptr);
    EXPECT_TRUE(hero->isVisible());
    ASSERT_NE(hero->getSpineBody(), nullptr);
    zr::LayerBalloon* speech = typed(layer);
    ASSERT_NE(speech, nullptr);
    // Compares the whole text with its line breaks, which shows that the English table was found
    // and used.
    EXPECT_EQ(speech->getText(),
              "This forest belongs to us now.\nThe Armada claims every tree,\nand every soul beneath them!\n");
    shoot("event_q1_start.png");
    // The middle of the window is the balloon's white, well above the field.
    const engine::Vec2 centre = speech->getWindow()->getPosition();
    // Samples a point 300 to the side of the window's position and 40 off its height, with a
    // tolerance of 40 for the white.
    EXPECT_TRUE(testsupport::near(harness->pixel(centre.x - 300, centre.y - 40), engine::Color4B(255, 255, 255, 255), 40))
        << "no balloon at its place";
    // Allows up to 30 s for the rest of the scene; on a timeout the empty vector fails the next
    // check.
    for (int i = 0; i < 60 * 30 && ends.empty(); ++i) frames(1);
    EXPECT_EQ(ends, std::vector<bool>{false});
}

TEST_F(EventReplayTest, QuestOneEndStagesTheFallenBossAndBlowsItUp) {
    LayerEvent* layer = play(2);
    // A fully typed speech means the scene is well under way, so the boss can be looked up right
    // after.
    ASSERT_NE(typed(layer), nullptr);
    zr::Char* boss = dynamic_cast<zr::Char*>(layer->getChildByTag(LayerEvent::kTagBoss));
    ASSERT_NE(boss, nullptr);
    EXPECT_FLOAT_EQ(boss->getPositionX(), 830.0f);  // enemy 110's boss x
    shoot("event_q1_end.png");
    while (boss->isVisible() && ends.empty()) frames(1);
    // The boss has just been hidden, or the scene has ended; a third of a second later the blast
    // is caught in the picture.
    frames(20);
    shoot("event_q1_end_blast.png");
    // The end scene gets up to 3600 frames, one minute, to reach its callback.
    for (int i = 0; i < 60 * 60 && ends.empty(); ++i) frames(1);
    EXPECT_EQ(ends, std::vector<bool>{false});
}

}  // namespace
