// Touch input of the battle and the hero's actions, frame by frame on the engine clock: the split of the
// screen, flicks and short flicks, double flicks, shots with reload, charge levels and their release, the
// super form's rapid fire, the gold pull's thresholds, the input gate, recoil, strikes and equipment changes.

#include <gtest/gtest.h>

#include <map>

#include "game/actors/patterns/FixSkill.h"
#include "game/actors/patterns/FixSkillHeroShots.h"
#include "game/actors/skills/Skill.h"
#include "game/data/records/CmUtil.h"
#include "tests/game/battle/BattleTestSupport.h"

namespace {

using namespace battletest;
using zr::EHeroState;
using zr::MngGame;
using Touches = std::map<int, zr::STouchInfo>;

// Fixture for calling the manager's touch handlers directly. touchAt makes an entry from an id, a
// start, a present place and a start time, so a test can choose the age and travel of a touch
// without playing it out. The results are read from the hero's state and the lists of fired
// skills.
class BattleTouch : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        // No enemies and no mob lines, so what appears in the skill lists comes from the test's
        // own input.
        packQuest(1, R"(mode="kill" cyc="0")", R"(no="1" stamina="100")", "", "");
        zr::Playdata::getIns()->setQuestStamina(1, 100);
    }
    MngGame* start() {
        MngGame* mng = play(1, 1);
        // Fetched anew for each battle, because MngGame::destroyIns ends the old one and leaves
        // the former pointer stale.
        hero = mng->getHero();
        return mng;
    }
    /// One frame: the clock moves, then the touch handler sees the touches.
    void frame(MngGame* mng, const Touches& touches) {
        harness->step(1);
        mng->touch(touches);
    }
    // Borrowed from the battle that start made last; the fixture does not own it.
    zr::Hero* hero = nullptr;
};

TEST_F(BattleTouch, TheScreenSplitsAtItsMiddle) {
    // The middle itself belongs to the right half: 567.9 fires nothing and 568.0 fires a shot.
    for (float x : {567.9f, 568.0f}) {
        MngGame::destroyIns();
        MngGame* mng = start();
        frame(mng, {{1, touchAt(1, {x, 300}, {x, 300}, now())}});
        // The hero's shot list tells the halves apart, since a resting touch on the left does not
        // shoot.
        EXPECT_EQ(mng->heroSkillList.size(), x < 568.0f ? 0u : 1u) << x;
    }
}

TEST_F(BattleTouch, LeftHalfFlicks) {
    struct Case {
        Vec2 travel;
        uint64_t age;
        EHeroState after;
    } cases[] = {
        {{0, 101}, 200, EHeroState::JumpStand}, {{0, 100}, 200, EHeroState::Stand},
        {{0, 101}, 300, EHeroState::Stand},     {{101, 0}, 100, EHeroState::Dash},
        {{-101, 0}, 100, EHeroState::Guard},    {{0, -101}, 100, EHeroState::Stand},
    };
    // The travel has to be more than 100, so 101 jumps and exactly 100 does not. The time is
    // limited too: 101 after 200 ms counts, and after 300 ms it is too late. Right dashes, left
    // guards, and down asks for a weapon change, which leaves the hero standing.
    for (const Case& c : cases) {
        MngGame::destroyIns();
        MngGame* mng = start();
        const uint64_t t = now();
        // The touch is dated back by its age, so the clock does not have to move and one call
        // shows the whole flick.
        mng->touch({{1, touchAt(1, {200, 300}, Vec2(200, 300) + c.travel, t - c.age)}});
        EXPECT_EQ(hero->getState(), c.after) << c.travel.x << "," << c.travel.y << " after " << c.age << " ms";
    }
}

