// Enemies: which commands each motion state allows, the guard's barrier, the timed motions (jump, floating,
// fall), the boss's home and effect-only knockback, the ground enemy's crossing with its stacked bob and its
// push-back, the mob's reactions, and what the enemy holds of others (its parent, the one it shields).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>

#include "engine/particles/ParticleSystem.h"
#include "engine/skeleton/TrackEntry.h"
#include "game/actors/enemies/Boss.h"
#include "game/actors/enemies/GEnemy.h"
#include "game/actors/enemies/Mob.h"
#include "tests/game/actors/ActorsTestSupport.h"

using zr::Enemy;

namespace {

// A plain enemy whose motion state the test sets directly.
class StatedEnemy : public Enemy {
public:
    // Only the number is written: no motion, particle or timer starts or stops. A test can thus
    // ask what a state allows without first playing the motion that leads to it.
    void force(uint32_t s) { state = s; }
};

// Each enemy starts from record(), is put on the field by place(), which also brings it to the
// standby, and is then stepped by seconds() to moments just before or after a motion should
// change. Many expected numbers follow from the shared record, above all the maximum HP of 100 and
// the defence of 10, so changing it shifts the limits in several tests.
class EnemyTest : public actorstest::ActorsFixture {
protected:
    void SetUp() override {
        ActorsFixture::SetUp();
        packPlainEquipment();
    }
    // The speed, orbit and boss fields keep their defaults, and tests that need them set them on
    // the returned copy. The hit box of -1 by -1 follows the body's size.
    static zr::SDataEnemy record(uint32_t no = 1) {
        zr::SDataEnemy e;
        e.no = no;
        e.image = zr::EImage::Spine;
        e.level = 1;
        e.status.hp = 100;
        e.status.def = 10;
        e.weapon = 1;
        e.armor = 1;
        e.hitbox = {-1, -1, 1.0f, 0, 0};
        e.cyc = 2.5f;
        e.range = 300;
        return e;
    }
    template <class T>
    T* place(T* enemy, float x = 800, float y = 150) {
        // A fatal assertion cannot be used in a function that returns a value, so a null enemy is
        // recorded as a failure and handed back to the caller.
        EXPECT_NE(enemy, nullptr);
        if (!enemy) return nullptr;
        enemy->setPosition(x, y);
        scene->addChild(enemy);
        // Two frames take the character through its init to the standby, without which an attack
        // would be refused.
        frames(2);
        return enemy;
    }
    // The frame count is rounded up and one more is added, so a motion of exactly this length has
    // ended: 0.5 s gives 31 frames. Several calls in a row each add their own extra frame, so they
    // drift slightly late.
    void seconds(float s) { frames(static_cast<int>(std::ceil(s * 60.0f)) + 1); }
};

TEST_F(EnemyTest, EachStateAllowsItsOwnCommands) {
    struct Command {
        const char* name;
        std::function<bool(Enemy*)> run;
        // The states from 1 to 10 that are missing here are checked too, as refusals. A change in
        // what a state allows must therefore be made in this set as well.
        std::set<uint32_t> allowed;
    };
    const Command commands[] = {
        {"idle", [](Enemy* e) { return e->idle(false); }, {1, 2, 3, 5}},
        {"walk", [](Enemy* e) { return e->walk(); }, {1, 2, 3, 5}},
        {"run", [](Enemy* e) { return e->run(); }, {1, 2, 3, 5}},
        {"guard", [](Enemy* e) { return e->guard(); }, {1, 2, 3, 5}},
        {"jump", [](Enemy* e) { return e->jump(1.0f); }, {1, 2, 3, 5}},
        {"floating", [](Enemy* e) { return e->floating(1.0f); }, {1, 2, 3, 5}},
        {"bodyblow", [](Enemy* e) { return e->bodyblow(0.5f, engine::Vec2(300, 150)); }, {1, 2, 3}},
        {"knockback", [](Enemy* e) { return e->knockback(50, true, engine::Vec2()); }, {1, 2, 3, 5, 6}},
        {"attack", [](Enemy* e) { return e->attack(0, nullptr, 0.0f); }, {1, 2, 3, 5, 8}},
        {"down", [](Enemy* e) { return e->down(); }, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"blowoff", [](Enemy* e) { return e->blowoff(nullptr); }, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"freeze", [](Enemy* e) { return e->freeze(nullptr, 1.0f); }, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (const Command& command : commands) {
        for (uint32_t s = 1; s <= 10; ++s) {
            auto* enemy = place(engine::makeAutoreleased<StatedEnemy>(record()));
            // A fresh enemy is used for every pair because an accepted command changes the state.
            // The state is forced after place() has run its frames and right before the command,
            // so no update can alter it in between.
            enemy->force(s);
            EXPECT_EQ(command.run(enemy), command.allowed.count(s) > 0) << command.name << " in state " << s;
            enemy->removeFromParent();
        }
    }
    auto* still = place(Enemy::createEnemy(record()));
    still->setMoveEnable(false);
    EXPECT_FALSE(still->walk()) << "walk while moving is off";
    EXPECT_FALSE(still->run());
    EXPECT_FLOAT_EQ(still->getAttackCyc(), 2.5f) << "from the record";
    EXPECT_EQ(still->getAttackRange(), 300);
    EXPECT_EQ(still->getEnemyIndex(), -1);
    // The record is changed on the living enemy, and the timing takes it up only when
    // setEnemyAttack draws again.
    still->getData().boss.cyc = 4.0f;
    zr::CmUtil::getIns()->setEnemyAttack(still);
    EXPECT_FLOAT_EQ(still->getBossAttackCyc(), 4.0f) << "the drawn timing without spread is the record's";
    EXPECT_EQ(still->getAttackRange(), 300);
    // A null enemy is accepted; the test only needs the call to return.
    zr::CmUtil::getIns()->setEnemyAttack(nullptr);
}

TEST_F(EnemyTest, GuardPlacesOneMirroredBarrierThatTheNextMotionRemoves) {
    Enemy* enemy = place(Enemy::createEnemy(record()));
    ASSERT_TRUE(enemy->guard());
    EXPECT_EQ(enemy->getState(), Enemy::kGuard);
    EXPECT_FLOAT_EQ(enemy->getBarrierRate(), 0.5f);
    auto* barrier = dynamic_cast<engine::ParticleSystem*>(enemy->getChildByTag(zr::Char::kTagBarrier));
    ASSERT_NE(barrier, nullptr);
    const engine::Size size = enemy->getContentSize();
    EXPECT_FLOAT_EQ(barrier->getPositionX(), -size.width / 4) << "guard point (0, 0): a quarter width in front";
    EXPECT_FLOAT_EQ(barrier->getPositionY(), size.height / 3);
    EXPECT_LT(barrier->getScaleX(), 0.0f) << "mirrored";
    // The mirroring is a negative x scale of the same size as the y scale, so code that reads the
    // particle's scale must allow for the sign.
    EXPECT_FLOAT_EQ(-barrier->getScaleX(), barrier->getScaleY());
    ASSERT_TRUE(enemy->guard());
    // The children are counted by tag because a lookup by tag returns a single node and would not
    // reveal a second particle.
    int barriers = 0;
    for (engine::Node* child : enemy->getChildren()) barriers += child->getTag() == zr::Char::kTagBarrier;
    EXPECT_EQ(barriers, 1) << "a second guard finds the particle";
    // Leaving the guard has to undo two things together. A rate that stayed at 0.5 without its
    // particle would keep halving damage with nothing to show for it.
    ASSERT_TRUE(enemy->walk());
    EXPECT_EQ(enemy->getChildByTag(zr::Char::kTagBarrier), nullptr);
    EXPECT_FLOAT_EQ(enemy->getBarrierRate(), 0.0f);
}

TEST_F(EnemyTest, JumpFloatingAndFallByTime) {
    Enemy* enemy = place(Enemy::createEnemy(record()));
    ASSERT_TRUE(enemy->jump(1.0f));
    EXPECT_EQ(enemy->getState(), Enemy::kJump);
    // The 1.0 s splits into 0.3 s before take-off and 0.7 s in the air, so 0.65 s is the top of
    // the jump: 150 + 300 = 450. The tolerance allows for the extra frames.
    seconds(0.3f + 0.35f);
    EXPECT_NEAR(enemy->getPositionY(), 450, 10) << "300 points high half-way through the 0.7 s jump";
    seconds(0.35f);
    EXPECT_EQ(enemy->getPositionY(), 150);
    EXPECT_EQ(enemy->getState(), Enemy::kWalk) << "lands and walks";

    ASSERT_TRUE(enemy->floating(2.0f));
    EXPECT_FALSE(enemy->floating(2.0f)) << "floating already";
    EXPECT_FALSE(enemy->jump(1.0f));
    seconds(1.0f);
    EXPECT_NEAR(enemy->getPositionY(), 350, 1.0f) << "200 points up in 1.0 s";
    // The 2.0 s count from the top and not from the start: 1.0 s up, 2.0 s there and 1.0 s down.
    // This check falls at about 2.9 s, just before the descent, and the last one just after 4.0 s.
    seconds(1.9f);
    EXPECT_NEAR(enemy->getPositionY(), 350, 1.0f) << "stays up for its time";
    seconds(1.1f);
    EXPECT_EQ(enemy->getPositionY(), 150);
    EXPECT_EQ(enemy->getState(), Enemy::kIdle);

    // The enemy is placed in the air without a jump, so the fall is measured from its position
    // alone: 640 - 150 = 490.
    Enemy* high = place(Enemy::createEnemy(record()), 600, 640);
    ASSERT_TRUE(high->down());
    EXPECT_EQ(high->getState(), Enemy::kDown);
    seconds(1.0f);
    EXPECT_EQ(high->getPositionY(), 150) << "490 points in 1.0 s";
}

TEST_F(EnemyTest, ABodyBlowGoesToItsTargetAndBack) {
    Enemy* enemy = place(Enemy::createEnemy(record()));
    ASSERT_TRUE(enemy->bodyblow(0.5f, engine::Vec2(400, 150)));
    EXPECT_EQ(enemy->getState(), Enemy::kBodyBlow);
    EXPECT_NE(enemy->getChildByTag(zr::Char::kTagBodyBlow), nullptr) << "its particle in front";
    // The 0.5 s given to the call covers one way only, so the whole blow takes twice as long and
    // the way back starts at once.
    seconds(0.5f);
    EXPECT_NEAR(enemy->getPositionX(), 400, 8) << "at the target";
    seconds(0.5f);
    EXPECT_EQ(enemy->getPosition(), engine::Vec2(800, 150)) << "back where it started";
    EXPECT_EQ(enemy->getState(), Enemy::kIdle);
}

TEST_F(EnemyTest, IdleWhileFloatingKeepsTheEnemyFloating) {
    auto* enemy = place(engine::makeAutoreleased<StatedEnemy>(record()));
    ASSERT_TRUE(enemy->floating(1.0f));
    // Only the number changes here, and the floating motion still runs. The idle must notice that
    // and restore the floating state, or the enemy would count as standing while it is in the air.
    enemy->force(Enemy::kIdle);  // as after a command that ended the floating's state early
    ASSERT_TRUE(enemy->idle(false));
    EXPECT_EQ(enemy->getState(), Enemy::kFloating);
}

TEST_F(EnemyTest, BossWalksHomeAndWaitsOutItsAttack) {
    zr::SDataEnemy data = record();
    data.boss.posX = 700;
    zr::Boss* boss = place(zr::Boss::createBoss(data), 700);
    EXPECT_EQ(boss->getArea(), zr::EQuestArea::Main);
    EXPECT_FALSE(boss->getStart());
    EXPECT_FALSE(boss->walk()) << "at home already";
    boss->setPositionX(900);
    ASSERT_TRUE(boss->walk());
    // The way home is 200 points. Three seconds are more than enough, so the test does not depend
    // on the exact walking speed.
    seconds(3.0f);
    EXPECT_EQ(boss->getPositionX(), 700);
    EXPECT_EQ(boss->getState(), Enemy::kIdle);

    struct Case {
        float x;
        uint32_t after;
    };
    // Home is at 700, so these positions are 49 and 50 points away. Below 50 the boss stays idle
    // after its attack; from 50 on it walks home.
    for (const Case& k : {Case{749, Enemy::kIdle}, Case{750, Enemy::kWalk}}) {
        // The walk or attack left from before is stopped, the attack is made ready again and the
        // boss goes through idle, so both cases start alike.
        boss->stopAllActions();
        boss->setPositionX(k.x);
        boss->setAttackReady(true);
        ASSERT_TRUE(boss->idle(false));
        engine::TrackEntry* entry = nullptr;
        ASSERT_TRUE(boss->attack(0, &entry, 0.0f)) << k.x;
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(boss->getState(), Enemy::kAttack);
        // The wait comes from the animation's own length, so the check stays right if the
        // skeleton's attack is made longer or shorter.
        seconds(entry->getDuration());
        EXPECT_EQ(boss->getState(), k.after) << "after an attack at x " << k.x;
    }

    // The defence of 10 is taken off first: 10 leaves nothing and is refused, 13 leaves 3 % of the
    // maximum HP, 16 leaves 6 % and 30 leaves 20 %, each of these with its own sound. A result of
    // true therefore means that an effect played, not that the boss was pushed.
    struct Hit {
        uint32_t amount;
        bool result;
        const char* effect;
    };
    // Defence 10, maximum HP 100: 6 % is the medium effect.
    for (const Hit& h : {Hit{10, false, nullptr}, Hit{16, true, "se_no18.ogg"}, Hit{30, true, "se_no19.ogg"}, Hit{13, true, "se_no17.ogg"}}) {
        // The journal is emptied before each hit, so the sounds found belong to that hit and the
        // refused one can be checked for silence.
        engine::AudioEngine::getInstance()->clearJournal();
        const engine::Vec2 before = boss->getPosition();
        EXPECT_EQ(boss->knockback(h.amount, false, engine::Vec2()), h.result) << h.amount;
        const auto played = playedEffects();
        if (h.effect) {
            ASSERT_FALSE(played.empty());
            EXPECT_NE(played.back().find(h.effect), std::string::npos) << h.amount;
        } else {
            EXPECT_TRUE(played.empty());
        }
        frames(3);
        // Only the height is compared, because the last attack case left the boss walking home and
        // its x may still change.
        EXPECT_EQ(boss->getPosition().y, before.y) << "a boss never moves from a hit";
    }
}

TEST_F(EnemyTest, GroundEnemyCrossesWithItsStackedBob) {
    zr::SDataEnemy data = record();
    data.speed = 10.0f;
    data.orbit.type = zr::EEnemyOrbit::Wave;
    data.orbit.height = 40;
    data.orbit.time = 1.0f;
    zr::GEnemy* enemy = place(zr::GEnemy::createGEnemy(data), 1136, 150);
    ASSERT_TRUE(enemy->walk());
    // A restart would begin a new crossing from the current place and upset the distances checked
    // below.
    ASSERT_TRUE(enemy->walk()) << "a walk while walking keeps the crossing";
    float low = 150, high = 150;
    // Sixty frames are one second, the length of a whole bob, so the lowest and highest points are
    // both met.
    for (int i = 0; i < 60; ++i) {
        frames(1);
        low = std::min(low, enemy->getPositionY());
        high = std::max(high, enemy->getPositionY());
    }
    EXPECT_NEAR(high - low, 40, 1.5f) << "the bob adds its height on top of the crossing";
    // The crossing runs from 1136 to -1136, which is 2272 points in the 10 s given as the speed.
    // The speed field is a duration, so a larger number makes a slower enemy.
    EXPECT_NEAR(enemy->getPositionX(), 1136 - 2272.0f / 10, 4) << "a tenth of the crossing in one of ten seconds";
    seconds(9.0f);
    EXPECT_NEAR(enemy->getPositionX(), 1136 - 2272, 0.5f);
    EXPECT_NEAR(enemy->getPositionY(), 150, 0.5f) << "back on the line after whole bobs";
    EXPECT_EQ(enemy->getState(), Enemy::kIdle) << "ends idle after the crossing";

    data.orbit.type = zr::EEnemyOrbit::Circle;
    zr::GEnemy* flat = place(zr::GEnemy::createGEnemy(data), 1136, 150);
    ASSERT_TRUE(flat->walk());
    for (int i = 0; i < 30; ++i) {
        frames(1);
        EXPECT_EQ(flat->getPositionY(), 150) << "orbit 3 does not bob";
    }
    // The walk is stopped and the enemy put back to idle and to the starting x, so the run below
    // is measured over the full distance.
    flat->stopAllActions();
    ASSERT_TRUE(flat->idle(false));
    flat->setPositionX(1136);
    ASSERT_TRUE(flat->run());
    seconds(5.0f);
    EXPECT_NEAR(flat->getPositionX(), 1136 - 2272, 0.5f) << "running takes half the time";
}

TEST_F(EnemyTest, GroundEnemyCrossingTimeNotAboveZeroBecomesOneSecond) {
    zr::SDataEnemy data = record();
    data.speed = -30.0f;
    data.speedRand = 1.0f;  // every draw leaves the sum at -31..-29
    zr::GEnemy* enemy = place(zr::GEnemy::createGEnemy(data), 1136, 150);
    ASSERT_TRUE(enemy->walk());
    // The whole 2272 points must be done by now, so an enemy that took even two seconds would be
    // seen about half-way.
    seconds(1.0f);
    EXPECT_NEAR(enemy->getPositionX(), 1136 - 2272, 0.5f);
}

TEST_F(EnemyTest, GroundEnemyIsPushedBackThroughItsGuard) {
    zr::SDataEnemy data = record();
    data.speed = 10.0f;
    zr::GEnemy* enemy = place(zr::GEnemy::createGEnemy(data), 600, 150);
    ASSERT_TRUE(enemy->guard());
    ASSERT_TRUE(enemy->knockback(100, false, engine::Vec2())) << "d = 0.5 x 100 - 10 = 40: medium";
    // The push drops the barrier within the call. The next hit is thus refused because the push is
    // running, not because a guard weakened it.
    EXPECT_FLOAT_EQ(enemy->getBarrierRate(), 0.0f) << "the push ends the guard's cut";
    EXPECT_FALSE(enemy->knockback(100, false, engine::Vec2())) << "while the push runs";
    float farthest = 600;
    for (int i = 0; i < 14; ++i) {
        frames(1);
        // The farthest point is recorded because the enemy walks left again as soon as the push
        // ends, and 14 frames last a little longer than its 0.2 s.
        farthest = std::max(farthest, enemy->getPositionX());
    }
    EXPECT_NEAR(farthest, 620, 0.5f) << "pushed 20 points to the right in 0.2 s";
    EXPECT_EQ(enemy->getState(), Enemy::kWalk) << "walks on";
    enemy->stopAllActions();
    // 20 less 10 leaves 10 % of the maximum HP, which is small and would need the force flag. The
    // next call shows the limit of that flag: with nothing left after the defence, even a forced
    // hit is refused.
    EXPECT_FALSE(enemy->knockback(20, false, engine::Vec2())) << "small and not forced";
    EXPECT_FALSE(enemy->knockback(10, true, engine::Vec2())) << "not above the defence";
    // With a maximum of 0 there is no share to work out, so any amount left after the defence
    // counts as the whole. Here 11 - 10 = 1 is enough.
    enemy->getStatusMax().hp = 0;
    EXPECT_TRUE(enemy->knockback(11, false, engine::Vec2())) << "no maximum HP: the whole of it, large";
}

TEST_F(EnemyTest, MobReactionsCallBackAndStayInTheReactionState) {
    zr::Mob* mob = place(zr::Mob::createMob(record()), 500, 150);
    // With the death effect off and a negative wait, the base machine's death does not end by
    // itself for a mob.
    EXPECT_FALSE(mob->getRunDeath());
    EXPECT_LT(mob->getWaitDeath(), 0.0f);
    int calls = 0;
    ASSERT_TRUE(mob->freeze([&calls] { ++calls; }, 1.0f));
    // The refused call's lambda would raise the same counter, so the final count of 1 also shows
    // that its callback was dropped.
    EXPECT_FALSE(mob->blowoff([&calls] { ++calls; })) << "a second reaction";
    seconds(0.9f);
    EXPECT_EQ(calls, 0);
    seconds(0.2f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(mob->getState(), Enemy::kReaction);
    EXPECT_EQ(mob->getPosition(), engine::Vec2(500, 150)) << "a frozen mob just stops";

    zr::Mob* sucked = place(zr::Mob::createMob(record()), 500, 150);
    // The anchor is kept from before the reaction, because the motion may move it and has to put
    // it back by the time the callback runs.
    const engine::Vec2 anchor = sucked->getAnchorPoint();
    bool done = false;
    ASSERT_TRUE(sucked->sucked([&done] { done = true; }, engine::Vec2(900, 400)));
    seconds(2.0f);
    ASSERT_TRUE(done);
    EXPECT_EQ(sucked->getPosition(), engine::Vec2(900, 400));
    EXPECT_FLOAT_EQ(sucked->getScaleX(), 0.0f);
    EXPECT_EQ(sucked->getAnchorPoint(), anchor) << "its anchor back";

    Enemy* plain = place(Enemy::createEnemy(record()));
    bool called = false;
    // The plain enemy accepts the call and returns true but does not run the callback, so a caller
    // must not wait for it on the strength of the return value.
    ASSERT_TRUE(plain->flyaway([&called] { called = true; }));
    seconds(2.0f);
    EXPECT_FALSE(called) << "only mobs carry reactions out";
}

TEST_F(EnemyTest, ABossGuardsForASecondThenWalksHomeUnlessBeaten) {
    zr::SDataEnemy data = record();
    data.boss.posX = 700;
    for (bool beaten : {false, true}) {
        SCOPED_TRACE(beaten);
        zr::Boss* boss = place(zr::Boss::createBoss(data), 900);
        ASSERT_TRUE(boss->walk());
        // One frame lets the walk begin, so the guard has a running motion to stop.
        frames(1);
        ASSERT_TRUE(boss->guard());
        EXPECT_EQ(boss->getState(), Enemy::kGuard);
        const float x = boss->getPositionX();
        // HP is emptied while the guard is still running, so the check for a beaten boss has to be
        // made when the guard ends and not when it starts.
        if (beaten) boss->setHP(0);
        seconds(0.9f);
        EXPECT_EQ(boss->getPositionX(), x) << "the guard stops the walk";
        // The two waits together pass the guard's one second, and the first stops short of it. The
        // pair brackets the moment the boss sets off.
        seconds(0.2f);
        if (beaten) {
            EXPECT_NE(boss->getState(), Enemy::kWalk) << "a beaten boss stays";
            EXPECT_EQ(boss->getPositionX(), x);
        } else {
            EXPECT_EQ(boss->getState(), Enemy::kWalk);
            seconds(0.5f);
            EXPECT_LT(boss->getPositionX(), x) << "on its way home";
        }
        boss->removeFromParent();
    }
}

TEST_F(EnemyTest, ABlownOffMobTumblesBackToTheGroundAndAFlownAwayOneRisesAndShrinks) {
    for (int round = 0; round < 8; ++round) {  // the draws differ each time; the bounds hold for all
        zr::Mob* blown = place(zr::Mob::createMob(record()), 500, 150);
        const engine::Vec2 anchor = blown->getAnchorPoint();
        const engine::Size size = blown->getContentSize();
        bool done = false;
        ASSERT_TRUE(blown->blowoff([&done] { done = true; }));
        seconds(0.1f);
        EXPECT_EQ(blown->getAnchorPoint(), anchor) << "the anchor moves to the middle only after 0.2 s";
        seconds(0.2f);
        EXPECT_EQ(blown->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
        // The three waits add up to a little over 2.1 s, past the longest possible draw, so the
        // callback must have run whatever was drawn.
        seconds(1.8f);  // at most 2 s in all
        ASSERT_TRUE(done);
        EXPECT_EQ(blown->getState(), Enemy::kReaction);
        EXPECT_FLOAT_EQ(blown->getPositionY(), 150) << "one jump lands where it rose";
        EXPECT_LE(std::fabs(blown->getPositionX() - 500), 5 * size.width + 0.5f);
        // The mob may turn either way, so only the size of the turn is bounded.
        const float turn = std::fabs(blown->getRotation());
        EXPECT_GE(turn, 90.0f);
        EXPECT_LE(turn, 450.0f);
        EXPECT_EQ(blown->getAnchorPoint(), anchor) << "its anchor back";

        zr::Mob* flown = place(zr::Mob::createMob(record()), 500, 150);
        // The flag is shared by both reactions of a round. It can be cleared here because the
        // first mob's callback has already run.
        done = false;
        ASSERT_TRUE(flown->flyaway([&done] { done = true; }));
        seconds(1.6f);  // at most 1.5 s
        ASSERT_TRUE(done);
        EXPECT_EQ(flown->getPositionX(), 500);
        // The rise is drawn between 200 and 300 points above the start at 150, and unlike a
        // blown-off mob this one stays up there and keeps its x.
        EXPECT_GE(flown->getPositionY(), 150 + 200);
        EXPECT_LE(flown->getPositionY(), 150 + 300);
        EXPECT_LE(std::fabs(flown->getRotation()), 30.0f);
        EXPECT_FLOAT_EQ(flown->getScaleX(), 0.0f);
        EXPECT_FLOAT_EQ(flown->getScaleY(), 0.0f);
        EXPECT_EQ(flown->getAnchorPoint(), anchor);
        blown->removeFromParent();
        flown->removeFromParent();
    }
}

TEST_F(EnemyTest, TheParentIsRetainedAndTheShieldedIsAWeakHandle) {
    Enemy* child = place(Enemy::createEnemy(record()));
    {
        Enemy* parent = place(Enemy::createEnemy(record()));
        child->setParentEnemy(parent);
        // With the parent out of the scene, the child's hold on it is what keeps it alive through
        // the following frame.
        parent->removeFromParent();
        frames(1);
        ASSERT_EQ(child->getParentEnemy(), parent);
        EXPECT_EQ(parent->getData().no, 1u) << "still alive: the child holds it";
        Enemy* next = Enemy::createEnemy(record());
        child->setParentEnemy(next);
        // Setting the same parent again must not release it in between. This enemy was not added
        // to the scene, so a lost reference would destroy it by the next frame.
        child->setParentEnemy(next);
        frames(1);
        EXPECT_EQ(child->getParentEnemy(), next);
    }
    Enemy* shielded = place(Enemy::createEnemy(record()));
    // The shielded enemy is not kept alive by this handle. Once it is gone the getter returns null
    // instead of an old pointer, so callers have to check the result each time.
    child->setBarrierTarget(shielded);
    EXPECT_EQ(child->getBarrierTarget(), shielded);
    shielded->removeFromParent();
    frames(1);
    EXPECT_EQ(child->getBarrierTarget(), nullptr) << "the shielded enemy is gone";
}

}  // namespace
