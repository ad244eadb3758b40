/*
 * Checks the player's save data from new-game defaults through the setters to the file and back,
 * with a small set of game records in place of the real ones. The object is a singleton that
 * builds its defaults on first use, so destroying it and asking again gives a new game, and
 * calling load afterwards gives the saved one. Two states steer saving: dirty says there is
 * something to write, and being in step with the file says the object was loaded from it or saved
 * to it. The later tests damage, block or edit the file and check that the player's bytes survive
 * under their own name or under a kept-aside one.
 */
#include "game/data/save/Playdata.h"

#include "engine/audio/AudioEngine.h"
#include "engine/files/FileUtils.h"
#include "engine/files/Plist.h"
#include "engine/files/UserDefault.h"
#include "game/data/save/PlaydataRecords.h"

#include "tests/game/GameTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace {

using zr::EItemKind;
using zr::Playdata;

// A small game: hero 1's level table, three quests, weapon 2 with two slots, armour 2 with one.
zr::SPlaydataRecords smallGame() {
    zr::SPlaydataRecords r;
    // The index is the level and the value is the experience still needed to leave it. Row 0
    // belongs to no level, so the highest level is 3, the table's size less one.
    r.levelTable = [] { return std::vector<uint32_t>{0, 10, 25, 50}; };
    r.questCount = [] { return 3u; };
    r.questStartState = [](uint32_t no) { return no == 1 ? zr::EQuestState::Enable : zr::EQuestState::Disable; };
    r.questMaxStamina = [](uint32_t no) { return no * 100; };
    // Weapon 5 asks for 9 slots on purpose: a weapon can hold 4 at most, so adding it shows the
    // cap at work.
    r.weaponSlots = [](uint32_t no) { return no == 2 ? 2u : no == 5 ? 9u : 1u; };
    r.armorSlots = [](uint32_t) { return 1u; };
    return r;
}

// Gives each test its own folder, game records and singleton. The records are a member because
// their address is handed over, and TearDown takes that address back before the fixture is gone.
class PlaydataTest : public gametest::HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        // The temporary save file is written by the engine and read back by the host: one folder.
        engine::FileUtils::getInstance()->setWritablePath(data.string());
        records = smallGame();
        zr::setPlaydataRecords(&records);
        // Must follow the records: the next getIns builds the new-game defaults from them, such as
        // the quest list and the first level's experience.
        Playdata::destroyIns();
    }
    void TearDown() override {
        Playdata::destroyIns();
        zr::setPlaydataRecords(nullptr);
        engine::UserDefault::destroyInstance();
        engine::FileUtils::destroyInstance();
        HostFixture::TearDown();
    }

    // Creates the object when there is none, so the first call after destroyIns starts a new game
    // in memory without reading the file.
    Playdata* pd() { return Playdata::getIns(); }
    zr::SPlaydataBody& body() { return pd()->getPdata(); }
    std::filesystem::path saveFile() const { return data / "files/playdata.dat"; }

    // A fresh singleton reading the save file, as the title does.
    Playdata* reload() {
        // References from an earlier getPdata point into the destroyed object, so tests take a new
        // one, or a copy, around this call.
        Playdata::destroyIns();
        pd()->load();
        return pd();
    }

    engine::ValueMap savedRoot() {
        auto root = engine::Plist::parse(readText(saveFile()));
        EXPECT_TRUE(root && root->getType() == engine::Value::Type::Map);
        // An unreadable file has already failed the expectation above; the empty map lets the test
        // go on without touching a missing root.
        return root ? root->asValueMap() : engine::ValueMap{};
    }

    zr::SPlaydataRecords records;
};

TEST_F(PlaydataTest, NewGameDefaults) {
    // Asking whether the object exists must not create it. The call to body() below does, which is
    // why the same question is then answered with true.
    EXPECT_FALSE(Playdata::existIns());
    const zr::SPlaydataBody& p = body();
    EXPECT_TRUE(Playdata::existIns());
    // A new game counts as unsaved from the start: it is dirty, so a plain save writes it, and it
    // is not in step because no file has been read or written yet.
    EXPECT_TRUE(pd()->isDirty());
    EXPECT_FALSE(pd()->isInStepWithFile());
    EXPECT_EQ(p.gold, 0);
    EXPECT_EQ(p.charge, 0);
    EXPECT_EQ(p.volBgm, 50);
    EXPECT_EQ(p.volSe, 50);
    EXPECT_TRUE(p.skipEvent);
    EXPECT_FALSE(p.replaceEbtn);
    EXPECT_EQ(p.hero.level, 1u);
    EXPECT_EQ(p.hero.exp, 10u);  // row 1 of the level table
    EXPECT_EQ(p.hero.weapon, 2u);
    EXPECT_EQ(p.hero.armor, 2u);
    EXPECT_EQ(p.hero.weaponSub, 0u);
    EXPECT_EQ(p.hero.armorSub, 0u);
    EXPECT_EQ(p.hero.partsWeapon, (std::array<uint32_t, 4>{41, 0, 0, 0}));
    EXPECT_EQ(p.hero.partsArmor, (std::array<uint32_t, 4>{111, 0, 0, 0}));
    EXPECT_EQ(p.hero.partsWeaponSub, (std::array<uint32_t, 4>{}));
    EXPECT_EQ(p.hero.partsArmorSub, (std::array<uint32_t, 4>{}));
    EXPECT_EQ(p.stageMapNo, 1u);
    EXPECT_EQ(p.stageScroll.x, 0.0f);
    ASSERT_EQ(p.quests.size(), 3u);
    EXPECT_EQ(p.quests.at(1).state, 1u);
    EXPECT_EQ(p.quests.at(2).state, 2u);
    EXPECT_EQ(p.quests.at(3).stamina, 300u);
    EXPECT_EQ(p.quests.at(3).score, 0u);
    EXPECT_EQ(p.weapons, std::vector<uint32_t>{2});
    EXPECT_EQ(p.armors, std::vector<uint32_t>{2});
    EXPECT_EQ(p.weaponSlots, (std::map<uint32_t, uint32_t>{{2, 2}}));
    EXPECT_EQ(p.armorSlots, (std::map<uint32_t, uint32_t>{{2, 1}}));
    // The fitted parts are owned as well: one copy of 41 for weapon slot 0 and one of 111 for
    // armour slot 0. Later tests rely on there being exactly one 41.
    EXPECT_EQ(p.parts, (std::map<uint32_t, uint32_t>{{41, 1}, {111, 1}}));
    EXPECT_TRUE(p.tools.empty());
    EXPECT_EQ(p.eventFlags, (std::array<bool, 33>{}));
    EXPECT_EQ(p.debugFlags, (std::array<bool, 8>{}));
    EXPECT_EQ(p.debugValues, (std::array<int32_t, 3>{0, 2000, 0}));
}