TEST_F(BattleTouch, ShortFlicksAreReadWhenTheTouchEnds) {
    struct Case {
        Vec2 travel;
        uint64_t age;
        EHeroState after;
    } cases[] = {
        {{0, 60}, 140, EHeroState::JumpStand}, {{0, 100}, 160, EHeroState::Stand},
        {{60, 0}, 100, EHeroState::Dash},      {{0, -60}, 100, EHeroState::Stand},
    };
    // When a touch ends, a shorter travel is enough but the time is tighter. 60 in 140 ms jumps,
    // while 100 in 160 ms is too late for a short flick and not far enough for a long one.
    for (const Case& c : cases) {
        MngGame::destroyIns();
        MngGame* mng = start();
        // touch is not called first, so the action can come from the end of the touch alone.
        mng->touchEnd(touchAt(1, {200, 300}, Vec2(200, 300) + c.travel, now() - c.age));
        EXPECT_EQ(hero->getState(), c.after) << c.travel.x << "," << c.travel.y;
    }
    // A short dash runs to the forward stand.
    harness->step(30);
    // The battle is still that of the last case, the flick down, so the hero stands here also
    // after 30 frames.
    EXPECT_EQ(hero->getState(), EHeroState::Stand);
    MngGame::destroyIns();
    MngGame* mng = start();
    mng->touchEnd(touchAt(1, {200, 300}, {260, 300}, now() - 50));
    harness->step(30);
    EXPECT_EQ(hero->getState(), EHeroState::Forward);
    // The forward stand is 250 in front of the usual place at 300.
    EXPECT_FLOAT_EQ(hero->getPositionX(), 550.0f);
}

TEST_F(BattleTouch, ADoubleFlickStartsNoSingleAction) {
    struct Case {
        Vec2 left, right;
    } cases[] = {{{0, 120}, {0, 120}}, {{-120, 0}, {120, 0}}, {{120, 0}, {-120, 0}}};
    // The pairs are both up, apart and together. The left touch alone would jump, guard or dash,
    // so a hero who still stands shows that the pair was recognised before its single flicks.
    for (const Case& c : cases) {
        MngGame::destroyIns();
        MngGame* mng = start();
        // 50 ms is young enough for a flick, and both touches get the same start so that they
        // count as one gesture.
        const uint64_t t = now() - 50;
        mng->touch({{1, touchAt(1, {200, 300}, Vec2(200, 300) + c.left, t)},
                    {2, touchAt(2, {800, 300}, Vec2(800, 300) + c.right, t)}});
        EXPECT_EQ(hero->getState(), EHeroState::Stand) << c.left.x << "," << c.left.y;
        EXPECT_TRUE(mng->heroSkillList.empty()) << "a flick is no shot";
    }
}

TEST_F(BattleTouch, AHeldShotChargesByFrameAndFiresOnRelease) {
    // The charge motion is a shot motion of the hero and waits for its reload: a quick reload lets each
    // level come at its own charge time.
    packWeapon(2, 3, 0.1f);
    MngGame* mng = start();
    const uint64_t began = now();
    const Vec2 at(900, 300);
    // Builds the same touch for each frame. The start time has to stay fixed, since the charge is
    // measured from it.
    auto held = [&] { return Touches{{1, touchAt(1, at, {910, 350}, began)}}; };
    frame(mng, held());
    EXPECT_EQ(mng->heroSkillList.size(), 1u) << "the first frame fires a normal shot";
    // The manager notes the start time of the touch that fired, not the time of the shot.
    EXPECT_EQ(mng->getShotStartTime(), began);
    EXPECT_TRUE(hero->getNormalShot());
    // The shot aims at the present place of the touch, not at where it began.
    EXPECT_EQ(mng->shotTarget, Vec2(910, 350));
    std::vector<int> levels;
    int flashes = 0;
    int last = 0;
    while (now() - began < 700) {
        frame(mng, held());
        // Notes the age of the touch when the level changes, so the list holds one time per level.
        if (hero->getChargeShot() != last) {
            last = hero->getChargeShot();
            levels.push_back(static_cast<int>(now() - began));
            ++flashes;
        }
    }
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_GE(levels[0], 300);
    // The level is seen by the first frame at or after 300 ms. A frame lasts about 16.7 ms, which
    // gives the upper limit of 317. The same holds for 600 and 617.
    EXPECT_LT(levels[0], 317) << "level 1 at charge1";
    EXPECT_GE(levels[1], 600);
    EXPECT_LT(levels[1], 617) << "level 2 at charge2";
    EXPECT_EQ(mng->heroSkillList.size(), 1u) << "a held touch fires one normal shot only";
    EXPECT_NE(hero->getChildByTag(MngGame::kTagCharge), nullptr)
        << "the charge mark stands (in place of a missing particle file), so its sound starts once";
    // A frame without touches is what a release looks like to the handler.
    frame(mng, {});
    EXPECT_EQ(hero->getChildByTag(MngGame::kTagCharge), nullptr);
    EXPECT_EQ(mng->heroSkillList.size(), 2u) << "the release fires the charged shot";
    EXPECT_EQ(hero->getChargeShot(), 0);
    EXPECT_FALSE(hero->getNormalShot());
    EXPECT_TRUE(hero->getStandChargeShot());
}

