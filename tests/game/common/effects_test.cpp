// The shared effect routines: the coin split and order, landing names and the hide after landing (the
// 1000-coin's too), the coin rain, the blinking route dots, and the death and hit effects of a character.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"
#include "engine/scene/sprites/Sprite.h"
#include "engine/scene/sprites/SpriteFrame.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/testing/Harness.h"
#include "game/actors/base/Char.h"
#include "game/common/media/MngSpine.h"
#include "game/common/media/Sound.h"
#include "game/data/records/CmUtil.h"

namespace fs = std::filesystem;
using engine::Vec2;
using zr::CmUtil;
using zr::EGoldUnit;

namespace {

// Each test throws coins, lays dots or harms a character in a live scene, then steps the engine by
// a measured time and compares names, positions, visibility and running actions. SetUp builds a
// small world of particle files, a hero skeleton, coin frames and a running scene, and TearDown
// takes it apart so that no singleton or file reaches the next test. Steps within a test add up: a
// second stepSeconds continues from the first, so the expected times are sums counted from the
// effect's start.
class EffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::setLogLevel(engine::LogLevel::Error);
        // The process id keeps test processes that run at the same time out of each other's
        // directory. Tests within one process share the path, one after another.
        dir = fs::temp_directory_path() / ("effects_test_" + std::to_string(getpid()));
        fs::create_directories(dir);
        // Any emitter will do for the two particle files the routines name.
        const fs::path emitter = fs::path(TOLVARN_SOURCE_DIR) / "content/particle/local/ps_tap_point.plist";
        // copy_file throws if the target exists, so each test relies on the remove_all of the one
        // before it.
        for (const char* name : {"ps_road_point.plist", "ps_blood.plist"}) fs::copy_file(emitter, dir / name);
        harness = std::make_unique<engine::Harness>();
        // The sample hero's skeleton gives the character a body to fade.
        engine::FileUtils::getInstance()->setSearchPaths(
            {dir.string(), std::string(TOLVARN_ASSETS_DIR) + "/../cloud/Package/Character/Hero"});
        // 1024 bytes, four for each of the 256 pixels. The picture itself does not matter, only
        // that a texture exists.
        std::vector<uint8_t> pixels(static_cast<size_t>(16 * 16 * 4), 255);
        engine::Texture2D* texture = engine::Texture2D::createWithPixels(pixels.data(), 16, 16);
        // Registers sixteen names, from ui_game_gold1_seq1.png to ui_game_gold1000_seq4.png. They
        // show the same rectangle of one texture, so only the frame object tells them apart.
        for (const char* unit : {"1", "10", "100", "1000"})
            for (int n = 1; n <= 4; ++n)
                engine::SpriteFrameCache::getInstance()->addSpriteFrame(
                    engine::SpriteFrame::createWithTexture(texture, engine::Rect(0, 0, 8, 8)),
                    std::string("ui_game_gold") + unit + "_seq" + std::to_string(n) + ".png");
        scene = engine::Scene::create();
        harness->run(scene);
        // Empties the record of played sounds, so the counts in the tests cover only what the
        // routine under test plays.
        engine::AudioEngine::getInstance()->clearJournal();
    }
    void TearDown() override {
        zr::Sound::destroyIns();
        harness.reset();
        mng_spine::MngSpine::destroyIns();
        engine::SpriteFrameCache::destroyInstance();
        engine::FileUtils::destroyInstance();
        CmUtil::destroyIns();
        fs::remove_all(dir);
        // The log level is process-wide, so the one lowered in SetUp has to be put back here.
        engine::setLogLevel(engine::LogLevel::Debug);
    }
    // Steps until the scene's clock reaches seconds after the mark (60 frames a second).
    void stepSeconds(float seconds) { harness->step(static_cast<int>(seconds * 60.0f + 0.5f)); }

    // Keeps the order of the coins. A coin still in the air gives an empty string, so comparing
    // the result with unit names also proves that every coin has landed.
    static std::vector<std::string> names(const engine::Vector<engine::Sprite>& coins) {
        std::vector<std::string> out;
        for (engine::Sprite* coin : coins) out.push_back(coin->getName());
        return out;
    }

    // A character with the sample hero's skeleton body. Without equipment records its HP is 0, so its own
    // death is switched off: only the routine under test fades it.
    static zr::Char* makeCharacter() {
        zr::SDataChar data;
        data.image = zr::EImage::Spine;
        zr::Char* c = zr::Char::createChar(data, "hero_no1", {}, {});
        c->setRunDeath(false);
        c->setWaitDeath(-1.0f);
        return c;
    }
    // The last particle system added to node.
    static engine::Node* lastParticle(engine::Node* node) {
        engine::Node* found = nullptr;
        // Runs through all the children without stopping, so a later match replaces an earlier
        // one. The result is null when the node has no particle system.
        for (engine::Node* child : node->getChildren())
            if (dynamic_cast<engine::ParticleSystem*>(child)) found = child;
        return found;
    }

    fs::path dir;
    std::unique_ptr<engine::Harness> harness;
    // Plain pointer, set anew by SetUp for each test and handed to the harness to run.
    engine::Scene* scene = nullptr;
};