TEST_F(PlaydataTest, ShortLevelTableReadsNothingOutOfBounds) {
    // Neither table has a row 1, so level 1 starts with 0 experience needed. Even then addExp must
    // not climb, because there is no higher level to reach, and must not read past the end.
    for (std::vector<uint32_t> table : {std::vector<uint32_t>{}, std::vector<uint32_t>{0}}) {
        records.levelTable = [table] { return table; };
        zr::setPlaydataRecords(&records);
        Playdata::destroyIns();
        EXPECT_EQ(body().hero.exp, 0u);
        EXPECT_FALSE(pd()->addExp(100));
        EXPECT_EQ(body().hero.level, 1u);
    }
}

// One setter case: the state before, the operation, and what must hold after (dirty included).
struct SetterCase {
    const char* name;
    std::function<void(Playdata&)> before;
    std::function<void(Playdata&)> act;
    std::function<void(const Playdata&)> check;
    // Describes the effect of act alone, since the mark is cleared after before has run.
    bool dirty;
};

// Runs each setter on its own new game, so cases cannot influence each other and a new one can be
// added anywhere in the table. A case with dirty set to false claims that the call changed nothing
// worth saving, even when the value it passed was out of range.
TEST_F(PlaydataTest, EverySetterAppliesItsLimit) {
    auto nothing = [](Playdata&) {};
    const SetterCase cases[] = {
        {"gold below 0", [](Playdata& p) { p.addGold(3); }, [](Playdata& p) { p.addGold(-5); },
         [](const Playdata& p) { EXPECT_EQ(p.pdata.gold, 0); }, true},
        {"gold at the top", [](Playdata& p) { p.addGold(Playdata::kMoneyMax); }, [](Playdata& p) { p.addGold(1); },
         [](const Playdata& p) { EXPECT_EQ(p.pdata.gold, Playdata::kMoneyMax); }, false},
        {"gold far past the top", nothing, [](Playdata& p) { p.addGold(2000000000); p.addGold(2000000000); },
         [](const Playdata& p) { EXPECT_EQ(p.pdata.gold, Playdata::kMoneyMax); }, true},
        {"gold 0 is no change", nothing, [](Playdata& p) { p.addGold(0); }, [](const Playdata&) {}, false},
        {"isGold", [](Playdata& p) { p.addGold(3); }, nothing,
         [](const Playdata& p) {
             // The argument is a change, not a price, so spending is negative. With 3 gold, -3
             // leaves 0 and is allowed, -4 would leave -1 and is not, and adding kMoneyMax would
             // pass the top.
             EXPECT_TRUE(p.isGold(0));
             EXPECT_FALSE(p.isGold(-4));
             EXPECT_TRUE(p.isGold(-3));
             EXPECT_FALSE(p.isGold(Playdata::kMoneyMax));
         }, false},
        {"charge clamps", [](Playdata& p) { p.addCharge(10); }, [](Playdata& p) { p.addCharge(-11); },
         [](const Playdata& p) { EXPECT_EQ(p.pdata.charge, 0); EXPECT_TRUE(p.isCharge(0)); EXPECT_FALSE(p.isCharge(-1)); },
         true},
        {"music volume clamps", nothing, [](Playdata& p) { p.setVolumeBGM(130); },
         [](const Playdata& p) { EXPECT_EQ(p.pdata.volBgm, 100); }, true},
        {"effect volume clamps", nothing, [](Playdata& p) { p.setVolumeSE(-4); },
         [](const Playdata& p) { EXPECT_EQ(p.pdata.volSe, 0); }, true},
        {"same volume", nothing, [](Playdata& p) { p.setVolumeBGM(50); p.setVolumeSE(50); }, [](const Playdata&) {}, false},
        {"skip event", nothing, [](Playdata& p) { p.setEventSkip(true); p.setReplaceEbtn(false); },
         [](const Playdata&) {}, false},
        {"unowned weapon", nothing, [](Playdata& p) { p.setWeapon(7); p.setArmorSub(7); },
         [](const Playdata& p) { EXPECT_EQ(p.pdata.hero.weapon, 2u); EXPECT_EQ(p.pdata.hero.armorSub, 0u); }, false},
        {"owned sub weapon", [](Playdata& p) { p.addWeapon(5); }, [](Playdata& p) { p.setWeaponSub(5); },
         [](const Playdata& p) { EXPECT_EQ(p.pdata.hero.weaponSub, 5u); }, true},
        {"new weapon's slots are capped", nothing, [](Playdata& p) { p.addWeapon(5); },
         [](const Playdata& p) { EXPECT_EQ(p.getWeaponSlot(5), 4u); EXPECT_TRUE(p.isWeapon(5)); }, true},
        {"owned weapon again", nothing, [](Playdata& p) { p.addWeapon(2); },
         [](const Playdata& p) { EXPECT_EQ(p.pdata.weapons.size(), 1u); }, false},
        {"delete weapon", nothing, [](Playdata& p) { p.delWeapon(2); p.delArmor(9); },
         [](const Playdata& p) { EXPECT_FALSE(p.isWeapon(2)); EXPECT_EQ(p.pdata.hero.weapon, 2u); }, true},
        {"weapon slot caps at 4", nothing, [](Playdata& p) { p.setWeaponSlot(2, 7); },
         [](const Playdata& p) { EXPECT_EQ(p.getWeaponSlot(2), 4u); }, true},
        {"add slot at 4 stays", [](Playdata& p) { p.setArmorSlot(2, 4); }, [](Playdata& p) { p.addArmorSlot(2); },
         [](const Playdata& p) { EXPECT_EQ(p.getArmorSlot(2), 4u); }, false},
        {"add slot without entry", nothing, [](Playdata& p) { p.addWeaponSlot(8); },
         [](const Playdata& p) { EXPECT_EQ(p.getWeaponSlot(8), 1u); }, true},
        {"parts add to 11", [](Playdata& p) { p.setParts(60, 11u); }, [](Playdata& p) { p.addParts(60, 3); },
         [](const Playdata& p) { EXPECT_EQ(p.getParts(60), 14u); }, true},
        {"parts at 12 take no more", [](Playdata& p) { p.setParts(60, 12u); }, [](Playdata& p) { p.addParts(60, 3); },
         [](const Playdata& p) { EXPECT_EQ(p.getParts(60), 12u); }, false},
        {"parts set caps at 12", nothing, [](Playdata& p) { p.setParts(60, 40u); },
         [](const Playdata& p) { EXPECT_EQ(p.getParts(60), 12u); }, true},
        {"parts at 0 keep their entry", [](Playdata& p) { p.setParts(60, 1u); },
         [](Playdata& p) { p.delParts(60); p.delParts(60); },
         [](const Playdata& p) { EXPECT_EQ(p.getParts(60), 0u); EXPECT_TRUE(p.isParts(60)); EXPECT_EQ(p.getParts(0), 0u); },
         true},
        {"tools clamp to 0..3", nothing, [](Playdata& p) { p.addTool(4, 9); p.addTool(5, -2); },
         [](const Playdata& p) {
             // addTool clamps, while isTool tells beforehand whether a change fits. Tool 4 went
             // from 0 to 9 and was held at 3, so one more does not fit; tool 5 stayed at 0 and has
             // room for exactly 3.
             EXPECT_EQ(p.getTool(4), 3u);
             EXPECT_EQ(p.getTool(5), 0u);
             EXPECT_FALSE(p.isTool(4, 1));
             EXPECT_TRUE(p.isTool(5, 3));
         }, true},
        {"tool set caps at 3", [](Playdata& p) { p.setTool(4, 3); }, [](Playdata& p) { p.setTool(4, 8); },
         [](const Playdata& p) { EXPECT_EQ(p.getTool(4), 3u); }, false},
        {"best score kept", [](Playdata& p) { p.setQuestScore(1, 12); }, [](Playdata& p) { p.setQuestScore(1, 10); },
         [](const Playdata& p) { EXPECT_EQ(p.getQuestScore(1), 12u); }, false},
        {"score creates a record with full stamina", nothing, [](Playdata& p) { p.setQuestScore(9, 10); },
         [](const Playdata& p) { EXPECT_EQ(p.getQuestScore(9), 10u); EXPECT_EQ(p.getQuestStamina(9), 900u); }, true},
        {"stamina caps at the maximum", nothing, [](Playdata& p) { p.setQuestStamina(2, 999); },
         [](const Playdata& p) { EXPECT_EQ(p.getQuestStamina(2), 200u); }, false},
        {"clear and entry counts", nothing, [](Playdata& p) { p.addQuestClear(2); p.addQuestEntry(7); },
         [](const Playdata& p) {
             // Quests 7 and 8 are not among the three of the new game. Counting an entry creates
             // the record for 7, while asking for the state of 8 just gives 0.
             EXPECT_TRUE(p.isQuestClear(2));
             EXPECT_EQ(p.getQuestEntry(7), 1u);
             EXPECT_EQ(p.getQuestState(8), 0u);
         }, true},
        {"event flag outside the range", nothing,
         [](Playdata& p) { p.setEventFlag(zr::EEventFlag(33), true); p.setEventFlag(zr::EEventFlag(-1), true); },
         [](const Playdata&) {
             // Valid flags run from 0 to 32. Numbers outside that range are ignored when set and
             // read as false, and they must not spill into a neighbour such as flag 0.
             EXPECT_FALSE(Playdata::getEventFlag(zr::EEventFlag(0)));
             EXPECT_FALSE(Playdata::getEventFlag(zr::EEventFlag(33)));
         }, false},
        {"event flag", nothing, [](Playdata& p) { p.setEventFlag(zr::EEventFlag(32), true); },
         [](const Playdata&) { EXPECT_TRUE(Playdata::getEventFlag(zr::EEventFlag(32))); }, true},
        {"developer switch and value", nothing,
         [](Playdata& p) { p.setDebugFlag(zr::EDebugFlag(8), true); p.setDebugValue(zr::EDebugValue(2), 9); },
         [](const Playdata& p) { EXPECT_EQ(p.pdata.debugValues[2], 9); EXPECT_EQ(p.pdata.debugFlags, (std::array<bool, 8>{})); },
         true},
        {"scroll", nothing, [](Playdata& p) { p.setStageScroll(engine::Vec2(0, 0)); }, [](const Playdata&) {}, false},
    };
    for (const SetterCase& c : cases) {
        SCOPED_TRACE(c.name);
        Playdata::destroyIns();
        c.before(*pd());
        // A new object starts dirty and before may have changed it too. Without this reset the
        // cases that expect no change could not be told from the others.
        pd()->dirty = false;
        c.act(*pd());
        c.check(*pd());
        EXPECT_EQ(pd()->isDirty(), c.dirty);
    }
}