TEST_F(BattleTouch, TwoHeldTouchesTakeTurnsAfterTheReload) {
    // A weapon that charges later than this test lasts: a charging touch plays the charge motion whenever
    // the hero is ready again, and so would keep the other touch waiting.
    packWeapon(2, 3, 0.5f, 5000, 6000);
    MngGame* mng = start();
    const uint64_t first = now();
    // Both touches stay in the map from frame to frame, so the order of the shots is decided by
    // the handler and not by new presses.
    Touches touches{{1, touchAt(1, {900, 300}, {900, 300}, first)}};
    frame(mng, touches);
    // 10 frames are about 167 ms, well inside the reload of 0.5 s, so the second touch has to
    // wait.
    harness->step(10);
    touches[2] = touchAt(2, {1000, 300}, {1000, 300}, now());
    frame(mng, touches);
    EXPECT_EQ(mng->heroSkillList.size(), 1u) << "not before the reload";
    while (now() - first < 520) frame(mng, touches);
    EXPECT_EQ(mng->heroSkillList.size(), 2u);
    // The start time tells which touch fired, as the shots themselves do not. The later touch goes
    // first here, because the first one has had its shot.
    EXPECT_EQ(mng->getShotStartTime(), touches[2].beganTime);
    const uint64_t second = now();
    while (now() - second < 520) frame(mng, touches);
    // 520 ms hold one reload of 500 ms and not two, so exactly one shot is added.
    EXPECT_EQ(mng->heroSkillList.size(), 3u) << "then the first touch again, and only it in that frame";
    EXPECT_EQ(mng->getShotStartTime(), first);
}

TEST_F(BattleTouch, TheSuperFormFiresABurstAndChargesInHalfTheTime) {
    packWeapon(2, 3, 0.1f);  // ready again before the halved charge time
    MngGame* mng = start();
    hero->setTag(MngGame::kTagSuperHero);
    mng->heroForm = 2;
    const uint64_t began = now();
    const Touches held{{1, touchAt(1, {900, 300}, {900, 300}, began)}};
    // The burst begins with a single shot in this frame; the other two follow while the touch is
    // held.
    frame(mng, held);
    EXPECT_EQ(mng->heroSkillList.size(), 1u);
    while (now() - began < 220) frame(mng, held);
    // The shots come at about 0, 100 and 200 ms, all inside the 220 ms.
    EXPECT_EQ(mng->heroSkillList.size(), 3u) << "three shots 0.1 s apart";
    // Level 2 would come at 300 ms in this form, so the test ends between the two levels.
    EXPECT_EQ(hero->getChargeShot(), 1) << "charge1 halved to 150 ms";
}

