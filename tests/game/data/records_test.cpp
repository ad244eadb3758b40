// Game-data records: each kind read from a small document, the defaults that absent parts leave,
// the word conversion and the cached access.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>
#include <tinyxml2.h>
#include <unistd.h>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "game/data/records/DataXml.h"
#include "game/app/LaunchConfig.h"
#include "game/data/records/CmUtil.h"
#include "tools/atcpack/ArchiveWriter.h"

using namespace zr;

namespace {

// The trailing slash matters: file names are appended to this with no separator, and RecordsCache
// also uses it whole as a search path.
const std::string kFixtures = std::string(TOLVARN_SOURCE_DIR) + "/tests/data/records/";

// A parsed document that keeps its root alive for the test.
struct Doc {
    // Whitespace in text is kept as written. The document owns the nodes that root points to, so
    // root is valid only as long as this Doc lives.
    tinyxml2::XMLDocument doc{true, tinyxml2::PRESERVE_WHITESPACE};
    // Stays null when the top element is not called "root".
    const tinyxml2::XMLElement* root = nullptr;

    // Uses EXPECT rather than ASSERT because gtest's fatal assertions return from the function and
    // cannot stand in a constructor. A failed parse is therefore reported with its text, and the
    // test carries on.
    explicit Doc(const std::string& xml) {
        EXPECT_EQ(doc.Parse(xml.c_str()), tinyxml2::XML_SUCCESS) << xml;
        root = doc.FirstChildElement("root");
    }
};

// Reads by full path, so it does not depend on the search paths a test has set. The empty check
// tells a missing fixture apart from a parse error. XMLDocument can be neither copied nor moved,
// so the Doc has to be returned as a temporary built directly in the caller's variable; a named
// local would not compile.
Doc fixture(const std::string& name) {
    const std::string text = engine::FileUtils::getInstance()->getStringFromFile(kFixtures + name);
    EXPECT_FALSE(text.empty()) << name;
    return Doc(text);
}

// Parses xml, lets fill read the root into a new record and returns that record by value. The
// document is destroyed on return, so a record must hold its own strings and lists, never pointers
// into the XML. Record{} starts the fields at their initial values, which lets a test tell "left
// alone by fill" from "set to a default by fill".
template <class Record, class Fill>
Record readInline(const std::string& xml, Fill fill) {
    Doc d(xml);
    Record rec{};
    fill(d.root, rec);
    return rec;
}

}  // namespace

// Calls the fill function directly on the parsed root, so neither the archives nor the cache take
// part and a failure here points at the reading of elements and attributes.
TEST(RecordsChar, HeroFixture) {
    Doc d = fixture("hero_no1.xml");
    SDataHero hero;
    CmUtil::fillDataHero(d.root, hero);

    EXPECT_EQ(hero.no, 1u);
    EXPECT_EQ(hero.name, "hero_name_no1");
    EXPECT_EQ(hero.summary, "hero_summary_no1");
    EXPECT_EQ(hero.image, EImage::Sprite);
    EXPECT_EQ(hero.level, 3u);
    EXPECT_EQ(hero.element, 2u);
    EXPECT_EQ(hero.status.hp, 100u);
    EXPECT_EQ(hero.status.en, 0u);  // absent attribute of a present element
    EXPECT_FLOAT_EQ(hero.growth.hp, 1.5f);
    EXPECT_FLOAT_EQ(hero.growth.def, 0.0f);
    EXPECT_EQ(hero.weapon, 0u);     // "weapon" present without "no"
    EXPECT_EQ(hero.armor, 1u);      // "armor" absent
    // The hit box element is present here, so height and rate come out as 0. The values -1 and 1.0
    // belong to a block whose hit box element is absent, as CharacterBlockWithoutCharOrHitbox
    // shows.
    EXPECT_EQ(hero.hitbox.width, 40);
    EXPECT_EQ(hero.hitbox.height, 0);
    EXPECT_FLOAT_EQ(hero.hitbox.rate, 0.0f);
    EXPECT_FLOAT_EQ(hero.guard.rate, 1.0f);
    EXPECT_EQ(hero.pos.hand, engine::Vec2(10, -4));
    EXPECT_EQ(hero.pos.bodyblow, engine::Vec2(2.5f, 0));
    EXPECT_EQ(hero.pos.weapon, engine::Vec2());
    EXPECT_EQ(hero.levelup, 1u);

    // Absent "acting" and "name" take the entry before's; a flick name outside the list is still added.
    ASSERT_EQ(hero.spskill.size(), 4u);
    EXPECT_EQ(hero.spskill[0].flick, EDoubleFlick::Up);
    EXPECT_EQ(hero.spskill[0].acting, EActing::Shot);
    EXPECT_EQ(hero.spskill[0].name, ESpSkill::HaloBeam);
    EXPECT_EQ(hero.spskill[0].en, 30);
    EXPECT_EQ(hero.spskill[0].time, 5u);
    // Entry 1 has an "en" of its own, 40, but shows the Shot and HaloBeam of entry 0. Entry 3
    // likewise repeats the Call and None of entry 2. The flick is not carried over: entry 2 has
    // None although entry 1 has Down.
    EXPECT_EQ(hero.spskill[1].flick, EDoubleFlick::Down);
    EXPECT_EQ(hero.spskill[1].acting, EActing::Shot);
    EXPECT_EQ(hero.spskill[1].name, ESpSkill::HaloBeam);
    EXPECT_EQ(hero.spskill[1].en, 40);
    EXPECT_EQ(hero.spskill[2].flick, EDoubleFlick::None);
    EXPECT_EQ(hero.spskill[2].acting, EActing::Call);
    EXPECT_EQ(hero.spskill[2].name, ESpSkill::None);
    EXPECT_EQ(hero.spskill[3].flick, EDoubleFlick::Outside);
    EXPECT_EQ(hero.spskill[3].acting, EActing::Call);
    EXPECT_EQ(hero.spskill[3].name, ESpSkill::None);

    // A copy is deep: the battle keeps its own.
    SDataHero copy = hero;
    hero.spskill.clear();
    EXPECT_EQ(copy.spskill.size(), 4u);
}