TEST_F(EffectsTest, AnAmountSplitsIntoCoinsOnesFirst) {
    struct Case {
        uint32_t amount;
        std::vector<std::string> landed;
    };
    // The decimal digits give the counts, lowest first: 1234 makes four 1s, three 10s, two 100s
    // and one 1000. A zero digit adds no coin, so 905 goes from five 1s straight to nine 100s.
    const Case cases[] = {
        {1234, {"1", "1", "1", "1", "10", "10", "10", "100", "100", "1000"}},
        {0, {}},
        {2010, {"10", "1000", "1000"}},
        {905, {"1", "1", "1", "1", "1", "100", "100", "100", "100", "100", "100", "100", "100", "100"}},
        // Past 29 thousands a few heavier coins carry the rest: an enemy worth 4,294,967,295 once threw 4.29
        // million coins in one frame and exhausted memory.
        {4294967295u, [] {
             std::vector<std::string> landed(5 + 9 + 2, "");
             std::fill_n(landed.begin(), 5, "1");
             std::fill_n(landed.begin() + 5, 9, "10");
             std::fill_n(landed.begin() + 14, 2, "100");
             landed.insert(landed.end(), 29, "1000");
             landed.insert(landed.end(), 4, "1000000000");  // a billion a coin at most
             // 4294967 thousands less the 29 plain coins leave 4,294,938,000. Four coins of a
             // billion take most of it and the last carries 294,938,000, which makes 50 coins in
             // all.
             landed.push_back(std::to_string((4294967u - 29u) * 1000u - 4000000000u));
             return landed;
         }()},
    };
    for (const Case& c : cases) {
        // A fresh parent for each amount, so the child count below covers this throw alone.
        engine::Node* field = engine::Node::create();
        scene->addChild(field);
        engine::Vector<engine::Sprite> coins = CmUtil::getIns()->runGold(field, Vec2(500, 400), c.amount, -240);
        // Checked before any step: all the coins are added within the call, not spread over later
        // frames.
        EXPECT_EQ(field->getChildrenCount(), c.landed.size()) << c.amount;
        stepSeconds(3.2f);  // the slowest fall is 3 s
        EXPECT_EQ(names(coins), c.landed) << c.amount;
        // 64 bits wide, so a sum above the largest 32-bit amount would show up instead of wrapping
        // round to a smaller value.
        uint64_t worth = 0;
        for (const std::string& name : names(coins)) worth += std::stoull(name);
        EXPECT_EQ(worth, c.amount) << "the coins carry the whole amount";
        field->removeFromParent();
    }
    // Without a parent both overloads return an empty list, even for an amount that would make
    // coins.
    EXPECT_TRUE(CmUtil::getIns()->runGold(nullptr, Vec2(), 50, 0).empty());
    EXPECT_TRUE(CmUtil::getIns()->runGold(nullptr, 50).empty());
}

TEST_F(EffectsTest, ACoinIsNamedWhenItLandsAndHiddenFiveSecondsLater) {
    engine::Vector<engine::Sprite> coins = CmUtil::getIns()->runGold(scene, Vec2(500, 400), 1, -240);
    ASSERT_EQ(coins.size(), 1u);
    engine::Sprite* coin = coins.at(0);
    stepSeconds(0.25f);
    EXPECT_EQ(coin->getName(), "") << "no name while it flies";
    stepSeconds(0.35f);
    EXPECT_EQ(coin->getName(), "1");
    // The start is 400 and the drop -240 with up to 40 given back, so the coin rests between 160
    // and 200. The extra 1 is tolerance.
    EXPECT_LT(coin->getPositionY(), 400 - 200 + 1) << "landed dropY - 0..40 below the start";
    // Now 5.4 s after the throw. The coin had no name at 0.25 s and had one at 0.6 s, so its five
    // seconds are not yet over.
    stepSeconds(4.8f);
    EXPECT_TRUE(coin->isVisible());
    // At 5.8 s, more than five seconds have passed since a landing that was already seen at 0.6 s.
    stepSeconds(0.4f);
    EXPECT_FALSE(coin->isVisible());
}

