// The download engine's helpers on their own: the package path check and the list builders that file wanted
// paths as missing or present.

#include "tests/game/data/LoadingTestSupport.h"

#include "game/data/loading/DownloadCheck.h"
#include "game/data/loading/PackagePath.h"

using namespace loadingtest;
using zr::PackagePath;

namespace {

// Table rows go through the path check, the log escaper, the prefix stripper and the content
// check, each called directly on strings. The list tests instead need files on disk: they write an
// empty manifest and any local archive first, set the player's state, then create a layer and call
// one of its builders by hand. A pass reads the quest or shop named by num2 and starts from step
// 0, so dlFiles afterwards shows what that one call queued, in order. The player data is a
// singleton shared by test and layer, so a change to it between two calls changes the answer.
TEST(PackagePathCheck, AcceptsUtf8PartsWithoutSeparatorsControlsOrDotParts) {
    struct Case {
        std::string path;
        bool safe;
    };
    // The zero-byte row gives its length of 3, since a string built from the literal alone would
    // stop at "a" and be accepted. "a\xc2\x85" and "b" are separate literals because a hex escape
    // swallows every hex digit after it, and b is one. The last two rows fix the limit as
    // inclusive: kMaxLength bytes pass, one more fails.
    const Case cases[] = {
        {"Item/Weapon/weapon_no2.atc", true},
        {"Language/ja.lproj/Localizable.atc", true},
        {"UI/Title/ui_title.pvr.ccz", true},
        {"a-b_c.d", true},
        {"", false},
        {"../x", false},
        {"Quest/../../x.atc", false},
        {"./x", false},
        {"/etc/passwd", false},
        {"a//b", false},
        {"a/", false},
        {"a\\b", false},
        {"C:x", false},
        {std::string("a\0b", 3), false},
        {"space name.png", true},
        {"caf\xc3\xa9.png", true},
        {"a+b@c~d.png", true},
        {"\xe6\x98\x9f/\xf0\x9f\x8c\x9f.png", true},
        {"a\x01b", false},
        {"a\x7f", false},
        {"tab\tname", false},
        {"a\xc2\x85" "b", false},   // a control character of the second set
        {"\xc3", false},             // cut short
        {"\xc0\xaf", false},         // an overlong "/"
        {"\xed\xa0\x80", false},     // a surrogate
        {"\xf4\x90\x80\x80", false}, // above U+10FFFF
        {"\xff.png", false},
        {std::string(PackagePath::kMaxLength, 'a'), true},
        {std::string(PackagePath::kMaxLength + 1, 'a'), false},
    };
    for (const Case& c : cases) EXPECT_EQ(PackagePath::isSafe(c.path), c.safe) << c.path;

    EXPECT_EQ(PackagePath::localPath("/data/as/", "Skill/skill_no1.atc"), "/data/as/Package/Skill/skill_no1.atc");
    // An unsafe name gives the empty string, never a path joined to the storage folder.
    EXPECT_EQ(PackagePath::localPath("/data/as/", "../x"), "");
}

// Names from the cloud reach the log; a terminal would act on their controls and direction marks.
TEST(PackagePathCheck, LoggedNamesShowWhatATerminalWouldActOnAsEscapes) {
    EXPECT_EQ(PackagePath::printable("caf\xc3\xa9 \xe6\x98\x9f.png"), "caf\xc3\xa9 \xe6\x98\x9f.png");
    // Only the escape byte itself is replaced; the rest of the terminal sequence, "[2J", stays as
    // harmless plain text.
    EXPECT_EQ(PackagePath::printable("a\nb\x1b[2J"), "a\\u000ab\\u001b[2J");
    EXPECT_EQ(PackagePath::printable("a\xc2\x85" "b"), "a\\u0085b");              // next line, a C1 control
    // The bytes e2 80 ae are one code point, so they give one escape: 2, 00 and 2e from the three
    // bytes combine to 202e.
    EXPECT_EQ(PackagePath::printable("x\xe2\x80\xaegnp.atc"), "x\\u202egnp.atc");  // right-to-left override
    EXPECT_EQ(PackagePath::printable("\xff\xc3"), "\\xff\\xc3");
    // Long names are cut: 200 bytes come back as 80.
    EXPECT_EQ(PackagePath::printable(std::string(200, 'a')).size(), 80u);
}

TEST(PackagePathCheck, RelativePartComesFromTheKnownPrefixNotTheFirstPackageWord) {
    // The storage path has a "Package/" of its own. A search for the first one would return
    // "data/as/Package/Item/..." instead of the part below the real package folder.
    const std::string storage = "/home/Package/data/as/";
    EXPECT_EQ(PackagePath::relativeOf(storage, storage + "Package/Item/Weapon/weapon_no1.atc"),
              "Item/Weapon/weapon_no1.atc");
    // This path agrees with the storage path up to "as" and differs only at the slash, so the
    // whole prefix must match.
    EXPECT_EQ(PackagePath::relativeOf(storage, "/home/Package/data/assets/Local/x.atc"), "");
    EXPECT_EQ(PackagePath::relativeOf(storage, storage + "Package/"), "");
    EXPECT_EQ(PackagePath::relativeOf("", "Package/x"), "");
}

// A RIFF WAVE sound of `samples` 8-bit mono samples.
std::string wav(uint32_t samples) {
    std::string out = "RIFF";
    // The RIFF size counts everything after its own first 8 bytes: 4 for "WAVE", 24 for the format
    // chunk, 8 for the data header, then the samples and padding. For 101 samples that is 36 + 101
    // + 1 = 138, in a file of 146 bytes.
    content::put32le(out, 36 + samples + (samples & 1));
    out += "WAVEfmt ";
    content::put32le(out, 16);
    // The length is given because the text holds zero bytes, at which a plain literal would end.
    out += std::string("\x01\x00\x01\x00", 4);  // PCM, one channel
    content::put32le(out, 8000);                  // samples a second
    content::put32le(out, 8000);                  // bytes a second
    out += std::string("\x01\x00\x08\x00", 4);  // one byte a frame, eight bits a sample
    out += "data";
    // The data size leaves out the padding byte, which only the RIFF size includes.
    content::put32le(out, samples);
    // Eight-bit samples are unsigned, so 0x80 is the middle level, silence.
    out += std::string(samples, '\x80');
    // RIFF chunks start on even offsets, so an odd count of samples is followed by one zero byte.
    if (samples & 1) out += '\0';
    return out;
}

// The front is kept, rounded down, so a signature at the start still matches and the missing end
// has to be noticed.
std::string half(const std::string& bytes) { return bytes.substr(0, bytes.size() / 2); }

// The bytes with one bit turned at `at` (from the end when negative).
std::string flipped(std::string bytes, std::ptrdiff_t at) {
    // At -1 the index is size - 1, the last byte. The length stays the same, so a size comparison
    // alone cannot reveal the damage. `at` must lie inside the bytes, as nothing here checks it.
    bytes[static_cast<std::size_t>(at < 0 ? static_cast<std::ptrdiff_t>(bytes.size()) + at : at)] ^= 0x10;
    return bytes;
}

// Whole files of each kind pass; cut, damaged or wrongly keyed ones and web pages served in their place fail.
// A cut or damaged file that passed was installed and recorded for good: the map then drew black.
TEST(DownloadCheckContent, WholeFilesPassAndDamagedOnesOrWebPagesFail) {
    zr::LaunchConfig::get().archivePassPhrase = kPassPhrase;
    // The key is set through a static call and would outlast this test, so the last statement
    // clears it.
    engine::TextureContainer::setKey(1, 2, 3, 4);
    // An archive packed with these options is whole; only its pass phrase differs from the
    // configured one.
    atcpack::PackOptions other;
    other.passPhrase = "SomeOtherPassPhrase0123456789abc";
    atcpack::PackOptions ours;
    ours.passPhrase = kPassPhrase;
    const std::string atc = atcpack::packArchive(
        {atcpack::PackEntry{"a.xml", "<root>" + std::string(3000, 'a') + "</root>"}, atcpack::PackEntry{"b.txt", "b"}},
        ours);
    const std::string png = content::png(), sheet = content::sheet(), ogg = content::ogg(), plist = content::plist();
    // An odd count brings in the padding byte. Half of the 146 bytes is 73: the 44-byte header and
    // 29 samples, while the header still promises 101.
    const std::string sound = wav(101);
    const std::string atlas = fileText(fs::path(TOLVARN_SOURCE_DIR) / "tests/data/skeleton/hero.atlas");
    const std::string skeleton = fileText(fs::path(TOLVARN_SOURCE_DIR) / "tests/data/skeleton/hero.json");
    // The model has 81 bytes, so its half keeps 40: the four vertices, one "vt" line and a lone
    // "v", with no face at all.
    const std::string model = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nvt 0 0\nvt 1 0\nvt 0 1\n"
                              "f 1/1 2/2 3/3\nf 2/2 4/1 3/3\n";
    const std::string page = "<!DOCTYPE html>\n<html><body>Sign in</body></html>\n";
    // This gives 200000 arrays opened and never closed, about 1.4 MB. A reader that recursed once
    // per level could exhaust the stack, so the check must return a verdict without doing so.
    const std::string deepSheet = "<plist version=\"1.0\"><dict><key>frames</key><?>" + [] {
        std::string arrays;
        for (int i = 0; i < 200000; ++i) arrays += "<array>";
        return arrays;
    }();
    // Without real text the atlas and skeleton rows, above all the halves, would prove nothing, so
    // the test stops here.
    ASSERT_FALSE(atlas.empty());
    ASSERT_FALSE(skeleton.empty());
    struct Case {
        const char* name;
        std::string bytes;
        bool passes;
    };
    // The name's extension picks the check, whatever its letter case. A PNG ends in a 12-byte end
    // chunk, so cutting 12 bytes removes exactly that; the four bytes before it are the data's
    // checksum, which puts offset -20 inside the data.
    const Case cases[] = {
        {"a.atc", atc, true},
        {"a.atc", atc.substr(0, atc.size() / 2), false},
        {"a.atc", atcpack::packArchive({atcpack::PackEntry{"a.xml", "<root/>"}}, other), false},
        {"a.atc", page, false},
        {"a.png", png, true},
        {"A.PNG", png, true},
        {"a.png", png.substr(0, png.size() - 12), false},
        {"a.png", flipped(png, -20), false},  // inside the picture's data: its checksum no longer holds
        {"a.png", page, false},
        {"a.pvr.ccz", sheet, true},
        {"a.pvr.ccz", sheet.substr(0, sheet.size() - 1), false},
        {"a.pvr.ccz", flipped(sheet, -1), false},
        {"a.pvr.ccz", page, false},
        {"a.ogg", ogg, true},
        {"a.ogg", ogg.substr(0, 40), false},
        {"a.ogg", half(ogg), false},
        {"a.ogg", flipped(ogg, -5), false},
        {"a.ogg", page, false},
        {"a.wav", sound, true},
        {"a.wav", half(sound), false},
        {"a.plist", plist, true},
        {"a.plist", half(plist), false},
        {"a.plist", "bplist00 and the rest", false},
        {"a.plist", deepSheet, false},  // arrays hidden behind "<?>" crashed every later start
        {"a.plist", page, false},
        {"a.json", " \n{\"skeleton\": {}}", true},
        {"a.json", skeleton, true},
        {"a.json", half(skeleton), false},
        {"a.json", page, false},
        {"a.atlas", atlas, true},
        {"a.atlas", half(atlas), false},
        {"a.atlas", page, false},
        {"a.obj", model, true},
        {"a.obj", half(model), false},
        {"a.obj", page, false},
        {"a.txt", page, true},  // no check of its own: the size rules only
    };
    for (const Case& c : cases) {
        // An empty string means no problem was found; otherwise the text names the problem and is
        // printed when a row fails.
        EXPECT_EQ(zr::DownloadCheck::contentProblem(c.name, c.bytes).empty(), c.passes)
            << c.name << " " << c.bytes.size() << " bytes: " << zr::DownloadCheck::contentProblem(c.name, c.bytes);
    }
    engine::TextureContainer::clearKey();
}

class ListBuilders : public LoadingFixture {
protected:
    // The layer gets no result callback and is not added to the scene here; the tests call its
    // builders themselves.
    zr::LayerLoading* layer(zr::ELayerLoading kind, const zr::SVariables* variables = nullptr) {
        return zr::LayerLoading::createLayer(kind, nullptr, variables);
    }
};

TEST_F(ListBuilders, PathsAreFiledAsMissingOrPresentOnceEach) {
    writeManifest("");
    // "here" is no valid archive, yet the path is later filed as present: this step does not judge
    // the content.
    writeText(local("Quest/quest_no1.atc"), "here");
    zr::LayerLoading* l = layer(zr::ELayerLoadingQuest);
    // The empty path and the one with ".." end up in neither list, and the repeats add nothing.
    for (const char* path : {"", "Quest/quest_no1.atc", "Quest/quest_no2.atc", "Quest/quest_no2.atc",
                             "Quest/quest_no1.atc", "../Quest/quest_no3.atc"}) {
        l->addDownloadFilepath(path);
    }
    EXPECT_EQ(l->dlFiles, std::vector<std::string>{"Quest/quest_no2.atc"});
    EXPECT_EQ(l->dlCandidates, std::vector<std::string>{"Quest/quest_no1.atc"});

    l->dlFiles.clear();
    // Number 0 counts as an enemy like any other, and each number adds its four files in a fixed
    // order.
    l->addDLFileEnemy({7, 0});
    EXPECT_EQ(l->dlFiles, (std::vector<std::string>{
                              "Character/Enemy/enemy_no7.atlas", "Character/Enemy/enemy_no7.json",
                              "Character/Enemy/enemy_no7.png", "Character/Enemy/enemy_no7.atc",
                              "Character/Enemy/enemy_no0.atlas", "Character/Enemy/enemy_no0.json",
                              "Character/Enemy/enemy_no0.png", "Character/Enemy/enemy_no0.atc"}));
}

TEST_F(ListBuilders, ShopConditionsAndTheGachaParts) {
    writeManifest("");
    writeText(local("Shop/shop_no1.atc"), archive(R"(<root no="1"><shop>
        <weapons><item no="1"/><item no="2"><condition level="10"/></item></weapons>
        <armors><item no="3"><condition quest="3"/></item></armors>
        <parts><item no="4"><condition event="2"/></item></parts>
        <tools><item no="5"/></tools>
        <gacha><parts><item no="40"/><item no="41"/></parts></gacha></shop></root>)"));
    zr::Playdata* playdata = zr::Playdata::getIns();
    // Level 9 is one short of the level 10 that weapon 2 asks for.
    playdata->getPdata().hero.level = 9;

    // Every condition fails but the plain ones: the gacha parts come all the same.
    zr::SVariables shop;
    shop.num2 = 1;
    zr::LayerLoading* l = layer(zr::ELayerLoadingShop, &shop);
    l->step = 0;
    l->seqShop(0);
    // Weapon 2, armor 3 and parts 4 are held back by their conditions. The enemy and the gacha
    // sheet are queued although the shop's archive names neither.
    EXPECT_EQ(l->dlFiles, (std::vector<std::string>{
                              "Character/Enemy/enemy_no1030.atlas", "Character/Enemy/enemy_no1030.json",
                              "Character/Enemy/enemy_no1030.png", "Character/Enemy/enemy_no1030.atc",
                              "UI/Gacha/ui_gacha.plist", "UI/Gacha/ui_gacha.pvr.ccz", "Item/Weapon/weapon_no1.atc",
                              "Item/Tool/tool_no5.atc", "Item/Parts/parts_no40.atc", "Item/Parts/parts_no41.atc"}));

    struct Case {
        // The three numbers are level, quest and event flag, and 0 means no demand.
        zr::SDataShopItemCondition condition;
        bool before, after;  // at level 9 with nothing done; at level 10 with quest 3 cleared and flag 2 set
    };
    const Case cases[] = {
        {{0, 0, 0}, true, true},
        {{10, 0, 0}, false, true},
        {{0, 3, 0}, false, true},
        {{0, 0, 2}, false, true},
        {{11, 3, 2}, false, false},
    };
    for (const Case& c : cases) EXPECT_EQ(l->isDLCondition(c.condition), c.before);
    // Level 10 meets a demand of 10 but not of 11. The last row therefore stays false although its
    // quest and flag now hold: every demand must be met.
    playdata->getPdata().hero.level = 10;
    playdata->setQuestClear(3, 1);
    playdata->setEventFlag(static_cast<zr::EEventFlag>(2), true);
    for (const Case& c : cases) EXPECT_EQ(l->isDLCondition(c.condition), c.after);
}

TEST_F(ListBuilders, BattlePassOneFollowsTheQuestAndTheHero) {
    writeManifest("");
    writeText(local("Quest/quest_no4.atc"), archive(R"(<root no="4"><quest>
        <dl><files><file path="UI/Game/ui_game.plist"/></files><skill><skill no="8"/></skill></dl>
        <map no="3"><images><image name="bg_sky_01.png"/><image name="plain.png"/><image name="_x.png"/></images>
          <objects><obj no="2"/></objects></map>
        <item><option no="6"/></item></quest></root>)"));
    zr::Playdata* playdata = zr::Playdata::getIns();
    playdata->getPdata().hero.weapon = 2;
    // A sub weapon of 0 means none, so it adds no file.
    playdata->getPdata().hero.weaponSub = 0;
    // Tool 3 has 0 as its second number and is left out; tool 4 has 2 and is queued.
    playdata->getPdata().tools = {{3, 0}, {4, 2}};
    zr::SVariables quest;
    quest.num2 = 4;
    zr::LayerLoading* l = layer(zr::ELayerLoadingGameDL, &quest);
    l->step = 0;
    l->seqGameDL(0);
    // The order is part of the check: the hero's weapon, the quest's own download list, the map
    // with its objects, the options, then the tools. A background name is cut at its last "_", so
    // "bg_sky_01.png" gives "bg_sky", which adds a picture and a plist.
    const std::vector<std::string> expected = {
        "Item/Weapon/weapon_no2.atc", "UI/Game/ui_game.plist", "Skill/skill_no8.atc",
        "UI/Map/Texture/tex_planet_no3.png", "UI/Map/Bg/bg_sky.png", "UI/Map/Bg/bg_sky.plist",
        "UI/Map/Bg/.png", "UI/Map/Bg/.plist",
        "Character/Obj/obj_no2.atc", "Character/Obj/obj_no2.png", "Item/Option/option_no6.atlas",
        "Item/Option/option_no6.json", "Item/Option/option_no6.png", "Item/Option/option_no6.atc",
        "Item/Tool/tool_no4.atc"};
    // "plain.png" has no "_" and adds nothing; "_x.png" begins with its only "_" and adds an empty prefix.
    EXPECT_EQ(l->dlFiles, expected);
}

}  // namespace
