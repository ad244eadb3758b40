// Enemy spawn ticks and their per-entry counts, the entry limits, how field enemies walk in and leave, and
// the ground shadows every battle character is registered with.

#include <gtest/gtest.h>

#include <functional>

#include "engine/scene/Layer.h"
#include "game/actors/enemies/Mob.h"
#include "game/battle/layers/LayerShadow.h"
#include "tests/game/battle/field/BattleSpawnSupport.h"

namespace {

using spawntest::SpawnFixture;
using zr::Enemy;
using zr::LayerShadow;
using zr::MngGame;
using engine::Vec2;

// Runs spawn ticks on small quests and compares the manager's lists and per-entry counts with what
// each quest entry allows. The counts, keyed by entry index, tie it together: a spawn raises one,
// leaving the field lowers it, and a mob that turns into a field enemy hands its place over. The
// bonus character lives in the enemy list but outside the counts. A test normally rebuilds the
// battle for its own quest, arranges state by hand, ticks or steps, and then checks.
class SpawnEnemies : public SpawnFixture {
protected:
    /// Quest 1 anew with these enemy entries, on fresh layers.
    MngGame* rebuild(const std::string& enemies, const std::string& mapAttrs = "") {
        // The old scene tree goes first, then the manager, and the new quest is set before the
        // battle starts from it. Pointers into the earlier battle must not be used afterwards.
        if (root) root->removeFromParent();
        MngGame::destroyIns();
        quest(enemies, mapAttrs);
        return start();
    }
    /// A mob of entry index standing on its line in layer 0, counted on the field.
    Enemy* standingMob(MngGame* mng, int index) {
        zr::SDataEnemy data;
        zr::CmUtil::getIns()->getDataEnemy(kWalker, data);
        zr::Mob* mob = zr::Mob::createMob(data);
        EXPECT_NE(mob, nullptr);
        // Ties the mob to its quest entry; the field enemy it may become takes over this index.
        mob->setEnemyIndex(index);
        mob->setPosition(500, 300);
        mng->getGame().layers[0]->addChild(mob);
        // The list, the layer and the count are filled by hand and have to agree, since the later
        // hand-over empties the first two and keeps the third.
        mng->mobList.pushBack(mob);
        mng->enemyFieldMap[static_cast<uint32_t>(index)] += 1;
        return mob;
    }
    LayerShadow* shadow(MngGame* mng) { return mng->getShadowLayer(); }
};

// Each case gets a battle of its own, an optional arrangement, a number of ticks and a check. An
// encount is the percentage of ticks that draw the entry, so 100 makes a case certain and 0 makes
// every draw empty.
TEST_F(SpawnEnemies, SpawnTicksKeepEveryEntryWithinItsRules) {
    struct Case {
        const char* name;
        std::string enemies;
        std::function<void(MngGame*)> arrange;
        int ticks;
        std::function<void(MngGame*)> check;
    };
    const Case cases[] = {
        {"encount 60 + 50: the second passes 100 and is never drawn; 40 % of ticks draw nothing",
         R"(<enemy no="60" encount="60"/><enemy no="60" encount="50"/>)", nullptr, 200,
         [](MngGame* mng) {
             EXPECT_EQ(at(mng->enemyFieldMap, 1), 0u);
             // Two hundred ticks at 60 % give 120 on average with a standard deviation near 7, so
             // the accepted 96 to 144 leaves chance about three and a half deviations each way.
             EXPECT_GT(at(mng->enemyFieldMap, 0), 95u);
             EXPECT_LT(at(mng->enemyFieldMap, 0), 145u);
             EXPECT_EQ(mng->enemyList.size(), at(mng->enemyFieldMap, 0));
         }},
        {"num 3: alive and defeated together never pass it", R"(<enemy no="60" num="3" encount="100"/>)",
         [](MngGame* mng) { mng->enemyOutMap[0] = 1; }, 6,
         [](MngGame* mng) {
             // One defeat was entered beforehand, which leaves room for two, so the last four of
             // the six ticks bring nobody.
             EXPECT_EQ(at(mng->enemyFieldMap, 0), 2u);
             EXPECT_EQ(mng->enemyList.size(), 2u);
         }},
        {"num 0 never runs out", R"(<enemy no="60" encount="100"/>)", nullptr, 12,
         [](MngGame* mng) { EXPECT_EQ(at(mng->enemyFieldMap, 0), 12u); }},
        {"a no-count entry is counted on the field but its deaths do not count",
         R"(<enemy no="60" num="4" encount="100" nocount="true"/>)", nullptr, 1,
         [](MngGame* mng) {
             // In a lambda this leaves only the lambda, which is enough to protect the at(0)
             // below.
             ASSERT_EQ(mng->enemyList.size(), 1u);
             EXPECT_FALSE(mng->enemyList.at(0)->getDeadCnt());
             EXPECT_EQ(at(mng->enemyFieldMap, 0), 1u);
         }},
        {"a bonus request while the bonus is on the field stays pending; the draw runs",
         R"(<enemy no="60" encount="100"/>)",
         [](MngGame* mng) {
             // This flag is what opens the bonus character in the story; without it a request
             // brings nobody.
             zr::Playdata::getIns()->setEventFlag(static_cast<zr::EEventFlag>(3), true);
             mng->setBonus(1);
             mng->addEnemy();  // the first request brings the bonus character
             ASSERT_NE(mng->getBonus(), nullptr);
             EXPECT_FALSE(mng->bonusRequest);
             EXPECT_TRUE(mng->enemyFieldMap.empty()) << "the bonus character is not counted";
             // This second request is left for the counted tick, which finds the bonus still on
             // the field.
             mng->setBonus(1);
         },
         1,
         [](MngGame* mng) {
             EXPECT_TRUE(mng->bonusRequest);
             EXPECT_EQ(at(mng->enemyFieldMap, 0), 1u);
             // The bonus character and the drawn enemy are both listed, but only the latter is
             // counted.
             EXPECT_EQ(mng->enemyList.size(), 2u);
         }},
        {"an empty draw turns a mob into a field enemy of its entry", R"(<enemy no="60" num="5" encount="0"/>)",
         [this](MngGame* mng) { standingMob(mng, 0)->setDeadCnt(true); }, 1,
         [this](MngGame* mng) {
             EXPECT_TRUE(mng->mobList.empty()) << "it leaves its line at once";
             EXPECT_TRUE(mng->enemyList.empty());
             // The change takes a moment, during which the mob is in neither list; 31 frames are
             // enough to finish it.
             harness->step(31);
             ASSERT_EQ(mng->enemyList.size(), 1u);
             Enemy* joined = mng->enemyList.at(0);
             EXPECT_EQ(joined->getEnemyIndex(), 0);
             EXPECT_TRUE(joined->getDeadCnt()) << "it keeps the mob's dead-count flag";
             EXPECT_EQ(at(mng->enemyFieldMap, 0), 1u) << "the mob's place passed to the field enemy";
             EXPECT_EQ(mng->getGame().layers[0]->getChildrenCount(), 0u) << "the mob node is gone";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MngGame* mng = rebuild(c.enemies);
        // An empty std::function throws when called, so cases without an arrangement pass nullptr
        // and are skipped here.
        if (c.arrange) c.arrange(mng);
        ticks(mng, c.ticks);
        c.check(mng);
    }
}

TEST_F(SpawnEnemies, TheBonusCharacterComesByRequestOrChanceOnceTheStoryOpenedIt) {
    struct Case {
        const char* name;
        // The first says whether the story flag is set, the second whether the test asks for the
        // bonus itself; with no request only the quest's own attributes can bring it.
        bool opened, request;
        const char* questAttrs;
        bool comes;
    };
    const Case cases[] = {
        {"asked for", true, true, "", true},
        {"the quest's own chance", true, false, R"(bonus="true" rate="100")", true},
        {"a quest without the bonus", true, false, R"(bonus="false" rate="100")", false},
        {"a chance of 0", true, false, R"(bonus="true" rate="0")", false},
        {"asked for before the story opened it", false, true, R"(bonus="true" rate="100")", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same steps as rebuild, written out because that helper has no way to pass quest
        // attributes.
        if (root) root->removeFromParent();
        MngGame::destroyIns();
        quest(R"(<enemy no="60" encount="100"/>)", "", "", "", c.questAttrs);
        MngGame* mng = start();
        zr::Playdata::getIns()->setEventFlag(static_cast<zr::EEventFlag>(3), c.opened);
        if (c.request) mng->setBonus(2);
        ticks(mng, 1);
        Enemy* bonus = mng->getBonus();
        ASSERT_EQ(bonus != nullptr, c.comes);
        // The regular entry is certain to be drawn at 100 %, so the tick always brings exactly one
        // of the two.
        EXPECT_EQ(at(mng->enemyFieldMap, 0), c.comes ? 0u : 1u) << "a bonus tick draws no regular enemy";
        if (!bonus) continue;
        EXPECT_FALSE(mng->bonusRequest);
        EXPECT_TRUE(bonus->isVisible());
        EXPECT_EQ(bonus->getOpacity(), 255);
        // It belongs to no quest entry, which is why the counts leave it out.
        EXPECT_EQ(bonus->getEnemyIndex(), -1);
        EXPECT_NE(bonus->getChildByTag(MngGame::kTagBonusTwinkle), nullptr);
        EXPECT_TRUE(shadow(mng)->has(bonus));
    }
}

// With an encount of 0 every draw comes up empty, which would turn a living mob into a field
// enemy. At 0 HP it must keep its place in the list and in the count through all 40 ticks.
TEST_F(SpawnEnemies, ADefeatedOrDyingMobIsLeftAloneAndNothingSpawns) {
    MngGame* mng = rebuild(R"(<enemy no="60" encount="0"/>)");
    Enemy* mob = standingMob(mng, 0);
    mob->setHP(0);
    ticks(mng, 40);
    EXPECT_EQ(mng->mobList.size(), 1u);
    EXPECT_TRUE(mng->enemyList.empty());
    EXPECT_EQ(at(mng->enemyFieldMap, 0), 1u);
}

// A limit of 0 asks for nothing, and a limit just reached counts as met: 3 kills open a limit of
// 3, while 2 do not. All three must hold together, so 9 kills and 9 bosses do not help a level 1
// hero against a level limit of 2.
TEST_F(SpawnEnemies, EntryLimitsNeedLevelKillsAndBossesTogether) {
    MngGame* mng = rebuild(R"(<enemy no="60" encount="100"/>)");
    struct Case {
        uint32_t kill, level, boss;  // the entry's limits
        uint32_t kills, bosses;      // the battle so far (the hero is level 1)
        bool open;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0, true},  {0, 1, 0, 0, 0, true},  {0, 2, 0, 9, 9, false}, {3, 0, 0, 2, 0, false},
        {3, 0, 0, 3, 0, true},  {0, 0, 1, 0, 0, false}, {0, 0, 1, 0, 1, true},  {2, 1, 1, 2, 1, true},
    };
    for (const Case& c : cases) {
        zr::SDataQuestEnemy entry;
        entry.limit = {c.kill, c.level, c.boss};
        // Splits the total over two entries, 3 becoming 1 and 2, so a check that read a single
        // entry would fall short.
        mng->enemyKillMap = {{0, c.kills / 2}, {1, c.kills - c.kills / 2}};  // kills summed over every entry
        mng->deadBossCnt = c.bosses;
        EXPECT_EQ(mng->checkEnemyLimit(entry), c.open) << c.kill << "/" << c.level << "/" << c.boss;
    }
}

TEST_F(SpawnEnemies, FieldEnemiesWalkInFromJustBeyondTheRightEdge) {
    MngGame* mng = rebuild(R"(<enemy no="60" encount="100"/><enemy no="61"/><enemy no="63"/>)");
    // The third argument is the level, with 0 standing for the hero's own; the fourth says whether
    // the enemy is counted for its entry and the fifth whether it walks in. The checks below rely
    // on these differences between the three calls.
    Enemy* walker = mng->addGEnemy(0, kWalker, 0, true, true, 0, true, nullptr);
    Enemy* flyer = mng->addGEnemy(1, kFlyer, 3, false, true, 0, false, nullptr);
    Enemy* sized = mng->addGEnemy(2, kSized, 0, false, false, 0, false, nullptr);
    ASSERT_TRUE(walker && flyer && sized);
    EXPECT_EQ(walker->getPosition(), Vec2(2272, 1280)) << "far outside until its size is known";
    harness->step(1);

    // A width of 180 gives 1516; the margin covers the little it may have walked in that frame.
    EXPECT_NEAR(walker->getPositionX(), 180 + 1336, 2) << "its own width beyond 1336";
    EXPECT_FLOAT_EQ(walker->getPositionY(), 150);
    EXPECT_EQ(walker->getData().level, 1u) << "level 0 is the hero's";
    EXPECT_EQ(flyer->getData().level, 3u);
    // A flyer's height varies within this band, whereas the walker stands on the ground line at
    // 150.
    EXPECT_GE(flyer->getPositionY(), 250);
    EXPECT_LE(flyer->getPositionY(), 350);
    EXPECT_EQ(sized->getPosition(), Vec2(2272, 1280)) << "an enemy that does not walk in stays where it was put";

    // Size and strength have separate factors: the scale is 1.5 while the status is doubled.
    EXPECT_FLOAT_EQ(sized->getScale(), 1.5f);
    EXPECT_EQ(sized->getData().status.hp, 100u) << "the size class doubles the status";
    EXPECT_EQ(sized->getData().exp, 10u);
    EXPECT_EQ(sized->getData().gold, 20u);
    EXPECT_FLOAT_EQ(walker->getScale(), 1.0f) << "no size class: scale 1";

    EXPECT_EQ(at(mng->enemyFieldMap, 0), 1u);
    EXPECT_EQ(at(mng->enemyFieldMap, 1), 0u) << "not counted";
    // Being listed does not depend on being counted, so all three are here although only the
    // walker raised its count.
    EXPECT_EQ(mng->enemyList.size(), 3u);

    // A skeleton enemy (the sample body 3) starts walking left at once.
    packRecord("enemy_no3", R"(<root no="3"><char image="spine" level="1"><status hp="50"/><weapon no="2"/>
        <armor no="2"/></char><enemy speed="30"/></root>)");
    Enemy* skeleton = mng->addGEnemy(0, 3, 0, true, true, 0, true, nullptr);
    ASSERT_NE(skeleton, nullptr);
    ASSERT_NE(skeleton->getSpineBody(), nullptr);
    EXPECT_EQ(skeleton->getDirection(), zr::EDirection::Left);
    harness->step(2);
    // Measured from where it really stands after entering, so the slack of the entry check does
    // not blur the distance walked.
    const float entered = skeleton->getPositionX();
    EXPECT_NEAR(entered, skeleton->getContentSize().width + 1336, 5);
    harness->step(60);
    EXPECT_LT(skeleton->getPositionX(), entered - 20) << "and walks left";
}

TEST_F(SpawnEnemies, OpacityComesFromTheEntryElseTheMap) {
    // Entry 0 names no opacity and takes the map's 200, entry 1 hides its enemy with -1, and entry
    // 2 has its own 90.
    MngGame* mng = rebuild(R"(<enemy no="60" encount="50"/><enemy no="60" encount="10" opacity="-1"/>
                              <enemy no="60" encount="10" opacity="90"/>)",
                           R"(opacity="200")");
    struct Case {
        int index;
        bool visible;
        uint8_t opacity;
    };
    // Index 7 names no entry (a standby enemy past the list): the map's opacity, and no fault.
    for (const Case& c : {Case{0, true, 200}, Case{1, false, 255}, Case{2, true, 90}, Case{-1, true, 200},
                          Case{7, true, 200}}) {
        Enemy* e = mng->addGEnemy(c.index, kWalker, 0, false, false, 0, true, nullptr);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->isVisible(), c.visible) << c.index;
        // A hidden enemy is judged by visibility alone, so the 255 in its case is never compared.
        if (c.visible) {
            EXPECT_EQ(e->getOpacity(), c.opacity) << c.index;
        }
    }
}

TEST_F(SpawnEnemies, LeavingOnTheLeftFreesThePlaceAndCountsAMissUnlessItIsTheBonus) {
    MngGame* mng = rebuild(R"(<enemy no="60" num="1" encount="100"/>)");
    zr::Playdata::getIns()->setEventFlag(static_cast<zr::EEventFlag>(3), true);
    // The regular enemy has to come before the bonus is asked for, so that it is the first in the
    // list and at(0) below finds it.
    ticks(mng, 1);
    mng->setBonus(1);
    ticks(mng, 1);
    ASSERT_EQ(mng->enemyList.size(), 2u);
    Enemy* counted = mng->enemyList.at(0);
    Enemy* bonus = mng->getBonus();
    ASSERT_NE(bonus, nullptr);
    // The entry is certain to be drawn, so only its limit of one can keep these ticks from adding
    // an enemy.
    ticks(mng, 3);
    EXPECT_EQ(mng->enemyList.size(), 2u) << "num 1 is full";

    bonus->setPosition(-199, 150);  // body-less: 200 beyond the edge is where it has left
    harness->step(1);
    EXPECT_TRUE(mng->enemyList.contains(bonus));
    bonus->setPosition(-400, 150);
    harness->step(1);
    // From here the bonus pointer is only compared, not followed, as the object may be gone once
    // it has left.
    EXPECT_FALSE(mng->enemyList.contains(bonus));
    EXPECT_EQ(mng->getBonus(), nullptr);
    EXPECT_EQ(mng->missedCnt, 0u) << "the bonus character leaving is no miss";
    EXPECT_EQ(at(mng->enemyFieldMap, 0), 1u);

    // Keeps the enemy alive past its removal, because its parent is read after the field has let
    // go of it.
    counted->retain();
    counted->setPosition(-400, 150);
    harness->step(1);
    EXPECT_EQ(mng->missedCnt, 1u);
    EXPECT_EQ(at(mng->enemyFieldMap, 0), 0u);
    EXPECT_EQ(counted->getParent(), nullptr);
    // A leaver must also be taken off the shadow list, which otherwise keeps holding the
    // character.
    EXPECT_FALSE(shadow(mng)->has(counted));
    counted->release();

    ticks(mng, 1);
    EXPECT_EQ(at(mng->enemyFieldMap, 0), 1u) << "the place it left is free again";
}

// In unsigned arithmetic one less than 0 wraps to a huge number, which would make the entry look
// full from then on.
TEST_F(SpawnEnemies, TheCountOfAnEntryNeverGoesBelowZero) {
    MngGame* mng = rebuild(R"(<enemy no="60" encount="100"/>)");
    Enemy* e = mng->addGEnemy(0, kWalker, 0, true, false, 0, true, nullptr);
    mng->enemyFieldMap[0] = 0;  // already taken off by someone else
    e->setPosition(-400, 150);
    harness->step(1);
    EXPECT_EQ(at(mng->enemyFieldMap, 0), 0u);
}

TEST_F(SpawnEnemies, EveryBattleCharacterCastsAGroundShadow) {
    // Hung on the scene and not on the battle's root, so the rebuild on the next line leaves it in
    // place.
    scene->addChild(engine::LayerColor::create(engine::Color4B(255, 255, 255, 255)), -10);
    MngGame* mng = rebuild(R"(<enemy no="60" num="9" encount="0"/>)");
    LayerShadow* layer = shadow(mng);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getParent(), mng->getGame().layers[1]);
    EXPECT_EQ(layer->getLocalZOrder(), -1);
    EXPECT_TRUE(layer->has(mng->getHero()));

