/*
 * Checks the lookup of localized texts in two layers: lines are fed straight to the table parser,
 * then whole lookups run against files on disk. For the second part the fixture makes a temporary
 * folder, points the search path at it and sets the phrase archives are opened with; a test then
 * writes a plain table, a packed one or both and asks for a key. The file utilities and the lookup
 * object are singletons that remember what they found, so the fixture drops them around each test,
 * and a test that wants another table read has to drop the lookup object itself.
 */
#include "game/common/LocalizationTable.h"
#include "game/common/Util.h"

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "game/app/LaunchConfig.h"
#include "game/data/records/CmUtil.h"
#include "tools/atcpack/ArchiveWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <fstream>
#include <map>

namespace {

namespace fs = std::filesystem;
using Table = std::map<std::string, std::string>;

// As long as the wrong phrase used further down, 32 characters each, so that test fails on the
// content of the phrase and not on its length.
const std::string kPhrase = "LocalizeTest0123456789abcdefghij";

Table parse(const std::string& text) {
    Table table;
    zrutil::parseLocalizedTable(text, table);
    return table;
}

TEST(LocalizationTable, LinesBecomeKeysAndValues) {
    struct Case {
        const char* line;
        const char* key;
        const char* value;
    };
    // The first "=" splits the line. Quotes and semicolons come off the ends of a value as whole
    // runs, so """q""";; leaves q, and any other character stops that: a leading blank keeps the
    // quote after it, a trailing carriage return keeps the "; before it. Of the two escapes tried,
    // \n becomes a line feed and \t stays as written.
    const Case cases[] = {
        {R"("word_fire"="Fire";)", "word_fire", "Fire"},
        // A blank on each side of "=": the blank before it is the character dropped, the value keeps its own.
        {R"("word_ice" = "Ice";)", "word_ice", R"( "Ice)"},
        {R"("two_lines"="one\ntwo";)", "two_lines", "one\ntwo"},
        {R"("tab"="a\tb";)", "tab", R"(a\tb)"},
        {R"("eq"="a=b";)", "eq", "a=b"},
        {"\"crlf\"=\"x\";\r", "crlf", "x\";\r"},
        {R"("quotes"="""q""";;)", "quotes", "q"},
    };
    for (const Case& c : cases) {
        const Table table = parse(c.line);
        ASSERT_EQ(table.size(), 1u) << c.line;
        EXPECT_EQ(table.begin()->first, c.key) << c.line;
        EXPECT_EQ(table.begin()->second, c.value) << c.line;
    }
}

TEST(LocalizationTable, FirstLineWinsAndOtherLinesFallOut) {
    const std::string text = "/* a comment without the sign */\n"
                             "\n"
                             "\"a\"=\"first\";\n"
                             "\"a\"=\"second\";\n"
                             "\"b\"=\"last line without a line feed\";";
    // The zero byte is added as a string of its own, since inside a literal it would end the text
    // during conversion. The parser stops there, so "c" never gets in.
    const Table table = parse(text + std::string(1, '\0') + "\"c\"=\"after the zero byte\";");
    EXPECT_EQ(table, (Table{{"a", "first"}, {"b", "last line without a line feed"}}));
}

class LocalizeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One folder per test: ctest runs the tests of this binary side by side.
        std::string pattern = (fs::temp_directory_path() / "tolvarn-game-localize-XXXXXX").string();
        // mkdtemp writes the chosen name over the X characters, so it needs the string's own
        // buffer and the result is read back from pattern.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        // Root and search paths belong to the instance, so the old one goes before they are set.
        // The lookup object is dropped as well, so that the first lookup of the test loads its
        // table under these settings.
        engine::FileUtils::destroyInstance();
        engine::FileUtils::getInstance()->setDefaultResourceRootPath(root.string());
        engine::FileUtils::getInstance()->setSearchPaths({(root / "lang").string()});
        zr::LaunchConfig::get().archivePassPhrase = kPhrase;
        zrutil::Util::destroyIns();
    }
    void TearDown() override {
        zrutil::Util::destroyIns();
        engine::FileUtils::destroyInstance();
        fs::remove_all(root);
    }
    // Found paths are remembered by the file utilities. The purge makes a file that has just
    // appeared visible to the next lookup.
    void write(const fs::path& path, const std::string& bytes) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        engine::FileUtils::getInstance()->purgeCachedEntries();
    }
    // The one entry carries the plain file's name. The phrase is a parameter so that a test can
    // pack an archive the game's phrase does not open.
    void writeArchive(const std::string& table, const std::string& phrase) {
        atcpack::PackOptions options;
        options.passPhrase = phrase;
        write(root / "lang/Localizable.atc", atcpack::packArchive({atcpack::PackEntry{"Localizable.strings", table}}, options));
    }
    std::string text(const std::string& key) { return zrutil::Util::getIns()->getLocalized(key); }

    fs::path root;
};

TEST_F(LocalizeTest, ArchiveComesBeforeThePlainFile) {
    write(root / "lang/Localizable.strings", "\"k\"=\"plain\";\n");
    writeArchive("\"k\"=\"archive\";\n", kPhrase);
    EXPECT_EQ(text("k"), "archive");
    // An unknown key gives an empty text, not the key itself.
    EXPECT_EQ(text("missing"), "");
}

TEST_F(LocalizeTest, UnopenableArchiveFallsBackToThePlainFile) {
    write(root / "lang/Localizable.strings", "\"k\"=\"plain\";\n");
    writeArchive("\"k\"=\"archive\";\n", "SomeOtherPhrase0123456789abcdefg");
    engine::setLogLevel(engine::LogLevel::Error);
    EXPECT_EQ(text("k"), "plain");
    engine::setLogLevel(engine::LogLevel::Debug);
}

// An archive that opens settles the matter even when its entry yields no keys. The plain file is
// the way out for an archive that cannot be opened, so its "k" is not found here.
TEST_F(LocalizeTest, EmptyArchiveEntryMeansNoTable) {
    write(root / "lang/Localizable.strings", "\"k\"=\"plain\";\n");
    writeArchive("", kPhrase);
    engine::setLogLevel(engine::LogLevel::Error);
    EXPECT_EQ(text("k"), "");
    engine::setLogLevel(engine::LogLevel::Debug);
}

TEST_F(LocalizeTest, MissingTableIsTriedAgainOnEveryLookup) {
    EXPECT_EQ(text("k"), "");
    write(root / "lang/Localizable.strings", "\"k\"=\"arrived\";\n");
    EXPECT_EQ(text("k"), "arrived");
    // Once loaded, the table stays for the run.
    write(root / "lang/Localizable.strings", "\"k\"=\"changed\";\n");
    EXPECT_EQ(text("k"), "arrived");
}

TEST_F(LocalizeTest, TheSearchPathsLanguageFolderPicksTheLanguage) {
    // The language folder ends the downloaded package's part of the search paths.
    write(root / "storage/Package/Language/ja.lproj/Localizable.strings", "\"word_ok\"=\"はい\";\n");
    write(root / "storage/Package/Language/en.lproj/Localizable.strings", "\"word_ok\"=\"OK\";\n");
    for (bool japanese : {true, false}) {
        zr::SCmUtilPathEnv env;
        env.appStoragePath = (root / "storage/").string();
        env.japanese = japanese;
        engine::FileUtils::getInstance()->setSearchPaths(zr::CmUtil::buildSearchPath(env));
        // A loaded table stays for the run, so without this the second round would still answer in
        // Japanese.
        zrutil::Util::destroyIns();
        EXPECT_EQ(text("word_ok"), japanese ? "はい" : "OK");
    }
}

}  // namespace
