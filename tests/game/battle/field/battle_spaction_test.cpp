// The enemy special actions on a built battle: the dispatch by kind, the barrier with its keeper, the gust,
// the gravity field and the black hole with the control flags they take and give back, the hologram's
// one-at-a-time rule, and each kind's refusal to repeat while its effect stands.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "engine/actions/Actions.h"
#include "game/actors/skills/Skill.h"
#include "tests/game/battle/BattleTestSupport.h"

namespace {

using namespace battletest;
using zr::EHeroState;
using zr::MngGame;

// Plays a real battle and fires the enemy special actions at it, either through the dispatcher by
// kind or by calling one kind directly. Enemies are put on layer 1 and the effects are looked for
// on layer 3 by tag, while the hero's position and state and the manager's control flags show what
// an action took away. Time moves only when a test steps the harness, so each duration is checked
// by looking just before and just after its end. An effect still standing blocks its repeat, so
// tests that loop remove the tagged node first.
class BattleSpAction : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        packPlainEquipment();
        packQuest(1, R"(mode="kill" cyc="0")", R"(no="1" stamina="100")", "", "");
        zr::Playdata::getIns()->setQuestStamina(1, 100);
        // The barrier's skill record has to be packed before the barrier test asks for the action
        // that uses it.
        packRecord("skill_no6002", R"(<root no="6002"><skill image="ps" name="barrier" start="0" wait="0" duration="-1"
            hit="-1" element="0"><status hp="40" atk="0"/><rate hp="1" atk="1" def="1" en="1"/>
            <hitbox width="120" height="120" rate="1.0"/></skill></root>)");
        mng = play(1, 1);
        hero = mng->getHero();
        ASSERT_NE(hero, nullptr);
        // The same point the gust test expects the hero to slide back to.
        hero->setPosition(300, 150);
    }
    /// A plain enemy of the sample skeleton on battle layer 1.
    zr::Enemy* addEnemy(float x) {
        zr::SDataEnemy e;
        e.no = 1;
        e.image = zr::EImage::Spine;
        e.level = 3;
        e.status.hp = 100;
        e.weapon = 1;
        e.armor = 1;
        e.hitbox = {-1, -1, 1.0f, 0, 0};
        // The barrier's offset on its bearer; the barrier test expects it with x turned round, at
        // (-10, 60).
        e.pos.barrier = Vec2(10, 60);
        zr::Enemy* enemy = zr::Enemy::createEnemy(e);
        EXPECT_NE(enemy, nullptr);
        // An EXPECT does not stop the function, and an ASSERT cannot be used where a value is
        // returned, so the null is handed back by hand.
        if (!enemy) return nullptr;
        enemy->setPosition(x, 150);
        mng->getGame().layers[1]->addChild(enemy);
        return enemy;
    }
    // Counts every match instead of fetching the first by tag, so a wrongly repeated effect shows
    // up as 2.
    size_t effectsTagged(int tag) const {
        size_t n = 0;
        for (engine::Node* child : mng->getGame().layers[3]->getChildren()) n += child->getTag() == tag;
        return n;
    }
    // Sixty steps make a second. Rounding up keeps a wait from ending a frame early: 1.05 s is 63
    // steps and 0.35 s is 21.
    void seconds(float s) { harness->step(static_cast<int>(std::ceil(s * 60.0f))); }
    // Counts over the whole list of played sounds, so the result is a running total and not the
    // sounds since the last check.
    static size_t timesPlayed(const std::string& file) {
        const auto played = playedEffects();
        return static_cast<size_t>(std::count(played.begin(), played.end(), file));
    }

    MngGame* mng = nullptr;
    zr::Hero* hero = nullptr;
};

// Kinds 0 and 6 lie just outside the valid range. The third call uses a valid kind, so there it is
// the missing enemy alone that stops it.
TEST_F(BattleSpAction, OnlyKindsOneToFiveOfAnEnemyDoAnything) {
    zr::Enemy* enemy = addEnemy(800);
    const size_t before = mng->getGame().layers[3]->getChildrenCount();
    mng->runSpAction(0, enemy, hero, 0);
    mng->runSpAction(6, enemy, hero, 0);
    mng->runSpAction(2, static_cast<zr::Enemy*>(nullptr), hero, 0);
    EXPECT_EQ(mng->getGame().layers[3]->getChildrenCount(), before);
    EXPECT_TRUE(mng->dashEnable);
    EXPECT_EQ(enemy->getChildByTag(MngGame::kTagSpBarrier), nullptr);
}

