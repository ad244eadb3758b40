// The developer menu and its three editors: scrolling, switches, reset, search paths, battle commands, the
// load check, and each editor's rows over a small record fixture.

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/files/UserDefault.h"
#include "engine/input/Touch.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"
#include "engine/text/FontAtlasCache.h"
#include "engine/text/Label.h"
#include "engine/ui/controls/EditBox.h"
#include "engine/ui/controls/MenuItem.h"
#include "game/app/LaunchConfig.h"
#include "game/battle/manager/MngGame.h"
#include "game/common/media/Sound.h"
#include "game/data/loading/Package.h"
#include "game/data/records/CmUtil.h"
#include "game/data/save/Playdata.h"
#include "game/data/save/PlaydataRecords.h"
#include "game/debug/Debug.h"
#include "game/debug/DebugEditorKit.h"
#include "game/debug/DebugHero.h"
#include "game/debug/DebugStage.h"
#include "game/debug/DebugUser.h"
#include "game/platform/Pif.h"
#include "tests/game/GameTestSupport.h"
#include "tools/atcpack/ArchiveWriter.h"

namespace {

namespace fs = std::filesystem;
using engine::Vec2;
using zr::Debug;
using zr::Playdata;

// Gives each test a running scene, an empty save and a few freshly packed record archives in a
// temporary folder. The menu and its editors work on process-wide objects, so whatever SetUp
// changes must be undone in TearDown, or one test's switches, scroll position or search paths
// would show up in the next.
class DebugTest : public gametest::HostFixture {
protected:
    // Used both for packing the fixture archives and as the launch setting they are read with, so
    // the two can't drift apart.
    static constexpr const char* kPass = "DebugPass0123456789abcdefghijklm";

    void SetUp() override {
        // The base class comes first because root and data, used below, are its folders.
        HostFixture::SetUp();
        engine::setLogLevel(engine::LogLevel::Error);
        savedPass = zr::LaunchConfig::get().archivePassPhrase;
        zr::LaunchConfig::get().archivePassPhrase = kPass;
        records = root / "records";
        fs::create_directories(records);
        engine::FileUtils::getInstance()->setWritablePath(data.string() + "/");
        // The packed records are searched before the real assets folder, which is listed for the
        // files the editors' controls need.
        engine::FileUtils::getInstance()->setSearchPaths(
            {records.string(), std::string(TOLVARN_ASSETS_DIR) + "/Local/UI/Utility"});
        // The index is the level, so entry 0 is only a filler: level 2 starts at 30 exp and level
        // 3 at 80, the same numbers as in the levelup_no1 record.
        playdataRecords.levelTable = [] { return std::vector<uint32_t>{0, 0, 30, 80}; };
        playdataRecords.questCount = [] { return 2u; };
        playdataRecords.questStartState = [](uint32_t) { return zr::EQuestState::Disable; };
        playdataRecords.questMaxStamina = [](uint32_t) { return 500u; };
        playdataRecords.weaponSlots = [](uint32_t) { return 1u; };
        playdataRecords.armorSlots = [](uint32_t) { return 1u; };
        // Only the address of a fixture member is handed over here, so it has to be taken back
        // before the fixture is destroyed.
        zr::setPlaydataRecords(&playdataRecords);
        Playdata::destroyIns();
        zr::MngGame::destroyIns();
        // The position is static and outlives each menu, so a test that ended scrolled would
        // otherwise pass its position on.
        Debug::menuPosition() = Vec2::ZERO;
        harness = std::make_unique<engine::Harness>();
        scene = engine::Scene::create();
        harness->run(scene);
        packFixture();
    }

    void TearDown() override {
        // The harness goes first, so that the scene's layers are let go while the managers they
        // use still exist. A closing menu, for one, puts the search paths back through FileUtils,
        // which is destroyed further down.
        harness.reset();
        zr::Sound::destroyIns();
        zr::CmUtil::destroyIns();
        zr::MngGame::destroyIns();
        zr::Package::destroyIns();
        Playdata::destroyIns();
        // The hooks live in this fixture, and the pointer to them must not outlast it.
        zr::setPlaydataRecords(nullptr);
        engine::UserDefault::destroyInstance();
        engine::FileUtils::destroyInstance();
        engine::FontAtlasCache::purge();
        engine::TextureCache::destroyInstance();
        zr::LaunchConfig::get().archivePassPhrase = savedPass;
        engine::setLogLevel(engine::LogLevel::Debug);
        HostFixture::TearDown();
    }

