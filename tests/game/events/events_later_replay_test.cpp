// Headless replays of the later story scenes on the built sample content: quest 9's start up to its gift
// page, and quest 10's killed boss after its change, each with a screenshot for a look.

#include <gtest/gtest.h>

#include <string>

#include "engine/media/SpriteFrameCache.h"
#include "engine/media/TextureContainer.h"
#include "engine/scene/Director.h"
#include "game/common/Util.h"
#include "game/common/media/Sound.h"
#include "game/data/save/Playdata.h"
#include "game/events/LayerBalloon.h"
#include "game/events/LayerEvent.h"
#include "game/scenes/tutorial/SceneTuto.h"
#include "tests/game/events/EventReplaySupport.h"

namespace {

using zr::LayerEvent;

// Adds the search for an open gift page to the replay fixture, which supplies play, frames, shoot
// and the ends list. Both tests advance one frame at a time under a frame limit, so a script that
// gets stuck fails a check instead of hanging the run.
class LaterReplayTest : public eventtest::SceneReplayFixture {
protected:
    static zr::SceneTuto* page() {
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        if (!running) return nullptr;
        for (engine::Node* child : running->getChildren())
            if (auto* tuto = dynamic_cast<zr::SceneTuto*>(child)) return tuto;
        return nullptr;
    }
};

TEST_F(LaterReplayTest, QuestNineStartEndsOnTheLadysGiftPage) {
    // Emptied first, so the 3 read below can only have come from this scene and not from the save.
    zr::Playdata::getIns()->setTool(5, 0);
    play(17);
    for (int i = 0; i < 60 * 400 && !page(); ++i) frames(1);
    ASSERT_NE(page(), nullptr);
    frames(10);
    shoot("event_q9_start_page.png");
    EXPECT_EQ(zr::Playdata::getIns()->getTool(5), 3u);
    // Popping the page brings the battle scene back to the top. The event layer lives there, so
    // its end callback is awaited only after this.
    engine::Director::getInstance()->popScene();
    for (int i = 0; i < 60 * 5 && ends.empty(); ++i) frames(1);
    EXPECT_EQ(ends, std::vector<bool>{false});
}

TEST_F(LaterReplayTest, QuestTenKilledBossStandsUpInItsSecondBody) {
    LayerEvent* layer = play(32);
    zr::Char* changed = nullptr;
    for (int i = 0; i < 60 * 120 && !changed; ++i) {
        frames(1);
        auto* boss = dynamic_cast<zr::Char*>(layer->getChildByTag(LayerEvent::kTagBoss));
        // All three signs must hold in the same frame: the boss tag finds record 221, a balloon is
        // open and track 10 plays. Any one of them alone could be met earlier in the change.
        if (boss && boss->getData().no == 221 && layer->getChildByTag(LayerEvent::kTagBalloon) &&
            zr::Sound::getIns()->isPlaying(zr::ESoundBgm(10)))
            changed = boss;
    }
    ASSERT_NE(changed, nullptr);
    frames(60);
    EXPECT_FLOAT_EQ(changed->getPositionX(), 860.0f);  // enemy 221's boss x
    shoot("event_q10_changed_boss.png");
    for (int i = 0; i < 60 * 200 && ends.empty(); ++i) frames(1);
    EXPECT_EQ(ends, std::vector<bool>{false});
}

}  // namespace
