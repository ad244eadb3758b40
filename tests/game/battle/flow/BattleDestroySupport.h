#pragma once
// The destruction screen's bench: a battle of planet 1 whose planet model and textures come from the built
// content, and rolls that a test scripts (taps and the revival roll) while every other roll takes the
// middle of its range, so that break points land on known spots and come at known times.

#include <deque>
#include <string>

#include "engine/scene/Layer.h"
#include "game/battle/destroy/LayerDestory.h"
#include "tests/game/battle/BattleTestSupport.h"

namespace battletest {

/// The battle fixture with the planet's model and a scripted roll source.
class DestroyFixture : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        const std::string package = std::string(TOLVARN_ASSETS_DIR) + "/../cloud/Package/";
        auto* files = engine::FileUtils::getInstance();
        files->addSearchPath(package + "Model");
        files->addSearchPath(package + "UI/Map/Texture");
        packQuest(1, R"(mode="kill" cyc="600")", R"(no="1" stamina="200")", "",
                  R"(<view time="4.0"><color r="120" g="200" b="255"/></view>)");
        zr::Playdata::getIns()->setQuestStamina(1, 100);
    }

    /// Percent rolls (1..100) come from the script, in order (100 when it runs dry, which breaks nothing
    /// and revives nothing); delays are 0; spots are the middle of their zone.
    zr::SDestoryRolls scripted() {
        zr::SDestoryRolls rolls;
        rolls.randInt = [this](int lo, int hi) {
            if (lo == 1 && hi == 100) {
                if (percent.empty()) return 100;
                const int roll = percent.front();
                percent.pop_front();
                return roll;
            }
            return (lo + hi) / 2;
        };
        rolls.randFloat = [](float lo, float) { return lo; };
        return rolls;
    }

    /// The battle's screen, or null.
    zr::LayerDestory* screen() const {
        zr::MngGame* mng = zr::MngGame::getIns();
        return dynamic_cast<zr::LayerDestory*>(mng->layerChild(5, zr::LayerDestory::kTagLayer));
    }
    /// Opens the screen for the battle and scripts its rolls.
    zr::LayerDestory* open(zr::MngGame* mng) {
        mng->mngGameState = zr::EMngGameState::Destroy;
        EXPECT_TRUE(mng->showDestory());
        zr::LayerDestory* layer = screen();
        if (layer) layer->setRolls(scripted());
        return layer;
    }
    /// Steps frames for ms of engine time.
    void run(uint64_t ms) { harness->step(static_cast<int>(ms * 60 / 1000)); }

    std::deque<int> percent;
};

}  // namespace battletest