    // Packs the text as the single entry name.xml of the archive name.atc and puts it in the
    // records folder. The asserts leave only this helper, not the test that called it.
    void packRecord(const std::string& name, const std::string& xml) {
        atcpack::PackOptions options;
        options.passPhrase = kPass;
        const std::string archive = atcpack::packArchive({{name + ".xml", xml}}, options);
        ASSERT_FALSE(archive.empty());
        ASSERT_TRUE(engine::FileUtils::getInstance()->writeStringToFile(archive, (records / (name + ".atc")).string()));
        // FileUtils remembers its lookups, so a name asked for earlier could otherwise keep its
        // old answer after the file is written.
        engine::FileUtils::getInstance()->purgeCachedEntries();
    }

    // Two quests, the first with sub-quest 101; hero 1 on a level table of levels 1 to 3.
    void packFixture() {
        packRecord("setting_no1", R"(<root no="1"><setting><max stage="1" quest="2" story="1"/></setting></root>)");
        packRecord("quest_no1", R"(<root no="1"><quest><sub><quest no="101"/></sub></quest></root>)");
        packRecord("quest_no2", R"(<root no="2"><quest/></root>)");
        packRecord("hero_no1", R"(<root no="1"><hero levelup="1"/></root>)");
        packRecord("levelup_no1",
                   R"(<root no="1"><levelup><lv1 exp="0"/><lv2 exp="30"/><lv3 exp="80"/></levelup></root>)");
    }

    // A menu added to the scene and updated once.
    Debug* openMenu() {
        // The step after adding the layer lets its update run once, so labels are current when the
        // caller reads them. A failed creation is reported here and returned as null, which is why
        // callers assert on the result.
        Debug* menu = Debug::createLayer();
        EXPECT_NE(menu, nullptr);
        if (menu) scene->addChild(menu, 0, Debug::kTagLayer);
        harness->step();
        return menu;
    }
    // Takes the menu out of the scene at once, but the object itself may live until the next step
    // empties the autorelease pool. A test that depends on the menu's cleanup has to step first.
    static void closeMenu(Debug* menu) { menu->removeFromParent(); }

    // The rows keep their own positions and the whole list moves, so a row's height on screen is
    // its y plus this value.
    static float listY(Debug* menu) { return menu->getMenu()->getPosition().y; }
    // The scroll position as kept in the save data, in whole numbers. Reading it creates the
    // save-data object if there is none, so it must not be used where the absence of that object
    // is being tested.
    static int32_t value2() { return Playdata::getIns()->getPdata().debugValues[zr::EDebugValueMenuScroll]; }
    // A missing row, or one that isn't a text label, gives an empty string, so a wrong tag shows
    // up as a failed comparison and not as a crash.
    static std::string labelOf(Debug* menu, int item) {
        auto* entry = dynamic_cast<engine::ui::MenuItemLabel*>(menu->getMenu()->getChildByTag(item));
        auto* label = entry ? dynamic_cast<engine::Label*>(entry->getLabel()) : nullptr;
        return label ? label->getString() : "";
    }
    // The touch helpers call the menu's handlers directly, without the harness's dispatch, so that
    // each move is a single step with exact numbers.
    static void touchDown(Debug* menu, Vec2 at) {
        engine::RefPtr<engine::Touch> touch(engine::Touch::create(0, at));
        menu->onTouchBegan(touch.get());
    }
    static void touchMove(Debug* menu, Vec2 at) {
        engine::RefPtr<engine::Touch> touch(engine::Touch::create(0, at));
        menu->onTouchMoved(touch.get());
    }
    // The number confirmed in an editor's box, typed as a player would.
    template <class Editor>
    static void enter(Editor* editor, const std::string& text) {
        // Takes the first edit box among the editor's children; the editors are expected to have
        // just the one for numbers.
        engine::ui::EditBox* box = nullptr;
        for (engine::Node* child : editor->getChildren().raw())
            if ((box = dynamic_cast<engine::ui::EditBox*>(child))) break;
        ASSERT_NE(box, nullptr);
        // The box keeps its text between uses, so without clearing it a second number would be
        // added to the first: "2" and then "3" would read as 23.
        box->setText("");
        box->openKeyboard();
        box->insertText(text);
        // Only the return key passes the number on to the editor's inputNo.
        box->sendReturn();
    }