TEST_F(PlaydataTest, VolumeReachesTheSoundPlayer) {
    pd()->setVolumeBGM(80);
    pd()->setVolumeSE(20);
    // The save keeps volumes as whole numbers from 0 to 100 and the sound player takes 0 to 1, so
    // 80 arrives as 0.8. The setters pass the value on at once, without waiting for a save.
    EXPECT_FLOAT_EQ(engine::AudioEngine::getInstance()->getMusicVolume(), 0.8f);
    EXPECT_FLOAT_EQ(engine::AudioEngine::getInstance()->getEffectsVolume(), 0.2f);
    EXPECT_FALSE(Playdata::getEventFlag(zr::EEventFlag(1)));
}

// Experience counts down to the next level, and the return value says whether a level was gained.
// Level 1 starts with 10 to go, so adding 4 leaves 6.
TEST_F(PlaydataTest, ExperienceClimbsTheLevelTable) {
    EXPECT_FALSE(pd()->addExp(0));
    EXPECT_FALSE(pd()->addExp(4));
    EXPECT_EQ(body().hero.exp, 6u);
    // The first 6 finish level 1, which loads level 2's 25, and the other 20 bring that down to 5.
    // One call can therefore cross a level and go on counting within the next.
    EXPECT_TRUE(pd()->addExp(6 + 20));  // level 2, then 20 of its 25
    EXPECT_EQ(body().hero.level, 2u);
    EXPECT_EQ(body().hero.exp, 5u);
    EXPECT_TRUE(pd()->addExp(5 + 30));  // level 3 is the highest: the rest is dropped
    EXPECT_EQ(body().hero.level, 3u);
    EXPECT_EQ(body().hero.exp, 50u);  // the last row's value
    EXPECT_FALSE(pd()->addExp(1000));
    EXPECT_EQ(body().hero.exp, 50u);
    pd()->dirty = false;
    // At the highest level nothing is gained and the result is false, yet the object is still
    // marked dirty. The return value is no test for whether a save is needed.
    EXPECT_FALSE(pd()->addExp(5));
    EXPECT_TRUE(pd()->isDirty());
}