// Separates two kinds of absence. With no "char" element the fields of the character block stay at
// zero. With an empty "char" the block's defaults apply: weapon and armor 1, hit box -1 by -1 at
// rate 1.0. Code that uses these records can meet either set.
TEST(RecordsChar, CharacterBlockWithoutCharOrHitbox) {
    auto bare = readInline<SDataObj>(R"(<root no="4"><obj category="grass"/></root>)", CmUtil::fillDataObj);
    EXPECT_EQ(bare.category, EObjCategory::Grass);
    // The image default applies even without "char", unlike the weapon, armor and hit box below,
    // which stay at 0.
    EXPECT_EQ(bare.image, EImage::Spine);
    EXPECT_EQ(bare.weapon, 0u);
    EXPECT_EQ(bare.armor, 0u);
    EXPECT_EQ(bare.hitbox.width, 0);
    EXPECT_FLOAT_EQ(bare.guard.rate, 0.0f);

    auto plain = readInline<SDataObj>(R"(<root><char/><obj/></root>)", CmUtil::fillDataObj);
    EXPECT_EQ(plain.category, EObjCategory::None);
    EXPECT_EQ(plain.hitbox.width, -1);
    EXPECT_EQ(plain.hitbox.height, -1);
    EXPECT_FLOAT_EQ(plain.hitbox.rate, 1.0f);
    EXPECT_EQ(plain.weapon, 1u);
    EXPECT_EQ(plain.armor, 1u);
}

// Covers the enemy's nested lists. They do not share one rule for an entry without "type": actions
// drop it, areas add None and attacks take Quick. Changing one list's reading must not change the
// others.
TEST(RecordsChar, EnemyFixture) {
    Doc d = fixture("enemy_no1.xml");
    SDataEnemy enemy;
    CmUtil::fillDataEnemy(d.root, enemy);

    EXPECT_EQ(enemy.image, EImage::Spine);
    EXPECT_EQ(enemy.weapon, 1u);
    EXPECT_EQ(enemy.exp, 50u);
    EXPECT_EQ(enemy.gold, 7u);
    EXPECT_EQ(enemy.category, EEnemyCategory::None);  // a word outside the list
    EXPECT_EQ(enemy.heightMax, 300);
    EXPECT_EQ(enemy.orbit.type, EEnemyOrbit::Circle);
    EXPECT_FLOAT_EQ(enemy.orbit.time, 2.5f);
    EXPECT_EQ(enemy.boss.bgm, 3u);
    EXPECT_FLOAT_EQ(enemy.boss.scale, 1.0f);  // read as 0 with "boss" present
    EXPECT_FLOAT_EQ(enemy.boss.cyc, 4.0f);
    // The boss has its own action list and its own cyc, 4.0, apart from the enemy's two actions
    // and cyc of 2.5 checked further down.
    ASSERT_EQ(enemy.boss.actions.size(), 1u);
    EXPECT_EQ(enemy.boss.actions[0].type, EEnemyAction::Attack);
    EXPECT_FLOAT_EQ(enemy.cyc, 2.5f);
    EXPECT_EQ(enemy.range, 100);
    EXPECT_FLOAT_EQ(enemy.speed, 10.0f);

    // The action without "type" is left out.
    ASSERT_EQ(enemy.actions.size(), 2u);
    EXPECT_EQ(enemy.actions[0].type, EEnemyAction::Walk);
    EXPECT_EQ(enemy.actions[1].type, EEnemyAction::Sp);
    EXPECT_FLOAT_EQ(enemy.actions[1].value, 3.0f);

    // After the first "area" any element counts; one without "type" adds 0.
    ASSERT_EQ(enemy.areas.size(), 3u);
    EXPECT_EQ(enemy.areas[0], EQuestArea::Main);
    EXPECT_EQ(enemy.areas[1], EQuestArea::Far);
    EXPECT_EQ(enemy.areas[2], EQuestArea::None);

    // The size is asserted before indexing, here and for the other lists, because a wrong count
    // would otherwise read past the end of the vector.
    ASSERT_EQ(enemy.scales.size(), 2u);
    EXPECT_FLOAT_EQ(enemy.scales[0].rate, 30.0f);
    EXPECT_FLOAT_EQ(enemy.scales[0].min, 1.0f);
    EXPECT_FLOAT_EQ(enemy.scales[0].max, 1.0f);
    EXPECT_FLOAT_EQ(enemy.scales[0].power, 1.0f);
    EXPECT_FLOAT_EQ(enemy.scales[1].min, 0.5f);

    ASSERT_EQ(enemy.attacks.size(), 2u);
    EXPECT_EQ(enemy.attacks[0].type, EEnemyAttack::Quick);  // absent: quick
    EXPECT_EQ(enemy.attacks[0].skill, 12u);
    EXPECT_TRUE(enemy.attacks[0].addSelf);
    EXPECT_FLOAT_EQ(enemy.attacks[0].motions.duration, 1.0f);
    EXPECT_FLOAT_EQ(enemy.attacks[0].motions.vectorX, -2.0f);
    EXPECT_EQ(enemy.attacks[1].type, EEnemyAttack::Assault);
    EXPECT_FLOAT_EQ(enemy.attacks[1].motions.angle, 0.0f);
}

