// Skills: start and wait delays, duration and emission end, movement per frame, the hit list and limit,
// durability, the finish that runs once, the weakly held owner and the removal mark, the pooled particle
// body and the path check of record names.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/particles/ParticleSystem.h"
#include "game/actors/skills/Skill.h"
#include "game/battle/manager/MngGame.h"
#include "tests/game/actors/ActorsTestSupport.h"

using zr::Char;
using zr::Skill;

namespace {

// Gives each test a plain owner in the scene, whose own attack is 0, so the numbers a skill
// reports come from its record alone. Skills are added to the same scene, and frames() drives
// them.
class SkillTest : public actorstest::ActorsFixture {
protected:
    void SetUp() override {
        ActorsFixture::SetUp();
        packPlainEquipment();
        owner = addChar(zr::EImage::Sprite, 100, 0);
    }
    void TearDown() override {
        // The battle manager is a singleton: skills left in its list by one test would still be
        // there in the next.
        zr::MngGame::destroyIns();
        ActorsFixture::TearDown();
    }
    // A particle skill of the sample bolt: durability 1, no delays, no limit on its life.
    static zr::SDataSkill bolt() {
        zr::SDataSkill s;
        s.image = zr::EImage::Ps;
        s.name = "shot_bullet";
        s.duration = -1.0f;
        s.hit = -1;
        s.status.hp = 1;
        s.status.atk = 10;
        s.hitbox = {30, 20, 1.0f, 6, 0};
        return s;
    }
    // Returns the skill placed at (500, 300), or null with a recorded failure. EXPECT is used
    // because gtest's ASSERT needs a function that returns void. The scene takes the skill, so
    // callers keep a plain pointer that is good only until the skill is removed.
    Skill* add(const zr::SDataSkill& record, bool bindOwner = false) {
        Skill* skill = Skill::createSkill(record, owner, bindOwner);
        EXPECT_NE(skill, nullptr);
        if (skill) {
            skill->setPosition(500, 300);
            scene->addChild(skill);
        }
        return skill;
    }

