// The developer menu's way in: the stage map shows the "DEBUG" text only when the developerMenu setting is on,
// and its tap opens the menu over the map's bar.

#include "tests/game/scenes/StageTestSupport.h"

#include "game/app/LaunchConfig.h"
#include "game/debug/Debug.h"

using namespace stagetest;

namespace {

class DebugButton : public StageFixture {
protected:
    void TearDown() override {
        zr::LaunchConfig::get().developerMenu = false;
        StageFixture::TearDown();
    }
};

TEST_F(DebugButton, TheMapOffersTheMenuOnlyWithTheSetting) {
    for (bool on : {false, true}) {
        SCOPED_TRACE(on);
        zr::LaunchConfig::get().developerMenu = on;
        zr::SceneStage* map = showMap();
        ASSERT_NE(map, nullptr);
        harness->tap(engine::Vec2(20, 620));
        engine::Node* menu = map->layerZ4->getChildByTag(zr::Debug::kTagLayer);
        EXPECT_EQ(menu != nullptr, on);
        if (menu) menu->getParent()->removeChildByTag(zr::Debug::kTagLayer);
    }
}

}  // namespace