    std::unique_ptr<engine::Harness> harness;
    // Not owned through this pointer; it must not be used once the harness is gone.
    engine::Scene* scene = nullptr;
    fs::path records;
    zr::SPlaydataRecords playdataRecords;
    std::string savedPass;
};

// A move adds the finger's way since touchStart to the list's present height. A result from 0 to
// 1600 is accepted: it is stored, and touchStart follows the finger. Any other result only shows
// the list at the limit and leaves the stored position and touchStart alone.
TEST_F(DebugTest, DragScrollsBetweenItsLimitsAndKeepsOnlyAcceptedPositions) {
    Debug* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(listY(menu), 0);
    const engine::Node* first = menu->getMenu()->getChildByTag(0);
    const engine::Node* last = menu->getMenu()->getChildByTag(26);
    EXPECT_EQ(first->getPosition(), Vec2(568, 560));
    // The rows are 80 apart, so row 26 stands at 560 - 26 * 80 = -1520.
    EXPECT_EQ(last->getPosition(), Vec2(568, -1520));
    EXPECT_EQ(first->getLocalZOrder(), 10000);
    EXPECT_EQ(last->getLocalZOrder(), 10026);

    // A real drag on the empty side of the list moves it by the finger's way.
    harness->drag(Vec2(60, 100), Vec2(60, 400), 6);
    EXPECT_NEAR(listY(menu), 300, 0.5f);
    // The saved value is cut to a whole number, so the list's height is cut the same way before
    // comparing.
    EXPECT_EQ(value2(), static_cast<int32_t>(listY(menu)));

    // The list stands at 300 after the drag, so a move of 600 gives 900.
    touchDown(menu, Vec2(60, 0));
    touchMove(menu, Vec2(60, 600));  // 900 accepted
    EXPECT_EQ(listY(menu), 900);
    touchDown(menu, Vec2(60, 0));
    touchMove(menu, Vec2(60, 600));  // 1500 accepted
    touchMove(menu, Vec2(60, 640));  // 1540 accepted
    // The list was at 1540 and the finger moved 260 on from 640, which makes 1800.
    touchMove(menu, Vec2(60, 900));  // 1800: held at the limit, the touch start stays at 640
    EXPECT_EQ(listY(menu), 1600);
    EXPECT_EQ(value2(), 1540) << "a held drag writes nothing";
    EXPECT_EQ(Debug::menuPosition().y, 1540);
    EXPECT_EQ(menu->touchStart, Vec2(60, 640));
    // The sum starts from the height shown, 1600, and not from the stored 1540: 1600 + (700 - 640)
    // = 1660.
    touchMove(menu, Vec2(60, 700));  // 1660: still past the limit
    EXPECT_EQ(listY(menu), 1600);
    // Back at touchStart the way is 0, so the result is exactly 1600. The limit itself counts as
    // accepted, and the position is stored at last.
    touchMove(menu, Vec2(60, 640));  // back at the last accepted point: 1600
    EXPECT_EQ(listY(menu), 1600);
    EXPECT_EQ(value2(), 1600);
    const engine::Node* lastItem = menu->getMenu()->getChildByTag(26);
    EXPECT_EQ(lastItem->getPosition().y + listY(menu), 80) << "the last item stands at y 80";

    // Past the lower limit.
    touchDown(menu, Vec2(60, 600));
    // 1600 - 1800 = -200 lies below the range, so the list shows 0 while the saved value stays at
    // 1600.
    touchMove(menu, Vec2(60, -1200));
    EXPECT_EQ(listY(menu), 0);
    EXPECT_EQ(value2(), 1600);
}

// There are two stored positions: menuPosition() follows both drag and wheel, while the save
// data's value 2 follows the drag alone. A new menu starts from the second.
TEST_F(DebugTest, WheelScrollIsForgottenWhenTheMenuOpensAgain) {
    Debug* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    touchDown(menu, Vec2(60, 100));
    touchMove(menu, Vec2(60, 300));
    ASSERT_EQ(value2(), 200);
    engine::MouseEvent wheel;
    wheel.kind = engine::MouseEvent::Kind::Scroll;
    wheel.scrollY = 10;
    menu->onMouseScroll(wheel);
    // Ten wheel units move the list by 60, six for each unit, from 200 to 260.
    EXPECT_EQ(listY(menu), 260);
    EXPECT_EQ(Debug::menuPosition().y, 260);
    EXPECT_EQ(value2(), 200) << "the wheel does not write value 2";
    // 260 - 6000 is far below zero, so the wheel is held to the same lower limit as a drag.
    wheel.scrollY = -1000;
    menu->onMouseScroll(wheel);
    EXPECT_EQ(listY(menu), 0);

    closeMenu(menu);
    Debug* again = openMenu();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(listY(again), 200) << "a new menu starts at the last dragged position";
}

// Rows and flags are numbered apart: rows 1 to 5 match their flags, but rows 24 and 25 work flags
// 6 and 7. The table holds both numbers so that a mix-up of the two is caught.
TEST_F(DebugTest, SwitchesFlipTheirStateAndLabelsWithOrWithoutSaveData) {
    struct Case {
        int row;
        int flag;
        const char* label;
    };
    const Case cases[] = {{1, 1, "ログ表示:"},          {2, 2, "グリッド表示:"}, {3, 3, "モブライン表示:"},
                          {4, 4, "当たり判定表示:"},    {5, 5, "ゲーム強制遷移:"}, {24, 6, "LocalPackage使用:"},
                          {25, 7, "TestServer使用:"}};
    Debug* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(labelOf(menu, c.row), std::string(c.label) + "OFF");
        menu->runCommand(c.row);
        // The command changes the flag at once, but the label's text is renewed by the menu's
        // update, so a step has to come before reading it.
        harness->step();
        EXPECT_TRUE(Playdata::getIns()->getPdata().debugFlags[c.flag]);
        EXPECT_EQ(labelOf(menu, c.row), std::string(c.label) + "ON");
        if (c.flag == 1) {
            // Flag 1 also drives the engine's statistics display, the one switch here checked for
            // an effect outside the save data.
            EXPECT_TRUE(engine::Director::getInstance()->isDisplayStats());
        }
        menu->runCommand(c.row);
        harness->step();
        EXPECT_FALSE(Playdata::getIns()->getPdata().debugFlags[c.flag]);
        EXPECT_EQ(labelOf(menu, c.row), std::string(c.label) + "OFF");
    }
    EXPECT_FALSE(engine::Director::getInstance()->isDisplayStats());

