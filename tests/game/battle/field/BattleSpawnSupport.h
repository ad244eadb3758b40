#pragma once
// The spawning tests' bench: the battle fixture with a few plain enemy records (a walker 180 points wide, a
// flyer, one that stands only in the far area, one with a size class), seeded rolls, and quests built from
// their enemy entries, map attributes and map lists.

#include <string>

#include "engine/platform/Random.h"
#include "tests/game/battle/BattleTestSupport.h"

namespace spawntest {

/// The spawning fixture.
class SpawnFixture : public battletest::BattleFixture {
protected:
    static constexpr uint32_t kWalker = 60;   ///< a sprite body 180 points wide
    static constexpr uint32_t kFlyer = 61;    ///< flies 100 to 200 points above the ground
    static constexpr uint32_t kFarOnly = 62;  ///< may stand only in the far area
    static constexpr uint32_t kSized = 63;    ///< always drawn at scale 1.5 with twice the status

    void SetUp() override {
        BattleFixture::SetUp();
        engine::Random::game().seed(2024);
        std::vector<uint8_t> pixels(static_cast<size_t>(180 * 100 * 4), 255);
        engine::Texture2D* texture = engine::Texture2D::createWithPixels(pixels.data(), 180, 100);
        engine::SpriteFrameCache::getInstance()->addSpriteFrame(
            engine::SpriteFrame::createWithTexture(texture, engine::Rect(0, 0, 180, 100)), "enemy_no60.png");
        enemy(kWalker, R"(category="walk")", "");
        enemy(kFlyer, R"(category="fly" heightMin="100" heightMax="200")", "");
        enemy(kFarOnly, R"(category="walk")", R"(<areas><area type="far"/></areas>)");
        enemy(kSized, R"(category="walk" exp="5" gold="10")", R"(<scale rate="100" min="1.5" max="1.5" power="2"/>)");
        enemy(1, R"(category="walk")", "");  // the bonus character
        zr::Playdata::getIns()->setQuestStamina(1, 100);
    }
    void TearDown() override {
        engine::Random::game().useSystem();
        BattleFixture::TearDown();
    }

    /// A plain enemy record of 50 HP with the given enemy-block attributes and children.
    void enemy(uint32_t no, const std::string& attrs, const std::string& body) {
        const std::string n = std::to_string(no);
        packRecord("enemy_no" + n, "<root no=\"" + n + R"("><char image="sprite" level="1"><status hp="50" atk="4" def="2"/>
            <weapon no="2"/><armor no="2"/></char><enemy speed="60" )" + attrs + ">" + body + "</enemy></root>");
    }
    /// Quest 1 of planet 1 in kill mode: its enemy entries, extra map attributes, map lists, quest children and
    /// extra quest attributes.
    void quest(const std::string& enemies, const std::string& mapAttrs = "", const std::string& mapBody = "",
               const std::string& extra = "", const std::string& questAttrs = "") {
        packQuest(1, R"(mode="kill" cyc="0" )" + questAttrs, R"(no="1" stamina="100" )" + mapAttrs, mapBody,
                  "<enemies>" + enemies + "</enemies>" + extra);
    }
    /// Builds quest 1 and starts play.
    zr::MngGame* start() { return play(1, 1); }

    /// Enemy spawn ticks, each followed by a frame (the walk-in placement waits one).
    void ticks(zr::MngGame* mng, int n) {
        for (int i = 0; i < n; ++i) {
            mng->addEnemy();
            harness->step(1);
        }
    }
    /// The count of one entry in a per-entry map (0 when missing).
    static uint32_t at(const std::map<uint32_t, uint32_t>& counts, uint32_t key) {
        auto found = counts.find(key);
        return found == counts.end() ? 0 : found->second;
    }
};

}  // namespace spawntest