TEST_F(BattleSpAction, FieldEffectsStandUnderTheirTagsAndBlockTheirRepeats) {
    zr::Enemy* enemy = addEnemy(800);
    hero->setState(EHeroState::Guard);  // nobody to throw or pull
    for (uint32_t kind : {2u, 3u, 4u}) {
        mng->runSpAction(kind, enemy, hero, 0);
        mng->runSpAction(kind, enemy, hero, 0);
    }
    EXPECT_EQ(effectsTagged(MngGame::kTagSpGust), 1u);
    EXPECT_EQ(effectsTagged(MngGame::kTagSpGravity), 1u);
    EXPECT_EQ(effectsTagged(MngGame::kTagSpBlackHole), 1u);
    EXPECT_EQ(timesPlayed("se_no51.ogg"), 1u) << "the repeated gust played no sound";
    // Gravity and the black hole share this sound, so two plays mean one each; unblocked repeats
    // would have made four.
    EXPECT_EQ(timesPlayed("se_no40.ogg"), 2u) << "one gravity field, one black hole";
    EXPECT_FALSE(mng->dashEnable);
    EXPECT_FALSE(mng->jumpEnable);
    EXPECT_TRUE(mng->touchEnable);
}

TEST_F(BattleSpAction, AGustOnlyStopsDashingForFiveSecondsWhileTheHeroStands) {
    hero->setState(EHeroState::Stand);
    // Called directly, the gust accepts a missing enemy, which the dispatcher refuses.
    mng->runSpActionEnemy2(nullptr, hero, 0);
    seconds(4.9f);
    EXPECT_FALSE(mng->dashEnable);
    EXPECT_TRUE(mng->touchEnable);
    EXPECT_TRUE(mng->formEnable);
    // 4.9 s and then 5.1 s bracket the five-second end.
    seconds(0.2f);
    EXPECT_TRUE(mng->dashEnable);
    EXPECT_EQ(hero->getPosition(), Vec2(300, 150));
}

TEST_F(BattleSpAction, AGustThrowsACloseFighterHomeAndThenGivesControlBack) {
    for (EHeroState state : {EHeroState::Fight, EHeroState::JumpFight}) {
        // A gust still under this tag would make the call below do nothing.
        mng->getGame().layers[3]->removeChildByTag(MngGame::kTagSpGust);
        hero->setPosition(800, 150);
        hero->setState(state);
        mng->runSpActionEnemy2(nullptr, hero, 0);
        EXPECT_FALSE(mng->touchEnable);
        EXPECT_FALSE(mng->formEnable);
        // The slide home takes about two seconds: this looks halfway, and the second wait of 1.05
        // s looks just after the end.
        seconds(1.05f);
        EXPECT_EQ(hero->getState(), EHeroState::Guard) << "it guards as it slides";
        EXPECT_GT(hero->getPositionX(), 300.0f);
        EXPECT_FALSE(mng->touchEnable);
        seconds(1.05f);
        EXPECT_EQ(hero->getPosition(), Vec2(300, 150));
        EXPECT_EQ(hero->getState(), EHeroState::Stand);
        EXPECT_TRUE(mng->touchEnable);
        EXPECT_TRUE(mng->formEnable);
        // Brings the total to 5.1 s, past the five seconds of the dash lock, before the next state
        // is tried.
        seconds(3.0f);
    }
    // The wild form stands its ground.
    mng->getGame().layers[3]->removeChildByTag(MngGame::kTagSpGust);
    mng->heroForm = 3;
    hero->setPosition(800, 150);
    hero->setState(EHeroState::Fight);
    mng->runSpActionEnemy2(nullptr, hero, 0);
    EXPECT_TRUE(mng->touchEnable);
    // As long as the full slide took above, so a hero still at 800 was not thrown at all.
    seconds(2.1f);
    EXPECT_EQ(hero->getPosition(), Vec2(800, 150));
}

