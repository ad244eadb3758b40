// The damage pipeline from a touching skill to the character's damage rule: boosts, accuracy, fights,
// direct hits, the dash strike's push, a snapped shot glancing off, the guard absorbing a skill and the
// support character shielding the hero.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

#include "game/battle/hits/HitPower.h"
#include "game/common/media/Sound.h"
#include "tests/game/battle/field/BattleHitsSupport.h"

namespace {

using namespace battlehits;
using zr::MngGame;

// The top of the range, where a tripled power has to stop.
constexpr uint32_t kMax = std::numeric_limits<uint32_t>::max();

// These are plain functions, tested without a field. Each boost multiplies by 3 on the dealing
// side and divides by 3, rounding down, on the taking side.
TEST(HitPower, BoostsAndAccuracyOnBothSides) {
    // One row feeds both functions, but each uses only its own part: dealt ignores def, taken
    // ignores atk and the accuracy. So 10 at accuracy 0.5 deals 5 and still takes 10.
    struct Row {
        uint32_t power;
        float accuracy;
        bool atk, def, all;
        uint32_t dealt, taken;
    };
    // With all three boosts 10 becomes 10 x 3 x 3 = 90 dealt, and 10 / 3 = 3, then 3 / 3 = 1
    // taken. A power of 2 under a defence boost falls to 0.
    const Row rows[] = {
        {10, 1.0f, false, false, false, 10, 10},
        {10, 1.0f, true, false, false, 30, 10},
        {10, 1.0f, false, false, true, 30, 3},
        {10, 1.0f, false, true, false, 10, 3},
        {2, 1.0f, false, true, false, 2, 0},
        {10, 0.5f, false, false, false, 5, 10},
        {10, 0.0f, true, false, false, 0, 10},
        {10, 1.0f, true, true, true, 90, 1},  // the pause scene allows one, the arithmetic stacks them
        {kMax, 1.0f, true, false, false, kMax, kMax},
        {0x80000000u, 1.0f, true, false, true, kMax, 0x80000000u / 3},  // 18 billion clamps, never wraps
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.power << " x" << r.accuracy << " atk " << r.atk << " def " << r.def
                                        << " all " << r.all);
        EXPECT_EQ(zr::heroHitPower(r.power, r.accuracy, r.atk, r.all), r.dealt);
        EXPECT_EQ(zr::heroTakenPower(r.power, r.def, r.all), r.taken);
    }
}

// The tests call the proc methods directly and read what the probe characters wrote down: amounts
// holds the power handed to the damage rule, knocks the pushes that followed. An amount without a
// knock is a blow that was tried but did not get through.
class BattleHitsDamage : public HitsFixture {};

TEST_F(BattleHitsDamage, HeroSkillsReachTheEnemysDamageRuleBoostedAndPushIt) {
    ProbeEnemy* e = enemy(Vec2(800, 150));
    frames(2);
    mng->atkBoost = true;
    // A fight, so the hero's accuracy cannot blur the amount: 10 with the attack boost is exactly
    // 30.
    zr::Skill* fight = skill(hero, record(10, 1, zr::ESkillKind::Fight), Vec2(800, 160), &mng->heroSkillList);
    mng->procHeroSkill(mng->heroSkillList);
    ASSERT_EQ(e->amounts, std::vector<uint32_t>{30});
    ASSERT_EQ(e->knocks.size(), 1u);
    EXPECT_EQ(e->knocks[0].amount, 30u);
    EXPECT_TRUE(e->knocks[0].fight);
    EXPECT_EQ(e->knocks[0].toward, Vec2(0, 0));
    EXPECT_FALSE(fight->isHitEnable(e)) << "one hit per enemy";

    // The first skill is still listed here, so it is the skill's memory of whom it struck that
    // stops it, and not its absence.
    mng->procHeroSkill(mng->heroSkillList);
    EXPECT_EQ(e->amounts.size(), 1u) << "the same skill does not strike it twice";

    mng->atkBoost = false;
    // A new skill is needed, since the first one is spent on this enemy.
    zr::Skill* dash = skill(hero, record(10, 1, zr::ESkillKind::Fight), Vec2(800, 160), &mng->heroSkillList);
    dash->setTag(MngGame::kTagDashStrike);
    // The enemy now stands at 170 and the skill at 160, so the 170 in the push below must be the
    // enemy's height and not the skill's.
    e->setPositionY(170);
    mng->procHeroSkill(mng->heroSkillList);
    ASSERT_EQ(e->knocks.size(), 2u);
    EXPECT_EQ(e->amounts.back(), 10u);
    EXPECT_EQ(e->knocks[1].toward, Vec2(1000, 170)) << "the dash strike drives it toward x 1000 at its height";
}