// Record numbers went through tinyxml2's own reads, which wrap: "-1" read as 4,294,967,295 and "4294967396"
// as 100, and "abc" as 0 without a word. They are read wide, held to their field's range and logged.
TEST(RecordsNumbers, ValuesAreReadWideHeldToTheirFieldAndLogged) {
    struct Case {
        const char* text;
        // 64 bits wide so that one type can hold both 4294967295, which does not fit a signed
        // 32-bit field, and -1, which does not fit an unsigned one. Comparing against it also
        // widens the value read, so no sign conversion can hide a wrong result.
        int64_t asUnsigned, asSigned;
        // One flag covers both reads, since the captured lines are pooled. For "-1" only the
        // unsigned read has to be held, at 0; for "4294967295" only the signed one, at INT32_MAX.
        bool logged;
    };
    // Two kinds of fault give different results. A number out of range goes to the nearest end of
    // the field: 8589934592 is twice 2^32 and would wrap to 0, but reads as 4294967295. Text that
    // is not wholly a number gives 0, so "12abc" is 0 and not 12. An empty attribute counts as a
    // fault too, unlike an absent one.
    const Case cases[] = {
        {"12", 12, 12, false},
        {" +12 ", 12, 12, false},
        {"12.0", 12, 12, false},  // a whole number written as a decimal, as the sample heroes do
        {"0x1F", 31, 31, false},
        {"-1", 0, -1, true},
        {"4294967295", 4294967295, INT32_MAX, true},
        {"4294967396", 4294967295, INT32_MAX, true},
        {"8589934592", 4294967295, INT32_MAX, true},
        {"-2147483648", 0, INT32_MIN, true},
        {"99999999999999999999999", 4294967295, INT32_MAX, true},
        {"abc", 0, 0, true},
        {"12abc", 0, 0, true},
        {"", 0, 0, true},
        {"1.5.2", 0, 0, true},
    };
    std::vector<std::string> lines;
    // The sink is global and keeps a reference to lines, so it has to be removed before this test
    // returns. The message arrives as a view and is copied into a string because it is looked at
    // after the call. Other tags are ignored so that unrelated logging cannot upset the count.
    engine::setLogSink([&](engine::LogLevel, std::string_view tag, std::string_view message) {
        if (tag == "records") lines.emplace_back(message);
    });
    for (const Case& c : cases) {
        Doc d(std::string("<root><v n=\"") + c.text + "\"/></root>");
        const tinyxml2::XMLElement* v = d.root->FirstChildElement("v");
        // Cleared for each case after parsing, so that what is left in lines comes from the two
        // reads below and not from the case before.
        lines.clear();
        EXPECT_EQ(dataxml::u32(v, "n"), c.asUnsigned) << c.text;
        EXPECT_EQ(dataxml::i32(v, "n"), c.asSigned) << c.text;
        EXPECT_EQ(lines.empty(), !c.logged) << c.text;
        if (!lines.empty()) {
            // The log line has to name the element and the attribute, so that whoever edits the
            // data can find the value in the document.
            EXPECT_NE(lines[0].find("<v> n="), std::string::npos) << lines[0];
        }
    }
    lines.clear();
    // A null element is accepted and reads as 0, so a caller may pass the result of
    // FirstChildElement without checking it.
    EXPECT_EQ(dataxml::u32(nullptr, "n"), 0u);
    // The temporary Doc lives until the end of the whole expression, so the element pointer taken
    // from it is still valid while u32 runs.
    EXPECT_EQ(dataxml::u32(Doc("<root><v/></root>").root->FirstChildElement("v"), "n"), 0u);
    EXPECT_TRUE(lines.empty()) << "an absent value is no fault";

    // An enemy is worth at most what a wallet holds: 4,294,967,295 coins once hung the kill's frame.
    auto enemy = readInline<SDataEnemy>(R"(<root><enemy exp="4294967295" gold="-7"/></root>)", CmUtil::fillDataEnemy);
    // The limit is the field's own, tighter than its type: 4294967295 fits an unsigned 32-bit
    // value, so a check of the type's range alone would let it through. A negative amount goes to
    // 0 and does not wrap.
    EXPECT_EQ(enemy.exp, 999999999u);
    EXPECT_EQ(enemy.gold, 0u);
    // Must come before lines is destroyed, since the sink refers to it. No ASSERT stands earlier
    // in this test, so a failed check cannot return past this call.
    engine::setLogSink(nullptr);
}

// Zero, negative and unreadable speeds all become 10.0, so an enemy read from an "enemy" element
// never has a speed that stops it or turns it round. An absent category becomes Walk, while a word
// outside the list gives None, as EnemyFixture shows.
TEST(RecordsChar, EnemySpeedAndCategoryDefaults) {
    struct Case {
        const char* xml;
        float speed;
        EEnemyCategory category;
    };
    const Case cases[] = {
        {R"(<root><enemy speed="2.5" category="fly"/></root>)", 2.5f, EEnemyCategory::Fly},
        {R"(<root><enemy speed="0"/></root>)", 10.0f, EEnemyCategory::Walk},
        {R"(<root><enemy speed="-3"/></root>)", 10.0f, EEnemyCategory::Walk},
        {R"(<root><enemy speed="fast"/></root>)", 10.0f, EEnemyCategory::Walk},
        // Without "enemy" the defaults of its group do not apply.
        {R"(<root><char/></root>)", 0.0f, EEnemyCategory::None},
    };
    for (const Case& c : cases) {
        auto enemy = readInline<SDataEnemy>(c.xml, CmUtil::fillDataEnemy);
        EXPECT_FLOAT_EQ(enemy.speed, c.speed) << c.xml;
        EXPECT_EQ(enemy.category, c.category) << c.xml;
    }
    // With no "boss" element the scale stays 0. The change from 0 to 1.0 seen in EnemyFixture
    // belongs to a boss element that is present, so 0 here marks an enemy without one.
    auto noBoss = readInline<SDataEnemy>(R"(<root><enemy/></root>)", CmUtil::fillDataEnemy);
    EXPECT_FLOAT_EQ(noBoss.boss.scale, 0.0f);
}

