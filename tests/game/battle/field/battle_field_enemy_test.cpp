// The enemies' frame: the range test and the action cycle, an attack's skill with its motions and its end
// callbacks, the death with the barrier release and the kill slider, the dead end booked once, and the
// leave on the left that counts a miss.

#include <gtest/gtest.h>

#include <functional>

#include "engine/ui/controls/Slider.h"
#include "tests/game/battle/field/BattleFieldSupport.h"

namespace {

using battlefieldtest::FieldFixture;
using engine::Vec2;
using zr::EEnemyAction;
using zr::Enemy;
using zr::MngGame;

// Exercises the manager's enemy update by placing an enemy near the hero, running a frame and
// reading back the manager's lists, maps and counters. An enemy's action entry names an attack by
// number, and that attack decides which skill is launched, where and for how long. Tests that
// follow a death to its end use a fixed order: force the death, let updateEnemy handle it once,
// play the motion out under updateObj, then call updateEnemy again to book the dead end. Objects
// that may leave the scene are held by a RefPtr so they can still be read afterwards.
class FieldEnemy : public FieldFixture {
protected:
    // The engine steps before updateEnemy in each frame, so after enemyFrames(1) a newly launched
    // skill has not moved yet and its exact starting position can be compared.
    void enemyFrames(int n) { run(n, &MngGame::updateEnemy); }
    /// An attack entry launching skill 8300 with the given motions.
    static zr::SDataEnemyAttack attackOf(float duration, float vectorX, float start = -1) {
        zr::SDataEnemyAttack a;
        // Must match the number in the Attack action: an action asking for 7 finds this entry, one
        // asking for 8 finds nothing and launches no skill.
        a.no = 7;
        a.start = start;
        a.wait = -1;
        a.skill = 8300;
        a.motions.duration = duration;
        a.motions.offsetX = 40;
        a.motions.offsetY = 30;
        a.motions.vectorX = vectorX;
        a.motions.angle = 15;
        return a;
    }
    /// Plays the enemy's death out until its dead end (the field update not running meanwhile).
    bool untilDeadEnd(Enemy* e) {
        // Driving updateObj instead of updateEnemy stops the enemy at its dead end with nothing
        // booked yet, so the caller's next enemyFrames does the booking under test. Gives false if
        // 600 frames are not enough, hence the asserts around the calls.
        return runUntil([e] { return e->getSeqChar() == zr::Char::kCharSeqDeadEnd; }, &MngGame::updateObj);
    }
};

TEST_F(FieldEnemy, TheRangeTestDecidesBetweenWalkingOnAndActing) {
    struct Case {
        float x;
        int range;
        bool acts;
    };
    const Case cases[] = {
        {550, 200, false},  // 250 to the hero's right: out of range
        {450, 200, true},   // 150: in range
        {500, 200, true},   // exactly the range
        {250, 200, false},  // behind the hero
        {300, 200, false},  // level with it (d = 0)
        {1100, -1, true},   // no range test
    };
    for (const Case& c : cases) {
        Enemy* e = addFieldEnemy(c.x, enemyRecord({always(EEnemyAction::Idle)}), c.range);
        enemyFrames(1);
        // A non-zero action time is the trace an action leaves. Idle is used because it does not
        // put the enemy into the walk state, so the next check can tell acting from walking on.
        EXPECT_EQ(e->getActionTime() != 0, c.acts) << "x " << c.x << " range " << c.range;
        EXPECT_EQ(e->getState() == Enemy::kWalk, !c.acts) << "x " << c.x << " range " << c.range;
        // Leaves one enemy on the field per case, so an earlier one cannot influence the next.
        mng->enemyList.eraseObject(e);
        e->removeFromParent();
    }
}

TEST_F(FieldEnemy, AnEnemyActsAgainOnlyOnceItsCycleHasPassed) {
    zr::SDataEnemy record = enemyRecord({always(EEnemyAction::Walk)});
    record.cyc = 0.5f;  // drawn again after each action (no spread)
    // The cycle of 2 s does not delay the first action, which comes on the first frame. It must
    // then give way to the record's 0.5 s: had it stayed, no second action could come within the
    // 32 frames that follow.
    Enemy* e = addFieldEnemy(800, record, -1, 2.0f);
    enemyFrames(1);
    const uint64_t first = e->getActionTime();
    ASSERT_NE(first, 0u);
    EXPECT_FLOAT_EQ(e->getAttackCyc(), 0.5f) << "the next cycle is drawn after the action";
    enemyFrames(27);  // 0.45 s
    EXPECT_EQ(e->getActionTime(), first);
    // 32 frames in all are about 0.53 s, just past the 0.5 s cycle. Action times are in
    // milliseconds, so the gap may be 550 at most.
    enemyFrames(5);
    EXPECT_GT(e->getActionTime(), first);
    EXPECT_LE(e->getActionTime() - first, 550u);
}

TEST_F(FieldEnemy, AnAttackLaunchesItsSkillPlacedByTheMotions) {
    Enemy* e = addFieldEnemy(800, enemyRecord({always(EEnemyAction::Attack, 7)}, {attackOf(0, -4)}));
    // A scale other than 1 shows that the offsets grow with the enemy: 40 becomes 60 and 30
    // becomes 45, which puts the skill at (860, 195).
    e->setScale(1.5f);
    enemyFrames(1);
    ASSERT_EQ(mng->enemySkillList.size(), 1u);
    zr::Skill* s = mng->enemySkillList.at(0);
    EXPECT_EQ(s->getMySelf(), e);
    EXPECT_EQ(s->getParent(), mng->getGame().layers[3]);
    EXPECT_FLOAT_EQ(s->getPositionX(), 800 + 1.5f * 40);
    EXPECT_FLOAT_EQ(s->getPositionY(), 150 + 1.5f * 30);
    EXPECT_FLOAT_EQ(s->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(s->getRotation(), 15.0f);
    EXPECT_EQ(s->getVector(), Vec2(-4, 0));
}

TEST_F(FieldEnemy, AnAttackOnTheEnemyItselfWithItsOwnTimingAndElement) {
    zr::SDataEnemyAttack own = attackOf(0, 0, 0.25f);
    // Makes the skill a child of the enemy instead of layer 3. Its position is then local to the
    // enemy, so the plain offsets (40, 30) are expected without the enemy's 800 and 150.
    own.addSelf = true;
    own.wait = 0.1f;
    own.element = 3;
    Enemy* e = addFieldEnemy(800, enemyRecord({always(EEnemyAction::Attack, 7)}, {own}));
    enemyFrames(1);
    ASSERT_EQ(mng->enemySkillList.size(), 1u);
    zr::Skill* s = mng->enemySkillList.at(0);
    EXPECT_EQ(s->getParent(), e);
    EXPECT_EQ(s->getLocalZOrder(), 1);
    EXPECT_EQ(s->getPosition(), Vec2(40, 30));
    EXPECT_FLOAT_EQ(s->getData()->start, 0.25f);
    EXPECT_FLOAT_EQ(s->getData()->wait, 0.1f);
    EXPECT_EQ(s->getData()->element, 3u);
    EXPECT_TRUE(s->getData()->color);
}

TEST_F(FieldEnemy, ABodyBlowRushesWithAContactSkillOfTheHitBoxsSize) {
    // At x 868 the enemy is 568 from the hero, half of 1136, so the action's value of 2.0 gives a
    // rush of 1.0 s.
    Enemy* e = addFieldEnemy(868, enemyRecord({always(EEnemyAction::Bodyblow, 0, 2.0f)}));
    enemyFrames(1);
    ASSERT_EQ(mng->enemySkillList.size(), 1u);
    zr::Skill* s = mng->enemySkillList.at(0);
    EXPECT_EQ(s->getParent(), e);
    EXPECT_NEAR(s->getData()->duration, 2.0f * 568 / 1136, 0.01f) << "the value times the distance over 1136";
    // The record leaves the hit box at -1 by -1, so the expected size is read from the enemy's
    // actual hit box node, cut to whole numbers as in the skill record.
    EXPECT_EQ(s->getData()->hitbox.width, static_cast<int>(e->getHitBox()->getContentSize().width));
    EXPECT_EQ(s->getData()->hitbox.height, static_cast<int>(e->getHitBox()->getContentSize().height));
    EXPECT_EQ(s->getAnchorPoint(), e->getHitBox()->getAnchorPoint());
}

TEST_F(FieldEnemy, APatternAttackIsListedAndMarkedAtItsOwnersDeadEnd) {
    zr::SDataEnemyAttack pattern = attackOf(0, 0);
    pattern.fixSkill = 1;
    Enemy* e = addFieldEnemy(800, enemyRecord({always(EEnemyAction::Attack, 7)}, {pattern}));
    engine::RefPtr<Enemy> keep(e);
    enemyFrames(1);
    ASSERT_EQ(mng->enemyFixSkillList.size(), 1u);
    zr::FixSkill* p = mng->enemyFixSkillList.at(0);
    EXPECT_EQ(p->getParent(), mng->getGame().layers[3]);
    EXPECT_TRUE(p->getStart());
    EXPECT_TRUE(mng->enemySkillList.empty()) << "a pattern launches no skill of the manager's own";
    e->forceDeath();
    enemyFrames(1);
    ASSERT_TRUE(untilDeadEnd(e));
    enemyFrames(1);
    // The pattern outlives its owner's dead end. It is only marked here, and the enemy is hidden
    // but stays in the scene because the pattern still refers to it.
    EXPECT_TRUE(p->isRemoveMySelf());
    EXPECT_FALSE(e->isVisible());
    EXPECT_NE(e->getParent(), nullptr);
}

// The counterpart of the flying skill below: a skill that has already finished is no reason to
// keep the owner hidden in the scene, so the enemy is detached at its dead end.
TEST_F(FieldEnemy, AFinishedSkillStillListedDoesNotKeepItsDeadOwner) {
    Enemy* e = addFieldEnemy(800, enemyRecord());
    engine::RefPtr<Enemy> keep(e);
    zr::Skill* spent = zr::Skill::createSkill(*zr::CmUtil::getIns()->getDataSkill(8300), e, false);
    mng->getGame().layers[3]->addChild(spent);
    mng->enemySkillList.pushBack(spent);
    spent->forceFinish();
    harness->step(2);
    ASSERT_TRUE(spent->isFinish());
    e->forceDeath();
    enemyFrames(1);
    ASSERT_TRUE(untilDeadEnd(e));
    enemyFrames(1);
    EXPECT_TRUE(mng->enemySkillList.empty());
    EXPECT_EQ(e->getParent(), nullptr) << "nothing left that could take it away later";
}

TEST_F(FieldEnemy, AnAttackWithoutItsNumberOrARefusedMotionLaunchesNothing) {
    Enemy* e = addFieldEnemy(800, enemyRecord({always(EEnemyAction::Attack, 8)}, {attackOf(0, -4)}));
    enemyFrames(1);
    EXPECT_TRUE(mng->enemySkillList.empty());
    EXPECT_NE(e->getActionTime(), 0u) << "it tries again a cycle later";

    // This enemy's action and attack numbers do match, so only the down motion can be what stops
    // the launch.
    Enemy* down = addFieldEnemy(700, enemyRecord({always(EEnemyAction::Attack, 7)}, {attackOf(0, -4)}));
    down->down();  // no attack from the down motion
    enemyFrames(1);
    EXPECT_TRUE(mng->enemySkillList.empty());
}

TEST_F(FieldEnemy, ATimedSkillGoesAfterItsDurationAndStart) {
    addFieldEnemy(800, enemyRecord({always(EEnemyAction::Attack, 7)}, {attackOf(0.5f, 0, 0.2f)}));
    enemyFrames(1);
    ASSERT_EQ(mng->enemySkillList.size(), 1u);
    engine::RefPtr<zr::Skill> s(mng->enemySkillList.at(0));
    // Start and duration add up to 0.2 + 0.5 = 0.7 s, or 42 frames. After 36 the skill must still
    // be listed, and after 44 it must be gone.
    run(36, &MngGame::updateObj);  // 0.6 s
    EXPECT_EQ(mng->enemySkillList.size(), 1u);
    run(8, &MngGame::updateObj);
    EXPECT_TRUE(mng->enemySkillList.empty());
    EXPECT_EQ(s->getParent(), nullptr);
}

TEST_F(FieldEnemy, ASkillFarOffTheFieldStopsAndGoesOnlyAfterItsParticleLife) {
    // Each side of the field has its own margin: half a screen beyond it, the skill's size added.
    struct Case {
        const char* side;
        Vec2 vector;
        std::function<float(const zr::Skill*)> beyond;  // how far past its margin the skill stands
    };
    const Case cases[] = {
        {"left", Vec2(-120, 0), [](const zr::Skill* k) { return -(k->getContentSize().width + 568) - k->getPositionX(); }},
        {"right", Vec2(120, 0), [](const zr::Skill* k) { return k->getPositionX() - (k->getContentSize().width + 1704); }},
        {"top", Vec2(0, 120), [](const zr::Skill* k) { return k->getPositionY() - (k->getContentSize().height + 960); }},
        {"bottom", Vec2(0, -120), [](const zr::Skill* k) { return -(k->getContentSize().height + 320) - k->getPositionY(); }},
    };
    for (const Case& c : cases) {
        zr::SDataEnemyAttack attack = attackOf(0, 0);
        attack.motions.vectorX = c.vector.x;
        attack.motions.vectorY = c.vector.y;
        Enemy* e = addFieldEnemy(800, enemyRecord({always(EEnemyAction::Attack, 7)}, {attack}));
        enemyFrames(1);
        ASSERT_EQ(mng->enemySkillList.size(), 1u) << c.side;
        engine::RefPtr<zr::Skill> s(mng->enemySkillList.at(0));
        ASSERT_TRUE(runUntil([&] { return mng->enemySkillList.empty(); }, &MngGame::updateObj, 120)) << c.side;
        EXPECT_GT(c.beyond(s.get()), 0.0f) << c.side;
        // The skill moves 120 a frame, so an overshoot of at most 120 proves it was stopped on the
        // first frame beyond the margin and not later.
        EXPECT_LE(c.beyond(s.get()), 120.0f) << c.side << ": the first frame past its margin";
        EXPECT_EQ(s->getVector(), Vec2(0, 0)) << c.side;
        EXPECT_NE(s->getParent(), nullptr) << c.side << ": its particles finish first";
        ASSERT_GT(s->getDuration(), 0.1f);
        // Turns the duration in seconds into frames at 60 a second, with three to spare for
        // rounding and for the frame that does the removal.
        run(static_cast<int>(s->getDuration() * 60) + 3, &MngGame::updateObj);
        EXPECT_EQ(s->getParent(), nullptr) << c.side;
        // Without this the old enemy could attack again in the next case and break its expected
        // count of one skill.
        mng->enemyList.eraseObject(e);
        e->removeFromParent();
    }
}

TEST_F(FieldEnemy, AKilledBarrierKeeperFreesItsBearerAndCountsOnce) {
    Enemy* bearer = addFieldEnemy(900, enemyRecord());
    Enemy* keeper = addFieldEnemy(800, enemyRecord());
    bearer->setInvincible(true);
    zr::Skill* barrier = zr::Skill::createSkill(*zr::CmUtil::getIns()->getDataSkill(8300), keeper, false);
    // The barrier hangs on the bearer under the tag 42049 but is owned by the keeper, so the
    // keeper's death has to reach it through the barrier target set below.
    bearer->addChild(barrier, 1, 42049);
    keeper->setBarrierTarget(bearer);
    keeper->setDeadCnt(true);
    mng->enemies = 3;
    keeper->forceDeath();
    // Three frames instead of one: a death handled again each frame would raise the count to 3.
    // With a target of 3 enemies, one kill moves the slider to 33 percent.
    enemyFrames(3);
    EXPECT_TRUE(keeper->getDeathFlag());
    EXPECT_FALSE(bearer->getInvincible());
    EXPECT_TRUE(barrier->isFinish());
    EXPECT_EQ(mng->deadEnemyCnt, 1u) << "the death is handled once";
    EXPECT_FALSE(shadow()->has(keeper));
    EXPECT_EQ(dynamic_cast<engine::ui::Slider*>(mng->layerChild(4, MngGame::kTagKillSlider))->getPercent(), 33);
}

TEST_F(FieldEnemy, TheKillSliderKeepsItsValueWithoutAKillTarget) {
    auto* slider = dynamic_cast<engine::ui::Slider*>(mng->layerChild(4, MngGame::kTagKillSlider));
    ASSERT_NE(slider, nullptr);
    slider->setPercent(40);
    // With a target of zero there is no ratio to show. The three kills would otherwise mean a
    // division by zero, so the slider has to stay at 40.
    mng->enemies = 0;
    mng->deadEnemyCnt = 3;
    enemyFrames(1);
    EXPECT_EQ(slider->getPercent(), 40);
}

TEST_F(FieldEnemy, TheDeadEndIsBookedOnceAndTheFieldCountNeverWraps) {
    // The entry counts one enemy while two are about to leave it. The first takes it to 0 and the
    // second must leave it there, since an unsigned count would wrap to a huge value.
    mng->enemyFieldMap = {{0, 1}};
    Enemy* a = addFieldEnemy(800, enemyRecord());
    Enemy* b = addFieldEnemy(700, enemyRecord());
    engine::RefPtr<Enemy> keepA(a);
    for (Enemy* e : {a, b}) {
        e->setEnemyIndex(0);
        e->setDeadCnt(e == a);
        e->forceDeath();
    }
    enemyFrames(1);
    ASSERT_TRUE(untilDeadEnd(a) && untilDeadEnd(b));
    // The extra frames would push the out count beyond 2 if a dead end were booked more than once.
    enemyFrames(3);
    EXPECT_EQ(mng->enemyFieldMap[0], 0u) << "two leave an entry that counted one";
    EXPECT_EQ(mng->enemyOutMap[0], 2u);
    EXPECT_EQ(mng->enemyKillMap[0], 1u) << "only the counted one";
    EXPECT_TRUE(mng->enemyList.empty());
    EXPECT_EQ(a->getParent(), nullptr);
}

TEST_F(FieldEnemy, ADeadEnemyStaysHiddenWhileItsSkillFlies) {
    // At -1 a frame from x 840, the skill would still be at about 240 after the 600 frames allowed
    // for the death, so it cannot leave the field before the owner's dead end.
    Enemy* e = addFieldEnemy(800, enemyRecord({always(EEnemyAction::Attack, 7)}, {attackOf(0, -1)}));
    engine::RefPtr<Enemy> keep(e);
    enemyFrames(1);
    ASSERT_EQ(mng->enemySkillList.size(), 1u);
    zr::Skill* s = mng->enemySkillList.at(0);
    e->forceDeath();
    enemyFrames(1);
    ASSERT_TRUE(untilDeadEnd(e));
    enemyFrames(1);
    EXPECT_FALSE(mng->enemyList.contains(e));
    EXPECT_FALSE(e->isVisible());
    EXPECT_NE(e->getParent(), nullptr) << "it goes with its last skill";
    EXPECT_TRUE(s->isRemoveMySelf());
    EXPECT_TRUE(mng->enemySkillList.contains(s)) << "the skill goes on hitting";
}

TEST_F(FieldEnemy, ABonusCharacterPaysNothingAndBooksNothing) {
    Enemy* bonus = addFieldEnemy(800, enemyRecord());
    bonus->setTag(MngGame::kTagBonus);
    bonus->addChild(engine::Node::create(), 1, 42044);
    // The index and the map entry are set up so that a booking would show: the count would drop
    // from 1 to 0.
    bonus->setEnemyIndex(0);
    mng->enemyFieldMap = {{0, 1}};
    bonus->forceDeath();
    enemyFrames(1);
    EXPECT_EQ(bonus->getChildByTag(42044), nullptr) << "its twinkle goes";
    ASSERT_TRUE(untilDeadEnd(bonus));
    enemyFrames(1);
    EXPECT_EQ(mng->enemyFieldMap[0], 1u);
    // Uses count because the index operator would create the missing entry.
    EXPECT_EQ(mng->enemyOutMap.count(0), 0u);
}

TEST_F(FieldEnemy, AnEnemyLeavingOnTheLeftIsMissed) {
    mng->enemyFieldMap = {{2, 3}};
    Enemy* e = addFieldEnemy(800, enemyRecord());
    e->setEnemyIndex(2);
    // The limit is half the enemy's width plus 200 beyond the left edge. The member is called
    // directly, with no frame between, so one point on either side of the limit decides the
    // result.
    const float edge = -(e->getContentSize().width * 0.5f + 200.0f);
    e->setPositionX(edge + 1);
    EXPECT_FALSE(mng->runEnemyOffscreen(e, true)) << "still inside";
    e->setPositionX(edge - 1);
    EXPECT_TRUE(mng->runEnemyOffscreen(e, true));
    EXPECT_EQ(mng->missedCnt, 1u);
    EXPECT_EQ(mng->enemyFieldMap[2], 2u);
    EXPECT_FALSE(mng->enemyList.contains(e));
    EXPECT_FALSE(shadow()->has(e));

    Enemy* uncounted = addFieldEnemy(800, enemyRecord());
    uncounted->setPositionX(-1000);
    // With false the enemy still leaves, but the missed count stays at the 1 from the first enemy.
    EXPECT_TRUE(mng->runEnemyOffscreen(uncounted, false));
    EXPECT_EQ(mng->missedCnt, 1u);
}

}  // namespace
