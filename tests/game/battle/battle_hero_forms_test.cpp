// The hero's frame: the form the EN gauge decides and what a change carries over, the wild form's
// timeline and its return home, the death handled once, regeneration once a second and the automatic
// gold collection after a clear.

#include <gtest/gtest.h>

#include <filesystem>

#include "game/actors/skills/Skill.h"
#include "tests/game/battle/BattleHeroSupport.h"

namespace {

using namespace battletest;
using zr::EHeroState;
using zr::MngGame;

// Drives the hero's form through the EN gauge, the hero's state and the manager's flags, then
// reads which hero node is the current one. heroForm is 1 for the normal, 2 for the super and 3
// for the wild form; these are separate nodes, and visibility and shadow pass from one to the next
// on a change. The timers compare against the clock, so the frame counts in these tests are times
// at 60 frames a second.
class BattleHeroForms : public BattleHeroFixture {};

TEST_F(BattleHeroForms, TheShownEnAndTheStanceDecideTheForm) {
    // The line is 60 and includes 60 itself: 60 goes up, 59 falls back. The stance can hold up a
    // change in both directions, so a super hero at 59 EN stays super in JumpStand.
    struct Case {
        int fromForm;
        uint32_t en;
        EHeroState state;
        int toForm;
    } const cases[] = {
        {1, 60, EHeroState::Stand, 2},    // exactly the line
        {1, 59, EHeroState::Stand, 1},
        {1, 60, EHeroState::Fight, 2},
        {1, 60, EHeroState::Dash, 1},     // not while moving
        {2, 59, EHeroState::Stand, 1},
        {2, 80, EHeroState::Dash, 2},
        {2, 59, EHeroState::JumpStand, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "form " << c.fromForm << " EN " << c.en << " state " << static_cast<int>(c.state));
        // The manager is a singleton, so without this a case would inherit the form and gauge of
        // the one before.
        zr::MngGame::destroyIns();
        MngGame* mng = start();
        if (c.fromForm == 2) toSuper(mng);
        ASSERT_EQ(mng->heroForm, c.fromForm);
        // Set after toSuper, which needs EN of its own to reach the super form and would otherwise
        // overwrite the case's value.
        mng->setEN(c.en);
        mng->getHero()->setState(c.state);
        heroFrames(mng, 1);
        EXPECT_EQ(mng->heroForm, c.toForm);
        if (c.fromForm == 2 && c.toForm == 1) {
            EXPECT_EQ(en(mng)->getGauge(), 0u) << "the return empties EN";
        }
    }
}

TEST_F(BattleHeroForms, AChangeCarriesPlaceStateLevelHpAndShadowAndTheAuraGoesWithTheSuperForm) {
    MngGame* mng = start();
    zr::Hero* normal = mng->getHero();
    normal->setPosition(550, 150);
    normal->setState(EHeroState::Forward);
    normal->setLevel(2);
    normal->setExp(7);
    normal->setHP(33);
    zr::Hero* super = toSuper(mng);
    ASSERT_EQ(mng->heroForm, 2);
    ASSERT_NE(super, normal);
    EXPECT_EQ(super->getTag(), MngGame::kTagSuperHero);
    EXPECT_EQ(super->getPosition(), Vec2(550, 150));
    EXPECT_EQ(super->getState(), EHeroState::Forward);
    EXPECT_EQ(super->getPlaydata().level, 2u);
    EXPECT_EQ(super->getPlaydata().exp, 7u);
    EXPECT_EQ(super->getStatusNow().hp, 33u);
    EXPECT_TRUE(shadows->has(super));
    EXPECT_FALSE(shadows->has(normal));
    EXPECT_FALSE(normal->isVisible());
    ASSERT_NE(super->getChildByTag(MngGame::kTagSuperAura), nullptr);
    // The aura hangs on the hero node and is also listed as a hero skill. Both links matter: the
    // change back has to take it off the list, or a hidden hero's aura would still count as
    // active.
    EXPECT_TRUE(mng->heroSkillList.contains(dynamic_cast<zr::Skill*>(super->getChildByTag(MngGame::kTagSuperAura))));

    // A value other than the 33 carried over earlier, so that finding 40 on the normal hero proves
    // the HP is copied back as well.
    super->setHP(40);
    mng->setEN(10);
    heroFrames(mng, 1);
    EXPECT_EQ(mng->getHero(), normal);
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(super->isVisible());
    EXPECT_EQ(normal->getStatusNow().hp, 40u);
    EXPECT_TRUE(shadows->has(normal));
    EXPECT_FALSE(shadows->has(super));
    for (zr::Skill* skill : mng->heroSkillList) EXPECT_NE(skill->getTag(), MngGame::kTagSuperAura);

    toSuper(mng);
    EXPECT_EQ(mng->getHero(), super) << "a form node is made once and shown again";
    // One entry after three changes: each change removes the old form's shadow when it adds the
    // new one.
    EXPECT_EQ(shadows->getChars().size(), 1u);
}

TEST_F(BattleHeroForms, NoChangeOutsidePlayWhileDisabledOrDuringASpecialAttack) {
    MngGame* mng = start();
    mng->setEN(60);
    // EN stays at 60 throughout while the blocks are tried one at a time, each lifted before the
    // next. The last frame, with no block left, shows that the gauge alone was enough.
    mng->formEnable = false;
    heroFrames(mng, 1);
    EXPECT_EQ(mng->heroForm, 1);
    mng->formEnable = true;
    mng->mngGameState = zr::EMngGameState::Clear;
    heroFrames(mng, 1);
    EXPECT_EQ(mng->heroForm, 1);
    mng->mngGameState = zr::EMngGameState::Play;
    // A bare node is enough, because a special attack in progress is recognised by this tag on
    // layer 1.
    mng->game.layers[1]->addChild(engine::Node::create(), 1, MngGame::kTagSpPerformer);
    heroFrames(mng, 1);
    EXPECT_EQ(mng->heroForm, 1);
    mng->game.layers[1]->removeChildByTag(MngGame::kTagSpPerformer);
    heroFrames(mng, 1);
    EXPECT_EQ(mng->heroForm, 2);
}

TEST_F(BattleHeroForms, AFullGaugeTurnsTheHeroWildAndTheTimelineBringsTheNormalHeroHome) {
    MngGame* mng = start();
    zr::Hero* normal = mng->getHero();
    toSuper(mng);
    // Far from the home position, so that the return to (300, 150) at the end cannot be mistaken
    // for a position carried over, as the super form does it.
    mng->getHero()->setPosition(800, 150);
    zr::LayerGauge* stamina = mng->gauge(MngGame::kTagStamina);
    const uint32_t before = stamina->getGauge();
    mng->setEN(en(mng)->getGaugeMax());
    heroFrames(mng, 1);
    ASSERT_EQ(mng->heroForm, 3);
    zr::Hero* wild = mng->getHero();
    EXPECT_EQ(wild->getTag(), MngGame::kTagWildHero);
    EXPECT_TRUE(wild->getInvincible());
    EXPECT_EQ(mng->wildCnt, 1u);
    EXPECT_FALSE(enabled(mng, MngGame::kTagEUp));
    EXPECT_FALSE(enabled(mng, MngGame::kTagEDown));
    EXPECT_TRUE(shadows->has(wild));

    heroFrames(mng, 130);  // the rise, then the burst
    EXPECT_FALSE(mng->spSkillList.empty()) << "black holes strike the depth areas";
    bool blast = false;
    for (zr::Skill* skill : mng->heroSkillList) blast = blast || skill->getMySelf() == wild;
    EXPECT_TRUE(blast) << "dark blasts of the wild node";
    // 200 frames are about 3.3 s, which covers the wait of 3 s with some slack.
    heroFrames(mng, 200);  // 3 s later the collapse
    // The collapse costs a quarter of the maximum, not of what is left: with a maximum of 100 and
    // 80 in the gauge, 55 remain. It is charged while the form is still wild.
    EXPECT_EQ(stamina->getGauge(), before - stamina->getGaugeMax() / 4);
    EXPECT_EQ(mng->heroForm, 3);
    heroFrames(mng, 200);  // 1 s, 1 s, 1 s
    EXPECT_EQ(mng->heroForm, 1);
    EXPECT_EQ(mng->getHero(), normal);
    EXPECT_EQ(normal->getPosition(), Vec2(300, 150)) << "home, wherever the hero was";
    EXPECT_EQ(normal->getState(), EHeroState::Stand);
    EXPECT_FALSE(wild->isVisible());
    EXPECT_EQ(en(mng)->getGauge(), 0u);
    EXPECT_TRUE(enabled(mng, MngGame::kTagEUp));
    EXPECT_TRUE(shadows->has(normal));
    EXPECT_FALSE(shadows->has(wild));

    // The gauge was emptied on the way home, so a second wild form needs a full gauge again.
    mng->setEN(en(mng)->getGaugeMax());
    heroFrames(mng, 1);
    EXPECT_EQ(mng->heroForm, 3);
    EXPECT_EQ(mng->wildCnt, 2u) << "every wild form counts";
}

TEST_F(BattleHeroForms, DeathIsHandledOnceAndEndsEveryLaterHeroFrame) {
    MngGame* mng = start();
    zr::Hero* hero = mng->getHero();
    // A pull that is not zero, so that the reset on death can be seen.
    mng->goldPull = Vec2(50, 50);
    // Written straight into the status, so the hero frame itself has to find the HP at 0 and
    // handle the death.
    hero->getStatusNow().hp = 0;
    heroFrames(mng, 1);
    EXPECT_TRUE(hero->getDeathFlag());
    EXPECT_EQ(mng->goldPull, Vec2(0, 0));
    EXPECT_FALSE(shadows->has(hero));
    for (int tag : {MngGame::kTagEUp, MngGame::kTagEDown, MngGame::kTagPause}) EXPECT_FALSE(enabled(mng, tag));
    // Either of these would act within a frame on a living hero; two seconds pass here without
    // effect.
    mng->setEN(60);
    mng->setSupport(1);
    heroFrames(mng, 120);
    EXPECT_EQ(mng->heroForm, 1) << "no form change after death";
    EXPECT_EQ(mng->layerChild(1, MngGame::kTagSupport), nullptr) << "no companion after death";
}

TEST_F(BattleHeroForms, RegenerationTicksOnceASecondByForm) {
    MngGame* mng = start();
    zr::Hero* normal = mng->getHero();
    normal->setHeal(5);
    normal->setHP(50);
    mng->healTime = now();
    // 59 frames are 983 ms, just short of the tick; the two that follow bring it to 1017 ms and
    // one heal of 5.
    heroFrames(mng, 59);
    EXPECT_EQ(normal->getStatusNow().hp, 50u);
    heroFrames(mng, 2);
    EXPECT_EQ(normal->getStatusNow().hp, 55u) << "the normal form heals";

    zr::Hero* super = toSuper(mng);
    // The heal value is set again because this is another node than the normal hero.
    super->setHeal(5);
    super->setHP(50);
    mng->healTime = now();
    heroFrames(mng, 61);
    EXPECT_EQ(super->getStatusNow().hp, 50u) << "the super form alone does not heal";
    EXPECT_EQ(en(mng)->getGauge(), 61u) << "but gains 1 EN";

    // The flag and the node are both needed: a hero frame that finds no node under the bonus tag
    // clears the flag.
    mng->bonusAlways = true;
    mng->game.layers[1]->addChild(bonusChar(), 1, MngGame::kTagBonus);
    mng->healTime = now();
    heroFrames(mng, 61);
    EXPECT_EQ(super->getStatusNow().hp, 55u) << "with the bonus character it heals";
    EXPECT_EQ(en(mng)->getGauge(), 63u) << "and gains 2 EN";
    // Integer arithmetic, so a maximum of 100 gives 90. The gauge stays below full, which would
    // start the wild form.
    const uint32_t ninety = en(mng)->getGaugeMax() * 9 / 10;
    mng->setEN(ninety);
    mng->healTime = now();
    heroFrames(mng, 61);
    EXPECT_EQ(en(mng)->getGauge(), ninety) << "no EN from 90 % on";
}

TEST_F(BattleHeroForms, AutomaticCollectionStepsThePullByTheCollectFactor) {
    MngGame* mng = start();
    zr::Hero* hero = mng->getHero();
    hero->setCollect(1.0f);
    mng->mngGameState = zr::EMngGameState::Clear;
    // The first call only opens the hole and starts its time; the pull follows on later calls.
    mng->runHeroAutoCollect();
    ASSERT_NE(hero->getChildByTag(MngGame::kTagGoldHole), nullptr);
    // The frames add up to 23, 29, 35 and 41 since the hole opened. The pull is a step size that
    // shrinks from 100 to 10 as time goes on.
    struct Step {
        int frames;
        float pull;
    } const steps[] = {{23, 100}, {6, 50}, {6, 50}, {6, 10}};  // 383, 483, 583 and 683 ms
    for (const Step& s : steps) {
        harness->step(s.frames);
        mng->runHeroAutoCollect();
        EXPECT_EQ(mng->goldPull, Vec2(s.pull, s.pull)) << now() - mng->goldHoleTime << " ms";
    }
    // Leaving the standing state cancels the collection: the pull returns to zero and the hole is
    // removed.
    hero->setState(EHeroState::Dash);
    mng->runHeroAutoCollect();
    EXPECT_EQ(mng->goldPull, Vec2(0, 0));
    EXPECT_EQ(hero->getChildByTag(MngGame::kTagGoldHole), nullptr);

    hero->setState(EHeroState::Stand);
    hero->setCollect(0.0f);
    mng->runHeroAutoCollect();
    // Five seconds, long past the last step of the factor 1 run, and the pull is still at its
    // first value of 100.
    harness->step(300);
    mng->runHeroAutoCollect();
    EXPECT_EQ(mng->goldPull, Vec2(100, 100)) << "a collect factor of 0 pulls at the slowest step, no division by 0";
}

TEST_F(BattleHeroForms, TheFirstSuperFormOfASaveShowsItsPageOnce) {
    // Cleared first, so that the flag can only have been set by the form change that follows.
    zr::Playdata::getIns()->setEventFlag(static_cast<zr::EEventFlag>(15), false);
    MngGame* mng = start();
    toSuper(mng);
    EXPECT_TRUE(zr::Playdata::getEventFlag(static_cast<zr::EEventFlag>(15)));
}

TEST_F(BattleHeroForms, ScreenshotOfTheSuperFormAtEn60) {
    MngGame* mng = start();
    toSuper(mng);
    // Half a second for the display to settle after the change; the form is checked again before
    // the picture is taken.
    harness->step(30);
    ASSERT_EQ(mng->heroForm, 2);
    const std::filesystem::path shot = std::filesystem::path(TOLVARN_TEST_OUTPUT_DIR) / "battle_super_form.png";
    EXPECT_TRUE(harness->screenshot(shot.string()));
}

}  // namespace
