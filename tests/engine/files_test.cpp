/*
 * Exercises file lookup, reading, writing and the key-value store against real files in a
 * temporary folder made for each test. Test files are mostly planted directly on disk, bypassing
 * FileUtils, so the tests can tell a cached answer from a fresh one. FileUtils and UserDefault are
 * singletons that outlive a test, so the fixture destroys both before and after, and the tests
 * destroy them again to force a reload. The store keeps its file under the writable path of
 * FileUtils, which therefore has to be set before the store is first used.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/files/UserDefault.h"

namespace fs = std::filesystem;
using engine::FileUtils;
using engine::UserDefault;

namespace {

// A fresh temporary folder with two search paths, a/ and b/, and a fresh FileUtils.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::setLogLevel(engine::LogLevel::Error);
        // mkdtemp overwrites the six X characters in place, so it needs this writable string, and
        // pattern holds the real folder name afterwards.
        std::string pattern = (fs::temp_directory_path() / "tolvarn-files-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        fs::create_directories(root + "/a");
        fs::create_directories(root + "/b");
        UserDefault::destroyInstance();
        FileUtils::destroyInstance();
        files = FileUtils::getInstance();
        // Keeps the store's file inside the temporary folder, as root/writable/UserDefault.xml,
        // rather than in the user's own data folder.
        files->setWritablePath(root + "/writable");
    }
    // The singletons go before the folder does, so the next user gets new ones instead of
    // instances still pointing into a deleted tree.
    void TearDown() override {
        UserDefault::destroyInstance();
        FileUtils::destroyInstance();
        fs::remove_all(root);
        engine::setLogLevel(engine::LogLevel::Debug);
    }
    // Writes with the standard library, so FileUtils is not told: its caches and generation stay
    // as they were. The stream is a temporary that closes at the end of the statement, so the text
    // is on disk when this returns.
    void put(const std::string& relative, const std::string& text) {
        fs::create_directories(fs::path(root + "/" + relative).parent_path());
        std::ofstream(root + "/" + relative, std::ios::binary) << text;
    }

    std::string root;
    // Borrowed from the singleton; it dangles as soon as a test calls FileUtils::destroyInstance.
    FileUtils* files = nullptr;
};

TEST_F(FilesTest, SearchPathsResolveInOrderAndFrontInsertionWins) {
    put("a/same.txt", "A");
    put("b/same.txt", "B");
    put("b/only_b.txt", "only");
    // One path comes without a trailing slash and one with it; both are stored with exactly one.
    files->setSearchPaths({root + "/a", root + "/b/"});
    EXPECT_EQ(files->getSearchPaths(), (std::vector<std::string>{root + "/a/", root + "/b/"}));

    EXPECT_EQ(files->fullPathForFilename("same.txt"), root + "/a/same.txt");
    EXPECT_EQ(files->getStringFromFile("same.txt"), "A");
    EXPECT_EQ(files->fullPathForFilename("only_b.txt"), root + "/b/only_b.txt");
    EXPECT_EQ(files->fullPathForFilename("missing.txt"), "");
    EXPECT_TRUE(files->getDataFromFile("missing.txt").empty());

    // root/b is already in the list as the second path. Adding it at the front must make it win
    // and must also drop the cached answer that pointed into a/.
    files->addSearchPath(root + "/b", true);
    EXPECT_EQ(files->getStringFromFile("same.txt"), "B");
}

TEST_F(FilesTest, LookupsAreCachedUntilPurgedOrPathsChange) {
    put("b/late.txt", "B");
    files->setSearchPaths({root + "/a", root + "/b"});
    EXPECT_EQ(files->fullPathForFilename("late.txt"), root + "/b/late.txt");
    // The new file sits in the earlier search path and would win a fresh lookup, so still getting
    // b/ below proves that the answer came from the cache.
    put("a/late.txt", "A");
    EXPECT_EQ(files->fullPathForFilename("late.txt"), root + "/b/late.txt");
    files->purgeCachedEntries();
    EXPECT_EQ(files->fullPathForFilename("late.txt"), root + "/a/late.txt");
}

// Caches of what lies on disk re-check only when the generation moved: every change made here moves it,
// reads do not, and the answers about names beside a file follow it.
TEST_F(FilesTest, EveryChangeMadeHereMovesTheGenerationAndBesideAnswersFollowIt) {
    put("a/owner.plist", "o");
    put("b/dot.png", "p");
    files->setSearchPaths({root + "/a", root + "/b"});
    const std::string owner = root + "/a/owner.plist";
    // There is no dot.png next to the owner in a/ yet, so the name falls back to the search paths
    // and is found in b/.
    EXPECT_EQ(files->resolveDownloadedNameBeside(owner, "dot.png"), root + "/b/dot.png");

    // Appearing behind the files' back, the file beside is not seen: the answer is kept.
    put("a/dot.png", "beside");
    EXPECT_EQ(files->resolveDownloadedNameBeside(owner, "dot.png"), root + "/b/dot.png");
    std::error_code ec;
    // The rows run in order and build on each other: rename needs the file that write made, remove
    // needs the renamed one, and removing the folder needs the one created just before. Each
    // change must work for the generation to move.
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"purge", [&] { files->purgeCachedEntries(); }},
        {"write", [&] { files->writeStringToFile("w", root + "/a/new.txt"); }},
        {"rename", [&] { files->renameFile(root + "/a/new.txt", root + "/a/renamed.txt", ec); }},
        {"remove", [&] { files->removeFile(root + "/a/renamed.txt"); }},
        {"make a folder", [&] { files->createDirectory(root + "/a/sub"); }},
        {"remove a folder", [&] { files->removeDirectory(root + "/a/sub"); }},
        {"add a search path", [&] { files->addSearchPath(root + "/c"); }},
        {"set the search paths", [&] { files->setSearchPaths({root + "/a", root + "/b"}); }},
        {"set the root", [&] { files->setDefaultResourceRootPath(""); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        const std::uint64_t before = FileUtils::getGeneration();
        (void)files->getStringFromFile(owner);
        (void)files->isFileExist("dot.png");
        EXPECT_EQ(FileUtils::getGeneration(), before) << "reads move nothing";
        c.change();
        EXPECT_GT(FileUtils::getGeneration(), before);
        // The first row makes the planted a/dot.png visible; the later rows check that the answer
        // still holds after each further change.
        EXPECT_EQ(files->resolveDownloadedNameBeside(owner, "dot.png"), root + "/a/dot.png");
    }
    // Only the rename row fills ec, so this confirms that its rename succeeded.
    EXPECT_FALSE(ec);

    // A rename that fails says why, and the files are as they were.
    EXPECT_FALSE(files->renameFile(root + "/a/missing.txt", root + "/a/other.txt", ec));
    EXPECT_TRUE(ec);
    EXPECT_FALSE(fs::exists(root + "/a/other.txt"));
}

TEST_F(FilesTest, AbsoluteNamesAreNeverJoinedToSearchPaths) {
    // "a/" + "/nowhere-tolvarn/x.txt" exists, the absolute path itself does not.
    put("a/nowhere-tolvarn/x.txt", "x");
    files->setSearchPaths({root + "/a"});
    EXPECT_EQ(files->fullPathForFilename("/nowhere-tolvarn/x.txt"), "");
    EXPECT_FALSE(files->isFileExist("/nowhere-tolvarn/x.txt"));
    EXPECT_EQ(files->fullPathForFilename(root + "/a/nowhere-tolvarn/x.txt"), root + "/a/nowhere-tolvarn/x.txt");
    EXPECT_TRUE(files->isFileExist(root + "/a/nowhere-tolvarn/x.txt"));
}

TEST_F(FilesTest, DotDotNamesAreRefusedEverywhere) {
    put("secret.txt", "s");
    put("a/x.txt", "x");
    files->setSearchPaths({root + "/a"});
    EXPECT_EQ(files->fullPathForFilename("../secret.txt"), "");
    EXPECT_FALSE(files->isFileExist("../secret.txt"));
    EXPECT_TRUE(files->getDataFromFile("../secret.txt").empty());
    // This name would end up inside a/ again, yet it is refused: a ".." component is enough,
    // wherever the path leads.
    EXPECT_EQ(files->fullPathForFilename("sub/../x.txt"), "");
}

TEST_F(FilesTest, DownloadedNamesStayInsideTheSearchPaths) {
    put("secret.txt", "s");
    put("a/page.png", "p");
    put("a/..dots.png", "d");
    put("a/sub/page.png", "p");
    files->setSearchPaths({root + "/a"});
    struct Case {
        std::string name;
        std::string expected;
    };
    // The name with a zero byte is built with an explicit length of 13: 8 for "page.png", 1 for
    // the zero and 4 for ".txt". Without the length the string would stop at the zero and become
    // plain "page.png", which resolves, so the case would test nothing.
    const Case cases[] = {
        {"page.png", root + "/a/page.png"},
        {"sub/page.png", root + "/a/sub/page.png"},
        {"..dots.png", root + "/a/..dots.png"},  // dots inside a name are fine
        {"../secret.txt", ""},
        {"sub/../page.png", ""},
        {"..", ""},
        {root + "/a/page.png", ""},  // absolute, even though it exists
        {"sub\\page.png", ""},
        {std::string("page.png\0.txt", 13), ""},
        {"", ""},
        {"missing.png", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(files->resolveDownloadedName(c.name), c.expected) << c.name;
}

TEST_F(FilesTest, FilesAndDirectoriesAreToldApart) {
    put("a/sub/x.txt", "x");
    files->setSearchPaths({root + "/a"});
    EXPECT_TRUE(files->isDirectoryExist("sub"));
    EXPECT_FALSE(files->isFileExist("sub"));
    EXPECT_TRUE(files->isFileExist("sub/x.txt"));
    EXPECT_FALSE(files->isDirectoryExist("sub/x.txt"));
    // Reading a folder as a file gives empty data, the same answer as for a missing file.
    EXPECT_TRUE(files->getDataFromFile("sub").empty());
}

TEST_F(FilesTest, WritesReplaceTheFileWholeAndLeaveNoTemporaries) {
    std::string path = root + "/out/data.bin";
    // Writing does not create parent folders; the caller has to make them first.
    EXPECT_FALSE(files->writeStringToFile("x", path));  // folder missing
    EXPECT_FALSE(fs::exists(path));

    ASSERT_TRUE(files->createDirectory(root + "/out"));
    // Zeros at the start and the end show that data is handled by length and not cut at a zero
    // byte.
    const std::vector<uint8_t> bytes = {0, 1, 2, 255, 0};
    ASSERT_TRUE(files->writeDataToFile(bytes, path));
    EXPECT_EQ(files->getDataFromFile(path), bytes);
    ASSERT_TRUE(files->writeStringToFile("shorter", path));
    EXPECT_EQ(files->getStringFromFile(path), "shorter");
    // Counts the folder's entries: after two writes only data.bin may be there.
    EXPECT_EQ(std::distance(fs::directory_iterator(root + "/out"), fs::directory_iterator()), 1);

    EXPECT_TRUE(files->removeFile(path));
    // Removing a file that is already gone reports failure, so the result tells whether something
    // was deleted.
    EXPECT_FALSE(files->removeFile(path));
}

TEST_F(FilesTest, DirectoriesAreCreatedAndRemovedRecursively) {
    std::string deep = root + "/d1/d2/d3";
    ASSERT_TRUE(files->createDirectory(deep));
    put("d1/d2/d3/f.txt", "f");
    EXPECT_FALSE(files->removeFile(root + "/d1"));  // not a file
    EXPECT_TRUE(files->removeDirectory(root + "/d1/"));
    EXPECT_FALSE(fs::exists(root + "/d1"));
    // An empty path is refused, and a folder that no longer exists reports false, as removeFile
    // does for files.
    EXPECT_FALSE(files->removeDirectory(""));
    EXPECT_FALSE(files->removeDirectory(root + "/d1"));
}

TEST_F(FilesTest, WritablePathEndsWithSlashAndIsCreated) {
    files->setWritablePath(root + "/w/deeper");
    EXPECT_EQ(files->getWritablePath(), root + "/w/deeper/");
    EXPECT_TRUE(fs::is_directory(root + "/w/deeper"));

    const char* old = getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the pointer getenv returned. From here on, old only
    // records whether the variable was set, so that an unset variable is unset again and not left
    // empty.
    std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", (root + "/xdg").c_str(), 1);
    // The default writable path is worked out for a new instance, so the old one, with its
    // explicitly set path, has to go. The files member must not be used after this.
    FileUtils::destroyInstance();
    EXPECT_EQ(FileUtils::getInstance()->getWritablePath(), root + "/xdg/tolvarn3/");
    EXPECT_TRUE(fs::is_directory(root + "/xdg/tolvarn3"));
    if (old) setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
}

TEST_F(FilesTest, ValueMapFilesRoundTripAndBadFilesReadEmpty) {
    engine::ValueMap map{{"name", engine::Value("tolvarn")}, {"level", engine::Value(3)}};
    // Written by absolute path but read back by bare name, so the search path lookup is covered
    // too.
    ASSERT_TRUE(files->writeValueMapToFile(map, root + "/a/map.plist"));
    files->setSearchPaths({root + "/a"});
    EXPECT_EQ(files->getValueMapFromFile("map.plist"), map);

    ASSERT_TRUE(files->writeValueVectorToFile({engine::Value(1)}, root + "/a/list.plist"));
    EXPECT_EQ(files->getValueVectorFromFile("list.plist").size(), 1u);
    EXPECT_TRUE(files->getValueMapFromFile("list.plist").empty());  // an array, not a dictionary
    // Cut off after a key: a file that does not parse gives an empty map, not a partial one.
    put("a/broken.plist", "<plist><dict><key>a</key>");
    EXPECT_TRUE(files->getValueMapFromFile("broken.plist").empty());
}

TEST_F(FilesTest, UserDefaultRoundTripsThroughFlushAndReload) {
    UserDefault* store = UserDefault::getInstance();
    // No store file exists yet, so the caller's default comes back.
    EXPECT_EQ(store->getIntegerForKey("coins", 7), 7);
    store->setBoolForKey("music", true);
    store->setIntegerForKey("coins", -120);
    store->setFloatForKey("volume", 0.3f);
    store->setDoubleForKey("best", 12345.678901234);
    store->setStringForKey("name", "Ärwin ✓");
    store->setStringForKey("gone", "x");
    store->deleteValueForKey("gone");
    ASSERT_TRUE(store->flush());
    EXPECT_EQ(store->getFilePath(), root + "/writable/UserDefault.xml");

    // Without this the reads below would be answered from memory; the new instance has to load
    // what flush wrote.
    UserDefault::destroyInstance();
    store = UserDefault::getInstance();
    EXPECT_TRUE(store->getBoolForKey("music", false));
    EXPECT_EQ(store->getIntegerForKey("coins", 0), -120);
    // Compared exactly: the text form on disk must keep enough digits to restore the same float,
    // and the same holds for the double below.
    EXPECT_EQ(store->getFloatForKey("volume", 0), 0.3f);
    EXPECT_EQ(store->getDoubleForKey("best", 0), 12345.678901234);
    EXPECT_EQ(store->getStringForKey("name", ""), "Ärwin ✓");
    EXPECT_EQ(store->getStringForKey("gone", "default"), "default");
}

TEST_F(FilesTest, UserDefaultFlushWritesOnlyWhenChanged) {
    UserDefault* store = UserDefault::getInstance();
    store->setIntegerForKey("coins", 5);
    ASSERT_TRUE(store->flush());
    std::string path = store->getFilePath();
    // Deleting the file makes writes visible: it reappears only if a flush really writes. A flush
    // with nothing to save still returns true.
    fs::remove(path);

    EXPECT_TRUE(store->flush());
    store->setIntegerForKey("coins", 5);  // same value: nothing to write
    EXPECT_TRUE(store->flush());
    EXPECT_FALSE(fs::exists(path));

    store->setIntegerForKey("coins", 6);
    EXPECT_TRUE(store->flush());
    EXPECT_TRUE(fs::exists(path));
}

TEST_F(FilesTest, CorruptUserDefaultStartsEmptyAndIsReplacedOnFlush) {
    // Planted before the store is first created, so that loading meets it. The text ends inside
    // the integer, and the 9 must not be salvaged: the lookup has to give the default, -1.
    put("writable/UserDefault.xml", "<plist><dict><key>coins</key><integer>9");
    UserDefault* store = UserDefault::getInstance();
    EXPECT_EQ(store->getIntegerForKey("coins", -1), -1);
    store->setIntegerForKey("coins", 3);
    ASSERT_TRUE(store->flush());
    // Reloading proves that the broken file was replaced by a readable one and that 3 did not just
    // come from memory.
    UserDefault::destroyInstance();
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("coins", -1), 3);
}

}  // namespace
