// Clashes between hero and enemy skills, the owner tests that let a hidden dead enemy go with its last
// skill or pattern, and the visiting order of the lists while skills leave them mid-visit.

#include <gtest/gtest.h>

#include "tests/game/battle/field/BattleHitsSupport.h"

namespace {

using namespace battlehits;
using zr::MngGame;

// What these tests guard is mostly who leaves when: skills, patterns and owners are held by lists
// and layers, and the wrong order would lose an owner too early, leave it behind or skip a skill.
// Where a test reads something after its removal it holds a RefPtr.
class BattleHitsOrder : public HitsFixture {};

TEST_F(BattleHitsOrder, ClashingSkillsWearEachOtherDownAndABarrierWornOutOpensItsBearer) {
    ProbeEnemy* bearer = enemy(Vec2(900, 150));
    frames(2);
    bearer->setInvincible(true);
    // The record gives power, then durability. Each side loses the other's power: the barrier 5 -
    // 5 = 0, the shot 3 - 2 = 1.
    zr::Skill* shot = skill(hero, record(5, 3), Vec2(600, 300), &mng->heroSkillList);
    zr::Skill* barrier = skill(bearer, record(2, 5), Vec2(605, 300), &mng->enemySkillList);
    // The tag makes this skill a barrier; without it, wearing it out would not touch its bearer's
    // invincibility.
    barrier->setTag(42049);
    mng->procSkill(mng->heroSkillList, mng->enemySkillList);
    EXPECT_EQ(barrier->getStatusNow()->hp, 0);
    EXPECT_EQ(shot->getStatusNow()->hp, 1);
    EXPECT_FALSE(bearer->getInvincible()) << "the barrier worn to 0 opens its bearer at once";
    EXPECT_EQ(shot->getHitTotal(), 0) << "a clash does not spend the shot's hits";
    EXPECT_FALSE(shot->isHitEnable(barrier));

    // The hero's own barrier worn out by an enemy skill opens the hero.
    hero->setInvincible(true);
    // Its power is 0, so it deals nothing back. Its 4 points against a power of 9 stop at 0 and do
    // not go below. It stands far from the first pair, so the two clashes do not mix.
    zr::Skill* heroBarrier = skill(hero, record(0, 4), Vec2(200, 500), &mng->heroSkillList);
    heroBarrier->setTag(42049);
    skill(bearer, record(9, 1), Vec2(200, 500), &mng->enemySkillList);
    mng->procSkill(mng->heroSkillList, mng->enemySkillList);
    EXPECT_EQ(heroBarrier->getStatusNow()->hp, 0);
    EXPECT_FALSE(hero->getInvincible());
}

// A skill or pattern is the last when it is listed itself and no other listed skill or pattern has
// the same owner. The cases add one rival at a time, and other owners do not count.
TEST_F(BattleHitsOrder, OwnerTests) {
    ProbeEnemy* a = enemy(Vec2(900, 150));
    ProbeEnemy* b = enemy(Vec2(900, 150));
    zr::Skill* a1 = skill(a, record(1), Vec2(0, 600), &mng->enemySkillList);
    zr::Skill* stray = skill(a, record(1), Vec2(0, 600), nullptr);
    zr::Skill* b1 = skill(b, record(1), Vec2(0, 600), &mng->enemySkillList);
    EXPECT_TRUE(mng->isLastSkill(a1));
    EXPECT_FALSE(mng->isLastSkill(stray)) << "not listed";
    EXPECT_FALSE(mng->isLastSkill(nullptr));
    skill(b, record(1), Vec2(0, 600), &mng->enemySkillList);
    EXPECT_FALSE(mng->isLastSkill(b1)) << "a second skill of the same owner";

    ProbePattern* pattern = ProbePattern::create(a);
    layer(3)->addChild(pattern);
    EXPECT_FALSE(mng->isLastFixSkill(pattern)) << "not listed";
    mng->enemyFixSkillList.pushBack(pattern);
    EXPECT_FALSE(mng->isLastSkill(a1)) << "a pattern of the same owner";
    EXPECT_FALSE(mng->isLastFixSkill(pattern)) << "a skill of the same owner";
    // With the skill off the list only the pattern is left for this owner. The stray skill still
    // exists but is in no list, so it does not hold the pattern back.
    mng->enemySkillList.eraseObject(a1);
    EXPECT_TRUE(mng->isLastFixSkill(pattern));
    ProbePattern* second = ProbePattern::create(a);
    // This one is not put in a layer: being in the list is enough to count as a rival.
    mng->enemyFixSkillList.pushBack(second);
    EXPECT_FALSE(mng->isLastFixSkill(pattern)) << "a second pattern of the same owner";
}

TEST_F(BattleHitsOrder, AHiddenDeadEnemyGoesWithItsLastSkillNotBeforeItsPattern) {
    ProbeEnemy* dead = enemy(Vec2(900, 150), 0, false);
    engine::RefPtr<ProbeEnemy> watch(dead);  // off the enemy list, as the field update leaves it
    // Hidden and dead, the enemy has nothing left to do but to be there for its two skills and its
    // pattern, which still point to it as their owner.
    dead->setVisible(false);
    dead->setDeathFlag(true);
    zr::Skill* first = skill(dead, record(1), Vec2(0, 600), &mng->enemySkillList);
    zr::Skill* last = skill(dead, record(1), Vec2(0, 600), &mng->enemySkillList);
    ProbePattern* pattern = ProbePattern::create(dead);
    engine::RefPtr<ProbePattern> watchPattern(pattern);
    layer(3)->addChild(pattern);
    mng->enemyFixSkillList.pushBack(pattern);
    for (zr::Skill* s : {first, last}) s->removeMySelf();
    pattern->removeMySelf();

    // A forced finish takes effect in the frames that follow, so they must run before updateSkill
    // can find the skill finished.
    first->forceFinish();
    frames(2);
    mng->updateSkill();
    EXPECT_FALSE(mng->enemySkillList.contains(first));
    EXPECT_NE(dead->getParent(), nullptr) << "another skill still flies";

    last->forceFinish();
    frames(2);
    mng->updateSkill();
    EXPECT_TRUE(mng->enemySkillList.empty());
    EXPECT_NE(dead->getParent(), nullptr) << "its pattern is still listed";

    // Unlike the skills, the pattern needs no frames in between: the next updateSkill already
    // drops it, and the owner with it.
    pattern->end();
    mng->updateSkill();
    EXPECT_TRUE(mng->enemyFixSkillList.empty());
    EXPECT_EQ(pattern->getParent(), nullptr);
    EXPECT_EQ(dead->getParent(), nullptr) << "the last pattern takes the hidden enemy along";
}

TEST_F(BattleHitsOrder, ASnappedLastSkillTakesItsHiddenOwnerBeforeLeavingTheList) {
    ProbeEnemy* dead = enemy(Vec2(900, 150), 0, false);
    engine::RefPtr<ProbeEnemy> watch(dead);
    dead->setDeathFlag(true);
    // Power 0 cannot hurt the hero, so the shot glances off and leaves the list in the middle of
    // the visit.
    zr::SDataSkill weak = record(0);
    weak.snap = true;
    zr::Skill* s = skill(dead, weak, Vec2(300, 170), &mng->enemySkillList);
    s->removeMySelf();
    frames(2);
    // The owner must go first, because isLastSkill answers false for a skill that is no longer
    // listed. Taken out of the list too early, the shot would leave its dead owner in the layer.
    mng->procEnemySkill(mng->enemySkillList);
    EXPECT_TRUE(mng->enemySkillList.empty());
    EXPECT_EQ(dead->getParent(), nullptr);
}

TEST_F(BattleHitsOrder, SkillsLeavingMidVisitNeitherSkipNorTouchFreedOnes) {
    ProbeEnemy* wall = enemy(Vec2(800, 150), 50);
    ProbeEnemy* open = enemy(Vec2(500, 150));
    frames(2);
    zr::SDataSkill snapped = record(10);
    snapped.snap = true;
    // Only the layer and the list hold these: a shot freed while still in use shows up under ASan.
    for (int i = 0; i < 6; ++i) {
        skill(hero, snapped, Vec2(800, 150), &mng->heroSkillList);
        skill(hero, record(10, 1, zr::ESkillKind::Fight), Vec2(500, 150), &mng->heroSkillList);
        zr::Skill* done = skill(hero, record(10), Vec2(500, 150), &mng->heroSkillList);
        done->forceFinish();
    }
    frames(2);  // the forced ones finish
    // 18 skills go in; 6 glance off the wall, 6 are finished, and the 6 fights remain.
    mng->procHeroSkill(mng->heroSkillList);
    EXPECT_EQ(mng->heroSkillList.size(), 6u) << "the glancing and the finished ones left, the rest stay";
    EXPECT_EQ(open->amounts.size(), 6u) << "every staying shot struck";
    EXPECT_EQ(wall->amounts.size(), 6u) << "every glancing shot was tried once";
    frames(20);  // the glancing shots leave the field
    // The second visit finds no trace of the shots that left, and the list stays as it was.
    mng->procHeroSkill(mng->heroSkillList);
    EXPECT_EQ(mng->heroSkillList.size(), 6u);

    // A pattern's shot glances off too: the pattern keeps its list and lets it finish after the bounce.
    ProbePattern* pattern = ProbePattern::create(hero);
    layer(3)->addChild(pattern);
    mng->heroFixSkillList.pushBack(pattern);
    // Made without the helper, so it is in no skill list: the pattern alone files it.
    zr::Skill* patternShot = zr::Skill::createSkill(snapped, hero, false);
    patternShot->setPosition(800, 150);
    pattern->add(patternShot);
    mng->updateSkill();
    EXPECT_TRUE(patternShot->getEnable()) << "a glance does not disable it";
    EXPECT_FLOAT_EQ(patternShot->getScaleY(), 0.8f);
    // A plain list drops a glancing shot at once, but the pattern keeps it until it is finished,
    // as the checks after the bounce show.
    EXPECT_EQ(pattern->getSkillList().size(), 1u);
    frames(20);
    EXPECT_TRUE(patternShot->isFinish()) << "finished for its pattern to drop";
    // This call drops the finished shot from the layer. The pattern itself stays until it is ended
    // below.
    mng->updateSkill();
    EXPECT_EQ(patternShot->getParent(), nullptr);
    pattern->end();
    mng->updateSkill();
    EXPECT_TRUE(mng->heroFixSkillList.empty());
}

TEST_F(BattleHitsOrder, APlayFrameTestsPatternSkillsAndLetsTheSupportStandBeforeTheHero) {
    ProbeEnemy* e = enemy(Vec2(800, 150));
    ProbeHero* support = makeHero(Vec2(300, 150), MngGame::kTagSupport);
    frames(2);
    ProbePattern* heroPattern = ProbePattern::create(hero);
    ProbePattern* enemyPattern = ProbePattern::create(e);
    for (ProbePattern* p : {heroPattern, enemyPattern}) layer(3)->addChild(p);
    mng->heroFixSkillList.pushBack(heroPattern);
    mng->enemyFixSkillList.pushBack(enemyPattern);
    // The skill belongs to its pattern alone and goes into neither skill list, so whatever it
    // strikes proves that updateSkill also visits the patterns.
    auto patternSkill = [&](ProbePattern* p, zr::Char* owner, const zr::SDataSkill& r, Vec2 at) {
        zr::Skill* s = zr::Skill::createSkill(r, owner, false);
        s->setPosition(at);
        p->add(s);
        return s;
    };
    patternSkill(heroPattern, hero, record(7, 1, zr::ESkillKind::Fight), Vec2(800, 150));
    patternSkill(enemyPattern, e, record(9), Vec2(300, 170));
    // With power 0 and durability 10 it only serves to be worn down: 10 - 4 leaves 6. It stands
    // away from every character, so nothing but the hero's skill there meets it.
    zr::Skill* target = patternSkill(enemyPattern, e, record(0, 10), Vec2(600, 500));
    skill(hero, record(4), Vec2(600, 500), &mng->heroSkillList);
    skill(e, record(5), Vec2(300, 170), &mng->enemySkillList);

    // One call does the whole frame: strikes by both sides, clashes, and the support before the
    // hero.
    mng->updateSkill();
    EXPECT_EQ(e->amounts, std::vector<uint32_t>{7}) << "a hero pattern's skill strikes";
    EXPECT_EQ(target->getStatusNow()->hp, 6) << "a hero skill clashes with an enemy pattern's skill";
    // The order of the amounts matters here, not only their sum: the plain enemy list is worked
    // through before the patterns.
    EXPECT_EQ(support->amounts, (std::vector<uint32_t>{5, 9})) << "the list's skill, then the pattern's";
    EXPECT_TRUE(hero->amounts.empty()) << "both spent on the support standing before the hero";
}

}  // namespace