// Fitting a part needs a free copy. If the only copy is fitted elsewhere it moves, but with
// several copies all in use the request is dropped, as nothing says which one should move.
TEST_F(PlaydataTest, PartsMoveOnlyWhenACopyIsFree) {
    // One copy of 41 sits in the main weapon's slot 0: it moves to the sub armour.
    pd()->setPartsSub(41, EItemKind::Armor, 0);
    EXPECT_EQ(body().hero.partsArmorSub[0], 41u);
    EXPECT_EQ(body().hero.partsWeapon[0], 0u);
    pd()->setParts(41, EItemKind::Weapon, 2);
    EXPECT_EQ(body().hero.partsWeapon[2], 41u);
    EXPECT_EQ(body().hero.partsArmorSub[0], 0u);

    // Two copies, both fitted: nothing moves.
    pd()->setParts(41, 2u);
    pd()->setParts(41, EItemKind::Armor, 1);
    EXPECT_FALSE(pd()->spareParts(41));
    pd()->dirty = false;
    pd()->setParts(41, EItemKind::Weapon, 0);
    EXPECT_EQ(body().hero.partsWeapon[0], 0u);
    EXPECT_FALSE(pd()->isDirty());

    // Both calls are ignored. Clearing the main weapon then frees the copy in slot 2, so of the
    // two owned only the one in the armour is in use. Number 0 marks an empty slot and has no
    // spare copy.
    pd()->setParts(41, EItemKind::Weapon, 4);  // slot out of range
    pd()->setParts(41, EItemKind::Tool, 0);    // not a weapon or armour
    pd()->clearParts(EItemKind::Weapon);
    EXPECT_EQ(body().hero.partsWeapon, (std::array<uint32_t, 4>{}));
    EXPECT_TRUE(pd()->spareParts(41));
    EXPECT_FALSE(pd()->spareParts(0));
}