TEST_F(BattleHitsDamage, ShotsLoseToAccuracyFightsNever) {
    ProbeEnemy* e = enemy(Vec2(800, 150));
    frames(2);
    for (int i = 0; i < 20; ++i) skill(hero, record(100), Vec2(800, 150), &mng->heroSkillList);
    for (int i = 0; i < 20; ++i) skill(hero, record(100, 1, zr::ESkillKind::Fight), Vec2(800, 150), &mng->heroSkillList);
    // The bounds below follow the hero's own accuracy, so the test does not depend on one fixed
    // value or on the rolls.
    const float accuracy = hero->getAccuracy();
    mng->procHeroSkill(mng->heroSkillList);
    ASSERT_EQ(e->amounts.size(), 40u);
    // Visited last to first: the fights come first.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(e->amounts[static_cast<size_t>(i)], 100u);
    for (int i = 20; i < 40; ++i) {
        // The 1 allows for rounding down: with an accuracy of 0.8 an amount of 79 still passes.
        EXPECT_GE(e->amounts[static_cast<size_t>(i)] + 1, static_cast<uint32_t>(accuracy * 100));
        EXPECT_LE(e->amounts[static_cast<size_t>(i)], 100u);
    }
}

TEST_F(BattleHitsDamage, DeadOrInvincibleEnemiesAndDisabledSkillsAreLeftAlone) {
    ProbeEnemy* dead = enemy(Vec2(800, 150));
    ProbeEnemy* shielded = enemy(Vec2(800, 150));
    ProbeEnemy* far = enemy(Vec2(300, 500));
    frames(2);
    dead->setDeathFlag(true);
    // Both stand right on the skills, so only their flags keep them from being struck; the third
    // enemy is merely out of reach.
    shielded->setInvincible(true);
    skill(hero, record(10), Vec2(800, 150), &mng->heroSkillList);
    skill(hero, record(10), Vec2(800, 150), &mng->heroSkillList)->setEnable(false);
    mng->procHeroSkill(mng->heroSkillList);
    EXPECT_TRUE(dead->amounts.empty());
    EXPECT_TRUE(shielded->amounts.empty());
    EXPECT_TRUE(far->amounts.empty());
}

TEST_F(BattleHitsDamage, ASnappedShotGlancesOffADefenceItCannotPierce) {
    // A defence of 50 against shots of 10: nothing gets through, and what follows depends on snap
    // alone.
    ProbeEnemy* e = enemy(Vec2(800, 150), 50);
    frames(2);
    zr::SDataSkill snapped = record(10);
    snapped.snap = true;
    zr::Skill* glance = skill(hero, snapped, Vec2(800, 150), &mng->heroSkillList);
    zr::Skill* plain = skill(hero, record(10), Vec2(800, 150), &mng->heroSkillList);
    // The glance takes the shot out of the list and later out of the layer, and the test reads it
    // after both.
    engine::RefPtr<zr::Skill> watch(glance);
    // A known direction, so that the check below can show the plain shot was not turned.
    plain->setVector(Vec2(1, 0));
    mng->procHeroSkill(mng->heroSkillList);

    // The damage rule was asked for both shots, but with no knock for either.
    EXPECT_EQ(e->amounts.size(), 2u);
    EXPECT_TRUE(e->knocks.empty());
    EXPECT_FALSE(mng->heroSkillList.contains(glance));
    EXPECT_FLOAT_EQ(glance->getScaleY(), 0.8f);
    const auto played = playedEffects();
    ASSERT_FALSE(played.empty());
    // Either of the two sounds may be played for a glance, so both are accepted.
    EXPECT_TRUE(played.back() == zr::Sound::seFile(zr::ESoundSeWindowOpen) ||
                played.back() == zr::Sound::seFile(zr::ESoundSeWindowClose));
    EXPECT_TRUE(mng->heroSkillList.contains(plain)) << "a shot without snap flies on";
    EXPECT_FALSE(plain->isHitEnable(e)) << "and cannot strike that enemy again";
    EXPECT_EQ(plain->getVector(), Vec2(1, 0));

    // 6 frames are 0.1 s and the 10 more make about 0.27 s, one check on each side of the 0.2 s.
    frames(6);
    EXPECT_NE(glance->getParent(), nullptr);
    frames(10);
    EXPECT_EQ(glance->getParent(), nullptr) << "gone 0.2 s after the glance";
    EXPECT_GT(glance->getPositionX(), 800.0f) << "bounced to the right";
}