    // Without a save-data object every switch reads off; a tap creates the object with the switch on.
    menu->runCommand(4);
    harness->step();
    // Flag 4 has just been turned on and is lost with the object. The label must then read OFF,
    // and the menu's update has to manage without creating a new object.
    Playdata::destroyIns();
    harness->step();
    EXPECT_EQ(labelOf(menu, 4), "当たり判定表示:OFF");
    menu->runCommand(4);
    ASSERT_TRUE(Playdata::existIns());
    EXPECT_TRUE(Playdata::getIns()->getPdata().debugFlags[4]);

    // Row 26 keeps its blank, and rows past the list do nothing.
    menu->runCommand(26);
    menu->runCommand(27);
    menu->runCommand(-1);
    EXPECT_EQ(labelOf(menu, 26), " ");
}

TEST_F(DebugTest, ResetTurnsSwitchesOffAndWritesANewGameFile) {
    Debug* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    touchDown(menu, Vec2(60, 100));
    touchMove(menu, Vec2(60, 400));
    // This pointer is used again after the reset, so the reset has to refill the same object and
    // not replace it.
    Playdata* playdata = Playdata::getIns();
    playdata->addGold(777);
    // Puts a file with 777 gold on disk first; without it, the zero read at the end wouldn't show
    // that the reset had written anything.
    playdata->save(true);
    for (int row : {1, 4, 24}) menu->runCommand(row);

    menu->runCommand(8);
    for (int flag = 0; flag < 8; ++flag) EXPECT_FALSE(playdata->getPdata().debugFlags[flag]) << flag;
    EXPECT_EQ(value2(), 0);
    EXPECT_EQ(playdata->getPdata().debugValues[zr::EDebugValueForcedStartQuest], 2000);
    EXPECT_EQ(listY(menu), 300) << "the list keeps its place until the menu opens again";
    EXPECT_FALSE(playdata->isDirty()) << "the reset was written";

    // Dropping the object forces load() to take its values from the file and not from memory.
    Playdata::destroyIns();
    Playdata::getIns()->load();
    EXPECT_EQ(Playdata::getIns()->getPdata().gold, 0) << "the file on disk is a new game";
}