TEST_F(BattleTouch, AHeldLeftTouchPullsGoldFasterTheLongerItIsHeld) {
    struct Case {
        float collect;
        uint64_t age;
        float divisor;
    } cases[] = {{2, 100, 0}, {2, 101, 100}, {2, 199, 100}, {2, 200, 50}, {2, 300, 10},
                 {8, 50, 0},  {8, 51, 100},  {1, 250, 100}};
    // goldPull is a divisor, so a smaller value pulls harder and 0 stands for no pull. With a
    // collect of 2 the pull starts after 100 ms, at 101, doubles at 200 ms when 100 becomes 50,
    // and is ten times the first at 300 ms. A collect of 8 starts at 51 ms, and a collect of 1 is
    // still at the first value after 250 ms.
    for (const Case& c : cases) {
        MngGame::destroyIns();
        MngGame* mng = start();
        hero->setCollect(c.collect);
        // The touch has moved by 5 and 2, too little to be read as a flick.
        mng->touch({{1, touchAt(1, {200, 300}, {205, 302}, now() - c.age)}});
        EXPECT_EQ(mng->goldPull, Vec2(c.divisor, c.divisor)) << c.collect << " held " << c.age;
    }
}

TEST_F(BattleTouch, AWaitingChargeIsFiredByTheFirstFrameWithoutATouch) {
    MngGame* mng = start();
    // Sets the charge without a held touch, so the shot below can come from nothing but the
    // waiting level.
    hero->setChargeShot(1);
    // The release has no touch to aim with and uses the last target kept here.
    mng->shotTarget = Vec2(1000, 400);
    mng->touch({});
    EXPECT_EQ(mng->heroSkillList.size(), 1u);
    EXPECT_EQ(hero->getChargeShot(), 0);
}

TEST_F(BattleTouch, NothingGetsThroughTheGate) {
    // The three gates are the wild form, the switch for touches and the hero's death. Each round
    // closes one of them in a new battle.
    for (int gate = 0; gate < 3; ++gate) {
        MngGame::destroyIns();
        MngGame* mng = start();
        if (gate == 0) {
            hero->setTag(MngGame::kTagWildHero);
            mng->heroForm = 3;
        } else if (gate == 1) {
            mng->touchEnable = false;
        } else {
            hero->setDeathFlag(true);
        }
        // A charge is left waiting, so a release that slipped through would show as a level of 0
        // and a skill in the list.
        hero->setChargeShot(1);
        // With the gate open these would fire a shot and start a jump. The empty call would then
        // release the charge, and the touch end would be a short flick.
        mng->touch({{1, touchAt(1, {900, 300}, {900, 300}, now())}, {2, touchAt(2, {200, 300}, {200, 450}, now())}});
        mng->touch({});
        mng->touchEnd(touchAt(2, {200, 300}, {200, 360}, now()));
        EXPECT_TRUE(mng->heroSkillList.empty()) << gate;
        EXPECT_EQ(hero->getChargeShot(), 1) << "no charge is released, gate " << gate;
        EXPECT_EQ(hero->getState(), EHeroState::Stand) << gate;
    }
}

TEST_F(BattleTouch, ShotsRecoilByLevelAndStopAtTheEndOfTheList) {
    struct Case {
        int level;
        size_t skills;
        float recoil;
    } cases[] = {{0, 1, 0}, {1, 1, 10}, {2, 1, 20}, {3, 0, 0}};
    // The recoil is 10 for each level, so a normal shot does not move the hero. Level 3 lies past
    // the end of the weapon's list: nothing is fired and there is no recoil.
    for (const Case& c : cases) {
        MngGame::destroyIns();
        MngGame* mng = start();
        mng->runShot(Vec2(1000, 300), c.level);
        EXPECT_EQ(mng->heroSkillList.size(), c.skills) << c.level;
        float lowest = hero->getPositionX();
        for (int i = 0; i < 20; ++i) {
            harness->step(1);
            // The hero moves back and returns within these 20 frames, so the furthest point has to
            // be caught on the way.
            lowest = std::min(lowest, hero->getPositionX());
        }
        EXPECT_NEAR(300.0f - lowest, c.recoil, 1.0f) << c.level;
        EXPECT_FLOAT_EQ(hero->getPositionX(), 300.0f) << "and back";
    }
}

