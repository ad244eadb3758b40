// Headless replays of the later story scenes on the built sample content, with a screenshot of each one's
// showpiece: quest 6's beam volley, quest 8's barrier against the dark beam, and quest 10's soul.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/media/SpriteFrameCache.h"
#include "engine/media/TextureContainer.h"
#include "engine/particles/ParticleSystem.h"
#include "game/actors/base/Char.h"
#include "game/common/Util.h"
#include "game/events/LayerBalloon.h"
#include "game/events/LayerEvent.h"
#include "tests/game/ActorsTestSupport.h"

namespace {

using zr::LayerEvent;

// Replays three later scenes with the real sample content and saves pictures of their main
// effects. Setup points the engine at the content folders and loads the balloon sheet; a test then
// plays a script, steps it until a landmark such as a tagged node or a scale change appears, takes
// a screenshot and runs on to the end. The landmarks come from the scene itself, so the pictures
// do not depend on how long the speeches before them last. Each test finishes by checking that the
// end callback came once and was not a skip.
class ScriptReplayTest : public actorstest::ActorsFixture {
protected:
    void SetUp() override {
        ActorsFixture::SetUp();
        zr::LaunchConfig::get().archivePassPhrase = settings.archivePassPhrase;
        // The pass phrase and the texture key have to be in place before content is read, as the
        // sprite sheet is loaded a few lines below.
        engine::TextureContainer::setKey(settings.textureKey[0], settings.textureKey[1], settings.textureKey[2],
                                         settings.textureKey[3]);
        const std::string package = std::string(TOLVARN_ASSETS_DIR) + "/../cloud/Package/";
        std::vector<std::string> paths;
        for (const char* dir : {"Character/Hero", "Character/Enemy", "Item/Weapon", "Item/Armor", "Particle", "UI/Cm",
                                "Language/en.lproj", "Sound/BGM", "Sound/SE"})
            paths.push_back(package + dir + "/");
        paths.push_back(std::string(TOLVARN_ASSETS_DIR) + "/Font/");
        engine::FileUtils::getInstance()->setSearchPaths(paths);
        // Drops the shared helper so that it is built anew under the search paths just set.
        zrutil::Util::destroyIns();
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ui_cm.plist", "ui_cm.pvr.ccz");
        // A fatal failure in SetUp keeps the test body from running, so missing content shows up
        // here and not as a confusing failure later.
        ASSERT_NE(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(zr::LayerBalloon::kFrameWindow),
                  nullptr);
    }
    void TearDown() override {
        // The frame cache is a singleton that outlives the fixture, so its frames are taken out
        // for the tests that follow.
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
            // The total must be above zero, or a balloon without text yet would pass as typed, 0
            // of 0. After 1200 frames, 20 s, the result is null.
            if (b && b->getTotal() > 0 && b->getShown() == b->getTotal()) return b;
            frames(1);
        }
        return nullptr;
    }
    void shoot(const std::string& name) {
        EXPECT_TRUE(harness->screenshot(std::string(TOLVARN_TEST_OUTPUT_DIR) + "/" + name));
    }

    /// Steps until pred holds; false after limit frames.
    bool until(const std::function<bool()>& pred, int limit = 60 * 600) {
        for (int i = 0; i < limit && !pred(); ++i) frames(1);
        // The predicate is asked once more after the loop, so a condition met by the last frame
        // still counts.
        return pred();
    }
    void playToEnd() {
        until([&] { return !ends.empty(); });
        // Also covers a timeout, since ends would then be empty and differ from a single false.
        EXPECT_EQ(ends, std::vector<bool>{false});
    }

    std::vector<bool> ends;
};

int leftBeams(LayerEvent* layer) {
    int n = 0;
    for (engine::Node* child : layer->getChildren())
        if (auto* ps = dynamic_cast<engine::ParticleSystem*>(child);
            ps && ps->getPositionType() == engine::ParticleSystem::PositionType::Relative && ps->getScaleX() < 0)
            ++n;
    return n;
}

TEST_F(ScriptReplayTest, QuestSixStartsGunnerFiresItsVolleyPastTheGuardingHero) {
    LayerEvent* layer = play(11);
    // A start scene can remove itself at its end; the extra reference keeps the layer valid until
    // the release below.
    layer->retain();
    // Counts beams on the layer at the same moment, not shots fired so far, so the picture shows
    // at least five in flight.
    ASSERT_TRUE(until([&] { return leftBeams(layer) >= 5; }));
    frames(6);
    zr::Char* hero = dynamic_cast<zr::Char*>(layer->getChildByTag(LayerEvent::kTagHero));
    ASSERT_NE(hero, nullptr);
    EXPECT_TRUE(hero->isVisible());
    EXPECT_NE(layer->getChildByTag(27010), nullptr);  // the gunner's own barrier still stands
    shoot("event_q6_start_beams.png");
    playToEnd();
    layer->release();
}

TEST_F(ScriptReplayTest, QuestEightEndsBarrierHoldsTheDarkBeam) {
    LayerEvent* layer = play(16);
    ASSERT_TRUE(until([&] { return layer->getChildByTag(27011) != nullptr; }));
    frames(90);  // the barrier stands and the shake is under way
    ASSERT_NE(layer->getChildByTag(27010), nullptr);
    shoot("event_q8_end_barrier.png");
    // The healing's spinning picture takes over the barrier's tag.
    ASSERT_TRUE(until([&] {
        engine::Node* n = layer->getChildByTag(27010);
        // The scale tells the two nodes with this tag apart, and the null check covers frames on
        // which neither is there.
        return n && n->getScaleX() >= 2.0f;
    }));
    shoot("event_q8_end_heal.png");
    playToEnd();
}

TEST_F(ScriptReplayTest, QuestTenEndsSoulFloatsToTheHero) {
    LayerEvent* layer = play(20);
    zr::Char* boss = nullptr;
    ASSERT_TRUE(until([&] { return (boss = dynamic_cast<zr::Char*>(layer->getChildByTag(LayerEvent::kTagBoss))); }));
    // The boss's scale at its first appearance is the reference; the first change from it starts
    // the count of four seconds.
    const float scale = boss->getScaleX();
    ASSERT_TRUE(until([&] { return boss->getScaleX() != scale; }));
    frames(60 * 4);  // the soul has risen and is on its way
    shoot("event_q10_end_soul.png");
    playToEnd();
}

}  // namespace