TEST_F(DebugTest, SearchPathsComeBackExactlyAsTheyWereWithSwitchSixOffAndOn) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::vector<std::string> packages;
    // Called on an empty list, this yields just the folders that the menu adds, so their count can
    // be compared below.
    zr::CmUtil::getIns()->addSearchPathPackage(packages);
    // A package folder that was in the list before the menu opened stays in it.
    files->addSearchPath(packages[3]);
    const std::vector<std::string> before = files->getSearchPaths();
    for (bool localResources : {false, true}) {
        SCOPED_TRACE(localResources);
        // The flag has to be set before the menu opens, because that is when the search paths are
        // changed. With it on, the paths stay as they are.
        Playdata::getIns()->setDebugFlag(zr::EDebugFlagLocalResources, localResources);
        Debug* menu = openMenu();
        ASSERT_NE(menu, nullptr);
        const std::vector<std::string> during = files->getSearchPaths();
        if (localResources) {
            EXPECT_EQ(during, before);
        } else {
            EXPECT_EQ(during.size(), before.size() + packages.size());
            EXPECT_NE(during.front(), before.front()) << "the package folders go in front";
        }
        closeMenu(menu);
        harness->step();  // the autorelease pool lets the menu go
        // The second round starts from the list the first one left, so both have to restore it
        // exactly, order included.
        EXPECT_EQ(files->getSearchPaths(), before);
    }
}

// MngGame::getIns() creates the manager when there is none, so each battle command has to ask
// existIns() first. Otherwise a tap on the stage map would leave a battle manager behind.
TEST_F(DebugTest, BattleCommandsOutsideABattleCreateNoManager) {
    Debug* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    for (int row : {9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 22}) menu->runCommand(row);
    EXPECT_FALSE(zr::MngGame::existIns());

    // Now there is a manager but no hero, the second condition that rows 19 and 22 have to check.
    zr::MngGame::getIns();
    menu->runCommand(19);  // no hero on the field: nothing
    menu->runCommand(22);
    EXPECT_EQ(zr::MngGame::getIns()->getMngGameState(), zr::EMngGameState::Clear);
}

TEST_F(DebugTest, LoadCheckReadsEveryArchiveAndLeavesTheCacheEmpty) {
    Debug* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    zr::CmUtil* util = zr::CmUtil::getIns();
    // Loads quest 1 into the cache, so that there is a sub-quest 101 to lose.
    ASSERT_EQ(util->getDataQuest(1)->sub, std::vector<uint32_t>{101});
    EXPECT_EQ(zr::debugLoadCheck(), 4) << "hero 1, level table 1 and quests 1 and 2 (setting 1 is read apart)";
    // The cache was emptied: a record whose archive is gone now reads as its defaults.
    fs::remove(records / "quest_no1.atc");
    engine::FileUtils::getInstance()->purgeCachedEntries();
    EXPECT_TRUE(util->getDataQuest(1)->sub.empty());
    // Quest 1 can't be read any more, and the check has to run through to the end all the same.
    menu->runCommand(23);  // the same through the menu, with a record missing
    EXPECT_TRUE(util->getDataQuest(2)->sub.empty());
}

// Leading spaces and one sign are taken, then digits up to the first other character: " -7x" gives
// -7. Text without digits gives 0. Numbers too large for 32 bits stop at the nearest limit, where
// atoi itself promises no result.
TEST(DebugNumberTest, ParsesLikeAtoiButHoldsWithinThirtyTwoBits) {
    const std::pair<const char*, int32_t> cases[] = {
        {"12", 12},  {" -7x", -7}, {"+5", 5},  {"abc", 0},          {"", 0}, {"-", 0},
        {"2147483647", INT32_MAX}, {"99999999999", INT32_MAX}, {"-2147483648", INT32_MIN},
        {"-99999999999", INT32_MIN}, {"0012", 12},
    };
    for (const auto& [text, number] : cases) EXPECT_EQ(zr::debugkit::parseNumber(text), number) << text;
}

