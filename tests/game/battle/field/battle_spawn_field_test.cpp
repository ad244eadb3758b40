// Mobs on their lines (each ends and frees its place exactly once), item pickups by their drop rates, and the
// field objects of the four kinds, placed at set-up and regrown by the play frame.

#include <gtest/gtest.h>

#include "engine/actions/Actions.h"
#include "engine/platform/Clock.h"
#include "engine/scene/Layer.h"
#include "game/actors/objects/Building.h"
#include "game/actors/objects/Figurine.h"
#include "game/actors/objects/Grass.h"
#include "game/actors/objects/Tree.h"
#include "tests/game/battle/field/BattleSpawnSupport.h"

namespace {

using engine::Vec2;
using spawntest::SpawnFixture;
using zr::Enemy;
using zr::MngGame;
using zr::PointArray;

// Calls MngGame's spawn methods directly on battles built from small quest texts, then reads its
// lists, counters and layers to see what came of them. A test packs the records its entries name
// and calls rebuild, which clears the previous battle, writes the quest and starts it with its
// objects already placed. It then spawns through addMob, addItem, addObj or updatePlay, and steps
// frames where time matters. The battle is a single shared instance, so pointers and references
// taken from it must not be used after the next rebuild.
class SpawnField : public SpawnFixture {
protected:
    // Lets one test run a whole table of cases: the old scene root goes first, then the battle
    // instance, so lists and counters of one case cannot leak into the next. Returns the newly
    // started battle.
    MngGame* rebuild(const std::string& enemies, const std::string& mapAttrs, const std::string& mapBody,
                     const std::string& extra = "") {
        if (root) root->removeFromParent();
        MngGame::destroyIns();
        quest(enemies, mapAttrs, mapBody, extra);
        return start();
    }
    /// The return way of line i, as the play frame builds it.
    static PointArray* reversed(MngGame* mng, size_t i) {
        // The array is not retained here, so pass it to addMob before the next frame is stepped.
        PointArray* back = PointArray::create();
        const std::vector<Vec2>& forward = mng->mobPathList.at(i)->points;
        back->points.assign(forward.rbegin(), forward.rend());
        return back;
    }
};

// Seeds the place counter, spawns one mob, then brackets the end of its line between two frame
// counts and looks again two seconds later for a second release.
TEST_F(SpawnField, EveryMobEndsItsLineAndFreesItsPlaceExactlyOnce) {
    struct Case {
        const char* name;
        uint32_t enemy;
        // Extra XML attributes pasted into the line element, so a case changes just what it is
        // about.
        std::string line;
        bool back;
        float seconds;  // the line's duration
    };
    const Case cases[] = {
        {"a two-way line, forward", kWalker, R"(revers="true" duration="2")", false, 2},
        {"a two-way line, the return way", kWalker, R"(revers="true" duration="2")", true, 2},
        {"a wave line", kWalker, R"(wave="true" duration="2.5")", false, 2.5f},
        {"a flying mob", kFlyer, R"(duration="2")", false, 2},
        {"a short line", kWalker, R"(duration="0.4")", false, 0.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With encount and rate both at 100, the single addMob call below is sure to spawn. The
        // num of 20 makes the mob a counted one.
        MngGame* mng = rebuild(R"(<enemy no=")" + std::to_string(c.enemy) + R"(" num="20" encount="100"/>)",
                               R"(limit="10")",
                               R"(<lines><line area="far" zo="3" scale="1" tension="0.5" rate="100" )" + c.line +
                                   R"(><vec2 x="100" y="260"/><vec2 x="900" y="260"/></line></lines>)");
        ASSERT_EQ(mng->mobPathList.size(), 1u);
        // Starting from 5 makes a double release visible: the counter goes 5, 6, 5, and a second
        // release would leave 4. From zero, a guard against going below zero could hide it.
        mng->enemyFieldMap[0] = 5;  // mobs of other lines
        const zr::SDataQuestMobLine& line = mng->questS().map.lines[0];
        mng->addMob(c.back ? reversed(mng, 0) : mng->mobPathList.at(0), line);
        ASSERT_EQ(mng->mobList.size(), 1u);
        Enemy* mob = mng->mobList.at(0);
        EXPECT_EQ(mob->getParent(), mng->getGame().layers[0]);
        EXPECT_EQ(mob->getLocalZOrder(), 3);
        EXPECT_EQ(mob->getEnemyIndex(), 0);
        EXPECT_TRUE(mob->getDeadCnt());
        EXPECT_EQ(mng->enemyFieldMap[0], 6u);

        // Keeps the mob alive once the list and the layer have let go of it, so getParent can
        // still be asked. The checks up to the matching release are all EXPECTs, which do not
        // leave the test early.
        mob->retain();
        // The mob waits one second before its line, so a 2 s line ends near frame 180. This stops
        // at 177 and the next step reaches 183, a window of three frames on either side that
        // absorbs rounding.
        harness->step(static_cast<int>((1.0f + c.seconds) * 60) - 3);
        EXPECT_EQ(mng->enemyFieldMap[0], 6u) << "still on its way";
        harness->step(6);
        EXPECT_EQ(mng->enemyFieldMap[0], 5u) << "its end frees its place";
        EXPECT_TRUE(mng->mobList.empty());
        EXPECT_EQ(mob->getParent(), nullptr);
        EXPECT_EQ(mng->missedCnt, 0u) << "a mob that walked its line is no miss";
        harness->step(120);
        EXPECT_EQ(mng->enemyFieldMap[0], 5u) << "and only once";
        mob->release();
    }
}

// Both ways run in the same battle, one after the other, to compare a flyer's state at spawn with
// its state just after the wait.
TEST_F(SpawnField, AMobWaitsASecondThenStartsItsLineAboveThePathWhenItFlies) {
    MngGame* mng = rebuild(R"(<enemy no="61" num="0" encount="100"/>)", R"(limit="10")",
                           R"(<lines><line area="far" scale="1.1" duration="4" rate="100" wave="true">
                              <vec2 x="100" y="260"/><vec2 x="900" y="260"/></line></lines>)");
    const zr::SDataQuestMobLine& line = mng->questS().map.lines[0];
    for (bool back : {false, true}) {
        SCOPED_TRACE(back ? "the return way" : "forward");
        PointArray* path = back ? reversed(mng, 0) : mng->mobPathList.at(0);
        const Vec2 first = path->points.front();  // the return way's array goes with the frame
        mng->addMob(path, line);
        // The forward mob is still on its 4 s line when the return way is tried, so the newest mob
        // is the last one in the list, not the first.
        Enemy* mob = mng->mobList.back();
        const float s = mob->getScale();
        // The line's scale of 1.1 is varied by up to a tenth either way, giving 0.99 to 1.21.
        EXPECT_GE(s, 1.1f * 0.9f);
        EXPECT_LE(s, 1.1f * 1.1f);
        EXPECT_NE(mob->getActionByTag(MngGame::kTagMobWave), nullptr);
        EXPECT_FALSE(mob->getDeadCnt()) << "num 0 does not count";
        EXPECT_EQ(mob->getPosition(), Vec2(-1136, -640)) << "out of sight for its first second";
        // One frame more than the 60 of the wait. The line covers 800 units in 4 s, a little over
        // 3 a frame on average, so the mob must still be within 10 of its first point.
        harness->step(61);
        // The flyer's lift is a quarter of its scaled height (100..200); the wave has just begun to sink.
        const float lift = mob->getPositionY() - first.y;
        // Height is cut to a whole number before the division, as in 100 / 4. At a scale of 1.0
        // the lift must lie between 25 - 2 = 23 and 50 + 2 = 52, the 2 leaving room for the wave.
        EXPECT_GE(lift, static_cast<int>(s * 100) / 4 - 2);
        EXPECT_LE(lift, static_cast<int>(s * 200) / 4 + 2);
        EXPECT_NEAR(mob->getPositionX(), first.x, 10);
    }
}

// The limit is inclusive: with limit 10, ten mobs on the field still let another come, and eleven
// do not. The area cases start from an empty field, so the limit cannot be what refuses the mob.
TEST_F(SpawnField, MobsKeepToTheFieldLimitAndTheirEnemysAreas) {
    struct Case {
        const char* name;
        uint32_t enemy;
        const char* area;
        uint32_t onField;
        bool spawns;
    };
    const Case cases[] = {
        {"at the limit", kWalker, "far", 10, true},
        {"past the limit", kWalker, "far", 11, false},
        {"an enemy of the far area on a far line", kFarOnly, "far", 0, true},
        {"an enemy of the far area on a near line", kFarOnly, "near", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MngGame* mng = rebuild(R"(<enemy no=")" + std::to_string(c.enemy) + R"(" encount="100"/>)", R"(limit="10")",
                               std::string(R"(<lines><line scale="1" duration="2" rate="100" area=")") + c.area +
                                   R"("><vec2 x="100" y="260"/><vec2 x="900" y="260"/></line></lines>)");
        // The places are booked under entry 3 although the quest lists just entry 0, so a refusal
        // shows that the limit also counts mobs of other entries.
        mng->enemyFieldMap[3] = c.onField;
        mng->addMob(mng->mobPathList.at(0), mng->questS().map.lines[0]);
        EXPECT_EQ(mng->mobList.size(), c.spawns ? 1u : 0u);
    }
}

TEST_F(SpawnField, ItemsComeByTheirDropRates) {
    packRecord("option_no90", R"(<root no="90"><option duration="5"/></root>)");
    struct Case {
        const char* name;
        std::string drop;
        int ticks;
        // Equal bounds mean a certain outcome. At rate 30, 200 ticks give 60 items on average with
        // a deviation of about 6.5, so 35 to 85 leaves nearly four deviations on both sides.
        size_t fewest, most;  // items made
        bool moves;
    };
    const Case cases[] = {
        {"rate 100, straight", R"(rate="100" move="straight" height="300")", 1, 1, 1, true},
        {"rate 100, standing", R"(rate="100" height="300")", 1, 1, 1, false},
        {"rate 0", R"(rate="0" move="straight" height="300")", 50, 0, 0, false},
        {"rate 30", R"(rate="30" height="300")", 200, 35, 85, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MngGame* mng = rebuild("", "", "", R"(<item cyc="100"><option no="90" )" + c.drop + "/></item>");
        for (int i = 0; i < c.ticks; ++i) mng->addItem();
        EXPECT_GE(mng->itemList.size(), c.fewest);
        EXPECT_LE(mng->itemList.size(), c.most);
        // The rate 0 and rate 30 cases end here, since the rest follows one particular item.
        if (c.fewest != 1) continue;
        zr::Item* item = mng->itemList.at(0);
        EXPECT_EQ(item->getParent(), mng->getGame().layers[2]);
        EXPECT_EQ(item->getPosition(), Vec2(1704, 300));
        // The item is not retained, so this look at its position has to come while a moving one is
        // still on the field. It is gone by frame 310, after the second step.
        harness->step(150);
        EXPECT_EQ(item->getPositionX() < 1704, c.moves);
        harness->step(160);
        EXPECT_EQ(mng->itemList.empty(), c.moves) << "once past x -100 it leaves the field";
    }
}

TEST_F(SpawnField, ObjectsOfTheFourKindsArePlacedByTheirEntries) {
    packRecord("obj_no1", R"(<root no="1"><obj category="tree"/></root>)");
    packRecord("obj_no2", R"(<root no="2"><obj category="grass"/></root>)");
    packRecord("obj_no3", R"(<root no="3"><obj category="figurine"/></root>)");
    packRecord("obj_no4", R"(<root no="4"><obj category="building"/></root>)");
    packRecord("obj_no5", R"(<root no="5"><obj/></root>)");
    MngGame* mng = rebuild("", "", R"(<objects>
        <obj area="far" no="1" zo="-1" scale="0.8" x="300" y="160" randX="20" randY="0" randR="false"/>
        <obj area="main" no="2" zo="2" scale="1.0" x="500" y="150" randX="0" randY="5" randR="true"/>
        <obj area="near" no="3" zo="4" scale="1.2" x="700" y="140"/>
        <obj area="middle" no="4" zo="-2" scale="0.5" x="900" y="170"/>
        <obj area="main" no="5" zo="1" scale="1" x="100" y="150"/></objects>)");
    // Five entries give four objects because record 5 names no category. The ASSERT guards the at
    // calls below.
    ASSERT_EQ(mng->objList.size(), 4u) << "an object of no kind is not made";
    // The list holds the entry's index in the quest, not its record number: the tree is entry 0
    // though its no is 1.
    EXPECT_EQ(mng->treeEntryList, std::vector<int32_t>{0});
    zr::Obj* tree = mng->objList.at(0);
    zr::Obj* grass = mng->objList.at(1);
    zr::Obj* figurine = mng->objList.at(2);
    zr::Obj* building = mng->objList.at(3);
    EXPECT_NE(dynamic_cast<zr::Tree*>(tree), nullptr);
    EXPECT_NE(dynamic_cast<zr::Grass*>(grass), nullptr);
    EXPECT_NE(dynamic_cast<zr::Figurine*>(figurine), nullptr);
    EXPECT_NE(dynamic_cast<zr::Building*>(building), nullptr);

    const auto& layers = mng->getGame().layers;
    EXPECT_EQ(tree->getParent(), layers[0]);
    EXPECT_EQ(grass->getParent(), layers[3]) << "the main area lies with the skills";
    EXPECT_EQ(figurine->getParent(), layers[0]);
    EXPECT_EQ(building->getLocalZOrder(), -2);
    EXPECT_EQ(grass->getArea(), zr::EQuestArea::Main);
    EXPECT_EQ(building->getArea(), zr::EQuestArea::Middle);
    // randX and randY are spreads around the given spot: 20 allows 280 to 320, while 0 keeps the
    // coordinate exact.
    EXPECT_NEAR(tree->getPositionX(), 300, 20);
    EXPECT_FLOAT_EQ(tree->getPositionY(), 160);
    EXPECT_FLOAT_EQ(grass->getPositionX(), 500);
    EXPECT_NEAR(grass->getPositionY(), 150, 5);
    EXPECT_FLOAT_EQ(tree->getScaleX(), 0.8f);
    // This entry has randR set, so the sign of its x scale is random and just the size can be
    // compared.
    EXPECT_FLOAT_EQ(std::abs(grass->getScaleX()), 1.0f);
    EXPECT_FLOAT_EQ(figurine->getScaleY(), 1.2f);
    EXPECT_FLOAT_EQ(building->getScaleX(), 0.5f);

    // Mirroring is a coin toss per object.
    int mirrored = 0;
    // The grass entry, the one with randR on. Forty tosses average 20 mirrored with a deviation
    // near 3.2, so the accepted 6 to 34 lies more than four deviations out on either side.
    const zr::SDataQuestObj& coin = mng->questS().map.objects[1];
    for (int i = 0; i < 40; ++i) {
        mng->addObj(coin, true);
        if (mng->objList.back()->getScaleX() < 0) ++mirrored;
    }
    EXPECT_GT(mirrored, 5);
    EXPECT_LT(mirrored, 35);

    // Placed later, a grass keeps its natural size and faces right; a tree grows back from nothing.
    mng->addObj(coin, false);
    EXPECT_FLOAT_EQ(mng->objList.back()->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(mng->objList.back()->getScaleY(), 1.0f);
    // The second argument tells set-up from later placement: the same tree entry stood at its full
    // 0.8 when placed at set-up, and starts from 0 here.
    mng->addObj(mng->questS().map.objects[0], false);
    zr::Obj* sapling = mng->objList.back();
    EXPECT_FLOAT_EQ(sapling->getScaleX(), 0.0f);
    // Ten seconds in, the tree must have begun growing but be under half its final 0.8. The three
    // further minutes below are enough for it to finish, and it must stop exactly at the entry's
    // scale.
    harness->step(600);
    EXPECT_GT(sapling->getScaleY(), 0.0f);
    EXPECT_LT(sapling->getScaleY(), 0.4f) << "it takes a minute or more";
    harness->step(180 * 60);
    EXPECT_FLOAT_EQ(sapling->getScaleX(), 0.8f);
    EXPECT_FLOAT_EQ(sapling->getScaleY(), 0.8f);
}

TEST_F(SpawnField, ThePlayFrameRegrowsAFelledTree) {
    packRecord("obj_no1", R"(<root no="1"><obj category="tree"/></root>)");
    // The quest has no enemies and its cycle of 1000 s is far longer than the 100 s jump below,
    // which leaves the regrowing of objects as the part under test.
    MngGame* mng = rebuild("", R"(objCyc="100" cyc="1000")",
                           R"(<objects><obj area="far" no="1" scale="1" x="300" y="160"/></objects>)",
                           R"(<item cyc="1000"/>)");
    ASSERT_EQ(mng->objList.size(), 1u);
    zr::Obj* felled = mng->objList.at(0);
    felled->removeFromParent();
    mng->objList.eraseObject(felled);  // as the field update takes a dead object off

    // The clock is moved by hand and updatePlay called once, with no frames stepped in between.
    // That is why the new tree can be expected at a scale of exactly 0, before any growth.
    engine::Clock::advanceMs(100000);
    mng->updatePlay();
    ASSERT_EQ(mng->objList.size(), 1u) << "a roll below objCyc 100 always regrows it";
    EXPECT_NE(dynamic_cast<zr::Tree*>(mng->objList.at(0)), nullptr);
    EXPECT_FLOAT_EQ(mng->objList.at(0)->getScaleX(), 0.0f);
    EXPECT_EQ(mng->objList.at(0)->getParent(), mng->getGame().layers[0]);
}

}  // namespace
