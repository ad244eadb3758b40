// Special attacks: what a double flick refuses, the performer and the camera zoom of one that fires, the
// halo beam's timeline, every attack's areas and cost, and the frame test of hit skills against the depth areas at
// any zoom.

#include <gtest/gtest.h>

#include <set>

#include "engine/files/FileUtils.h"
#include "game/actors/enemies/Mob.h"
#include "game/actors/objects/Obj.h"
#include "game/actors/skills/Skill.h"
#include "game/data/records/CmUtil.h"
#include "tests/game/battle/BattleHeroSupport.h"

namespace {

using namespace battletest;
using zr::EDoubleFlick;
using zr::EHeroState;
using zr::MngGame;

// Fixture for special attacks. The tests drive the battle by hand: a harness step moves clock and
// actions, then updateSp and, where needed, updateHero are called as a play frame would. Test mobs
// are placed without a spawner, and hit skills are watched through spSkillList.
class BattleSpecial : public BattleHeroFixture {
protected:
    /// The SP gauge of a flick.
    static zr::LayerGauge* sp(MngGame* mng, EDoubleFlick flick) {
        // The flick's enum value is used as an offset from the hp gauge's tag, so the SP gauge
        // tags must keep the order of the enum. Inside and None have no gauge and must not be
        // passed.
        return mng->gauge(MngGame::kTagHpGauge + static_cast<int>(flick));
    }
    /// Play frames of ms: the special-attack and hero updates.
    void playFrames(MngGame* mng, int ms) {
        // At 60 frames a second 100 ms are 6 frames; a remainder is dropped. The engine steps
        // first, so the updates see the new time and the moved nodes.
        for (int i = 0; i < ms * 60 / 1000; ++i) {
            harness->step(1);
            mng->updateSp();
            mng->updateHero();
        }
    }
    /// The areas of the hit skills in the list, in order.
    static std::vector<int> areas(MngGame* mng) {
        std::vector<int> out;
        for (zr::Skill* skill : mng->spSkillList) out.push_back(static_cast<int>(skill->getArea()));
        return out;
    }
    /// A bare mob in an area, its hit box 40 x 40 around p.
    zr::Mob* mobAt(MngGame* mng, Vec2 p, zr::EQuestArea area) {
        zr::SDataEnemy data;
        // Only the character part of the enemy record is overwritten; the enemy's own fields keep
        // their defaults.
        static_cast<zr::SDataChar&>(data) = charRecord(zr::EImage::None, 100, 0);
        data.hitbox = {40, 40, 1.0f, 0, 0};
        zr::Mob* mob = zr::Mob::createMob(data);
        mob->setPosition(p);
        mob->setArea(area);
        mob->makeHitBox(zr::EDirection::Right);
        // The mob goes both into the layer and into mobList: the first puts it under the scene's
        // transform, the second lets the battle find it.
        mng->game.layers[2]->addChild(mob);
        mng->mobList.pushBack(mob);
        return mob;
    }
};

// The rows for up, down and outside each spoil a single condition of an attack that would
// otherwise fire: the gauge, the hero's state or the battle's state. The first two rows use flicks
// that have no gauge at all.
TEST_F(BattleSpecial, ARefusedFlickChangesNothing) {
    struct Case {
        const char* why;
        EDoubleFlick flick;
        zr::EMngGameState state;
        EHeroState heroState;
        bool fullGauge;
    } const cases[] = {
        {"inside: no gauge", EDoubleFlick::Inside, zr::EMngGameState::Play, EHeroState::Stand, true},
        {"none", EDoubleFlick::None, zr::EMngGameState::Play, EHeroState::Stand, true},
        {"gauge below full", EDoubleFlick::Up, zr::EMngGameState::Play, EHeroState::Stand, false},
        {"jumping", EDoubleFlick::Up, zr::EMngGameState::Play, EHeroState::JumpStand, true},
        {"guarding", EDoubleFlick::Down, zr::EMngGameState::Play, EHeroState::Guard, true},
        {"already acting", EDoubleFlick::Outside, zr::EMngGameState::Play, EHeroState::Acting, true},
        {"start caption", EDoubleFlick::Up, zr::EMngGameState::Start, EHeroState::Stand, true},
        {"cleared", EDoubleFlick::Up, zr::EMngGameState::Clear, EHeroState::Stand, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The battle is a singleton, so it is destroyed first to give each row a new hero and full
        // gauges.
        zr::MngGame::destroyIns();
        MngGame* mng = start();
        mng->mngGameState = c.state;
        zr::Hero* hero = mng->getHero();
        hero->setState(c.heroState);
        // Null for the flicks without a gauge, which keeps sp() from computing a tag that belongs
        // to something else.
        zr::LayerGauge* gauge = c.flick == EDoubleFlick::Inside || c.flick == EDoubleFlick::None
                                    ? nullptr
                                    : sp(mng, c.flick);
        // 999 has to lie below the gauge's maximum for this row to test anything.
        if (gauge && !c.fullGauge) gauge->setGauge(999, false, false);
        const uint32_t before = gauge ? gauge->getGauge() : 0;
        mng->runSpSkill(c.flick);
        // A fired attack would add a performer, hide the hero, change his state and empty the
        // gauge; none of these may have happened.
        EXPECT_EQ(mng->layerChild(1, MngGame::kTagSpPerformer), nullptr);
        EXPECT_TRUE(hero->isVisible());
        EXPECT_EQ(hero->getState(), c.heroState);
        if (gauge) {
            EXPECT_EQ(gauge->getGauge(), before);
        }
    }
}

TEST_F(BattleSpecial, AFlickWithoutAnEntryOrWithoutAnActingChangesNothing) {
    // The record has no entry for up, and its down entry names an attack but no acting. The loop
    // below thus covers both reasons for a refusal. It is packed before start() so that the hero
    // is built from it.
    packRecord("hero_no1", R"(<root no="1"><char image="spine" level="1"><status hp="120" en="100"/><weapon no="2"/>
        <armor no="2"/></char><hero levelup="1"><spskill><down name="MeteoriteGravity" en="40" time="6"/></spskill></hero></root>)");
    MngGame* mng = start();
    for (EDoubleFlick flick : {EDoubleFlick::Up, EDoubleFlick::Down}) {
        SCOPED_TRACE(static_cast<int>(flick));
        mng->runSpSkill(flick);
        EXPECT_EQ(mng->layerChild(1, MngGame::kTagSpPerformer), nullptr);
        // A refused attack must not cost the gauge, so it is still at its maximum.
        EXPECT_EQ(sp(mng, flick)->getGauge(), sp(mng, flick)->getGaugeMax());
        EXPECT_EQ(mng->getHero()->getState(), EHeroState::Stand);
    }
}

TEST_F(BattleSpecial, AFiredAttackActsZoomsAndReturnsTheHero) {
    MngGame* mng = start();
    zr::Hero* hero = mng->getHero();
    // A known start value: with the entry's 40 the gauge ends at 90.
    mng->setEN(50);
    mng->runSpSkill(EDoubleFlick::Down);
    auto* performer = dynamic_cast<zr::Hero*>(mng->layerChild(1, MngGame::kTagSpPerformer));
    ASSERT_NE(performer, nullptr);
    // The performer takes the hero's place on the spot while the real hero is hidden in the Acting
    // state. That state is also what refuses the second flick below.
    EXPECT_EQ(performer->getPosition(), hero->getPosition());
    EXPECT_EQ(performer->getLocalZOrder(), 1);
    EXPECT_FALSE(hero->isVisible());
    EXPECT_EQ(hero->getState(), EHeroState::Acting);
    EXPECT_EQ(sp(mng, EDoubleFlick::Down)->getGauge(), 0u);

    mng->runSpSkill(EDoubleFlick::Up);
    EXPECT_EQ(sp(mng, EDoubleFlick::Up)->getGauge(), sp(mng, EDoubleFlick::Up)->getGaugeMax()) << "one at a time";

    float widest = 1.0f;
    bool acted = false;
    // Runs for at most 180 frames, or 3 s, and stops early once the attack has acted and the zoom
    // has gone up and come back to 1. The peak is collected on the way because the scale is 1
    // again at the end.
    for (int i = 0; i < 180 && !(acted && widest > 1.0f && root->getScale() == 1.0f); ++i) {
        harness->step(1);
        mng->updateSp();
        // The en gauge leaving 50 is the sign that the attack itself has started.
        acted = acted || en(mng)->getGauge() != 50;
        widest = std::max(widest, root->getScale());
    }
    EXPECT_EQ(en(mng)->getGauge(), 90u) << "the entry's en";
    EXPECT_FLOAT_EQ(widest, 2.8f);
    // A further quarter of a second lets the performer leave and the hero return after the zoom.
    harness->step(15);
    EXPECT_FLOAT_EQ(root->getScale(), 1.0f);
    EXPECT_EQ(root->getPosition(), Vec2(0, 0));
    EXPECT_EQ(mng->layerChild(1, MngGame::kTagSpPerformer), nullptr);
    EXPECT_TRUE(hero->isVisible());
    EXPECT_EQ(hero->getState(), EHeroState::Stand);
    EXPECT_FALSE(hero->getNormalShot());
}

TEST_F(BattleSpecial, ANegativeEnLowersTheGaugeToNoLessThanZero) {
    MngGame* mng = start();
    // 10 - 30 would be -20, which an unsigned gauge cannot hold; it must stop at 0.
    mng->setEN(10);
    mng->runSpSkill(EDoubleFlick::Up);  // en -30
    playFrames(mng, 1500);
    EXPECT_EQ(en(mng)->getGauge(), 0u);
}

TEST_F(BattleSpecial, TheHaloBeamsTimeline) {
    MngGame* mng = start();
    zr::LayerGauge* stamina = mng->gauge(MngGame::kTagStamina);
    const uint32_t before = stamina->getGauge();
    // Called directly, without a flick, so time 0 of the timeline is this call and no performer is
    // involved.
    mng->runHaloBeam();
    playFrames(mng, 100);
    EXPECT_TRUE(mng->spSkillList.empty()) << "the beams wait 0.2 s";
    playFrames(mng, 200);
    // At 0.3 s there is one beam for each of the three areas, in list order.
    EXPECT_EQ(areas(mng), (std::vector<int>{2, 3, 4}));
    playFrames(mng, 600);  // 0.9 s
    EXPECT_TRUE(mng->spSkillList.empty()) << "and end at 0.8 s";
    EXPECT_EQ(stamina->getGauge(), before);
    playFrames(mng, 400);  // 1.3 s: the eruption
    ASSERT_EQ(areas(mng), (std::vector<int>{4}));
    EXPECT_EQ(mng->spSkillList.at(0)->getData()->hitbox.height, 400);
    // The 50 stamina go with the eruption, not with the beams, which is why the value was still
    // unchanged at 0.9 s.
    EXPECT_EQ(stamina->getGauge(), before - 50);
    playFrames(mng, 1800);  // 3.1 s: the lava field
    ASSERT_FALSE(mng->spSkillList.empty());
    // The field is read from the end of the list, as the skill added last.
    EXPECT_EQ(mng->spSkillList.back()->getData()->no, 3001u);
    EXPECT_EQ(stamina->getGauge(), before - 50) << "the planet pays once";
    playFrames(mng, 5000);  // 8.1 s
    EXPECT_TRUE(mng->spSkillList.empty());
}

TEST_F(BattleSpecial, HitSkillsStrikeOnlyTheirAreaAndTheZoomGrowsSkillAndObjectBoxesNotMobs) {
    MngGame* mng = start();
    const zr::SDataSkill* base = zr::CmUtil::getIns()->getDataSkill(1);
    ASSERT_NE(base, nullptr);
    zr::Skill* skill = mng->makeSpHitSkill(*base, 0, 1, 5.0f, 1.0f, 100, 100, 0);
    mng->addSpHitSkill(skill, 0, Vec2(500, 300), 2, 0);
    skill->getData()->hit = -1;
    // Both mobs stand on the skill's own centre, so their area alone decides which one is struck.
    zr::Mob* near = mobAt(mng, Vec2(500, 300), zr::EQuestArea::Near);
    zr::Mob* main = mobAt(mng, Vec2(500, 300), zr::EQuestArea::Main);
    // 65 to the right: within reach of the 100-wide box and the 40-wide mob (50 + 20) unzoomed; zoomed by 2 the
    // distance doubles but only the skill's box does (100 + 20 < 130).
    zr::Mob* edge = mobAt(mng, Vec2(565, 300), zr::EQuestArea::Near);
    // 80 to the right: out of reach unzoomed; zoomed by 2 an object's box grows fourfold (160 < 100 + 80).
    zr::SDataObj objData;
    static_cast<zr::SDataChar&>(objData) = charRecord(zr::EImage::None, 100, 0);
    objData.hitbox = {40, 40, 1.0f, 0, 0};
    zr::Obj* tree = zr::Obj::createObj(objData);
    // Unzoomed the reach is 50 + 20 = 70, less than the distance of 80. All targets share the
    // skill's height, so the horizontal distance decides.
    tree->setPosition(580, 300);
    tree->setArea(zr::EQuestArea::Near);
    tree->makeHitBox(zr::EDirection::Right);
    mng->game.layers[2]->addChild(tree);
    mng->objList.pushBack(tree);
    harness->step(20);  // the record's start delay
    mng->updateSp();
    // isHitEnable turns false once the skill has struck that target, so true means not yet hit.
    EXPECT_TRUE(skill->isHitEnable(tree)) << "unzoomed the object is out of reach";
    EXPECT_FALSE(skill->isHitEnable(edge)) << "and the mob within it";
    // The first skill remembers whom it struck, so the zoomed half needs a new one with an empty
    // record.
    mng->spSkillList.clear();
    skill->removeFromParent();
    skill = mng->makeSpHitSkill(*base, 0, 1, 5.0f, 1.0f, 100, 100, 0);
    mng->addSpHitSkill(skill, 0, Vec2(500, 300), 2, 0);
    skill->getData()->hit = -1;
    harness->step(20);
    // Set after the start delay, so the first update in which the new skill can strike already
    // sees the zoom.
    root->setScale(2.0f);
    mng->updateSp();
    EXPECT_FALSE(skill->isHitEnable(tree)) << "zoomed, the object's box grows with twice the scale";
    EXPECT_EQ(tree->getDeathReaction(), zr::ESkillReaction::Blowoff);
    EXPECT_TRUE(skill->isHitEnable(main)) << "the main area is never struck";
    EXPECT_FALSE(skill->isHitEnable(near));
    EXPECT_EQ(near->getReaction(), zr::ESkillReaction::Blowoff);
    EXPECT_EQ(near->getReactionPos(), Vec2(500, 300));
    EXPECT_TRUE(skill->isHitEnable(edge)) << "the mob's box keeps its size under the zoom";
    // The main mob is in another area and the edge mob out of reach (130 against 120), which
    // leaves two hits.
    EXPECT_EQ(skill->getHitTotal(), 2) << "the near mob and the object";
    mng->updateSp();
    EXPECT_EQ(skill->getHitTotal(), 2) << "nothing is struck twice";
}

TEST_F(BattleSpecial, EveryAttackStrikesItsAreasCostsTheStaminaOnceAndClearsItsHitSkills) {
    // Added so that the attacks can find their effect pictures among the sample sprites.
    engine::FileUtils::getInstance()->addSearchPath(std::string(TOLVARN_ASSETS_DIR) + "/../cloud/Package/Sprite");
    struct Case {
        const char* name;
        // A pointer to a member function, which lets one loop run attacks that share no common
        // interface.
        void (MngGame::*attack)();
        // A set, since neither the order of the areas nor repeated strikes matter here.
        std::set<int> areas;
        int stamina;
    } const cases[] = {
        {"halo beam", &MngGame::runHaloBeam, {2, 3, 4}, 50},
        {"meteorite gravity", &MngGame::runMeteoriteGravity, {2, 3, 4}, 50},
        {"black bomb", &MngGame::runBlackBomb, {1}, 50},
        {"warp missile", &MngGame::runWarpMissile, {2, 3, 4}, 50},
        {"debris crash", &MngGame::runDebrisCrash, {2, 3}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new battle for each attack, so stamina and skill list do not carry over.
        zr::MngGame::destroyIns();
        MngGame* mng = start();
        zr::LayerGauge* stamina = mng->gauge(MngGame::kTagStamina);
        const uint32_t before = stamina->getGauge();
        mng->minZOrder = -7;  // the lowest background picture: effects on the field lie just above it
        (mng->*c.attack)();
        std::set<int> seen, zOrders;
        // 600 frames are 10 s; the halo beam's last skill, for one, is gone by 8.1 s.
        for (int frame = 0; frame < 600; ++frame) {
            harness->step(1);
            mng->updateSp();
            // Skills come and go during an attack, so the areas are gathered over the whole run
            // instead of read at one moment.
            for (int a : areas(mng)) seen.insert(a);
            for (zr::Skill* skill : mng->spSkillList) zOrders.insert(skill->getLocalZOrder());
        }
        EXPECT_EQ(seen, c.areas);
        EXPECT_EQ(zOrders, std::set<int>{-6}) << "behind the mobs, in front of the background";
        // A second payment would show as 100 less; the debris crash must leave the gauge
        // untouched.
        EXPECT_EQ(stamina->getGauge(), before - static_cast<uint32_t>(c.stamina));
        EXPECT_TRUE(mng->spSkillList.empty()) << "every hit skill leaves the list";
    }
}

TEST_F(BattleSpecial, APerformerThatCannotActGivesTheHeroBack) {
    // A bare sprite record without weapon or skills. The test rests on the up attack's performer
    // being built from it, so that the performer has nothing to act with.
    packRecord("hero_no3", R"(<root no="3"><char image="sprite" level="1"><status hp="120"/></char><hero levelup="1"/></root>)");
    MngGame* mng = start();
    zr::Hero* hero = mng->getHero();
    mng->runSpSkill(EDoubleFlick::Up);
    // Two frames must be enough to give the hero back; a performer left waiting for an acting
    // would keep him hidden.
    harness->step(2);
    EXPECT_EQ(mng->layerChild(1, MngGame::kTagSpPerformer), nullptr);
    EXPECT_TRUE(hero->isVisible());
    EXPECT_EQ(hero->getState(), EHeroState::Stand);
    // The hero changes form by his en. If the failed attack had left its mark, updateHero would
    // hold the old form.
    mng->setEN(60);
    mng->updateHero();
    EXPECT_EQ(mng->heroForm, 2) << "nothing is left to block the forms";
}

}  // namespace
