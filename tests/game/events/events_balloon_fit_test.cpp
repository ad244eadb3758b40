// Every speech of every story scene on the built sample content: its balloon, sized from the English text
// as the balloon sizes itself, stands inside the screen at the place its script gives it, and covers
// another open balloon only in the scenes whose scripts stack them.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "game/events/LayerBalloon.h"
#include "game/events/LayerEvent.h"
#include "game/scenes/tutorial/SceneTuto.h"
#include "tests/game/events/EventReplaySupport.h"

namespace {

class BalloonFitTest : public eventtest::SceneReplayFixture {
protected:
    // A tutorial page that a side quest's scene pushes at its end is closed at once.
    static void closeTutorialPage() {
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        if (!running) return;
        for (engine::Node* child : running->getChildren())
            if (dynamic_cast<zr::SceneTuto*>(child)) {
                engine::Director::getInstance()->popScene();
                return;
            }
    }
};

TEST_F(BalloonFitTest, EveryBalloonOfEverySceneStandsInsideTheScreen) {
    const std::vector<int> scripts = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                                      21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};
    const engine::Size screen = engine::Director::getInstance()->getWinSize();
    int balloons = 0;
    std::set<int> stacking;
    for (int script : scripts) {
        SCOPED_TRACE("script " + std::to_string(script));
        ends.clear();
        zr::LayerEvent* layer = play(script);
        std::vector<zr::LayerBalloon*> measured;
        for (int i = 0; i < 60 * 600 && ends.empty(); ++i) {
            frames(1);
            closeTutorialPage();
            // Balloons that are open at the same time overlap only where a script stacks them.
            std::vector<engine::Rect> open;
            for (engine::Node* child : layer->getChildren())
                if (auto* b = dynamic_cast<zr::LayerBalloon*>(child); b && b->getShown() > 0 && b->getWindow()->getScaleY() > 0.99f) {
                    const engine::Rect box = b->getWindow()->getBoundingBox();
                    for (const engine::Rect& other : open)
                        if (other.intersectsRect(box)) stacking.insert(script);
                    open.push_back(box);
                }
            for (engine::Node* child : layer->getChildren()) {
                auto* balloon = dynamic_cast<zr::LayerBalloon*>(child);
                // Measured once its opening bounce has settled, at its full size.
                if (!balloon || balloon->getShown() == 0 || balloon->getWindow()->getScale() != 1.0f) continue;
                if (std::find(measured.begin(), measured.end(), balloon) != measured.end()) continue;
                measured.push_back(balloon);
                const engine::Rect box = balloon->getWindow()->getBoundingBox();
                const engine::Vec2 low = balloon->convertToWorldSpace(box.origin);
                const engine::Vec2 high = balloon->convertToWorldSpace(box.origin + engine::Vec2(box.size.width, box.size.height));
                const bool inside = low.x >= 0 && low.y >= 0 && high.x <= screen.width && high.y <= screen.height;
                EXPECT_TRUE(inside) << "\"" << balloon->getText() << "\" spans x " << low.x << " to " << high.x
                                    << ", y " << low.y << " to " << high.y;
            }
        }
        EXPECT_FALSE(ends.empty()) << "the scene ends";
        balloons += static_cast<int>(measured.size());
        layer->removeFromParent();
        frames(1);
    }
    EXPECT_GT(balloons, 100) << "the scenes speak";
    // The starts of quests 3, 4, 5, 6 and 8 (scripts 5, 7, 9, 11, 15) stack their crowds' shouts.
    for (int script : stacking) EXPECT_TRUE(std::set<int>({5, 7, 9, 11, 15}).count(script)) << "script " << script;
}

}  // namespace