// Gives the package folder for an absolute storage path, with or without its last slash, and an
// empty string for anything else. A ".." counts only as a whole path part: "/data/a..b/" is
// accepted, while "/data/.." and "/data/app/../../" are refused.
TEST(DebugPackageFolderTest, StaysInsideAppStorage) {
    const std::pair<const char*, const char*> cases[] = {
        {"/data/app/", "/data/app/Package"},   {"/data/app", "/data/app/Package"},
        {"/data/a..b/", "/data/a..b/Package"}, {"", ""},
        {"data/app/", ""},                      {"/data/app/../../", ""},
        {"/data/..", ""},
    };
    for (const auto& [storage, folder] : cases) EXPECT_EQ(zr::debugkit::packageFolder(storage), folder) << storage;
}

TEST_F(DebugTest, NumberBoxChangesInputOnlyOnReturn) {
    zr::DebugUser* user = zr::DebugUser::createLayer();
    ASSERT_NE(user, nullptr);
    scene->addChild(user);
    engine::ui::EditBox* box = nullptr;
    for (engine::Node* child : user->getChildren().raw())
        if ((box = dynamic_cast<engine::ui::EditBox*>(child))) break;
    ASSERT_NE(box, nullptr);
    box->openKeyboard();
    box->insertText("42");
    EXPECT_EQ(user->inputNo, 0) << "typing alone enters nothing";
    box->closeKeyboard();
    EXPECT_EQ(user->inputNo, 0) << "neither does leaving the box";
    // The text 42 is still in the box after it was closed, so return alone is enough to enter it.
    box->openKeyboard();
    box->sendReturn();
    EXPECT_EQ(user->inputNo, 42);
}

TEST_F(DebugTest, HeroEditorRows) {
    zr::DebugHero* hero = zr::DebugHero::createLayer();
    ASSERT_NE(hero, nullptr);
    scene->addChild(hero);
    Playdata* playdata = Playdata::getIns();
    // A reference into the live save data, so the checks below see what the editor's rows write
    // without fetching it again.
    zr::SPlaydataHero& block = playdata->getPdataForDebug().hero;
    block.level = 1;
    block.exp = 5;
    block.weapon = 2;
    playdata->dirty = false;

    struct Case {
        const char* input;
        uint32_t level, exp, weapon;
        bool owned;
    };
    // The level table has entries 0 to 3; a level on it takes its entry, one past it keeps exp.
    const Case cases[] = {
        {"0", 1, 5, 2, false},
        {"2", 2, 30, 2, true},
        {"3", 3, 80, 3, true},
        {"9", 9, 80, 9, true},
    };
    // The cases build on each other, because the block isn't reset between them. "0" changes
    // nothing. "2" and "3" take 30 and 80 exp from the table. "9" is past its four entries, so the
    // level becomes 9 while exp keeps the 80 from the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        enter(hero, c.input);
        hero->applyLevel();
        hero->applyWeapon();
        EXPECT_EQ(block.level, c.level);
        EXPECT_EQ(block.exp, c.exp);
        EXPECT_EQ(block.weapon, c.weapon);
        if (c.owned) {
            EXPECT_TRUE(playdata->isWeapon(c.weapon));
        }
    }
    harness->step();
    EXPECT_EQ(dynamic_cast<engine::Label*>(hero->getChildByTag(zr::DebugHero::kTagLevel))->getString(), "レベル:9");
    EXPECT_EQ(dynamic_cast<engine::Label*>(hero->getChildByTag(zr::DebugHero::kTagWeapon))->getString(), "武器No:9");

    hero->addAllParts();
    size_t at12 = 0;
    // Part numbers run 1 to 6, 11 to 16 and so on up to 181 to 186: 19 groups of six make 114.
    // Part 7 lies in a gap and so stays at 0.
    for (uint32_t k = 0; k <= 18; ++k)
        for (uint32_t n = 1; n <= 6; ++n) at12 += playdata->getParts(10 * k + n) == 12;
    EXPECT_EQ(at12, 114u);
    EXPECT_EQ(playdata->getParts(7), 0u);
    enter(hero, "3");
    hero->addOnePart();
    EXPECT_EQ(playdata->getParts(3), 12u) << "a full part takes no more";
    enter(hero, "7");
    hero->addOnePart();
    // A number in a gap can still be added singly; the groups only matter to addAllParts().
    EXPECT_EQ(playdata->getParts(7), 1u);
    hero->addAllTools();
    hero->addAllWeapons();
    for (uint32_t no : {1u, 5u}) EXPECT_EQ(playdata->getTool(no), 3u);
    for (uint32_t no : {4u, 9u, 11u, 21u}) EXPECT_TRUE(playdata->isWeapon(no));
}