TEST_F(BattleHitsDamage, AGlancingShotLeavesTheListButStrikesTheOthersItTouchedThatFrame) {
    hero->setAccuracy(1.0f);  // full aim: no roll of the hero's aim decides what the shot does to each enemy
    ProbeEnemy* wall = enemy(Vec2(800, 150), 50);  // listed first: the shot glances off it first
    ProbeEnemy* open = enemy(Vec2(805, 150));
    ProbeEnemy* second = enemy(Vec2(810, 150), 50);
    frames(2);
    // Strong enough for the open one, and still short of the others' defence.
    zr::SDataSkill snapped = record(45);
    snapped.snap = true;
    zr::Skill* glance = skill(hero, snapped, Vec2(805, 150), &mng->heroSkillList);
    engine::RefPtr<zr::Skill> watch(glance);
    // Effects played earlier stay in the record, so the count further down starts from here.
    const size_t playedBefore = playedEffects().size();
    mng->procHeroSkill(mng->heroSkillList);

    EXPECT_EQ(wall->amounts.size(), 1u);
    EXPECT_EQ(open->amounts.size(), 1u) << "the loop goes on after the glance";
    EXPECT_EQ(open->knocks.size(), 1u);
    EXPECT_EQ(second->amounts.size(), 1u);
    EXPECT_FALSE(mng->heroSkillList.contains(glance));
    EXPECT_TRUE(glance->getEnable()) << "a glance takes it out of the list, it does not disable it";
    const std::vector<std::string> played = playedEffects();
    // Only the effects of this one call are counted. The open enemy is truly struck and adds no
    // glance, so three enemies give two.
    const auto glances = std::count_if(played.begin() + static_cast<long>(playedBefore), played.end(), [](const std::string& f) {
        return f == zr::Sound::seFile(zr::ESoundSeWindowOpen) || f == zr::Sound::seFile(zr::ESoundSeWindowClose);
    });
    EXPECT_EQ(glances, 2) << "one glance for each enemy it glanced off";
    frames(20);
    EXPECT_EQ(glance->getParent(), nullptr);
}

TEST_F(BattleHitsDamage, EnemySkillsOnTheHeroUnderTheDefenceBoostAndTheGuard) {
    ProbeEnemy* owner = enemy(Vec2(900, 150));
    frames(2);
    mng->defBoost = true;
    zr::Skill* strong = skill(owner, record(10), Vec2(300, 170), &mng->enemySkillList);
    mng->procEnemySkill(mng->enemySkillList);
    // The defence boost takes a third: 10 / 3 is 3.
    EXPECT_EQ(hero->amounts, std::vector<uint32_t>{3});
    EXPECT_TRUE(strong->getEnable()) << "a standing hero does not absorb it";
    EXPECT_TRUE(strong->isHitEnable(nullptr)) << "it may go on to strike others";

    // Only the boost makes this shot weak enough: 2 / 3 rounds down to 0, and a shot with snap
    // that does nothing glances off the hero as it does off an enemy.
    zr::SDataSkill weak = record(2);
    weak.snap = true;
    zr::Skill* glance = skill(owner, weak, Vec2(300, 170), &mng->enemySkillList);
    engine::RefPtr<zr::Skill> watch(glance);
    mng->procEnemySkill(mng->enemySkillList);
    EXPECT_EQ(hero->amounts.back(), 0u) << "2 / 3 is 0: nothing queued";
    EXPECT_FALSE(mng->enemySkillList.contains(glance)) << "it glances off";
    frames(20);
    // An enemy's shot bounces the other way from the hero's, which goes right.
    EXPECT_LT(glance->getPositionX(), 300.0f) << "to the left";

    // The boost is switched off so that the guard alone is tested.
    mng->defBoost = false;
    hero->setState(zr::EHeroState::Guard);
    zr::Skill* guarded = skill(owner, record(40), Vec2(300, 170), &mng->enemySkillList);
    mng->procEnemySkill(mng->enemySkillList);
    EXPECT_FALSE(guarded->getEnable()) << "the guard absorbs the skill";
}