TEST_F(BattleTouch, AttackEntriesOverrideTheSkillRecord) {
    MngGame* mng = start();
    mng->runShot(Vec2(1000, 300), 0);
    ASSERT_EQ(mng->heroSkillList.size(), 1u);
    zr::Skill* shot = mng->heroSkillList.at(0);
    EXPECT_FLOAT_EQ(shot->getData()->start, 0.3f) << "a negative start keeps the record's";
    // The entry gives a wait that is not negative, so this one replaces the record's.
    EXPECT_FLOAT_EQ(shot->getData()->wait, 0.5f);
    EXPECT_EQ(shot->getParent(), mng->getGame().layers[3]);
    EXPECT_EQ(shot->getPosition(), Vec2(340, 240));

    // The list has fewer than eight steps. Unlike a shot level past the end, a combo past the end
    // still strikes.
    mng->runFight(7);
    ASSERT_EQ(mng->heroSkillList.size(), 2u);
    zr::Skill* strike = mng->heroSkillList.at(1);
    EXPECT_EQ(strike->getParent(), hero) << "a strike moves with the hero";
    EXPECT_EQ(strike->getPosition(), Vec2(62, 80)) << "a combo past the list's end takes its last step";
    harness->step(20);
    // The strike is gone after 20 frames, and the one left is the shot fired first.
    EXPECT_EQ(mng->heroSkillList.size(), 1u) << "the strike ends after its start and duration";
}

TEST_F(BattleTouch, TheSuperFormStrikesFromItsOwnRecordsAndAPatternEntryShootsThroughThePattern) {
    packSkill(1007, 4);  // the super form's first combo step: atk 10, element 4
    // Weapon 3 lends the super form its combo motions: its first strike stands 90 in front.
    packRecord("weapon_no3", R"(<root no="3"><item><status atk="0"/><rate hp="1" atk="1" def="1" en="1"/></item>
        <weapon element="0"><shot reload="0.5" rapid="3" interval="0.1" charge1="300" charge2="600"/><fight>
        <attack fixSkill="0" skill="2" start="0" wait="0" addSelf="true" element="0">
        <motions duration="0.2" offsetX="90" offsetY="70" vectorX="2" vectorY="0" angle="0"/></attack></fight></weapon></root>)");
    MngGame* mng = start();
    mng->runFight(0);
    ASSERT_EQ(mng->heroSkillList.size(), 1u);
    // Copied as a number, because clearing the list below may destroy the strike it was read from.
    const uint32_t normalAtk = mng->heroSkillList.at(0)->getData()->status.atk;
    // Empties the list, so index 0 below is the super form's strike.
    mng->heroSkillList.clear();
    hero->setTag(MngGame::kTagSuperHero);
    mng->heroForm = 2;
    mng->runFight(0);
    ASSERT_EQ(mng->heroSkillList.size(), 1u);
    zr::Skill* strike = mng->heroSkillList.at(0);
    // The record packed above is found by its number, while the weapon the hero holds still adds
    // its attack.
    EXPECT_EQ(strike->getData()->no, 1007u);
    EXPECT_EQ(strike->getData()->element, 4u) << "the base record's own";
    EXPECT_EQ(strike->getData()->status.atk, normalAtk + 10) << "the base's atk added to the equipped weapon's strike";
    EXPECT_EQ(strike->getParent(), hero);
    EXPECT_EQ(strike->getPosition(), Vec2(90, 70)) << "weapon 3's motions";
    EXPECT_EQ(strike->getVector(), Vec2(2, 0));

    // A shot entry naming a pattern fires the pattern instead of a skill, with its recoil.
    MngGame::destroyIns();
    packRecord("weapon_no2", R"(<root no="2"><item><status atk="0"/><rate hp="1" atk="1" def="1" en="1"/></item>
        <weapon element="0"><status rapid="100" charge="100"/><shot reload="0.5" rapid="3" interval="0.1" charge1="300"
        charge2="600"><attack fixSkill="4" skill="1" start="-1" wait="0.5" addSelf="false" element="0"><motions/></attack>
        <attack fixSkill="4" skill="1" start="-1" wait="0.5" addSelf="false" element="0"><motions/></attack></shot>
        <fight/></weapon></root>)");
    // Records are kept once they are read. Without this the new battle would use the weapon 2
    // loaded before and not the one packed here.
    zr::CmUtil::getIns()->clearData();
    mng = start();
    // Level 1 picks the second entry of the list, which is why the record holds two.
    mng->runShot(Vec2(1000, 300), 1);
    EXPECT_TRUE(mng->heroSkillList.empty());
    ASSERT_EQ(mng->heroFixSkillList.size(), 1u);
    zr::FixSkill* pattern = mng->heroFixSkillList.at(0);
    EXPECT_EQ(pattern->getParent(), mng->getGame().layers[3]);
    // The pattern stands at the layer's origin and not at the hero, unlike a plain shot.
    EXPECT_EQ(pattern->getPosition(), Vec2(0, 0));
    EXPECT_TRUE(pattern->getStart());
    // The entry's fixSkill number chooses the class: 4 makes a FixSkillHero_4.
    EXPECT_NE(dynamic_cast<zr::FixSkillHero_4*>(pattern), nullptr);
    float lowest = hero->getPositionX();
    for (int i = 0; i < 20; ++i) {
        harness->step(1);
        lowest = std::min(lowest, hero->getPositionX());
    }
    EXPECT_NEAR(300.0f - lowest, 10.0f, 1.0f) << "level 1 recoils";
}