TEST(RecordsItem, WeaponFixture) {
    Doc d = fixture("weapon_no1.xml");
    SDataWeapon weapon;
    CmUtil::fillDataWeapon(d.root, weapon);

    EXPECT_EQ(weapon.name, "weapon_name_no1");
    EXPECT_EQ(weapon.rare, 2u);
    // The item's status values are signed, unlike the hero's and the skill's, which are compared
    // with unsigned numbers in their own tests.
    EXPECT_EQ(weapon.status.atk, 10);
    EXPECT_EQ(weapon.status.sta, 3);
    EXPECT_EQ(weapon.status.hp, 0);
    EXPECT_FLOAT_EQ(weapon.rate.hp, 1.0f);  // "rate" of the item absent
    EXPECT_EQ(weapon.hitbox.width, 8);
    EXPECT_FLOAT_EQ(weapon.hitbox.rate, 1.5f);
    EXPECT_EQ(weapon.element, 1u);
    EXPECT_EQ(weapon.parts, 2u);
    EXPECT_EQ(weapon.statusAssist.reticle, 5);
    EXPECT_EQ(weapon.statusAssist.collect, 2);
    EXPECT_EQ(weapon.statusAssist.dSpeed, -1);
    EXPECT_EQ(weapon.statusAssist.heal, 0);
    // Both are 1.0, not the 0 that an empty "rate" element would leave; the next test covers that
    // case.
    EXPECT_FLOAT_EQ(weapon.rateAssist.reticle, 1.0f);
    EXPECT_FLOAT_EQ(weapon.rateAssist.dSpeed, 1.0f);
    EXPECT_FLOAT_EQ(weapon.shot.reload, 0.8f);
    EXPECT_EQ(weapon.shot.rapid, 3u);
    EXPECT_EQ(weapon.shot.charge1, 10u);
    ASSERT_EQ(weapon.shot.attack.size(), 2u);
    EXPECT_EQ(weapon.shot.attack[0].skill, 1u);
    EXPECT_EQ(weapon.shot.attack[0].jumpX, -5);
    EXPECT_FLOAT_EQ(weapon.shot.attack[0].motions.angle, 45.0f);
    EXPECT_EQ(weapon.shot.attack[1].fixSkill, 2u);
    ASSERT_EQ(weapon.fight.attack.size(), 1u);
    EXPECT_TRUE(weapon.fight.attack[0].addSelf);
}

// For each group, what counts is whether its element is present. An empty element and a missing
// one give different values, so adding an empty tag to a data file is not neutral.
TEST(RecordsItem, ItemBlockAndAssistDefaults) {
    // An empty "rate" element overwrites all ten with 0.
    auto emptyRate = readInline<SDataWeapon>(R"(<root><weapon><rate/></weapon></root>)", CmUtil::fillDataWeapon);
    EXPECT_FLOAT_EQ(emptyRate.rateAssist.reticle, 0.0f);
    EXPECT_FLOAT_EQ(emptyRate.rateAssist.collect, 0.0f);

    // No "item": rates 1.0 and a zero hit box; "item" without "hitbox": -1, -1, 1.0.
    auto noItem = readInline<SDataTool>(R"(<root><tool duration="3"/></root>)", CmUtil::fillDataTool);
    // The item rates start at 1.0 even without "item", whereas the hit box gets its -1 and 1.0
    // only once "item" is there.
    EXPECT_FLOAT_EQ(noItem.rate.sta, 1.0f);
    EXPECT_EQ(noItem.hitbox.width, 0);
    EXPECT_EQ(noItem.whistle, 0u);
    EXPECT_FLOAT_EQ(noItem.duration, 3.0f);
    auto item = readInline<SDataTool>(R"(<root><item/><tool><whistle no="1"/></tool></root>)", CmUtil::fillDataTool);
    EXPECT_EQ(item.hitbox.width, -1);
    EXPECT_FLOAT_EQ(item.hitbox.rate, 1.0f);
    EXPECT_EQ(item.whistle, 1u);

    auto armor = readInline<SDataArmor>(R"(<root><armor element="3" parts="1"><boost/></armor></root>)",
                                        CmUtil::fillDataArmor);
    EXPECT_EQ(armor.element, 3u);
    // A "boost" without a "skill" inside leaves the number at 0, the same as no boost at all.
    EXPECT_EQ(armor.boostSkill, 0u);
    EXPECT_FLOAT_EQ(armor.rateAssist.heal, 1.0f);
    armor = readInline<SDataArmor>(R"(<root><armor><boost><skill no="9"/></boost></armor></root>)",
                                   CmUtil::fillDataArmor);
    EXPECT_EQ(armor.boostSkill, 9u);

    auto parts = readInline<SDataParts>(
        R"(<root><parts element="5"><assist type="collect"/><assist/><assist type="unknown"/></parts></root>)",
        CmUtil::fillDataParts);
    EXPECT_EQ(parts.element, 5u);
    // Three elements give two entries: of the two that have no known word, one is dropped and the
    // other is kept as None. Neither repeats the Collect before it, so there is no carry-over in
    // this list.
    ASSERT_EQ(parts.assist.size(), 2u);
    EXPECT_EQ(parts.assist[0], EItemAssist::Collect);
    EXPECT_EQ(parts.assist[1], EItemAssist::None);

    auto option = readInline<SDataOption>(
        R"(<root><option duration="5"><reaction><get se="12" skill="3"/></reaction></option></root>)",
        CmUtil::fillDataOption);
    EXPECT_FLOAT_EQ(option.duration, 5.0f);
    EXPECT_EQ(option.reaction.se, 12u);
    EXPECT_EQ(option.reaction.skill, 3u);
}

TEST(RecordsItem, SkillFixtureAndDefaults) {
    Doc d = fixture("skill_no3.xml");
    SDataSkill skill;
    CmUtil::fillDataSkill(d.root, skill);
    EXPECT_EQ(skill.no, 3u);
    // The skill record has a name of its own that hides the one from SDataCm. The common name
    // needs the qualifier; the plain one is a different field with a different value, "fire_ball".
    EXPECT_EQ(skill.SDataCm::name, "skill_head_no3");
    EXPECT_EQ(skill.name, "fire_ball");
    EXPECT_EQ(skill.image, EImage::Sprite);
    EXPECT_EQ(skill.reaction, ESkillReaction::Freeze);
    EXPECT_EQ(skill.kind, ESkillKind::Shot);
    EXPECT_EQ(skill.se, 4u);
    EXPECT_TRUE(skill.color);
    EXPECT_FLOAT_EQ(skill.duration, -1.0f);
    EXPECT_EQ(skill.status.atk, 5u);
    EXPECT_FLOAT_EQ(skill.rate.atk, 1.0f);
    EXPECT_EQ(skill.hitbox.height, 12);

    auto timed = readInline<SDataSkill>(R"(<root><skill duration="2.5"/></root>)", CmUtil::fillDataSkill);
    EXPECT_FLOAT_EQ(timed.duration, 2.5f);
    EXPECT_EQ(timed.image, EImage::Ps);
    EXPECT_EQ(timed.hitbox.width, -1);
    // With no "skill" element the image is still Ps, but duration and hit box stay at 0. The
    // duration of -1 in the fixture and the hit box width of -1 in timed appear only when the
    // element is present.
    auto bare = readInline<SDataSkill>(R"(<root no="2"/>)", CmUtil::fillDataSkill);
    EXPECT_EQ(bare.image, EImage::Ps);
    EXPECT_FLOAT_EQ(bare.duration, 0.0f);
    EXPECT_EQ(bare.hitbox.width, 0);
}