TEST_F(DebugTest, StageEditorRows) {
    zr::DebugStage* stage = zr::DebugStage::createLayer();
    ASSERT_NE(stage, nullptr);
    scene->addChild(stage);
    Playdata* playdata = Playdata::getIns();
    // Puts a quest's state, clear count and entry count in one row, so a single comparison covers
    // all three. A quest without a record reads as three zeros.
    auto record = [playdata](uint32_t no) {
        return std::vector<uint32_t>{playdata->getQuestState(no), playdata->getQuestClear(no),
                                     playdata->getQuestEntry(no)};
    };
    using Row = std::vector<uint32_t>;

    stage->clearAll();
    for (uint32_t no : {1u, 2u, 101u}) EXPECT_EQ(record(no), (Row{1, 1, 1})) << no;

    struct Case {
        const char* input;
        Row quest1, quest2, sub101, quest3;
    };
    const Case cases[] = {
        {"0", {2, 0, 0}, {2, 0, 0}, {2, 0, 0}, {0, 0, 0}},
        {"1", {1, 1, 1}, {2, 0, 0}, {1, 1, 1}, {0, 0, 0}},
        {"3", {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}},  // above the count: quest 3 gets a record too
    };
    // Each call first sets the known quests back to {2, 0, 0} and then clears from 1 up to the
    // number, sub-quests along with their quest. That is why "0" undoes clearAll(), and "1" clears
    // quest 1 and 101 but leaves quest 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        enter(stage, c.input);
        stage->clearUpTo();
        EXPECT_EQ(record(1), c.quest1);
        EXPECT_EQ(record(2), c.quest2);
        EXPECT_EQ(record(101), c.sub101);
        EXPECT_EQ(record(3), c.quest3);
    }

    // Zero is not taken as a quest number, so the forced quest keeps the 2000 of a new save.
    enter(stage, "0");
    stage->applyForcedQuest();
    stage->applyStamina();
    EXPECT_EQ(playdata->getPdata().debugValues[zr::EDebugValueForcedStartQuest], 2000);
    enter(stage, "120");
    stage->applyForcedQuest();
    stage->applyStamina();
    EXPECT_EQ(playdata->getQuestStamina(2), 120u);
    harness->step();
    EXPECT_EQ(dynamic_cast<engine::Label*>(stage->getChildByTag(zr::DebugStage::kTagForcedQuest))->getString(),
              "強制遷移クエストNo:120");
    // A typed number past every quest number stops at the highest one instead of filling memory.
    enter(stage, "2147483647");
    stage->clearUpTo();
    // Clearing runs up to quest 2000 and no further: 2001 still has no record.
    EXPECT_EQ(playdata->getQuestClear(2000), 1u);
    EXPECT_EQ(playdata->getQuestState(2001), 0u);

    stage->destroyAll();
    EXPECT_EQ(playdata->getQuestState(2), 3u);
    // Quest 101 was cleared along with quest 1 by the call above, and that state has to survive.
    EXPECT_EQ(playdata->getQuestState(101), 1u) << "sub-quests keep their state";
}