TEST_F(PlaydataTest, SaveWritesTheFileLayoutAndLoadsItBack) {
    pd()->addGold(1234);
    pd()->addCharge(56);
    pd()->setVolumeBGM(70);
    pd()->setEventSkip(false);
    pd()->setReplaceEbtn(true);
    // The new hero needs 10 for level 2, and the remaining 2 come off its 25. The file must
    // therefore show level 2 and exp 23.
    pd()->addExp(12);
    pd()->addWeapon(5);
    pd()->setWeaponSub(5);
    pd()->addParts(70, 2);
    pd()->setPartsSub(70, EItemKind::Weapon, 1);
    pd()->setTool(3, 2);
    pd()->setTool(4, 0);
    // Scroll positions are saved as whole numbers cut towards zero: -12.7 becomes -12, not -13,
    // and 40.9 becomes 40. The reloaded position differs from the one set here.
    pd()->setStageScroll(engine::Vec2(-12.7f, 40.9f));
    pd()->setQuestScore(2, 880);
    pd()->setEventFlag(zr::EEventFlag(17), true);
    pd()->setEventFlag(zr::EEventFlag(3), true);
    pd()->setDebugFlag(zr::EDebugFlag(6), true);
    pd()->setDebugValue(zr::EDebugValue(1), 77);
    pd()->save(false);
    EXPECT_FALSE(pd()->isDirty());
    EXPECT_TRUE(pd()->isInStepWithFile());
    // The save is first written under this name in the writable folder and must not stay there
    // once the host has taken it.
    EXPECT_FALSE(std::filesystem::exists(data / "playdata.plist"));

    engine::ValueMap root = savedRoot();
    std::vector<std::string> keys;
    for (const auto& entry : root) keys.push_back(entry.first);
    EXPECT_EQ(keys, (std::vector<std::string>{"eventFlag", "hero", "inventory", "quest", "stage", "user"}));
    const engine::ValueMap& user = root["user"].asValueMap();
    // The size checks matter as much as the values: they catch an extra or renamed key, which
    // changes the format that existing saves are read with.
    EXPECT_EQ(user.size(), 6u);
    EXPECT_EQ(user.at("gold"), engine::Value("1234"));
    EXPECT_EQ(user.at("charge"), engine::Value("56"));
    EXPECT_EQ(user.at("volBgm"), engine::Value("70"));
    EXPECT_EQ(user.at("volSe"), engine::Value("50"));
    EXPECT_EQ(user.at("skipEvent"), engine::Value("false"));
    EXPECT_EQ(user.at("replaceEbtn"), engine::Value("true"));
    const engine::ValueMap& hero = root["hero"].asValueMap();
    EXPECT_EQ(hero.size(), 10u);
    EXPECT_EQ(hero.at("level"), engine::Value("2"));
    EXPECT_EQ(hero.at("exp"), engine::Value("23"));
    EXPECT_EQ(hero.at("weaponSub"), engine::Value("5"));
    EXPECT_EQ(hero.at("partsWeapon"), engine::Value(engine::ValueVector{"41", "0", "0", "0"}));
    EXPECT_EQ(hero.at("partsWeaponSub"), engine::Value(engine::ValueVector{"0", "70", "0", "0"}));
    const engine::ValueMap& stage = root["stage"].asValueMap();
    EXPECT_EQ(stage, (engine::ValueMap{{"no", "1"}, {"scroll.x", "-12"}, {"scroll.y", "40"}}));
    const engine::ValueMap& quest2 = root["quest"].asValueMap().at("2").asValueMap();
    EXPECT_EQ(quest2, (engine::ValueMap{{"state", "2"}, {"score", "880"}, {"chain", "0"},
                                        {"clear", "0"}, {"entry", "0"}, {"stamina", "200"}}));
    EXPECT_EQ(root["quest"].asValueMap().size(), 3u);
    const engine::ValueMap& inventory = root["inventory"].asValueMap();
    EXPECT_EQ(inventory.at("weapon"), engine::Value(engine::ValueVector{"2", "5"}));
    EXPECT_EQ(inventory.at("armor"), engine::Value(engine::ValueVector{"2"}));
    // A tool whose count is 0 keeps its entry and is written out, so the reloaded map equals the
    // one in memory.
    EXPECT_EQ(inventory.at("tool"), engine::Value(engine::ValueMap{{"3", engine::ValueMap{{"num", "2"}}},
                                                                   {"4", engine::ValueMap{{"num", "0"}}}}));
    // The records give weapon 5 nine slots; the cap was applied when the weapon was added, so 4 is
    // what reaches the file.
    EXPECT_EQ(inventory.at("weaponSlot").asValueMap().at("5"), engine::Value(engine::ValueMap{{"num", "4"}}));
    EXPECT_EQ(inventory.at("parts").asValueMap().size(), 3u);
    EXPECT_EQ(inventory.at("armorSlot").asValueMap().size(), 1u);
    // Flags are stored as a list of the numbers that are set, in rising order, although 17 was set
    // before 3.
    EXPECT_EQ(root["eventFlag"], engine::Value(engine::ValueVector{"3", "17"}));

    // A copy, because reload destroys the object that body() refers to.
    const zr::SPlaydataBody saved = body();
    Playdata* loaded = reload();
    EXPECT_TRUE(loaded->isInStepWithFile());
    EXPECT_FALSE(loaded->isDirty());  // the file holds exactly what was loaded: nothing to write back
    const zr::SPlaydataBody& p = loaded->getPdata();
    EXPECT_EQ(p.gold, 1234);
    EXPECT_EQ(p.charge, 56);
    EXPECT_EQ(p.volBgm, 70);
    EXPECT_FALSE(p.skipEvent);
    EXPECT_TRUE(p.replaceEbtn);
    EXPECT_EQ(p.hero.level, saved.hero.level);
    EXPECT_EQ(p.hero.exp, saved.hero.exp);
    EXPECT_EQ(p.hero.weaponSub, 5u);
    EXPECT_EQ(p.hero.partsWeapon, saved.hero.partsWeapon);
    EXPECT_EQ(p.hero.partsWeaponSub, saved.hero.partsWeaponSub);
    EXPECT_EQ(p.stageScroll.x, -12.0f);
    EXPECT_EQ(p.stageScroll.y, 40.0f);
    EXPECT_EQ(p.weapons, saved.weapons);
    EXPECT_EQ(p.parts, saved.parts);
    EXPECT_EQ(p.tools, saved.tools);
    EXPECT_EQ(p.weaponSlots, saved.weaponSlots);
    EXPECT_EQ(p.quests.at(2).score, 880u);
    EXPECT_EQ(p.eventFlags, saved.eventFlags);
    // The developer switches and values are never saved.
    EXPECT_EQ(p.debugFlags, (std::array<bool, 8>{}));
    EXPECT_EQ(p.debugValues, (std::array<int32_t, 3>{0, 2000, 0}));
}