TEST_F(BattleHitsDamage, AHeavyHitEndsTheHerosCharge) {
    ProbeEnemy* owner = enemy(Vec2(900, 150));
    frames(2);
    // The charge must be running before the hit. With no boost set the full 110 reaches the hero,
    // and the charge is gone after the same call.
    hero->setStandChargeShot(true);
    skill(owner, record(110), Vec2(300, 170), &mng->enemySkillList);
    mng->procEnemySkill(mng->enemySkillList);
    ASSERT_EQ(hero->amounts, std::vector<uint32_t>{110});
    EXPECT_FALSE(hero->getStandChargeShot());
}

TEST_F(BattleHitsDamage, TheHiddenOrDeadOrInvincibleHeroIsNotStruck) {
    ProbeEnemy* owner = enemy(Vec2(900, 150));
    frames(2);
    skill(owner, record(10), Vec2(300, 170), &mng->enemySkillList);
    // The three states are tried one at a time, each taken back before the next, so each has to
    // protect the hero alone. The same skill serves for all of them: a strike in any pass would
    // still show in amounts at the end.
    hero->setVisible(false);
    mng->procEnemySkill(mng->enemySkillList);
    hero->setVisible(true);
    hero->setInvincible(true);
    mng->procEnemySkill(mng->enemySkillList);
    hero->setInvincible(false);
    hero->setDeathFlag(true);
    mng->procEnemySkill(mng->enemySkillList);
    EXPECT_TRUE(hero->amounts.empty());
}

TEST_F(BattleHitsDamage, TheSupportShieldsTheHeroAndTheBonusBehindIt) {
    ProbeEnemy* owner = enemy(Vec2(900, 150));
    ProbeHero* support = makeHero(Vec2(300, 150), MngGame::kTagSupport);
    // Off the enemy list and tagged below, so it is found through getBonus and not struck as an
    // ordinary enemy.
    ProbeEnemy* bonus = enemy(Vec2(300, 150), 0, false);
    bonus->setTag(MngGame::kTagBonus);
    frames(2);
    mng->bonusAlways = true;
    zr::Skill* shot = skill(owner, record(10), Vec2(300, 170), &mng->enemySkillList);

    mng->procTargetSkill(mng->enemySkillList, nullptr, true);  // no support: nothing
    // The order is what shields: the support is asked first and takes the damage, so the bonus and
    // the hero behind it get none from the same shot.
    mng->procTargetSkill(mng->enemySkillList, mng->getSupport(), true);
    mng->procTargetSkill(mng->enemySkillList, mng->getBonus(), false);
    mng->procEnemySkill(mng->enemySkillList);
    EXPECT_EQ(support->amounts, std::vector<uint32_t>{10});
    EXPECT_TRUE(bonus->amounts.empty());
    EXPECT_TRUE(hero->amounts.empty());
    // The shot counts a hit on the support, the bonus and the hero, although only the support was
    // hurt. The call without a target adds nothing.
    EXPECT_EQ(shot->getHitTotal(), 3);

    // Without the accompanying bonus character, a shot past the support still finds it.
    mng->bonusAlways = false;
    // A second shot, since the first is spent on all three. The bonus ends with exactly one
    // amount, so the first shot does not strike it again.
    skill(owner, record(10), Vec2(300, 170), &mng->enemySkillList);
    mng->procTargetSkill(mng->enemySkillList, mng->getSupport(), true);
    mng->procTargetSkill(mng->enemySkillList, mng->getBonus(), false);
    EXPECT_EQ(bonus->amounts, std::vector<uint32_t>{10});
}

}  // namespace