// Reads a full quest and checks that carry-over stays within bounds: word attributes repeat inside
// one list, but an enemy entry starts from nothing each time.
TEST(RecordsQuest, QuestFixture) {
    Doc d = fixture("quest_no1.xml");
    SDataQuest quest;
    CmUtil::fillDataQuest(d.root, quest);

    EXPECT_EQ(quest.name, "quest_name_no1");
    EXPECT_EQ(quest.level, 5u);
    EXPECT_EQ(quest.time, 90u);
    EXPECT_TRUE(quest.bonus);
    EXPECT_FALSE(quest.levelup);
    EXPECT_EQ(quest.mode, EQuestMode::Kill);
    // The lists of numbers and file names keep the order of the document, so they are compared
    // whole.
    EXPECT_EQ(quest.sub, (std::vector<uint32_t>{2, 3}));
    EXPECT_EQ(quest.dl.files, (std::vector<std::string>{"Quest/quest_no1.atc", "UI/Game/ui_game.plist"}));
    EXPECT_EQ(quest.dl.enemy, (std::vector<uint32_t>{4}));
    EXPECT_EQ(quest.dl.skill, (std::vector<uint32_t>{8, 9}));
    EXPECT_EQ(quest.event.start, 1u);
    EXPECT_EQ(quest.event.end, 2u);

    ASSERT_EQ(quest.standby.size(), 2u);
    EXPECT_FLOAT_EQ(quest.standby[0].scale, 1.0f);
    EXPECT_FLOAT_EQ(quest.standby[1].scale, 0.5f);

    // Word attributes of list entries: an entry without one repeats the entry before.
    ASSERT_EQ(quest.unlock.size(), 2u);
    EXPECT_EQ(quest.unlock[1].open, EQuestUnlock::Clear);
    ASSERT_EQ(quest.map.envchanges.size(), 2u);
    EXPECT_EQ(quest.map.envchanges[1].type, EQuestEnv::Raincloud);
    EXPECT_FLOAT_EQ(quest.map.envchanges[1].rate, 0.6f);
    ASSERT_EQ(quest.map.lines.size(), 2u);
    EXPECT_EQ(quest.map.lines[1].area, EQuestArea::Near);
    ASSERT_EQ(quest.map.objects.size(), 2u);
    EXPECT_EQ(quest.map.objects[1].area, EQuestArea::Far);
    EXPECT_FLOAT_EQ(quest.map.objects[1].scale, 0.0f);  // placed objects keep 0

    EXPECT_EQ(quest.view.state, EQuestState::Enable);
    EXPECT_EQ(quest.view.y, -50);
    EXPECT_EQ(quest.view.color, engine::Color3B(255, 255, 255));
    ASSERT_EQ(quest.view.lines.size(), 1u);
    EXPECT_EQ(quest.view.lines[0].num, 3u);

    EXPECT_EQ(quest.map.stamina, 100u);
    EXPECT_TRUE(quest.map.night);
    EXPECT_EQ(quest.map.opacity, 128);
    ASSERT_EQ(quest.map.images.size(), 2u);
    EXPECT_EQ(quest.map.images[0].name, "bg_01.png");
    // An image with an empty name is still an entry; the list is not filtered, so users of it have
    // to expect empty names.
    EXPECT_EQ(quest.map.images[1].name, "");
    ASSERT_EQ(quest.map.lines[0].vec2.size(), 3u);
    EXPECT_EQ(quest.map.lines[0].vec2[1], engine::Vec2(100, 10));
    EXPECT_EQ(quest.map.lines[0].vec2[2], engine::Vec2(200, 0));
    EXPECT_TRUE(quest.map.lines[0].revers);

    ASSERT_EQ(quest.enemies.size(), 2u);
    // A reference into the vector, valid as long as quest.enemies is not changed.
    const SDataQuestEnemy& mob = quest.enemies[0];
    EXPECT_EQ(mob.num, 10u);
    EXPECT_TRUE(mob.nocount);
    EXPECT_EQ(mob.limit.kill, 3u);
    ASSERT_EQ(mob.item.weapon.size(), 1u);
    EXPECT_EQ(mob.item.weapon[0].move, EMove::Straight);
    EXPECT_EQ(mob.item.parts.size(), 1u);
    EXPECT_EQ(mob.item.option.size(), 1u);
    EXPECT_EQ(mob.trf.type, EQuestEnemyTrf::Kill);
    EXPECT_EQ(mob.trf.no, 6u);
    ASSERT_EQ(mob.event.size(), 2u);
    EXPECT_EQ(mob.event[1].type, EEventType::Kill);

    // A boss entry: "num" is not read with "type"; nothing carries over from the entry before.
    const SDataQuestEnemy& boss = quest.enemies[1];
    EXPECT_EQ(boss.type, EEnemyType::Time);
    EXPECT_FLOAT_EQ(boss.value, 60.0f);
    EXPECT_EQ(boss.num, 0u);
    EXPECT_FLOAT_EQ(boss.encount, 0.0f);
    EXPECT_FALSE(boss.nocount);
    EXPECT_EQ(boss.trf.type, EQuestEnemyTrf::None);
    EXPECT_EQ(boss.trf.no, 0u);
    EXPECT_TRUE(boss.event.empty());
    EXPECT_EQ(boss.opacity, 200);

    EXPECT_FLOAT_EQ(quest.item.cyc, 3.5f);
    ASSERT_EQ(quest.item.option.size(), 1u);
    EXPECT_FLOAT_EQ(quest.item.option[0].rate, 0.2f);
}