    zr::Playdata::getIns()->setEventFlag(static_cast<zr::EEventFlag>(3), true);
    // Three ways onto the field follow, the bonus, a mob turned field enemy and a direct call,
    // because each has to register its character with the shadow layer.
    mng->setBonus(1);
    ticks(mng, 1);
    standingMob(mng, 0);
    ticks(mng, 40);  // the empty draw turns the mob into a field enemy
    Enemy* standby = mng->addGEnemy(0, kWalker, 0, true, false, 0, true, nullptr);
    // Makes sure that all three arrived, as the loop below would also pass over a shorter list.
    ASSERT_EQ(mng->enemyList.size(), 3u);
    for (Enemy* e : mng->enemyList) EXPECT_TRUE(layer->has(e));

    // A character 180 wide standing on the ground line gets an ellipse 200 x 20 centred at y 140.
    mng->getGame().layers[4]->setVisible(false);
    // An invisible character casts no shadow, so only the standby enemy's ellipse can darken the
    // points probed.
    for (Enemy* e : mng->enemyList) e->setVisible(e == standby);
    // Stops its movement, which could otherwise carry it away from 700 before the pixels are read.
    standby->stopAllActions();
    standby->setPosition(700, 150);
    auto shade = [this](float x, float y) { return static_cast<int>(harness->pixel(x, y).r); };
    EXPECT_NEAR(shade(700, 140), 191, 3);
    // On the ground line the half width is 180 / 1.8 = 100, so 96 lies just inside the ellipse and
    // 104 just outside.
    EXPECT_NEAR(shade(700 - 96, 140), 191, 3);
    EXPECT_NEAR(shade(700 + 96, 140), 191, 3);
    EXPECT_EQ(shade(700 - 104, 140), 255);
    EXPECT_EQ(shade(700 + 104, 140), 255);
    EXPECT_NEAR(shade(700, 148), 191, 3);
    EXPECT_EQ(shade(700, 127), 255);
}

}  // namespace
