// Battle formulas: maximum status from level, growth and equipment; total experience from the level table
// and the save data; the element table; the acting and special-skill names.

#include <gtest/gtest.h>

#include <string>

#include "game/actors/base/CharStatus.h"
#include "tests/game/actors/ActorsTestSupport.h"

using zr::CmUtil;
using zr::EStatus;

namespace {

class FormulasTest : public actorstest::ActorsFixture {};

TEST_F(FormulasTest, MaximumStatusFromLevelGrowthAndEquipment) {
    // The number 1 records are neutral, adding 0 at rate 1. The others each bring a status and a
    // rate that show up in the expected values below.
    packItem("weapon", 1, 0, 1.0f, 0);
    packItem("armor", 1, 0, 1.0f, 0);
    packItem("parts", 5, 20, 1.1f, 0);
    packItem("weapon", 2, 30, 0.5f, 0);
    packItem("armor", 2, -500, 1.0f, 0);
    zr::SDataChar c;
    // Growth and base give 12.5 x 10 + 100 = 225 before any equipment, the figure each Hp case
    // starts from.
    c.level = 10;
    c.growth.hp = 12.5f;
    c.status.hp = 100;
    c.weapon = 1;
    c.armor = 1;
    struct Case {
        const char* what;
        EStatus kind;
        uint32_t weapon, armor;
        std::vector<uint32_t> parts;
        uint32_t expected;
    };
    // Statuses are summed before the rates multiply: part 5 gives (225 + 20) x 1.1 = 269.5, cut to
    // 269, and weapon 2 gives (225 + 30) x 0.5 = 127.5, cut to 127. Armor 2 takes 225 down to
    // -275, which must not wrap in the unsigned result. A part number of 0 is passed over, whereas
    // weapon 9 has no record and its rate of 0 wipes out the whole total.
    const Case cases[] = {
        {"growth x level + base", EStatus::Hp, 1, 1, {}, 225},
        {"a part adds its status and multiplies its rate", EStatus::Hp, 1, 1, {5}, 269},  // trunc(1.1 x 245)
        {"empty slots are skipped", EStatus::Hp, 1, 1, {0, 5, 0}, 269},
        {"weapon status and rate", EStatus::Hp, 2, 1, {}, 127},  // trunc(0.5 x 255)
        {"a negative total gives 0", EStatus::Hp, 1, 2, {}, 0},
        {"a kind outside hp..en", static_cast<EStatus>(5), 1, 1, {}, 0},
        {"a missing record counts with rate 0", EStatus::Hp, 9, 1, {}, 0},
    };
    for (const Case& k : cases) {
        c.weapon = k.weapon;
        c.armor = k.armor;
        EXPECT_EQ(CmUtil::getIns()->getMax(k.kind, c, k.parts), k.expected) << k.what;
    }
}

TEST_F(FormulasTest, TotalExperienceSumsTheStepsBelowTheLevelAndWhatIsDone) {
    // The hero record names level table 1, so both records are needed for a total.
    packRecord("hero_no1", R"(<root no="1"><hero levelup="1"/></root>)");
    packRecord("levelup_no1",
               R"(<root no="1"><levelup><lv1 exp="10"/><lv2 exp="20"/><lv3 exp="40"/><lv4 exp="80"/></levelup></root>)");
    // These two checks must stay ahead of the getIns call below, which creates the save data.
    EXPECT_EQ(CmUtil::getIns()->getTotalExp(), 0u) << "nothing before the save data exists";
    EXPECT_FALSE(zr::Playdata::existIns()) << "and it is not created";
    // A reference into the live save data: what the loop writes here is what getTotalExp reads.
    zr::SPlaydataHero& hero = zr::Playdata::getIns()->getPdata().hero;
    struct Case {
        uint32_t level, exp, expected;
    };
    // The saved exp is what is still missing to the next level, so the progress within a step is
    // the step less exp. At level 3 with 60 missing, 40 - 60 would wrap, and only 10 + 20 = 30
    // remain.
    const Case cases[] = {
        {3, 15, 55},   // 0 + 10 + 20 + (40 - 15)
        {0, 0, 0},
        {5, 0, 150},   // past the table: every step
        {9, 7, 150},
        {3, 60, 30},   // more still needed than the step: that step counts 0, not a wrapped number
    };
    for (const Case& k : cases) {
        hero.level = k.level;
        hero.exp = k.exp;
        EXPECT_EQ(CmUtil::getIns()->getTotalExp(), k.expected) << "level " << k.level << " exp " << k.exp;
    }
}

// This one runs without the fixture and under its own suite name, because gtest does not let TEST
// and TEST_F share a suite.
TEST(FormulasTable, ElementNamesColoursAndActingNames) {
    CmUtil* cm = CmUtil::getIns();
    struct Case {
        uint32_t no;
        const char* name;
        engine::Color3B colour;
    };
    const Case cases[] = {{0, "NONE", {0, 0, 0}},          {1, "FIRE", {255, 40, 40}},   {6, "SHADOW", {40, 30, 80}},
                          {9, "LIGHT", {255, 255, 140}},   {12, "DARK", {100, 0, 140}},  {13, "NONE", {0, 0, 0}},
                          {0xffffffffu, "NONE", {0, 0, 0}}};
    for (const Case& k : cases) {
        // Both outputs start with values no case expects, so the NONE rows prove that getElement
        // writes black and the name for an unknown number instead of leaving the arguments alone.
        engine::Color3B colour(1, 2, 3);
        std::string name = "x";
        cm->getElement(k.no, colour, name);
        EXPECT_EQ(name, k.name) << k.no;
        EXPECT_EQ(colour, k.colour) << k.no;
    }
    EXPECT_EQ(cm->getElementColor4F(1), engine::Color4F(1.0f, 40 / 255.0f, 40 / 255.0f, 1.0f));

    EXPECT_EQ(cm->getName(zr::EActing::Shot), "acting_shot");
    EXPECT_EQ(cm->getName(zr::EActing::Launch), "acting_launch");
    EXPECT_EQ(cm->getName(zr::EActing::Call), "acting_call");
    EXPECT_EQ(cm->getName(zr::EActing::None), "");
    EXPECT_EQ(cm->getName(zr::ESpSkill::HaloBeam), "HALO BEAM");
    EXPECT_EQ(cm->getName(zr::ESpSkill::MeteoriteGravity), "METEO GRAVITY");
    EXPECT_EQ(cm->getName(zr::ESpSkill::WarpMissile), "WARP MISSILE");
    EXPECT_EQ(cm->getName(zr::ESpSkill::BlackBomb), "") << "the black bomb has no display name";
    // The instance fetched at the top is dropped here by hand, so cm must not be used after this
    // line.
    CmUtil::destroyIns();
}

}  // namespace