TEST(RecordsQuest, ModeAndViewColourDefaults) {
    auto survival = readInline<SDataQuest>(R"(<root><quest mode="survival"/></root>)", CmUtil::fillDataQuest);
    EXPECT_EQ(survival.mode, EQuestMode::Survival);
    // With no "view" element the colour stays black.
    EXPECT_EQ(survival.view.color, engine::Color3B(0, 0, 0));
    auto coloured = readInline<SDataQuest>(R"(<root><quest><view><color r="10" g="300" b="-1"/></view></quest></root>)",
                                           CmUtil::fillDataQuest);
    // These values fit a 32-bit field, so the number reading leaves them alone and only the
    // narrowing to a byte changes them: 300 - 256 = 44, and -1 becomes 255. The 255 also shows
    // that the parts are read as signed, since an unsigned read would hold -1 at 0.
    EXPECT_EQ(coloured.view.color, engine::Color3B(10, 44, 255));  // stored as bytes
    // The number comes from the root's own "no" and is read even when the "quest" element is
    // missing.
    auto headOnly = readInline<SDataQuest>(R"(<root no="9"/>)", CmUtil::fillDataQuest);
    EXPECT_EQ(headOnly.no, 9u);
    EXPECT_EQ(headOnly.mode, EQuestMode::None);
}

TEST(RecordsTables, ShopFixture) {
    Doc d = fixture("shop_no1.xml");
    SDataShop shop;
    CmUtil::fillDataShop(d.root, shop);
    ASSERT_EQ(shop.weapons.size(), 3u);
    EXPECT_EQ(shop.weapons[0].kind, EMoneyKind::Gold);  // absent: gold
    EXPECT_EQ(shop.weapons[0].price, 100u);
    EXPECT_EQ(shop.weapons[1].kind, EMoneyKind::Charge);
    EXPECT_EQ(shop.weapons[1].condition.level, 10u);
    EXPECT_EQ(shop.weapons[1].condition.quest, 0u);
    EXPECT_EQ(shop.weapons[1].condition.event, 3u);
    // None is not the same as a missing kind, which gives Gold as in the first entry.
    EXPECT_EQ(shop.weapons[2].kind, EMoneyKind::None);
    EXPECT_TRUE(shop.armors.empty());
    ASSERT_EQ(shop.tools.size(), 1u);
    // Repeats are kept, and so is the order: 4 appears twice and must not be merged.
    EXPECT_EQ(shop.gacha.parts, (std::vector<uint32_t>{4, 5, 4}));
}

// Row 0 is a filler with exp 0, so that lv[n] belongs to level n. The rows are looked for by
// number and reading stops at the first one missing: without lv1 only the filler is left, and with
// lv3 missing lv4 is dropped. Other elements in between are skipped. With no "levelup" element
// there is not even a filler, so the table may be empty.
TEST(RecordsTables, LevelTableRows) {
    struct Case {
        const char* xml;
        std::vector<uint32_t> exp;
    };
    const Case cases[] = {
        {R"(<root><levelup><lv1 exp="10"/><lv2 exp="25"/></levelup></root>)", {0, 10, 25}},
        {R"(<root><levelup><lv2 exp="25"/></levelup></root>)", {0}},
        {R"(<root><levelup><lv1 exp="10"/><lv2 exp="25"/><lv4 exp="90"/></levelup></root>)", {0, 10, 25}},
        {R"(<root><levelup><lv1 exp="10"/><other/><lv2 exp="25"/></levelup></root>)", {0, 10, 25}},
        {R"(<root/>)", {}},
    };
    for (const Case& c : cases) {
        auto table = readInline<SDataLevelup>(c.xml, CmUtil::fillDataLevelup);
        // Collecting the column first lets one comparison check both the number of rows and their
        // values.
        std::vector<uint32_t> exp;
        for (const SDataLevelupLv& row : table.lv) {
            exp.push_back(row.exp);
        }
        EXPECT_EQ(exp, c.exp) << c.xml;
    }
}

TEST(RecordsTables, SettingElementStage) {
    auto setting = readInline<SDataSetting>(R"(<root no="1"><setting><max stage="3" quest="40"/></setting></root>)",
                                            CmUtil::fillDataSetting);
    EXPECT_EQ(setting.stage, 3u);
    EXPECT_EQ(setting.quest, 40u);
    EXPECT_EQ(setting.story, 0u);
    auto noMax = readInline<SDataSetting>(R"(<root no="1"><setting/></root>)", CmUtil::fillDataSetting);
    EXPECT_EQ(noMax.quest, 0u);

    // The entries bear the same name as the element that encloses "force", so the reading has to
    // go down level by level; only the two inside become entries.
    auto element = readInline<SDataElement>(
        R"(<root no="1"><element><force>
             <element no="2" rate="0.5"/><element no="3" rate="2"/>
           </force></element></root>)",
        CmUtil::fillDataElement);
    ASSERT_EQ(element.force.size(), 2u);
    EXPECT_EQ(element.force[1].no, 3u);
    EXPECT_FLOAT_EQ(element.force[1].rate, 2.0f);

    auto stage = readInline<SDataStage>(
        R"(<root no="2"><stage><scroll><quest no="5"/><quest no="3"/><quest no="4"/></scroll></stage></root>)",
        CmUtil::fillDataStage);
    // Document order, not number order: 5 comes before 3 and 4.
    EXPECT_EQ(stage.quest, (std::vector<uint32_t>{5, 3, 4}));
}