TEST_F(EffectsTest, AThousandCoinStopsTurningOnLandingAndIsStillHidden) {
    engine::Vector<engine::Sprite> coins = CmUtil::getIns()->runGold(scene, Vec2(500, 400), 1000, -240);
    ASSERT_EQ(coins.size(), 1u);
    engine::Sprite* coin = coins.at(0);
    EXPECT_EQ(coin->getNumberOfRunningActions(), 3u) << "turning, sway and fall";
    // Just beyond the slowest fall of 3 s, and well before the hide, so exactly one action should
    // remain.
    stepSeconds(3.1f);
    EXPECT_EQ(coin->getName(), "1000");
    EXPECT_EQ(coin->getNumberOfRunningActions(), 1u) << "only the delayed hide is left";
    // A copy taken at rest, to be compared with the position a second later.
    const Vec2 landed = coin->getPosition();
    stepSeconds(1.0f);
    EXPECT_EQ(coin->getPosition(), landed) << "no more sway";
    // 8.6 s in total. Even a landing as late as 3.1 s would be followed by the hide at 8.1 s.
    stepSeconds(4.5f);
    EXPECT_FALSE(coin->isVisible());
}

TEST_F(EffectsTest, CoinRainFallsFromAboveTheScreenOntoTheGround) {
    // 1011 gives one coin each of 1, 10 and 1000, in that order, so the index tells the unit
    // below.
    engine::Vector<engine::Sprite> coins = CmUtil::getIns()->runGold(scene, 1011);
    ASSERT_EQ(coins.size(), 3u);
    for (engine::Sprite* coin : coins) {
        // Read before the first step, so this is the starting place: a fixed height and a random x
        // across the width.
        EXPECT_FLOAT_EQ(coin->getPositionY(), 670);
        EXPECT_GE(coin->getPositionX(), 0);
        EXPECT_LE(coin->getPositionX(), 1136);
    }
    stepSeconds(2.1f);
    // Only the two light coins are down by now. The 1000-coin falls more slowly and is checked
    // after the longer wait.
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(coins.at(i)->getName(), i == 0 ? "1" : "10");
        EXPECT_GE(coins.at(i)->getPositionY(), 10);
        EXPECT_LE(coins.at(i)->getPositionY(), 50);
    }
    stepSeconds(7.0f);  // a 1000-coin falls for 4 to 8 s after a wait of up to 1 s
    EXPECT_EQ(coins.at(2)->getName(), "1000");
}

TEST_F(EffectsTest, MakeGoldRefusesOtherUnitsAndTurnsAFlippedCoinHalfAround) {
    EXPECT_EQ(CmUtil::getIns()->makeGold(EGoldUnit::None, 0.1f, false), nullptr);
    // A value cast from outside the units is refused like None, with a null result.
    EXPECT_EQ(CmUtil::getIns()->makeGold(EGoldUnit(5), 0.1f, false), nullptr);
    auto* cache = engine::SpriteFrameCache::getInstance();
    engine::Sprite* flipped = CmUtil::getIns()->makeGold(EGoldUnit::Thousand, 0.1f, true);
    ASSERT_NE(flipped, nullptr);
    // The flip starts the coin at the third of its four frames, half a turn on from the first.
    EXPECT_EQ(flipped->getSpriteFrame(), cache->getSpriteFrameByName("ui_game_gold1000_seq3.png"));
    EXPECT_EQ(flipped->getAnchorPoint(), Vec2(0.5f, 0.5f));
    engine::Sprite* ten = CmUtil::getIns()->makeGold(EGoldUnit::Ten, 0.1f, true);
    ASSERT_NE(ten, nullptr);
    // The flip has no effect on a 10-coin, which starts at its first frame. It is also anchored at
    // the bottom edge, where the 1000-coin is anchored at its centre.
    EXPECT_EQ(ten->getSpriteFrame(), cache->getSpriteFrameByName("ui_game_gold10_seq1.png"));
    EXPECT_EQ(ten->getAnchorPoint(), Vec2(0.5f, 0));
}