TEST_F(PlaydataTest, UnforcedSaveWritesOnlyChanges) {
    pd()->save(false);
    writeText(saveFile(), "marker");
    // The object is clean after the first save, so the marker has to survive this call. Only the
    // forced save may replace it.
    pd()->save(false);
    EXPECT_EQ(readText(saveFile()), "marker");
    pd()->save(true);
    EXPECT_NE(readText(saveFile()), "marker");
    EXPECT_EQ(savedRoot().count("eventFlag"), 0u);  // no flag set, no key
}

TEST_F(PlaydataTest, FailedWriteKeepsTheDataDirtyAndTheOldFile) {
    pd()->save(false);
    const std::string old = readText(saveFile());
    pd()->addGold(10);
    // Saving passes the finished file to the host, so without one the last step fails. The dirty
    // mark has to stay, or the 10 gold would be lost at the next unforced save.
    host::HostActivity::uninstall();  // the host cannot take the file
    pd()->save(false);
    EXPECT_TRUE(pd()->isDirty());
    EXPECT_EQ(readText(saveFile()), old);

    host::HostActivity::install(settings);
    pd()->save(false);
    EXPECT_FALSE(pd()->isDirty());
    EXPECT_EQ(reload()->getPdata().gold, 10);
}

// A save-data object made before the title loaded the file (a scene exit, the background) holds new-game
// defaults; saving it must never replace the player's progress.
TEST_F(PlaydataTest, DefaultsMadeBeforeTheLoadNeverReplaceTheSave) {
    pd()->addGold(700);
    pd()->save(false);  // no file yet: a new game may write it
    const std::string progress = readText(saveFile());

    Playdata::destroyIns();
    pd()->addGold(1);  // an early object with defaults
    // Even a forced save is refused here: the file exists and this object has neither loaded nor
    // written it. It stays dirty because its 1 gold went nowhere.
    pd()->save(true);
    EXPECT_EQ(readText(saveFile()), progress);
    EXPECT_TRUE(pd()->isDirty());

    EXPECT_EQ(reload()->getPdata().gold, 700);
    pd()->addGold(1);
    pd()->save(false);  // loaded: saves as usual
    EXPECT_EQ(reload()->getPdata().gold, 701);
}

TEST_F(PlaydataTest, UnreadableSaveIsKeptAside) {
    pd()->addGold(500);
    pd()->save(false);
    const std::string whole = readText(saveFile());
    const std::string truncated = whole.substr(0, whole.size() / 2);
    // Half a document no longer parses. This stands for a save that was cut off while being
    // written.
    writeText(saveFile(), truncated);

    Playdata* p = reload();
    EXPECT_EQ(p->getPdata().gold, 0);  // the defaults stay
    EXPECT_FALSE(p->isInStepWithFile());
    std::vector<std::filesystem::path> aside;
    // The name continues with a suffix that differs from save to save, so the folder is searched
    // by prefix.
    for (const auto& entry : std::filesystem::directory_iterator(data / "files")) {
        if (entry.path().filename().string().starts_with("playdata.dat.unreadable-")) aside.push_back(entry.path());
    }
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readText(aside[0]), truncated);

    p->save(false);  // the new game may now be written: the old file is kept
    EXPECT_EQ(readText(aside[0]), truncated);
    EXPECT_EQ(reload()->getPdata().gold, 0);
}

TEST_F(PlaydataTest, ValuesFromTheFilePassTheSettersLimits) {
    writeText(saveFile(), engine::Plist::toXml(engine::Value(engine::ValueMap{
        {"user", engine::ValueMap{{"gold", "2000000000"}, {"charge", "-5"}, {"volBgm", "300"}, {"volSe", "7x"}}},
        {"hero", engine::ValueMap{{"level", "99"}, {"weapon", "9"}, {"armorSub", "2"},
                                  {"partsWeaponSub", engine::ValueVector{"41"}}}},
        {"inventory", engine::ValueMap{{"tool", engine::ValueMap{{"4", engine::ValueMap{{"num", "9"}}}}},
                                       {"armorSlot", engine::ValueMap{{"2", engine::ValueMap{{"num", "12"}}}}}}},
        {"quest", engine::ValueMap{{"3", engine::ValueMap{{"stamina", "5000"}, {"score", "4"}}}}},
        {"eventFlag", engine::ValueVector{"0", "5", "40"}},
    })));
    // Loading applies the same limits as playing: 300 for the volume becomes 100, nine tools
    // become 3 and twelve slots become 4. "7x" gives 7, as the digits before the first other
    // character count. Blocks and keys that are absent mostly leave the defaults, which is why
    // weapon 2 is still owned.
    const zr::SPlaydataBody& p = reload()->getPdata();
    EXPECT_EQ(p.gold, Playdata::kMoneyMax);
    EXPECT_EQ(p.charge, 0);
    EXPECT_EQ(p.volBgm, 100);
    EXPECT_EQ(p.volSe, 7);
    EXPECT_FALSE(p.skipEvent);  // missing "skipEvent" reads as false
    EXPECT_EQ(p.hero.level, 3u);
    EXPECT_EQ(p.hero.weapon, 2u);  // weapon 9 is not owned
    EXPECT_EQ(p.hero.armorSub, 2u);
    EXPECT_EQ(p.hero.partsWeaponSub[0], 41u);  // the one copy moved out of the main weapon
    EXPECT_EQ(p.hero.partsWeapon[0], 0u);
    EXPECT_EQ(p.tools.at(4), 3u);
    EXPECT_EQ(p.armorSlots.at(2), 4u);
    EXPECT_EQ(p.quests.at(3).stamina, 300u);
    EXPECT_EQ(p.quests.at(3).score, 4u);
    EXPECT_TRUE(p.eventFlags[5]);
    // The file lists flag 0, but it is dropped on loading, as is 40, which lies beyond the last
    // flag.
    EXPECT_FALSE(p.eventFlags[0]);
}