TEST_F(DebugTest, UserEditorRows) {
    zr::DebugUser* user = zr::DebugUser::createLayer();
    ASSERT_NE(user, nullptr);
    scene->addChild(user);
    Playdata* playdata = Playdata::getIns();
    zr::SPlaydataBody& body = playdata->getPdataForDebug();
    // The two start with different amounts above zero, so that writing 0 shows as a change in
    // both.
    body.gold = 50;
    body.charge = 60;
    // Cleared here so that the check after the loop speaks only of the editor's own writes.
    playdata->dirty = false;

    // Gold and charge take 0 and up; a negative number leaves them.
    const std::pair<const char*, int32_t> money[] = {{"0", 0}, {"1234", 1234}, {"-5", 1234}};
    for (const auto& [input, amount] : money) {
        enter(user, input);
        user->applyGold();
        user->applyCharge();
        EXPECT_EQ(body.gold, amount) << input;
        EXPECT_EQ(body.charge, amount) << input;
    }
    EXPECT_FALSE(playdata->isDirty()) << "direct writes mark nothing";

    // "Up to" clears every flag first, then sets 1 to inputNo when that is 1 to 32.
    const std::pair<const char*, int> upTo[] = {{"3", 3}, {"0", 0}, {"32", 32}, {"40", 0}};
    // The order matters: "0" has the flags of "3" to clear, and "40" those of "32". A number above
    // 32 is not cut down to 32 but sets no flag at all.
    for (const auto& [input, last] : upTo) {
        enter(user, input);
        user->enableEventsUpTo();
        for (int f = 1; f <= 32; ++f) EXPECT_EQ(body.eventFlags[f], f <= last) << input << " flag " << f;
    }
    user->maxGold();
    EXPECT_EQ(body.gold, 999999999);
    enter(user, "12");
    // The "40" round left every flag off, so flag 12 can only come from this call.
    user->enableEvent();
    EXPECT_TRUE(body.eventFlags[12]);
    user->enableAllEvents();
    user->disableAllEvents();
    for (int f = 1; f <= 32; ++f) EXPECT_FALSE(body.eventFlags[f]) << f;
    harness->step();
    EXPECT_EQ(dynamic_cast<engine::Label*>(user->getChildByTag(zr::DebugUser::kTagGold))->getString(), "ゴル:999999999");
    // Charge still shows the typed 1234, since maxGold() touches gold alone.
    EXPECT_EQ(dynamic_cast<engine::Label*>(user->getChildByTag(zr::DebugUser::kTagCharge))->getString(), "ダマー:1234");
}

TEST_F(DebugTest, PackageDeleteRemovesTheFolderAndKeepsTheVersionList) {
    const std::string storage = zr_pif::Pif::getIns()->getASPath();
    // With an empty storage path the folder below would become a relative "Package" in the working
    // directory, so the test must not go on.
    ASSERT_FALSE(storage.empty());
    const fs::path folder = fs::path(storage) / "Package";
    writeText(folder / "UI/Shop/ui_shop.plist", "x");
    writeText(fs::path(storage) / "keep.txt", "kept");
    zr::Package::getIns()->setFile(3, "package_no3.zip", 7);
    // A copy, taken before the delete, so that it can't change along with the list it is compared
    // to.
    const auto versions = zr::Package::getIns()->getPackage();

    zr::DebugUser* user = zr::DebugUser::createLayer();
    ASSERT_NE(user, nullptr);
    user->deletePackages();
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_TRUE(fs::exists(fs::path(storage) / "keep.txt")) << "only the package folder goes";
    ASSERT_EQ(zr::Package::getIns()->getPackage().size(), versions.size());
    EXPECT_EQ(zr::Package::getIns()->getPackage().at(3).version, 7u);
    // A second delete finds no folder and has to pass quietly.
    user->deletePackages();  // nothing left to delete
}

TEST_F(DebugTest, EditorsTapTheirRowsAndCloseWithTheirDebugText) {
    Debug* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    // The editor becomes a child of the menu, one layer above its list, so closing the menu would
    // take the editor with it.
    menu->runCommand(21);
    auto* user = dynamic_cast<zr::DebugUser*>(menu->getChildByTag(zr::DebugUser::kTagLayer));
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->getLocalZOrder(), 1);
    harness->step();
    enter(user, "1234");
    // These taps go through the real touch dispatch with fixed screen positions, so moving an
    // editor's rows means changing the numbers here.
    harness->tap(Vec2(45, 455));  // the gold row's button
    EXPECT_EQ(Playdata::getIns()->getPdata().gold, 1234);
    harness->tap(Vec2(600, 455));  // "ゴル最大取得"
    EXPECT_EQ(Playdata::getIns()->getPdata().gold, 999999999);
    // The tap has to end with the editor: if it also reached the menu underneath, that could close
    // too.
    harness->tap(Vec2(20, 620));  // the editor's own "DEBUG"
    EXPECT_EQ(menu->getChildByTag(zr::DebugUser::kTagLayer), nullptr);
    EXPECT_EQ(menu->getParent(), scene) << "the menu stays";

    // The second editor opens while the first is still there, and neither replaces the other.
    for (int row : {6, 20}) menu->runCommand(row);
    EXPECT_NE(menu->getChildByTag(zr::DebugHero::kTagLayer), nullptr);
    EXPECT_NE(menu->getChildByTag(zr::DebugStage::kTagLayer), nullptr);
}

}  // namespace
