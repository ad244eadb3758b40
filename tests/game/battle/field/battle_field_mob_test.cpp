// Mobs and field objects: a mob struck down by a skill with a reaction dies only once the reaction has
// played, one without dies at once, and both are booked at their dead end; an object blown away at its
// death leaves at the motion's end, one without a reaction at its dead end.

#include <gtest/gtest.h>

#include "game/actors/objects/Tree.h"
#include "tests/game/battle/field/BattleFieldSupport.h"

namespace {

using battlefieldtest::FieldFixture;
using engine::Vec2;
using zr::Char;
using zr::ESkillReaction;
using zr::MngGame;

// The helpers only prepare mobs and objects that are due to die. The deaths themselves come from
// the MngGame update each test passes to run or runUntil, so the frame counts in the tests decide
// what has already happened when a value is checked.
class FieldMob : public FieldFixture {
protected:
    // No skill is involved: the mob gets hp 0 and a reaction by hand, as if a blow had just
    // landed, and the next updateMob passes do the rest. Index 1 is the key under which the tests
    // read the enemy maps. It returns null when no mob could be made, so callers assert before
    // use.
    zr::Mob* strikeDown(ESkillReaction reaction, float x) {
        zr::Mob* mob = addFieldEnemy<zr::Mob>(x, enemyRecord());
        if (!mob) return nullptr;
        mob->setEnemyIndex(1);
        mob->setDeadCnt(true);
        mob->setReaction(reaction);
        mob->getStatusNow().hp = 0;
        return mob;
    }
    // The caller picks the death reaction, the rest is a minimal tree record. The object must be
    // in both the layer and objList: updateObj is tested through the list, and its leaving through
    // the parent.
    zr::Obj* addObj(ESkillReaction reaction) {
        zr::SDataObj record;
        record.no = 1;
        record.level = 1;
        record.status.hp = 10;
        record.weapon = 1;
        record.armor = 1;
        zr::Obj* obj = zr::Tree::createTree(record);
        EXPECT_NE(obj, nullptr);
        // EXPECT_NE only records the failure and goes on, so this return keeps the calls below off
        // a null object.
        if (!obj) return nullptr;
        obj->setPosition(600, 150);
        obj->setDeathReaction(reaction);
        obj->setDeathPos(Vec2(0, 640));
        mng->getGame().layers[3]->addChild(obj);
        mng->objList.pushBack(obj);
        harness->step(2);
        return obj;
    }
};

TEST_F(FieldMob, AMobBlownOffDiesAndPaysOnlyAfterItsReaction) {
    // Two enemies of index 1 stand for the two mobs, so each booked death takes one away here (2,
    // then 0) and adds one to the out and kill maps.
    mng->enemyFieldMap = {{1, 2}};
    zr::Mob* blown = strikeDown(ESkillReaction::Blowoff, 800);
    zr::Mob* plain = strikeDown(ESkillReaction::None, 700);
    ASSERT_TRUE(blown && plain);
    // The mob is still read after it has left mobList and its parent, so the test holds its own
    // reference.
    engine::RefPtr<zr::Mob> keep(blown);
    run(1, &MngGame::updateMob);
    EXPECT_EQ(blown->getState(), zr::Enemy::kReaction);
    EXPECT_FALSE(blown->getReactionFinish());
    EXPECT_FALSE(blown->getDeathFlag());
    EXPECT_TRUE(plain->getDeathFlag()) << "no reaction: it dies at once";
    EXPECT_EQ(mng->deadEnemyCnt, 1u);

    // deadEnemyCnt goes up with the death flag, while the maps are only checked once the list is
    // empty, hence the two waits.
    ASSERT_TRUE(runUntil([&] { return blown->getDeathFlag(); }, &MngGame::updateMob, 200));
    EXPECT_TRUE(blown->getReactionFinish());
    EXPECT_EQ(mng->deadEnemyCnt, 2u);

    ASSERT_TRUE(runUntil([&] { return mng->mobList.empty(); }, &MngGame::updateMob));
    EXPECT_EQ(blown->getParent(), nullptr);
    EXPECT_EQ(mng->enemyFieldMap[1], 0u);
    EXPECT_EQ(mng->enemyOutMap[1], 2u);
    EXPECT_EQ(mng->enemyKillMap[1], 2u);
}

TEST_F(FieldMob, EachReactionPlaysItsOwnMotion) {
    // Sucked into its point; frozen in place for one second.
    zr::Mob* sucked = strikeDown(ESkillReaction::Sucked, 800);
    zr::Mob* frozen = strikeDown(ESkillReaction::Freeze, 700);
    ASSERT_TRUE(sucked && frozen);
    // The point has to be set before the first update, which starts the reaction.
    sucked->setReactionPos(Vec2(500, 400));
    run(1, &MngGame::updateMob);
    ASSERT_FALSE(frozen->getReactionFinish());
    // Together with the first frame this makes 55 frames, about 0.92 s at 60 frames a second. The
    // 8 further ones below bring it to 63, or 1.05 s, so the two checks stand on either side of
    // the second.
    run(54, &MngGame::updateMob);
    EXPECT_FALSE(frozen->getReactionFinish()) << "0.9 s";
    EXPECT_FALSE(frozen->getDeathFlag());
    run(8, &MngGame::updateMob);
    EXPECT_TRUE(frozen->getDeathFlag()) << "after 1 s";
    EXPECT_EQ(frozen->getPosition(), Vec2(700, 150));
    ASSERT_TRUE(runUntil([&] { return sucked->getDeathFlag(); }, &MngGame::updateMob, 200));
    EXPECT_NEAR(sucked->getPositionX(), 500, 1);
    EXPECT_NEAR(sucked->getPositionY(), 400, 1);
}

TEST_F(FieldMob, AnObjectBlownAwayLeavesAtTheMotionsEnd) {
    zr::Obj* blown = addObj(ESkillReaction::Flyaway);
    zr::Obj* still = addObj(ESkillReaction::None);
    ASSERT_TRUE(blown && still);
    // Both objects are asked for their parent after the list and the layer have let them go.
    engine::RefPtr<zr::Obj> keepBlown(blown), keepStill(still);
    blown->forceDeath();
    still->forceDeath();
    run(1, &MngGame::updateObj);
    // Being dead and being gone are separate: the flag is up after one update, but the object
    // stays listed until its motion ends.
    EXPECT_TRUE(blown->getDeathFlag());
    EXPECT_TRUE(mng->objList.contains(blown)) << "still flying away";
    ASSERT_TRUE(runUntil([&] { return !mng->objList.contains(blown); }, &MngGame::updateObj, 300));
    EXPECT_EQ(blown->getParent(), nullptr);

    EXPECT_TRUE(mng->objList.contains(still)) << "no reaction: it waits for its dead end";
    // Nothing here plays the tree's death sequence to its end, so the test sets the dead end by
    // hand, and the next update drops the object.
    still->setCharSeq(Char::kCharSeqDeadEnd);
    run(1, &MngGame::updateObj);
    EXPECT_TRUE(mng->objList.empty());
    EXPECT_EQ(still->getParent(), nullptr);
}

}  // namespace