TEST_F(BattleSpAction, GravityStopsJumpingForThreeToFiveSeconds) {
    mng->runSpActionEnemy3(nullptr, nullptr, 0);
    EXPECT_FALSE(mng->jumpEnable);
    seconds(2.95f);
    EXPECT_FALSE(mng->jumpEnable);
    seconds(2.1f);
    EXPECT_TRUE(mng->jumpEnable);
}

// Both conditions must hold: a state of Stand or JumpStand and form 1 or 2. The enemy passed is
// null, so the meeting point (800, 150) does not depend on one.
TEST_F(BattleSpAction, ABlackHolePullsOnlyAStandingOrJumpingHeroOfTheNormalForms) {
    struct Case {
        EHeroState state;
        int form;
        bool pulled;
    } cases[] = {
        {EHeroState::Stand, 1, true},  {EHeroState::JumpStand, 1, true}, {EHeroState::Stand, 2, true},
        {EHeroState::Guard, 1, false}, {EHeroState::Dash, 1, false},     {EHeroState::Stand, 3, false},
    };
    for (const Case& c : cases) {
        mng->getGame().layers[3]->removeChildByTag(MngGame::kTagSpBlackHole);
        mng->heroForm = c.form;
        hero->setPosition(300, 150);
        hero->setState(c.state);
        // Gives the pull a jump to cancel. It would last a full second, so finding it gone after
        // 0.35 s means it was stopped and did not simply run out.
        if (c.state == EHeroState::JumpStand)
            hero->runAction(engine::MoveBy::create(1.0f, Vec2(0, 200)))->setTag(zr::Hero::kActionJump);
        mng->runSpActionEnemy4(nullptr, hero, 0);
        // Touch is locked at once, and only for a hero that is pulled.
        EXPECT_EQ(mng->touchEnable, !c.pulled) << static_cast<int>(c.state) << " form " << c.form;
        seconds(0.35f);
        // Compares two truth values, so an unpulled hero must also not have ended up at (800,
        // 150).
        EXPECT_EQ(hero->getPosition() == Vec2(800, 150), c.pulled) << static_cast<int>(c.state) << " form " << c.form;
        if (c.pulled) {
            EXPECT_EQ(hero->getState(), EHeroState::Fight);
            EXPECT_EQ(hero->getActionByTag(zr::Hero::kActionJump), nullptr) << "the jump is over";
        }
        EXPECT_TRUE(mng->touchEnable);
        EXPECT_TRUE(mng->formEnable);
        // Ends leftover movement so it cannot shift the hero in the next case.
        hero->stopAllActions();
    }
}

TEST_F(BattleSpAction, ABarrierGrowsOnItsBearerAndStandsOnce) {
    zr::Enemy* enemy = addEnemy(800);
    mng->runSpAction(1, enemy, hero, 0);  // the keeper may not come: the barrier stands alone
    auto* barrier = dynamic_cast<zr::Skill*>(enemy->getChildByTag(MngGame::kTagSpBarrier));
    ASSERT_NE(barrier, nullptr);
    EXPECT_TRUE(enemy->getInvincible());
    EXPECT_EQ(barrier->getPosition(), Vec2(-10, 60)) << "mirrored for an enemy facing left";
    EXPECT_EQ(barrier->getLocalZOrder(), 100);
    EXPECT_EQ(barrier->getScale(), 0.0f);
    ASSERT_EQ(mng->enemySkillList.size(), 1u);

    seconds(0.15f);
    // The barrier is scaled to stand a tenth taller than its bearer: a bearer 240 high with a
    // barrier 120 high would give 2.2.
    const float grown = enemy->getContentSize().height / barrier->getContentSize().height * 1.1f;
    EXPECT_NEAR(barrier->getScale(), grown, 1e-3);
    EXPECT_EQ(timesPlayed("se_no21.ogg"), 1u);
    seconds(1.5f);
    // A turn in 3 s is 120 degrees a second, so 1.5 s gives 180. The margin of 10 degrees is worth
    // five frames, and fmod drops any whole turns.
    EXPECT_NEAR(std::fmod(barrier->getRotation(), 360.0f), 180.0f, 10.0f) << "a turn every 3 s";

    mng->runSpAction(1, enemy, hero, 0);
    EXPECT_EQ(mng->enemySkillList.size(), 1u) << "a second barrier action does nothing";

    // Finishing takes a few frames, after which the barrier must be gone both from its bearer and
    // from the manager's skill list.
    barrier->forceFinish();
    seconds(0.1f);
    EXPECT_EQ(enemy->getChildByTag(MngGame::kTagSpBarrier), nullptr);
    EXPECT_TRUE(mng->enemySkillList.empty());
}