// A save read before a side quest's record had come (or while it could not be read) lost that planet's
// stamina to 0; it is held to a maximum only when the record was read.
TEST_F(PlaydataTest, StaminaIsHeldOnlyToAQuestRecordThatWasRead) {
    // An empty result means that the quest's record could not be read, which differs from a
    // maximum of 0. Quest 7 therefore keeps its stored 100, while quest 2 is cut from 5000 to its
    // maximum of 200.
    records.questMaxStamina = [](uint32_t no) -> std::optional<uint32_t> {
        if (no == 7) return std::nullopt;
        return no * 100;
    };
    zr::setPlaydataRecords(&records);
    writeText(saveFile(), engine::Plist::toXml(engine::Value(engine::ValueMap{
        {"quest", engine::ValueMap{{"7", engine::ValueMap{{"stamina", "100"}}},
                                   {"2", engine::ValueMap{{"stamina", "5000"}}}}},
    })));
    const zr::SPlaydataBody& p = reload()->getPdata();
    EXPECT_EQ(p.quests.at(7).stamina, 100u);
    EXPECT_EQ(p.quests.at(2).stamina, 200u);
}

// A save whose arrays hid behind "<?>" crashed the game at every start inside the property list reader; it
// is now a save that cannot be read: kept aside, and a new game starts.
TEST_F(PlaydataTest, ASaveNestedPastTheReadersReachIsKeptAside) {
    std::string deep = "<plist version=\"1.0\"><?>";
    // None of these arrays is closed, so a reader that calls itself for each level would go 200000
    // calls deep. It has to give up with an error, which loading treats like any other unreadable
    // save.
    for (int i = 0; i < 200000; ++i) deep += "<array>";
    writeText(saveFile(), deep);
    EXPECT_EQ(reload()->getPdata().gold, 0);
    EXPECT_FALSE(pd()->isInStepWithFile());
    bool keptAside = false;
    for (const auto& entry : std::filesystem::directory_iterator(data / "files")) {
        keptAside = keptAside || entry.path().filename().string().starts_with("playdata.dat.unreadable-");
    }
    EXPECT_TRUE(keptAside);
}

// Counts, scores and experience past 2^31 - 1 once came back as 0; they are read wide and held to the range
// of their field.
TEST_F(PlaydataTest, WideValuesReachTheirFieldsLimits) {
    writeText(saveFile(), engine::Plist::toXml(engine::Value(engine::ValueMap{
        {"user", engine::ValueMap{{"gold", "5000000000"}, {"charge", "-99999999999999999999999"}}},
        {"hero", engine::ValueMap{{"exp", "3000000000"}, {"level", "99999999999999999999999"}}},
        {"quest", engine::ValueMap{{"2", engine::ValueMap{{"score", "3000000000"}, {"clear", "18446744073709551616"},
                                                          {"entry", "+4294967295"}, {"chain", "-3000000000"}}}}},
        {"inventory", engine::ValueMap{{"tool", engine::ValueMap{{"4294967296", engine::ValueMap{{"num", "2"}}}}}}},
        {"stage", engine::ValueMap{{"scroll.x", "-99999999999"}}},
    })));
    // Numbers beyond a field's range stop at its nearest end instead of wrapping. Cut to 32 bits,
    // 5000000000 gold would be 705032704, a believable but wrong amount; here it reaches
    // kMoneyMax. For unsigned fields a negative number becomes 0.
    const zr::SPlaydataBody& p = reload()->getPdata();
    EXPECT_EQ(p.gold, Playdata::kMoneyMax);
    EXPECT_EQ(p.charge, 0);
    // This fits an unsigned 32-bit field and is kept, although the level's own row says 50.
    // Experience is held to the field's range, not to the level table.
    EXPECT_EQ(p.hero.exp, 3000000000u);
    EXPECT_EQ(p.hero.level, 3u);  // the highest level of the table
    EXPECT_EQ(p.quests.at(2).score, 3000000000u);
    EXPECT_EQ(p.quests.at(2).clear, UINT32_MAX);
    EXPECT_EQ(p.quests.at(2).entry, UINT32_MAX);
    EXPECT_EQ(p.quests.at(2).chain, 0u);
    // The key is held to its range as well: 2^32 would wrap to tool 0, but it ends at the largest
    // number.
    EXPECT_EQ(p.tools.at(UINT32_MAX), 2u);
    EXPECT_EQ(p.stageScroll.x, static_cast<float>(INT32_MIN));
    pd()->addQuestClear(2);  // a count at its limit stays there
    pd()->addQuestEntry(2);
    EXPECT_EQ(p.quests.at(2).clear, UINT32_MAX);
    EXPECT_EQ(p.quests.at(2).entry, UINT32_MAX);

    pd()->save(false);  // and they are written back as read
    // This reload destroys the object p refers to, so p must not be used from here on. The values
    // written were in range, so reading them corrects nothing and the object stays clean.
    EXPECT_EQ(reload()->getPdata().quests.at(2).score, 3000000000u);
    EXPECT_FALSE(pd()->isDirty());
}