// The conversion is exact: case counts and spaces are not trimmed. A word that is not found
// overwrites the target with None, which is why the variables start from, or already hold, another
// value before each miss.
TEST(RecordsWords, ExactWordsAndOutsiders) {
    EImage image = EImage::Ps;
    CmUtil::chgDataStr(image, "sprite");
    EXPECT_EQ(image, EImage::Sprite);
    CmUtil::chgDataStr(image, "Sprite");
    EXPECT_EQ(image, EImage::None);

    EQuestArea area = EQuestArea::Main;
    CmUtil::chgDataStr(area, "near ");
    EXPECT_EQ(area, EQuestArea::None);
    CmUtil::chgDataStr(area, "main");
    EXPECT_EQ(area, EQuestArea::Main);
    CmUtil::chgDataStr(area, "far");
    EXPECT_EQ(area, EQuestArea::Far);

    // The same word has each enumeration's own value.
    EEventType event{};
    EQuestMode mode{};
    EEnemyType type{};
    EQuestEnemyTrf trf{};
    // The type of the first argument picks the word list, so one word can stand for different
    // numbers: "kill" is 2 as an event type and 1 in the other three.
    CmUtil::chgDataStr(event, "kill");
    CmUtil::chgDataStr(mode, "kill");
    CmUtil::chgDataStr(type, "kill");
    CmUtil::chgDataStr(trf, "kill");
    EXPECT_EQ(event, EEventType::Kill);
    // The numbers are checked as well as the names, so inserting or reordering enumerators fails
    // here.
    EXPECT_EQ(static_cast<uint32_t>(event), 2u);
    EXPECT_EQ(static_cast<uint32_t>(mode), 1u);
    EXPECT_EQ(static_cast<uint32_t>(type), 1u);
    EXPECT_EQ(static_cast<uint32_t>(trf), 1u);

    ESpSkill sp{};
    CmUtil::chgDataStr(sp, "WarpMissile");
    EXPECT_EQ(sp, ESpSkill::WarpMissile);
    EEnemyAction action{};
    CmUtil::chgDataStr(action, "sp");
    EXPECT_EQ(static_cast<uint32_t>(action), 9u);

    // The empty word is outside every list.
    EObjCategory category = EObjCategory::Tree;
    CmUtil::chgDataStr(category, "");
    EXPECT_EQ(category, EObjCategory::None);
    EQuestState state = EQuestState::Enable;
    CmUtil::chgDataStr(state, "");
    EXPECT_EQ(state, EQuestState::None);
}

// ---- Cached access ----------------------------------------------------------------------------

class RecordsCache : public ::testing::Test {
protected:
    // The fixture folder is the only search path. It holds plain XML and no archive for the
    // records asked for below.
    void SetUp() override { engine::FileUtils::getInstance()->setSearchPaths({kFixtures}); }
    // Both singletons are destroyed after each test, so that neither cached records nor search
    // paths reach the next one.
    void TearDown() override {
        CmUtil::destroyIns();
        engine::FileUtils::destroyInstance();
    }
};

// Number 0 means "no record" and gives null. A caller has to check for that, because any other
// number whose file is missing gives a record at its defaults instead, as the next test shows.
TEST_F(RecordsCache, NumberZeroGivesNothing) {
    CmUtil* cm = CmUtil::getIns();
    EXPECT_EQ(cm->getDataSetting(0), nullptr);
    EXPECT_EQ(cm->getDataHero(0), nullptr);
    EXPECT_EQ(cm->getDataEnemy(0), nullptr);
    EXPECT_EQ(cm->getDataSkill(0), nullptr);
    EXPECT_EQ(cm->getDataQuest(0), nullptr);
    EXPECT_EQ(cm->getDataWeapon(0), nullptr);
    EXPECT_EQ(cm->getDataArmor(0), nullptr);
    EXPECT_EQ(cm->getDataParts(0), nullptr);
    EXPECT_EQ(cm->getDataOption(0), nullptr);
    EXPECT_EQ(cm->getDataObj(0), nullptr);
    EXPECT_EQ(cm->getDataShop(0), nullptr);
    EXPECT_EQ(cm->getDataLevelup(0), nullptr);
    EXPECT_EQ(cm->getDataElement(0), nullptr);
    EXPECT_EQ(cm->getDataStage(0), nullptr);
    EXPECT_EQ(cm->getDataTool(0), nullptr);
}

TEST_F(RecordsCache, MissingArchiveIsCachedAtDefaults) {
    CmUtil* cm = CmUtil::getIns();
    // The fixture folder holds hero_no1.xml but no hero_no1.atc: the record stays at its zero values.
    const SDataHero* hero = cm->getDataHero(1);
    ASSERT_NE(hero, nullptr);
    // The number comes from the document, not from the request, so 0 here tells a caller that
    // nothing was read although the pointer is not null.
    EXPECT_EQ(hero->no, 0u);
    EXPECT_EQ(hero->image, EImage::None);
    // The same pointer means that the failed read is remembered and the file is not looked for
    // again.
    EXPECT_EQ(cm->getDataHero(1), hero);
    const SDataQuest* quest = cm->getDataQuest(1);
    ASSERT_NE(quest, nullptr);
    EXPECT_EQ(quest->view.color, engine::Color3B(0, 0, 0));
    EXPECT_EQ(cm->getDataQuest(1), quest);
    // Quest 2 has no archive either, yet it gets a record of its own; failed reads do not share
    // one placeholder.
    EXPECT_NE(cm->getDataQuest(2), quest);
    // The document access, unlike the record getters, does report a missing archive with null.
    EXPECT_EQ(cm->getDataRoot("hero_no1", 1), nullptr);
}

// ---- Through the archives: files made with the packer at test time ----------------------------

class RecordsArchive : public ::testing::Test {
protected:
    // A pass phrase of the tests' own; the game's comes from its settings.
    static constexpr const char* kPass = "TestPass0123456789abcdefghijklmn";