TEST_F(BattleTouch, EquipmentChangesWaitHalfASecond) {
    zr::Playdata::getIns()->getPdataForDebug().hero.weaponSub = 3;
    MngGame* mng = start();
    // The cast picks Char's getData. Hero has one of the same name that hides it and returns a
    // different record, as the two checks below show.
    auto held = [&] { return static_cast<zr::Char*>(hero)->getData().weapon; };  // follows the changes
    mng->chgWeapon();
    EXPECT_TRUE(mng->useSubWeapon);
    EXPECT_EQ(held(), 3u);
    EXPECT_EQ(hero->getData().weapon, 2u) << "the hero's own record keeps the main weapon";
    mng->runShot(Vec2(1000, 300), 1);
    EXPECT_TRUE(mng->heroSkillList.empty()) << "the sub weapon's one-entry shot list has no level 1";
    engine::Clock::advanceMs(400);
    mng->chgWeapon();
    EXPECT_TRUE(mng->useSubWeapon) << "400 ms later: no change";
    // 600 ms have now passed since the change and 200 ms since the refused try. The change goes
    // through, so a refusal must not restart the half second.
    engine::Clock::advanceMs(200);
    mng->chgWeapon();
    EXPECT_FALSE(mng->useSubWeapon) << "600 ms after the first: back to main";
    EXPECT_EQ(held(), 2u);
    mng->runShot(Vec2(1000, 300), 1);
    EXPECT_EQ(mng->heroSkillList.size(), 1u) << "the main weapon's list has a level 1";

    mng->chgArmor();
    EXPECT_FALSE(mng->useSubArmor) << "no sub armour, no change";
    // A guard stamps the armour clock, so the frames after a guard flick change no armour.
    zr::Playdata::getIns()->getPdataForDebug().hero.armorSub = 3;
    // The hero holds his own copy of the player data, so a change after the start has to be made
    // in both places.
    hero->getPlaydata().armorSub = 3;
    // Takes the clock past the half second, so the guard's stamp alone can hold back the armour.
    engine::Clock::advanceMs(1000);
    mng->touch({{1, touchAt(1, {200, 300}, {80, 300}, now() - 30)}});
    EXPECT_EQ(hero->getState(), EHeroState::Guard);
    // The same flick is seen again in the next frame. The hero guards now, so without the stamp it
    // would change the armour at once.
    mng->touch({{1, touchAt(1, {200, 300}, {80, 300}, now() - 30)}});
    EXPECT_FALSE(mng->useSubArmor);
    engine::Clock::advanceMs(600);
    // 600 ms after the guard the wait is over, and the same travel under a new id is taken as a
    // fresh flick.
    mng->touch({{2, touchAt(2, {200, 300}, {80, 300}, now() - 30)}});
    EXPECT_TRUE(mng->useSubArmor) << "a left flick while guarding changes the armour";
}

}  // namespace