// Lists the files in a folder whose names start with the prefix. The order is whatever the
// directory gives, so callers rely on the count or on a single match. "playdata.dat." with its
// final dot finds both kinds of kept copy but not the save itself.
std::vector<std::filesystem::path> keptAside(const std::filesystem::path& folder, const std::string& prefix) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with(prefix)) found.push_back(entry.path());
    }
    return found;
}

// A corrected load was written back at once and the player's own bytes were gone; now they are kept aside
// before the first write, and a load that corrects nothing writes nothing.
TEST_F(PlaydataTest, CorrectedValuesKeepTheOriginalFileAsideBeforeTheFirstWrite) {
    pd()->addGold(300);
    pd()->save(false);
    const std::string clean = readText(saveFile());
    reload();
    EXPECT_FALSE(pd()->isDirty());
    pd()->save(false);
    EXPECT_EQ(readText(saveFile()), clean);
    EXPECT_TRUE(keptAside(data / "files", "playdata.dat.").empty());

    // A value out of range and one that does not parse.
    std::string edited = clean;
    // The user block comes last: its gold and its effect volume are the last of these texts.
    edited.replace(edited.rfind("<string>300</string>"), 20, "<string>2000000000</string>");
    edited.replace(edited.rfind("<string>50</string>"), 19, "<string>loud</string>");
    writeText(saveFile(), edited);
    reload();
    EXPECT_EQ(body().gold, Playdata::kMoneyMax);
    EXPECT_EQ(body().volSe, 0);
    // The corrected values differ from the file, so the object is dirty and a plain save will
    // write them. That write is what triggers the copy of the original.
    EXPECT_TRUE(pd()->isDirty());
    EXPECT_EQ(readText(saveFile()), edited);  // loading alone writes nothing

    pd()->save(false);
    const auto aside = keptAside(data / "files", "playdata.dat.original-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readText(aside[0]), edited);
    EXPECT_NE(readText(saveFile()), edited);
    // Makes the object dirty again, so the next save really writes and could make a second copy if
    // it were not held to one.
    pd()->addGold(-1);
    pd()->save(false);  // only the first write keeps a copy
    EXPECT_EQ(keptAside(data / "files", "playdata.dat.original-").size(), 1u);
    EXPECT_EQ(reload()->getPdata().gold, Playdata::kMoneyMax - 1);
    EXPECT_FALSE(pd()->isDirty());
}

// A save that exists but cannot be read at all once counted as "no save" and the next save wrote the new-game
// defaults over it. A pipe or a folder in its place stands for it where the tests run as root, where no
// permission bits keep a file from being read.
TEST_F(PlaydataTest, ASaveThatCannotBeReadIsNeverWrittenOver) {
    // Each case puts something at the save's path that exists but cannot be read as a file. The
    // expected result is the same for all: saving is blocked, even when forced, and what is there
    // stays.
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> make;
    };
    const Case cases[] = {
        {"a folder", [](const std::filesystem::path& at) { std::filesystem::create_directories(at / "inside"); }},
        // Not a file the host reads, yet a rename replaces it: the write of the defaults went through.
        {"a pipe", [](const std::filesystem::path& at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); }},
        {"a file without read permission",
         [](const std::filesystem::path& at) {
             writeText(at, "progress");
             std::filesystem::permissions(at, std::filesystem::perms::none);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ec;
        std::filesystem::remove_all(saveFile(), ec);
        c.make(saveFile());
        // The check for a regular file must come first. Opening a pipe to read waits for a writer,
        // so trying the stream on the pipe case would hang the test.
        if (std::filesystem::is_regular_file(saveFile()) && std::ifstream(saveFile()).good()) {
            std::filesystem::permissions(saveFile(), std::filesystem::perms::owner_all);
            continue;  // running as root: the permission cannot stop a read
        }
        // A folder or a pipe has no text to compare, so its type serves as proof that nothing
        // replaced it.
        const auto before = std::filesystem::status(saveFile()).type();

        Playdata::destroyIns();
        pd()->addGold(5);
        // Tried before loading and again after it, since the two refusals rest on different
        // knowledge: here the object has not loaded the file, below the load has run and reported
        // the save as blocked.
        pd()->save(true);  // an object made before the load
        EXPECT_TRUE(pd()->isDirty());

        Playdata* p = reload();
        EXPECT_TRUE(p->isSaveBlocked());
        EXPECT_FALSE(p->isInStepWithFile());
        p->addGold(10);
        p->save(true);
        EXPECT_TRUE(p->isDirty());
        EXPECT_EQ(std::filesystem::status(saveFile()).type(), before);
        EXPECT_TRUE(keptAside(data / "files", "playdata.dat.").empty());
        // Gives the permissions back so that the text can be read below and the next case can
        // clear the path. Errors are ignored.
        std::filesystem::permissions(saveFile(), std::filesystem::perms::owner_all, ec);
        if (before == std::filesystem::file_type::regular) {
            EXPECT_EQ(readText(saveFile()), "progress");
        }
    }
}

TEST_F(PlaydataTest, NoSaveFileLeavesTheDefaults) {
    // A missing file is no error and does not block saving. The new game stays dirty, so the next
    // save creates the file.
    pd()->load();
    EXPECT_EQ(body().hero.exp, 10u);
    EXPECT_FALSE(pd()->isInStepWithFile());
    EXPECT_TRUE(pd()->isDirty());
}

}  // namespace