    // The pass phrase is global state, so the old one is kept for TearDown. It has to be set
    // before any getter opens an archive. Process id and test name make the folder unique, so
    // tests running in parallel processes cannot overwrite each other's files.
    void SetUp() override {
        savedPass_ = LaunchConfig::get().archivePassPhrase;
        LaunchConfig::get().archivePassPhrase = kPass;
        dir_ = std::filesystem::temp_directory_path() /
               ("records_test_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        engine::FileUtils::getInstance()->setSearchPaths({dir_.string()});
    }
    // Drops the cached records and the file singleton first, then puts the old pass phrase back
    // and removes the folder with all archives written.
    void TearDown() override {
        CmUtil::destroyIns();
        engine::FileUtils::destroyInstance();
        LaunchConfig::get().archivePassPhrase = savedPass_;
        std::filesystem::remove_all(dir_);
    }

    // Writes name + ".atc" holding xml as entry 0.
    void pack(const std::string& name, const std::string& xml, const std::string& pass = kPass) {
        // pass can differ from the phrase set in SetUp, which gives an archive the game side
        // cannot open. A failed ASSERT leaves only this helper; the test itself goes on.
        atcpack::PackOptions options;
        options.passPhrase = pass;
        const std::string archive = atcpack::packArchive({{name + ".xml", xml}}, options);
        ASSERT_FALSE(archive.empty());
        writeRaw(name + ".atc", archive);
    }
    // The fixture is read by its full path, because the search path points at the temporary
    // folder.
    void packFixture(const std::string& name) {
        pack(name, engine::FileUtils::getInstance()->getStringFromFile(kFixtures + name + ".xml"));
    }
    void writeRaw(const std::string& file, const std::string& bytes) {
        ASSERT_TRUE(engine::FileUtils::getInstance()->writeStringToFile(bytes, (dir_ / file).string()));
        // Makes FileUtils forget what it has cached about files, so that an archive just written
        // or replaced is found by the next lookup.
        engine::FileUtils::getInstance()->purgeCachedEntries();
    }

    std::filesystem::path dir_;
    std::string savedPass_;
};

// Two layers can answer a request: the record cache, and behind it the last document read. The
// test changes the file underneath and takes away one layer at a time to show which of them
// answers.
TEST_F(RecordsArchive, ReadOnceThenCached) {
    packFixture("hero_no1");
    CmUtil* cm = CmUtil::getIns();
    const SDataHero* hero = cm->getDataHero(1);
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->no, 1u);
    EXPECT_EQ(hero->name, "hero_name_no1");
    EXPECT_EQ(hero->spskill.size(), 4u);

    // A changed file is not read again: the cache answers.
    pack("hero_no1", R"(<root no="1"><cm name="changed"/></root>)");
    // The pointer is the same and the text unchanged, so the new archive was not looked at.
    EXPECT_EQ(cm->getDataHero(1), hero);
    EXPECT_EQ(hero->name, "hero_name_no1");

    // After clearData the record is built afresh (from the kept document of the same name).
    cm->clearData();
    const SDataHero* again = cm->getDataHero(1);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->name, "hero_name_no1");
    // Another file replaces the document; then hero 1 is read from its new archive.
    packFixture("skill_no3");
    EXPECT_EQ(cm->getDataSkill(3)->name, "fire_ball");
    // Both steps are needed before the new file is seen. Reading the skill pushed out the kept
    // hero document, but the old hero record is still cached until this call.
    cm->clearData();
    EXPECT_EQ(cm->getDataHero(1)->name, "changed");
}

// Ties each getter to its file name: the kind, "_no" and the number. The number in the root has to
// match the one asked for, or the record would stay at its defaults.
TEST_F(RecordsArchive, EveryKindFindsItsFile) {
    packFixture("enemy_no1");
    packFixture("weapon_no1");
    packFixture("quest_no1");
    packFixture("shop_no1");
    pack("setting_no1", R"(<root no="1"><setting><max stage="2" quest="12" story="4"/></setting></root>)");
    pack("levelup_no2", R"(<root no="2"><levelup><lv1 exp="10"/></levelup></root>)");
    pack("obj_no5", R"(<root no="5"><obj category="building"/></root>)");
    CmUtil* cm = CmUtil::getIns();
    // The results are used without a null check because a file that is not found still gives a
    // record. Its zero values differ from every number expected here, so a wrong name shows up as
    // a failed comparison.
    EXPECT_EQ(cm->getDataEnemy(1)->exp, 50u);
    EXPECT_EQ(cm->getDataWeapon(1)->parts, 2u);
    EXPECT_EQ(cm->getDataQuest(1)->map.stamina, 100u);
    EXPECT_EQ(cm->getDataShop(1)->gacha.parts.size(), 3u);
    EXPECT_EQ(cm->getDataSetting(1)->quest, 12u);
    // Two rows for a single level: the filler row 0 and lv1.
    EXPECT_EQ(cm->getDataLevelup(2)->lv.size(), 2u);
    EXPECT_EQ(cm->getDataObj(5)->category, EObjCategory::Building);
}

TEST_F(RecordsArchive, BadArchivesLeaveDefaults) {
    // Wrong pass phrase, another record's number, text that is not XML, and bytes that are no archive.
    pack("hero_no2", R"(<root no="2"><cm name="x"/></root>)", "WrongPass0123456789abcdefghijklm");
    // A readable archive whose root says 7 while its file name says 8.
    pack("hero_no8", R"(<root no="7"><cm name="x"/></root>)");
    // "cm" is never closed, so the parse fails although the archive itself opens.
    pack("hero_no3", R"(<root no="3"><cm name="x"></root>)");
    // Well-formed XML, but its top element is not called "root".
    pack("hero_no4", R"(<other no="4"/>)");
    writeRaw("hero_no5.atc", "not an archive at all, just some bytes of text");
    std::string truncated = atcpack::packArchive({{"hero_no6.xml", R"(<root no="6"/>)"}}, [] {
        atcpack::PackOptions o;
        o.passPhrase = kPass;
        return o;
    }());
    // Packed with the right pass phrase and then cut short by 20 bytes, so it fails on its length
    // and not on its key. The archive must be longer than 20 bytes: the subtraction is unsigned,
    // and a shorter one would wrap and leave nothing cut.
    writeRaw("hero_no6.atc", truncated.substr(0, truncated.size() - 20));

    CmUtil* cm = CmUtil::getIns();
    for (uint32_t no : {2u, 8u, 3u, 4u, 5u, 6u}) {
        const SDataHero* hero = cm->getDataHero(no);
        ASSERT_NE(hero, nullptr) << no;
        // 0 even for hero 8, whose XML could be read: the number is checked before any field is
        // filled, so no record is left half read.
        EXPECT_EQ(hero->no, 0u) << no;
        EXPECT_EQ(hero->name, "") << no;
        // A bad archive is remembered like a missing one; asking again gives the same record.
        EXPECT_EQ(cm->getDataHero(no), hero) << no;
    }
    // The rejected document is not kept.
    EXPECT_EQ(cm->getDataRoot("hero_no8", 8), nullptr);
    // With number 0 the root's own number is not compared, so the archive refused for 8 is handed
    // out. This shows that the mismatch was the only reason for the refusal.
    EXPECT_NE(cm->getDataRoot("hero_no8", 0), nullptr);
}