    Char* owner = nullptr;
};

TEST_F(SkillTest, WithoutDelaysItMovesHitsAndSoundsFromItsCreation) {
    zr::SDataSkill record = bolt();
    record.se = 5;
    Skill* skill = add(record);
    EXPECT_TRUE(skill->getEnable());
    EXPECT_TRUE(skill->isStarted());
    // The sound is expected before any frame has run, so with both delays at 0 the start happens
    // within creation itself.
    EXPECT_EQ(playedEffects(), std::vector<std::string>{"se_no5.ogg"});
    skill->setVector(engine::Vec2(3, -1));
    frames(1);  // the first frame builds the hit box
    EXPECT_EQ(skill->getPosition(), engine::Vec2(500, 300));
    // Four moving frames of (3, -1) add (12, -4) to (500, 300), giving (512, 296). The frame spent
    // on the hit box adds no movement.
    frames(4);
    EXPECT_EQ(skill->getPosition(), engine::Vec2(512, 296)) << "points per frame, unscaled";
    EXPECT_EQ(skill->getHitBox()->getContentSize(), engine::Size(30, 20));
    EXPECT_EQ(skill->getHitBox()->getPositionX(), 6);
    EXPECT_EQ(skill->getStatusNow()->atk, 10) << "the owner's attack (0 here) is added";
}

TEST_F(SkillTest, StartAndWaitDelaysKeepItHiddenAndHarmless) {
    zr::SDataSkill record = bolt();
    record.start = 1.5f;
    record.wait = 0.5f;
    record.se = 5;
    Skill* skill = add(record);
    skill->setVector(engine::Vec2(1, 0));
    EXPECT_FALSE(skill->getEnable());
    EXPECT_FALSE(skill->getParticle()->isActive()) << "not emitting during the start delay";
    EXPECT_TRUE(playedEffects().empty());
    frames(60);
    EXPECT_FALSE(skill->isStarted());
    EXPECT_EQ(skill->getPositionX(), 500) << "an unstarted skill does not move";
    frames(31);  // 1.52 s
    EXPECT_TRUE(skill->isStarted());
    EXPECT_TRUE(skill->getParticle()->isActive());
    EXPECT_FALSE(skill->getEnable()) << "the wait runs on to 2.0 s";
    EXPECT_EQ(playedEffects(), std::vector<std::string>{"se_no5.ogg"});
    frames(30);  // 2.02 s
    EXPECT_TRUE(skill->getEnable());
}

TEST_F(SkillTest, DurationEndsEmissionThenTheSkillAfterTheParticlesLife) {
    zr::SDataSkill record = bolt();
    record.start = 0.1f;  // the duration is set up when it starts, after the particle's life is changed below
    record.duration = 2.0f;
    Skill* skill = add(record);
    skill->getParticle()->setLife(1.0f);
    skill->getParticle()->setLifeVar(0.5f);
    // This is the longest life of one particle, 1.0 + 0.5 = 1.5 s, and not the 2.0 s of the
    // record.
    EXPECT_FLOAT_EQ(skill->getDuration(), 1.5f);
    int ended = 0, finished = 0;
    skill->setEffectEndListener([&](Skill*) { ++ended; });
    skill->setFinishListener([&](Skill*) { ++finished; });
    // Emission ends at 0.1 + 2.0 = 2.1 s, which is frame 126. The last particles may live 1.5 s
    // more, so the finish is due at 3.6 s, between the checks at frames 214 and 218.
    frames(6 + 118);  // 2.07 s
    EXPECT_EQ(ended, 0);
    frames(2);  // 2.1 s
    EXPECT_EQ(ended, 1);
    frames(88);  // 3.57 s
    EXPECT_EQ(finished, 0);
    frames(4);  // 3.63 s
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(skill->isFinish());
    EXPECT_NE(skill->getParent(), nullptr) << "a finished skill waits to be removed";
}

TEST_F(SkillTest, TheHitListTakesEachNodeOnceAndTheLimitEndsTheSkill) {
    engine::Node* a = owner;
    Char* b = addChar(zr::EImage::Sprite, 100, 0);
    // The flags say, once the listed hits are made, whether the first target may be hit again,
    // whether a second one may be hit, and whether the skill has finished two frames later.
    struct Case {
        int hit;
        std::vector<engine::Node*> hits;
        bool aAgain, bNow, finishedNextFrame;
    };
    const Case cases[] = {
        {1, {a}, false, false, true},      // at the limit every target is refused
        {3, {a}, false, true, false},      // below it, only the node hit already
        {-1, {a, a}, false, true, false},  // no limit, still once per node
        {0, {}, true, true, true},         // cannot hit and finishes at its first standby frame
    };
    for (const Case& k : cases) {
        zr::SDataSkill record = bolt();
        record.hit = k.hit;
        Skill* skill = add(record);
        frames(1);
        EXPECT_TRUE(skill->isHitEnable(nullptr) || k.hit == 0) << k.hit;
        for (engine::Node* n : k.hits) skill->hitSkill(n, 1);
        // A null target must not use up the limit. In the row with limit 3, the hit on the owner
        // counts 1; adding these 5 would pass the limit, refuse the second target and end the
        // skill.
        skill->hitSkill(nullptr, 5);
        // With a limit of 0 the expectation is forced to false, whatever the row's flag says.
        EXPECT_EQ(skill->isHitEnable(a), k.aAgain && k.hit != 0) << k.hit;
        EXPECT_EQ(skill->isHitEnable(b), k.bNow && k.hit != 0) << k.hit;
        frames(2);
        EXPECT_EQ(skill->isFinish(), k.finishedNextFrame) << k.hit;
    }
}

TEST_F(SkillTest, DamageTakesTheDefenceOffAndAnEmptyDurabilityFlashes) {
    zr::SDataSkill record = bolt();
    record.status.hp = 10;
    record.status.def = 5;
    Skill* skill = add(record);
    // 5 less the defence of 5 leaves nothing, so the call reports no damage. The second argument
    // skips the defence: 8 takes 3 from 10 without it, and 5 takes the full 5 from 7 with it.
    EXPECT_FALSE(skill->damage(5, false));
    EXPECT_FALSE(skill->damage(0, true));
    EXPECT_EQ(skill->getStatusNow()->hp, 10);
    EXPECT_TRUE(skill->damage(8, false));
    EXPECT_EQ(skill->getStatusNow()->hp, 7) << "the amount less the defence";
    EXPECT_TRUE(skill->damage(5, true));
    EXPECT_EQ(skill->getStatusNow()->hp, 2);
    // As a signed 32-bit number 4000000000 would be -294967296, and subtracting that would raise
    // the durability instead of emptying it.
    EXPECT_TRUE(skill->damage(4000000000u, true));
    EXPECT_EQ(skill->getStatusNow()->hp, 0) << "never below 0, also past 2^31";
    // Counted after the skill was added, so the one extra child can only be the flash.
    const size_t before = scene->getChildrenCount();
    frames(3);  // hit-box frame, standby (sent to its finish), finish
    EXPECT_TRUE(skill->isFinish());
    EXPECT_EQ(scene->getChildrenCount(), before + 1) << "the flash beside the skill";
    EXPECT_EQ(playedEffects().back(), "se_no15.ogg");

    zr::SDataSkill empty = bolt();
    empty.status.hp = 0;  // a record without a status block
    // A durability of 0 from the start ends the skill the same way, without a call to damage().
    Skill* broken = add(empty);
    frames(3);
    EXPECT_TRUE(broken->isFinish());
}

TEST_F(SkillTest, TheFinishListenerRunsOnceEvenWhenAFinishedSkillIsFlipped) {
    zr::SDataSkill record = bolt();
    record.hit = 1;
    Skill* skill = add(record);
    int finished = 0;
    // Counts a call only when the listener is handed this very skill.
    skill->setFinishListener([&](Skill* s) { finished += s == skill; });
    frames(1);
    skill->forceFinish();
    frames(3);
    EXPECT_EQ(finished, 1);
    const float offset = skill->getHitBox()->getPositionX();
    const float scale = skill->getParticle()->getScaleX();
    // Flipping rebuilds the hit box and sends even a finished skill through its standby again. The
    // hit below then reaches the limit of 1 and finishes it a second time.
    skill->setFlipY(true);
    frames(2);
    EXPECT_EQ(skill->getHitBox()->getPositionX(), -offset) << "rebuilt mirrored";
    EXPECT_EQ(skill->getParticle()->getScaleX(), -scale);
    skill->hitSkill(owner, 1);
    frames(3);
    EXPECT_EQ(finished, 1) << "ran the standby again, finished again, listener not again";
    skill->setFlipY(false);
    frames(2);
    EXPECT_EQ(skill->getHitBox()->getPositionX(), offset);
    EXPECT_EQ(skill->getParticle()->getScaleX(), scale);
}

TEST_F(SkillTest, TheOffscreenListenerRunsOnlyPastTheBorder) {
    Skill* skill = add(bolt());
    int calls = 0;
    skill->setOffscreenListener([&](Skill*) { ++calls; });
    // A position exactly on the far corner still counts as inside; half a point further is
    // outside, and the listener then runs once in every frame.
    skill->setPosition(1136, 640);
    frames(3);
    EXPECT_EQ(calls, 0);
    skill->setPosition(1136.5f, 300);
    frames(3);
    EXPECT_EQ(calls, 3);
    skill->delOffscreenListener();
    frames(1);
    EXPECT_EQ(calls, 3);
}

TEST_F(SkillTest, AnOwnerThatIsGoneIsNeverReadAndABoundSkillEndsWithIt) {
    zr::SDataSkill record = bolt();
    record.start = 0.5f;
    Skill* orphan = add(record);
    Skill* bound = add(bolt(), true);
    frames(1);
    // The fixture's owner pointer is stale from here on and must not be used again in this test.
    owner->removeFromParent();  // the field lets go of it: the owner is destroyed
    frames(1);
    EXPECT_EQ(orphan->getMySelf(), nullptr);
    // 62 frames are about 1.03 s, well past the start delay of 0.5 s, so only the missing owner
    // keeps the skill from starting.
    frames(60);
    EXPECT_FALSE(orphan->isStarted()) << "never shows";
    EXPECT_FALSE(orphan->getEnable()) << "never hits";
    EXPECT_FALSE(orphan->isFinish()) << "nor finishes by itself";
    EXPECT_TRUE(bound->isFinish());

    EXPECT_EQ(Skill::createSkill(bolt(), nullptr, false), nullptr) << "no owner, no skill";
}

TEST_F(SkillTest, TheRemovalMarkTakesTheOwnerWithItsLastSkill) {
    zr::MngGame* battle = zr::MngGame::getIns();
    Skill* first = add(bolt());
    Skill* second = add(bolt());
    // Both skills carry the mark, yet releasing the first must leave the owner alone while the
    // list still holds another skill of the same owner.
    first->removeMySelf();
    second->removeMySelf();
    EXPECT_TRUE(first->isRemoveMySelf());
    battle->enemySkillList.pushBack(first);
    battle->enemySkillList.pushBack(second);
    battle->releaseEnemySkill(first);
    EXPECT_FALSE(battle->enemySkillList.contains(first));
    EXPECT_EQ(owner->getParent(), scene) << "another skill of the owner remains";
    battle->releaseEnemySkill(second);
    EXPECT_EQ(owner->getParent(), nullptr);
}

TEST_F(SkillTest, APooledBodyGoesBackWithItsColourAndAngleRestored) {
    // One pooled body makes the count readable as taken (0) or returned (1).
    zr::Pool::getIns()->initParticleSystemQuad("ps_shot_bullet.plist", 1);
    zr::SDataSkill record = bolt();
    record.element = 1;
    record.color = true;
    Skill* skill = add(record);
    // The extra reference keeps the body readable after the skill that used it is gone.
    engine::RefPtr<engine::ParticleSystem> body(skill->getParticle());
    EXPECT_EQ(zr::Pool::getIns()->getCount("ps_shot_bullet.plist"), 0u) << "taken from the pool";
    const engine::Color4F fire = zr::CmUtil::getIns()->getElementColor4F(1);
    EXPECT_EQ(body->getStartColor(), engine::Color4F(fire.r, fire.g, fire.b, 1.0f)) << "tinted, own alpha kept";
    // Any angle other than the restored 180 would do; without a change the later check would prove
    // nothing.
    body->setAngle(33.0f);
    skill->removeFromParent();
    frames(1);
    EXPECT_EQ(zr::Pool::getIns()->getCount("ps_shot_bullet.plist"), 1u);
    EXPECT_EQ(body->getStartColor(), engine::Color4F(1.0f, 1.0f, 0.6f, 1.0f));
    EXPECT_FLOAT_EQ(body->getAngle(), 180.0f);
    EXPECT_EQ(body->getParent(), nullptr);
}

TEST_F(SkillTest, ARecordNameThatLeavesItsFolderGivesNoBody) {
    // The names try a step to the parent folder, an absolute path and a backslash. Creation still
    // succeeds in each case and only the body is left out, for particle and sprite records alike.
    for (const char* name : {"../../secret", "/etc/passwd", "a\\b"}) {
        zr::SDataSkill record = bolt();
        record.name = name;
        Skill* particle = add(record);
        ASSERT_NE(particle, nullptr) << name;
        EXPECT_EQ(particle->getParticle(), nullptr) << name;
        record.image = zr::EImage::Sprite;
        Skill* sprite = add(record);
        ASSERT_NE(sprite, nullptr) << name;
        EXPECT_EQ(sprite->getSprite(), nullptr) << name;
    }
    // Runs the skills without a body through their updates, which must cope with the null particle
    // and sprite.
    frames(2);
}

}  // namespace
