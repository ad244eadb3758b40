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
#include "tests/game/events/EventReplaySupport.h"

namespace {

using zr::LayerEvent;

class EventReplayTest : public eventtest::SceneReplayFixture {
};

TEST_F(EventReplayTest, QuestOneStartWarpsTheHeroInAndTheEnemySpeaks) {
    LayerEvent* layer = play(1);
    frames(150);  // the warp has ended and the enemy is still walking in
    zr::Char* hero = dynamic_cast<zr::Char*>(layer->getChildByTag(LayerEvent::kTagHero));
    ASSERT_NE(hero, nullptr);
    EXPECT_TRUE(hero->isVisible());
    ASSERT_NE(hero->getSpineBody(), nullptr);
    zr::LayerBalloon* speech = typed(layer);
    ASSERT_NE(speech, nullptr);
    EXPECT_EQ(speech->getText(),
              "This forest belongs to us now.\nThe Armada claims every tree,\nand every soul beneath them!\n");
    shoot("event_q1_start.png");
    // The middle of the window is the balloon's white, well above the field.
    const engine::Vec2 centre = speech->getWindow()->getPosition();
    EXPECT_TRUE(testsupport::near(harness->pixel(centre.x - 300, centre.y - 40), engine::Color4B(255, 255, 255, 255), 40))
        << "no balloon at its place";
    for (int i = 0; i < 60 * 30 && ends.empty(); ++i) frames(1);
    EXPECT_EQ(ends, std::vector<bool>{false});
}

TEST_F(EventReplayTest, QuestOneEndStagesTheFallenBossAndBlowsItUp) {
    LayerEvent* layer = play(2);
    ASSERT_NE(typed(layer), nullptr);
    zr::Char* boss = dynamic_cast<zr::Char*>(layer->getChildByTag(LayerEvent::kTagBoss));
    ASSERT_NE(boss, nullptr);
    EXPECT_FLOAT_EQ(boss->getPositionX(), 830.0f);  // enemy 110's boss x
    shoot("event_q1_end.png");
    while (boss->isVisible() && ends.empty()) frames(1);
    frames(20);
    shoot("event_q1_end_blast.png");
    for (int i = 0; i < 60 * 60 && ends.empty(); ++i) frames(1);
    EXPECT_EQ(ends, std::vector<bool>{false});
}

}  // namespace