TEST_F(EffectsTest, RouteDotsGoDarkOneAfterAnother) {
    engine::Node* map = engine::Node::create();
    scene->addChild(map);
    CmUtil::getIns()->runRouteLine(map, Vec2(100, 100), 5, Vec2(20, 0));
    ASSERT_EQ(map->getChildrenCount(), 5u);
    // Dot i stands at the start plus i steps, so the last of five is at 100 + 4 * 20 = 180.
    EXPECT_EQ(map->getChildren().at(4)->getPosition(), Vec2(180, 100));
    // Lists the indexes of the hidden dots. Comparing the whole list proves that the other dots
    // are lit at that moment.
    auto dark = [&] {
        std::vector<int> out;
        for (int i = 0; i < 5; ++i)
            if (!map->getChildren().at(static_cast<size_t>(i))->isVisible()) out.push_back(i);
        return out;
    };
    // The checks at 0.1, 0.3 and 0.9 s find dots 0, 1 and 4 dark, which fits a shift of 0.2 s from
    // one dot to the next.
    stepSeconds(0.1f);
    EXPECT_EQ(dark(), std::vector<int>{0});
    stepSeconds(0.2f);
    EXPECT_EQ(dark(), std::vector<int>{1});
    stepSeconds(0.6f);
    EXPECT_EQ(dark(), std::vector<int>{4});
    stepSeconds(0.4f);  // 1.3 s: one cycle of 1.2 s after its first
    EXPECT_EQ(dark(), std::vector<int>{0});

    // Neither a count of zero nor a null parent adds anything, so the five dots from before
    // remain.
    CmUtil::getIns()->runRouteLine(map, Vec2(), 0, Vec2(1, 1));
    CmUtil::getIns()->runRouteLine(nullptr, Vec2(), 3, Vec2(1, 1));
    EXPECT_EQ(map->getChildrenCount(), 5u);
}

TEST_F(EffectsTest, DeathBleedsFadesTheBodyAndCallsDoneAfterTwoAndAQuarterSeconds) {
    zr::Char* enemy = makeCharacter();
    ASSERT_NE(enemy, nullptr);
    ASSERT_NE(enemy->getSpineBody(), nullptr);
    scene->addChild(enemy);
    // The character already has children of its own, so the blood is counted as one more than
    // these.
    const size_t before = enemy->getChildrenCount();
    // A counter, not a flag, so a second call of the callback would be noticed too.
    int done = 0;
    CmUtil::getIns()->runDeath(enemy, [&] { ++done; });
    ASSERT_EQ(enemy->getChildrenCount(), before + 1);
    ASSERT_NE(lastParticle(enemy), nullptr);
    EXPECT_EQ(lastParticle(enemy)->getPosition(), Vec2(0, enemy->getContentSize().height / 2))
        << "the blood at half height";
    const auto effects = engine::AudioEngine::getInstance()->getPlayedEffects();
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0].file, "se_no10.ogg");
    stepSeconds(0.3f);
    EXPECT_TRUE(enemy->getSpineBody()->isVisible());
    stepSeconds(0.12f);
    EXPECT_FALSE(enemy->getSpineBody()->isVisible()) << "faded out from 0.4 s on";
    // Rounded to whole frames this makes 132 in all, or 2.2 s, just short of the callback. The six
    // frames after it reach 2.3 s.
    stepSeconds(1.78f);
    EXPECT_EQ(done, 0);
    stepSeconds(0.1f);
    EXPECT_EQ(done, 1);
    CmUtil::getIns()->runDeath(nullptr, [] {});
}

TEST_F(EffectsTest, ARandomHitLandsInsideTheMiddleOfTheBody) {
    zr::Char* enemy = zr::Char::createChar(zr::SDataChar{}, "", {}, {});  // no body: its own content size
    enemy->setRunDeath(false);
    enemy->setWaitDeath(-1.0f);
    // With this size the middle half of the body runs from -25 to 25 across and from 50 to 150 up,
    // which are the limits checked below.
    enemy->setContentSize(engine::Size(100, 200));
    scene->addChild(enemy);
    // The place is random, so thirty hits give a wrong range a fair chance to show. No frame is
    // stepped before they are counted.
    for (int i = 0; i < 30; ++i) CmUtil::getIns()->runEffect(enemy, "ps_blood.plist", zr::ESoundSeNone, true, 0.1f);
    int hits = 0;
    for (engine::Node* hit : enemy->getChildren()) {
        // The hit box is a child of the character as well and must not be counted as a hit.
        if (hit->getTag() == zr::Char::kTagHitBox) continue;
        ++hits;
        EXPECT_GE(hit->getPositionX(), -25);
        EXPECT_LE(hit->getPositionX(), 25);
        EXPECT_GE(hit->getPositionY(), 50);
        EXPECT_LE(hit->getPositionY(), 150);
    }
    EXPECT_EQ(hits, 30);
    EXPECT_TRUE(engine::AudioEngine::getInstance()->getPlayedEffects().empty()) << "sound 0 plays nothing";
    // With the random flag off the effect sits exactly in the middle, at half of the height of
    // 200. It is added after the thirty others, so lastParticle finds this one.
    CmUtil::getIns()->runEffect(enemy, "ps_blood.plist", zr::ESoundSe(12), false, 0.1f);
    ASSERT_NE(lastParticle(enemy), nullptr);
    EXPECT_EQ(lastParticle(enemy)->getPosition(), Vec2(0, 100));
}

}  // namespace