TEST_F(BattleSpAction, ScreenshotOfAnEnemyBehindItsBarrier) {
    zr::Enemy* enemy = addEnemy(800);
    mng->runSpAction(1, enemy, hero, 0);
    seconds(1.0f);
    ASSERT_NE(enemy->getChildByTag(MngGame::kTagSpBarrier), nullptr);
    const std::filesystem::path shot = std::filesystem::path(TOLVARN_TEST_OUTPUT_DIR) / "battle_barrier.png";
    // Only the saving of the picture is checked; its content is left for a person to look at.
    EXPECT_TRUE(harness->screenshot(shot.string()));
}

// The value is cut to a whole number, so 41.7 gives 41. Whatever leaves no record number of at
// least 1, or does not fit the integer, falls back to 240. NaN and 1e20 matter because converting
// them to an unsigned integer is undefined in C++.
TEST_F(BattleSpAction, TheKeeperRecordIsTheValueOrTheDefault) {
    const struct {
        float value;
        uint32_t keeper;
    } cases[] = {{0, 240}, {0.9f, 240}, {-3, 240}, {1e20f, 240}, {NAN, 240}, {1, 1}, {41.7f, 41}};
    for (const auto& c : cases) EXPECT_EQ(MngGame::spBarrierKeeperNo(c.value), c.keeper) << c.value;
}

TEST_F(BattleSpAction, AKeeperStandsBetweenFourHundredAndItsBearerHeldInPlace) {
    // One bearer on each side of 400, so the allowed range runs 300 to 400 in one round and 400 to
    // 900 in the other.
    for (float bearerX : {300.0f, 900.0f}) {
        zr::Enemy* bearer = addEnemy(bearerX);
        // The place varies from call to call, so it is sampled twenty times.
        for (int i = 0; i < 20; ++i) {
            zr::Enemy* keeper = addEnemy(0);
            mng->spActionKeeper(keeper, bearer);
            EXPECT_GE(keeper->getPositionX(), std::min(400.0f, bearerX));
            EXPECT_LE(keeper->getPositionX(), std::max(400.0f, bearerX));
            EXPECT_GE(keeper->getPositionY(), 200.0f);
            EXPECT_LE(keeper->getPositionY(), 500.0f);
            EXPECT_FALSE(keeper->getMoveEnable());
            EXPECT_FALSE(keeper->getKnockbackEnable());
            EXPECT_EQ(keeper->getBarrierTarget(), bearer);
            keeper->removeFromParent();
        }
    }
}

TEST_F(BattleSpAction, OneHologramAtATime) {
    zr::Enemy* enemy = addEnemy(800);
    // A plain node is enough to block the action, because the rule looks at the tag and not at the
    // type.
    engine::Node* standing = engine::Node::create();
    mng->getGame().layers[1]->addChild(standing, 0, MngGame::kTagSpHologram);
    const size_t before = mng->getGame().layers[3]->getChildrenCount();
    mng->runSpAction(5, enemy, hero, 45);
    EXPECT_EQ(mng->getGame().layers[3]->getChildrenCount(), before) << "a hologram stands: nothing";
    EXPECT_EQ(timesPlayed("se_no26.ogg"), 0u);

    standing->removeFromParent();
    mng->runSpAction(5, enemy, hero, 45);  // spawning may give no enemy; the effect still shows
    EXPECT_EQ(mng->getGame().layers[3]->getChildrenCount(), before + 1);
    EXPECT_EQ(timesPlayed("se_no26.ogg"), 1u);
    const float x = mng->getGame().layers[3]->getChildren().back()->getPositionX();
    EXPECT_GE(x, 350.0f);
    EXPECT_LE(x, 850.0f);
}

}  // namespace
