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
#include "tests/game/events/EventReplaySupport.h"

namespace {

using zr::LayerEvent;

class ScriptReplayTest : public eventtest::SceneReplayFixture {
protected:
    /// Steps until pred holds; false after limit frames.
    bool until(const std::function<bool()>& pred, int limit = 60 * 600) {
        for (int i = 0; i < limit && !pred(); ++i) frames(1);
        return pred();
    }
    /// Steps until the scene has called back once, not skipped.
    void playToEnd() {
        until([&] { return !ends.empty(); });
        EXPECT_EQ(ends, std::vector<bool>{false});
    }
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
    layer->retain();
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
        return n && n->getScaleX() >= 2.0f;
    }));
    shoot("event_q8_end_heal.png");
    playToEnd();
}

TEST_F(ScriptReplayTest, QuestTenEndsSoulFloatsToTheHero) {
    LayerEvent* layer = play(20);
    zr::Char* boss = nullptr;
    ASSERT_TRUE(until([&] { return (boss = dynamic_cast<zr::Char*>(layer->getChildByTag(LayerEvent::kTagBoss))); }));
    const float scale = boss->getScaleX();
    ASSERT_TRUE(until([&] { return boss->getScaleX() != scale; }));
    frames(60 * 4);  // the soul has risen and is on its way
    shoot("event_q10_end_soul.png");
    playToEnd();
}

}  // namespace
