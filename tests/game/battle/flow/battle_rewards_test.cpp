// Kill rewards and boss drops: the reward table with each boost (and records too large for 32 bits), the
// coins and the experience of a kill, the drop table of a boss and the flight of a won item.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "game/actors/items/Option.h"
#include "game/actors/items/Weapon.h"
#include "game/battle/rewards/KillReward.h"
#include "tests/game/battle/flow/BattleBossSupport.h"

namespace {

using bosstest::BossFixture;
using zr::MngGame;

// Checks the pure reward calculation on its own, without a battle. Every row goes through the same
// two checks, and its text names it when one fails.
TEST(KillReward, TheTableWithEachBoostAndNoWrapAround) {
    constexpr uint32_t kMax = std::numeric_limits<uint32_t>::max();
    struct Case {
        const char* what;
        // Level, experience and gold are the enemy's inputs. The score and coins at the end of the
        // struct are the expected results, and coins is compared with the reward's gold.
        uint32_t level, exp, gold;
        bool atk, def, all;
        uint32_t score, coins;
    };
    // Level 10 doubles what level 0 pays: 20 becomes 40 and 7 becomes 14. The attack boost
    // multiplies only the score by 10, the defence boost only the coins by 10, and the combined
    // boost both by 15. The boosts multiply each other: 30,000,000 x 10 x 15 is 4,500,000,000,
    // above the 32-bit maximum of 4,294,967,295, so the result must stop at that maximum instead
    // of wrapping to a small number.
    const Case cases[] = {
        {"no boost", 10, 20, 7, false, false, false, 40, 14},
        {"attack boost", 10, 20, 7, true, false, false, 400, 14},
        {"defence boost", 10, 20, 7, false, true, false, 40, 140},
        {"combined boost", 10, 20, 7, false, false, true, 600, 210},
        {"level 0", 0, 20, 7, false, false, false, 20, 7},
        {"past 32 bits by the boost", 0, 30000000, 30000000, true, true, true, kMax, kMax},
        {"the largest record", kMax, kMax, kMax, false, false, false, kMax, kMax},
    };
    for (const Case& k : cases) {
        const zr::KillReward r = zr::calcKillReward(k.level, k.exp, k.gold, k.atk, k.def, k.all);
        EXPECT_EQ(r.score, k.score) << k.what;
        EXPECT_EQ(r.gold, k.coins) << k.what;
    }
}

class Rewards : public BossFixture {
protected:
    /// An enemy of record 1 at level 10 standing at (700, 300) in layer 1.
    zr::Enemy* addVictim(MngGame* mng) {
        zr::SDataEnemy data;
        zr::CmUtil::getIns()->getDataEnemy(1u, data);
        // Set before the enemy is created from the record. With level 10 a kill pays 40 score and
        // 14 gold, the figures the tests below count on.
        data.level = 10;
        zr::Enemy* enemy = zr::Enemy::createEnemy(data);
        // An ASSERT cannot be used in a function that returns a value, so this records the
        // failure, the next line returns null, and the callers assert on the pointer.
        EXPECT_NE(enemy, nullptr);
        if (!enemy) return nullptr;
        enemy->setPosition(700, 300);
        mng->getGame().layers[1]->addChild(enemy);
        return enemy;
    }
};

TEST_F(Rewards, AKillPaysScoreCoinsAndInALevelQuestExperience) {
    MngGame* mng = playWith(R"(<enemy no="1" num="3"/>)", R"(mode="kill" levelup="true")");
    zr::Enemy* enemy = addVictim(mng);
    ASSERT_NE(enemy, nullptr);
    zr::Hero* hero = mng->getHero();
    ASSERT_NE(hero, nullptr);
    const uint32_t level = hero->getData().level;

    // With false as the second argument the coins start at the enemy's own x, the 700 set in
    // addVictim.
    mng->setGetEnemyReward(enemy, false);
    EXPECT_EQ(mng->getKillCnt(), 1);
    EXPECT_EQ(mng->getScoreCnt(), 40);
    ASSERT_EQ(mng->goldList.size(), 5u) << "14 gold: a ten and four ones";
    for (engine::Sprite* coin : mng->goldList) {
        EXPECT_EQ(coin->getParent(), mng->getGame().layers[2]);
        EXPECT_FLOAT_EQ(coin->getPositionX(), 700.0f) << "they spring out of the enemy";
    }
    EXPECT_GT(hero->getData().level, level) << "the score is the hero's experience";
    zr::LayerGauge* hp = mng->gauge(MngGame::kTagHpGauge);
    ASSERT_NE(hp, nullptr);
    // Levelling up raises the hero's maximum HP, and the gauge's maximum has to follow it.
    EXPECT_EQ(hp->getGaugeMax(), hero->getStatusMax().hp);

    // The same enemy is paid for again. The first five coins are still listed, so the new ones
    // take indices 5 to 9 and the last of them is checked.
    mng->setGetEnemyReward(enemy, true);
    ASSERT_EQ(mng->goldList.size(), 10u);
    EXPECT_GT(mng->goldList.at(9)->getPositionY(), 640.0f) << "a mob's coins come down from above";
    // A null enemy is accepted and not counted: the kill count stays at the two paid calls.
    mng->setGetEnemyReward(nullptr, false);
    EXPECT_EQ(mng->getKillCnt(), 2);
}

TEST_F(Rewards, AQuestWithoutLevelsGivesNoExperience) {
    MngGame* mng = playWith(R"(<enemy no="1" num="3"/>)", R"(mode="kill" levelup="false")");
    zr::Enemy* enemy = addVictim(mng);
    ASSERT_NE(enemy, nullptr);
    zr::Hero* hero = mng->getHero();
    const uint32_t level = hero->getData().level;
    const uint32_t exp = hero->getPlaydata().exp;
    // The combined boost turns the 40 score into 600, so the score counter still grows while the
    // hero's level and experience must stay as they were.
    mng->setAllBoost(true);
    mng->setGetEnemyReward(enemy, false);
    EXPECT_EQ(mng->getScoreCnt(), 600);
    EXPECT_EQ(hero->getData().level, level);
    EXPECT_EQ(hero->getPlaydata().exp, exp);
}

TEST_F(Rewards, ABossDropsItsOptionsOneAfterTheOtherAndWinsItsEquipmentAtOnce) {
    packItem("parts", 1, 0, 1.0f, 0);
    // Rates of 0 and 100 take chance out of the rolls: three of the four options drop, and three
    // of the four pieces of equipment are won.
    MngGame* mng = playWith(R"(<enemy no="1" type="kill" value="0"><item>
        <option no="1" rate="100" move="straight" height="40"/><option no="1" rate="0"/>
        <option no="1" rate="100" height="0"/><option no="1" rate="100" height="0"/>
        <weapon no="3" rate="0"/><weapon no="2" rate="100"/><armor no="3" rate="100"/><parts no="1" rate="100"/>
        </item></enemy>)");
    zr::Boss* boss = enterBoss(mng, 0);
    ASSERT_NE(boss, nullptr);
    const engine::Vec2 at = boss->getPosition();

    mng->runBossDrop(boss);
    ASSERT_EQ(mng->itemList.size(), 1u) << "the first option at once";
    zr::Item* first = mng->itemList.at(0);
    EXPECT_NE(dynamic_cast<zr::Option*>(first), nullptr);
    EXPECT_FLOAT_EQ(first->getPositionX(), at.x);
    EXPECT_FLOAT_EQ(first->getPositionY(), at.y + 40.0f);
    EXPECT_EQ(first->getParent(), mng->getGame().layers[2]);
    // Equipment goes straight into the list of won items and not into itemList, which holds the
    // options on the field.
    ASSERT_EQ(mng->getGotItemList().size(), 3u) << "the weapon of rate 0 never drops";
    EXPECT_EQ(mng->getGotItemList().at(0)->getData().no, 2u);
    EXPECT_NE(dynamic_cast<zr::Weapon*>(mng->getGotItemList().at(0)), nullptr);

    // The checks fall at 0.15, 0.25 and 0.45 s, on either side of the drops at 0.2 and 0.4 s. The
    // option of rate 0 leaves no gap in that rhythm: the next successful one takes the 0.2 s turn.
    seconds(0.15f);
    EXPECT_EQ(mng->itemList.size(), 1u);
    seconds(0.1f);
    EXPECT_EQ(mng->itemList.size(), 2u) << "0.2 s later";
    seconds(0.2f);
    ASSERT_EQ(mng->itemList.size(), 3u) << "0.4 s later";
    EXPECT_LT(first->getPositionX(), at.x) << "a straight drop drifts left";
    EXPECT_FLOAT_EQ(mng->itemList.at(1)->getPositionX(), at.x) << "the others stay where they came down";
}

TEST_F(Rewards, AWonItemSpinsWhileItBouncesThenRisesFadingAndBurstsIntoStars) {
    MngGame* mng = playWith(R"(<enemy no="1" num="1"/>)");
    zr::SDataWeapon record;
    zr::CmUtil::getIns()->getDataWeapon(2u, record);
    zr::Weapon* item = zr::Weapon::createWeapon(record, true);
    ASSERT_NE(item, nullptr);
    // The test lists the item by hand, because it starts the flight directly and not through a
    // boss drop. The entry must outlast the burst.
    mng->gotItemList.pushBack(item);
    mng->runGotDropItem(item, engine::Vec2(600, 400));
    EXPECT_EQ(item->getParent(), mng->getGame().layers[2]);

    seconds(1.0f);
    const float spinning = item->getRotation();
    seconds(0.2f);
    EXPECT_NE(item->getRotation(), spinning) << "it spins while it bounces";
    seconds(0.9f);  // 2.0 s: the slide has ended
    EXPECT_FLOAT_EQ(item->getPositionY(), 150.0f) << "landed on the ground line";
    const float landed = item->getRotation();
    const float landedX = item->getPositionX();
    // Now 2.6 s in, 0.6 s after the slide: the item is rising and fading but still on its layer.
    // The next wait passes the burst at 2.8 s.
    seconds(0.5f);
    EXPECT_FLOAT_EQ(item->getRotation(), landed) << "the spin ended on landing";
    EXPECT_FLOAT_EQ(item->getPositionX(), landedX);
    EXPECT_GT(item->getPositionY(), 150.0f) << "it rises";
    EXPECT_LT(item->getOpacity(), 255) << "while it fades";
    EXPECT_NE(item->getParent(), nullptr);
    seconds(0.4f);
    EXPECT_EQ(item->getParent(), nullptr) << "burst 0.8 s after the slide";
    EXPECT_TRUE(mng->getGotItemList().contains(item)) << "the result screen still lists it";
    const auto effects = playedEffects();
    auto played = [&effects](const std::string& n) {
        // A substring match, so a path or extension around the effect's name does not matter.
        return std::any_of(effects.begin(), effects.end(), [&n](const std::string& f) { return f.find(n) != std::string::npos; });
    };
    EXPECT_TRUE(played("se_no24"));
    EXPECT_TRUE(played("se_no49"));
}

}  // namespace
