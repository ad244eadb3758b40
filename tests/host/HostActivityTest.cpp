/*
 * Checks the host's file, bridge, text and web page functions against real files in a scratch
 * folder. The fixture fills the settings and installs HostActivity, whose static calls share the
 * installed state, so a test that needs other settings changes them and installs again. Tests
 * plant files or links with plain filesystem calls, act through HostActivity or through a method
 * looked up on JniBridge, then often look at the disk directly to see what happened. Two path
 * rules run through them: a boolean chooses the base folder of a relative name, and calls on the
 * data folder may not lead out of it.
 */
#include "host/activity/HostActivity.h"
#include "host/activity/JniBridge.h"
#include "host/activity/WebBrowser.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// A bridge lookup succeeds only with the class name given in the settings, written with slashes as
// JNI does.
const std::string kClass = "org/tolvarn/test/HostActivity";

class HostActivityTest : public ::testing::Test {
protected:
    // Only paths are chosen here; install makes the data folder with AppStorage, cache and files
    // in it, which the tests then rely on. The settings must be complete before that call.
    void SetUp() override {
        settings.dataDir = (folder.path() / "data").string();
        settings.assetsDir = (folder.path() / "assets").string();
        settings.hostClassPath = kClass;
        settings.appVersion = "1.2.9";
        settings.headless = true;
        host::HostActivity::install(settings);
        data = std::filesystem::path(settings.dataDir);
    }
    // The installed state is static and would otherwise outlive the test and its scratch folder.
    void TearDown() override { host::HostActivity::uninstall(); }

    static host::JniBytes bytes(const std::string& s) { return host::JniBytes(s.begin(), s.end()); }

    hosttest::ScratchFolder folder;
    // A member, so that a test can change one value and install again with the rest unchanged.
    host::Settings settings = host::defaultSettings();
    // Stays the real folder even when a test points settings.dataDir elsewhere, for instance at a
    // link to it.
    std::filesystem::path data;
};

TEST_F(HostActivityTest, FoldersLieInTheDataFolder) {
    // Both folder paths end in a slash, so a relative name can be appended directly, as later
    // tests do.
    EXPECT_EQ(host::HostActivity::getASPath(), (data / "AppStorage").string() + "/");
    EXPECT_EQ(host::HostActivity::getCachePath(), (data / "cache").string() + "/");
    EXPECT_EQ(host::HostActivity::getASPathUrl("Package/UI/a.png"),
              "file://" + (data / "AppStorage/Package/UI/a.png").string());
    // A refused path gives an empty URL.
    EXPECT_EQ(host::HostActivity::getASPathUrl("../outside"), "");
    EXPECT_TRUE(std::filesystem::is_directory(data / "files"));
}

TEST_F(HostActivityTest, WriteAndReadFilesByFlag) {
    // With true the name lies under data/files, with false under the data folder itself.
    host::HostActivity::writeFile("playdata.dat", bytes("save"), true);
    EXPECT_EQ(hosttest::readText(data / "files/playdata.dat"), "save");
    EXPECT_EQ(host::HostActivity::readFile("playdata.dat", true), bytes("save"));
    EXPECT_EQ(host::HostActivity::readFile("playdata.dat", false), std::nullopt);  // not in the data folder root

    host::HostActivity::writeFile("playdata.dat", bytes("second"), true);  // replaces, leaves no temporary file
    EXPECT_EQ(host::HostActivity::readFile("playdata.dat", true), bytes("second"));
    // A default-made directory_iterator is the end, so this counts entries; a temporary file left
    // beside the save would make it 2.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(data / "files"), {}), 1);

    // A full path is accepted as well, as long as it lies in the data folder.
    std::string full = host::HostActivity::getASPath() + "package.plist";
    host::HostActivity::writeFile(full, bytes("list"), false);
    EXPECT_EQ(host::HostActivity::readFileFullpath(full), bytes("list"));
    host::HostActivity::deleteFileJni(full);
    EXPECT_EQ(host::HostActivity::readFileFullpath(full), std::nullopt);
}

TEST_F(HostActivityTest, PathsOutsideTheDataFolderAreRefused) {
    hosttest::writeText(folder.path() / "outside.txt", "keep");
    const std::string outside = (folder.path() / "outside.txt").string();
    // The path operator keeps the dots, so this string starts inside the data folder and climbs
    // two levels to the file outside.
    const std::string sneaky = (data / "files/../../outside.txt").string();
    for (const std::string& path : {outside, sneaky, std::string("../outside.txt"), std::string("a/../../x")}) {
        // Writing, deleting and making folders report nothing here, so a refusal shows only in the
        // checks of the disk after the loop.
        host::HostActivity::writeFile(path, bytes("bad"), true);
        host::HostActivity::writeFile(path, bytes("bad"), false);
        EXPECT_EQ(host::HostActivity::readFile(path, false), std::nullopt) << path;
        EXPECT_EQ(host::HostActivity::readFileFullpath(path), std::nullopt) << path;
        host::HostActivity::deleteFileJni(path);
        host::HostActivity::deleteFolder(path);
        host::HostActivity::makeFolder(path + "-dir");
    }
    EXPECT_EQ(hosttest::readText(folder.path() / "outside.txt"), "keep");
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "outside.txt-dir"));
    // A prefix of the data folder's name is not inside it.
    host::HostActivity::makeFolder(data.string() + "-twin");
    EXPECT_FALSE(std::filesystem::exists(data.string() + "-twin"));
}

TEST_F(HostActivityTest, DeleteFolderNeverRemovesTheDataFolder) {
    host::HostActivity::makeFolder(host::HostActivity::getASPath() + "Package/UI");
    hosttest::writeText(data / "AppStorage/Package/UI/a.png", "x");
    // Four spellings of one folder: its full path, the same with a trailing slash, and two
    // relative names that resolve to it.
    for (const std::string& root : {data.string(), data.string() + "/", std::string("."), std::string("")}) {
        host::HostActivity::deleteFolder(root);
        EXPECT_TRUE(std::filesystem::exists(data / "AppStorage/Package/UI/a.png")) << root;
    }
    host::HostActivity::deleteFolder(host::HostActivity::getASPath() + "Package");
    EXPECT_FALSE(std::filesystem::exists(data / "AppStorage/Package"));
    EXPECT_TRUE(std::filesystem::exists(data / "AppStorage"));
}

// The folder check was lexical only: a folder inside the data folder that links elsewhere let writes out.
TEST_F(HostActivityTest, LinksInsideTheDataFolderDoNotLeadOutOfIt) {
    const std::filesystem::path elsewhere = folder.path() / "elsewhere";
    std::filesystem::create_directories(elsewhere / "deep");
    hosttest::writeText(elsewhere / "secret.txt", "keep");
    // One link stands for a folder and the other for a file, since either the parent of a path or
    // its last part can lead out.
    std::filesystem::create_directory_symlink(elsewhere, data / "AppStorage/Package");
    std::filesystem::create_symlink(elsewhere / "secret.txt", data / "files/playdata.dat");

    const std::string out = host::HostActivity::getASPath() + "Package/";
    // x.png does not exist yet, so the check has to resolve the folder that would hold it:
    // AppStorage/Package leads to elsewhere.
    host::HostActivity::writeFile(out + "x.png", bytes("bad"), false);
    host::HostActivity::writeFile(out + "deep/y.png", bytes("bad"), false);
    host::HostActivity::makeFolder(out + "made");
    host::HostActivity::deleteFileJni(out + "secret.txt");
    host::HostActivity::deleteFolder(out + "deep");
    EXPECT_EQ(host::HostActivity::readFileFullpath(out + "secret.txt"), std::nullopt);
    EXPECT_EQ(host::HostActivity::readFile("playdata.dat", true), std::nullopt);
    EXPECT_EQ(host::HostActivity::getASPathUrl("Package/x.png"), "");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(elsewhere), {}), 2);  // secret.txt and deep/
    EXPECT_TRUE(std::filesystem::is_directory(elsewhere / "deep"));
    EXPECT_EQ(hosttest::readText(elsewhere / "secret.txt"), "keep");

    // A link that stays inside is followed, and a data folder that is itself a link works as before.
    std::filesystem::create_directory_symlink(data / "cache", data / "AppStorage/inside");
    host::HostActivity::writeFile(host::HostActivity::getASPath() + "inside/a.txt", bytes("ok"), false);
    EXPECT_EQ(hosttest::readText(data / "cache/a.txt"), "ok");
    // From here the data folder's own path goes through a link. The root and the path checked
    // against it have to be resolved alike, or files inside the folder would seem to lie
    // elsewhere.
    host::HostActivity::uninstall();
    std::filesystem::create_directory_symlink(data, folder.path() / "linked-data");
    settings.dataDir = (folder.path() / "linked-data").string();
    host::HostActivity::install(settings);
    EXPECT_EQ(host::HostActivity::dataFolderProblem(), "");
    host::HostActivity::writeFile("b.txt", bytes("ok"), false);
    EXPECT_EQ(hosttest::readText(data / "b.txt"), "ok");
}

// A crash between writing a temporary file and renaming it left the file for good.
TEST_F(HostActivityTest, StartRemovesTemporaryFilesLeftByACrash) {
    const std::filesystem::path elsewhere = folder.path() / "elsewhere";
    // The name fits the pattern of a leftover, so it is the link alone that keeps this file from
    // being removed.
    hosttest::writeText(elsewhere / "theirs.tmp-1-2", "not ours");
    std::filesystem::create_directory_symlink(elsewhere, data / "cache/link");
    // The flag tells whether the start must remove the file. The removed names end in two numbers
    // joined by a dash after .tmp-, .part- or .tmp, such as .part-4242-7; a bare .tmp or .part, or
    // .tmp12 with its single number, stays.
    const std::vector<std::pair<std::filesystem::path, bool>> files = {
        {data / "files/playdata.dat.tmp-4242-0", true},
        {data / "AppStorage/Package/UI/a.png.part-4242-7", true},
        {data / "playdata.plist.tmp4242-3", true},
        {data / "files/playdata.dat", false},
        {data / "files/playdata.dat.unreadable-1700000000000", false},
        {data / "AppStorage/Package/UI/notes.tmp", false},
        {data / "AppStorage/Package/UI/b.part", false},
        {data / "AppStorage/Package/UI/c.tmp12", false},
    };
    for (const auto& [path, leftover] : files) hosttest::writeText(path, "x");
    // The fixture's install ran before these files existed, so a second one has to do the
    // clean-up.
    host::HostActivity::install(settings);
    for (const auto& [path, leftover] : files) EXPECT_EQ(std::filesystem::exists(path), !leftover) << path;
    EXPECT_TRUE(std::filesystem::exists(elsewhere / "theirs.tmp-1-2"));  // links are not followed
}

// A data folder that cannot be made or written was only found out when the first save or download failed.
TEST_F(HostActivityTest, ADataFolderThatCannotBeUsedIsReportedByName) {
    EXPECT_EQ(host::HostActivity::dataFolderProblem(), "");
    hosttest::writeText(folder.path() / "plain-file", "x");
    hosttest::writeText(folder.path() / "other/AppStorage", "x");
    // In the first folder the parent is a plain file; in the second a plain file takes the name of
    // the AppStorage folder.
    for (const std::filesystem::path& dir : {folder.path() / "plain-file/data", folder.path() / "other"}) {
        settings.dataDir = dir.string();
        host::HostActivity::install(settings);
        const std::string problem = host::HostActivity::dataFolderProblem();
        EXPECT_NE(problem.find("cannot be created"), std::string::npos) << problem;
        EXPECT_NE(problem.find(dir.string()), std::string::npos) << problem;
    }
    if (geteuid() != 0) {  // permission bits do not stop root
        const std::filesystem::path locked = folder.path() / "locked";
        std::filesystem::create_directories(locked / "AppStorage");
        // Read and execute without write: the folder is already there, so making it cannot be what
        // fails, and the problem reported is the writing.
        std::filesystem::permissions(locked / "AppStorage",
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        settings.dataDir = locked.string();
        host::HostActivity::install(settings);
        EXPECT_NE(host::HostActivity::dataFolderProblem().find("AppStorage cannot be written"), std::string::npos);
        std::filesystem::permissions(locked / "AppStorage", std::filesystem::perms::owner_all);
    }
}

// The save data tells a missing file from one the host holds but cannot read.
TEST_F(HostActivityTest, FileStateTellsMissingFromUnreadable) {
    hosttest::writeText(data / "files/empty.dat", "");
    hosttest::writeText(data / "files/save.dat", "x");
    std::filesystem::create_directories(data / "files/folder.dat");
    // 0 means no such file, 1 a file that can be read, even an empty one, and 2 something that
    // cannot be read as a file, such as a folder, or a refused path.
    EXPECT_EQ(host::HostActivity::getFileState("missing.dat", true), 0);
    EXPECT_EQ(host::HostActivity::getFileState("empty.dat", true), 1);
    EXPECT_EQ(host::HostActivity::getFileState("save.dat", true), 1);
    // The file lies in files, so with false the search goes to the data folder itself and finds
    // nothing.
    EXPECT_EQ(host::HostActivity::getFileState("save.dat", false), 0);
    EXPECT_EQ(host::HostActivity::getFileState("folder.dat", true), 2);
    EXPECT_EQ(host::HostActivity::getFileState("../outside.dat", true), 2);
}

// A read error (EIO) once threw out of the stream that read the file and ended the game at every start.
// /proc/self/mem is a regular file whose first page is never mapped, so reading it fails with EIO; the save,
// the packaged files and the file state all go through this one reader.
TEST_F(HostActivityTest, AReadErrorMakesTheFileUnreadableWithoutEndingTheGame) {
    host::HostActivity::uninstall();
    // The assets folder comes from the settings, which lets the test read /proc/self/mem as if it
    // were a packaged file.
    settings.assetsDir = "/proc/self";
    host::HostActivity::install(settings);
    EXPECT_EQ(host::HostActivity::readFileFromAssets("mem"), std::nullopt);
    hosttest::writeText(data / "files/save.dat", "x");
    EXPECT_EQ(host::HostActivity::getFileState("save.dat", true), 1);  // the same reader, on a readable file
}

TEST_F(HostActivityTest, BridgeFindsMethodsByNameAndSignature) {
    auto version = host::JniBridge::getStaticMethodInfo(kClass, "getAppVersion", "()Ljava/lang/String;");
    ASSERT_TRUE(version);
    EXPECT_EQ(std::get<std::string>(version->call({})), "1.2.9");

    auto write = host::JniBridge::getStaticMethodInfo(kClass, "writeFile", "(Ljava/lang/String;[BZ)V");
    auto read = host::JniBridge::getStaticMethodInfo(kClass, "readFile", "(Ljava/lang/String;Z)[B");
    ASSERT_TRUE(write && read);
    // The strings are built explicitly because a bare literal is a pointer, which some standard
    // libraries would store in the variant as a bool.
    write->call({std::string("f.bin"), bytes("abc"), true});
    EXPECT_EQ(std::get<host::JniBytes>(read->call({std::string("f.bin"), true})), bytes("abc"));
    // A missing file gives a null array; arguments that do not fit give the default.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(read->call({std::string("none.bin"), true})));
    // One argument of the wrong kind where two are due.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(read->call({std::int32_t{3}})));

    // Three ways to miss: another result type for a known method, an unknown name, and an unknown
    // class.
    EXPECT_FALSE(host::JniBridge::getStaticMethodInfo(kClass, "getAppVersion", "()I"));
    EXPECT_FALSE(host::JniBridge::getStaticMethodInfo(kClass, "noSuchMethod", "()V"));
    EXPECT_FALSE(host::JniBridge::getStaticMethodInfo("other/Class", "getAppVersion", "()Ljava/lang/String;"));

    auto online = host::JniBridge::getStaticMethodInfo(kClass, "isNetworkOnline", "()Z");
    ASSERT_TRUE(online);
    EXPECT_TRUE(std::get<bool>(online->call({})));
    // Uninstalling withdraws the methods from lookup, even for a class and name that were found a
    // moment ago.
    host::HostActivity::uninstall();
    EXPECT_FALSE(host::JniBridge::getStaticMethodInfo(kClass, "isNetworkOnline", "()Z"));
    settings.networkOffline = true;
    host::HostActivity::install(settings);
    EXPECT_FALSE(host::HostActivity::isNetworkOnline());
}

TEST_F(HostActivityTest, SignaturesParse) {
    // In JNI notation Ljava/lang/String; is a string, [B a byte array and Z a boolean; what
    // follows the parenthesis is the result, V for none.
    auto write = host::parseJniSignature("(Ljava/lang/String;[BZ)V");
    ASSERT_TRUE(write);
    EXPECT_EQ(write->arguments,
              (std::vector<host::JniKind>{host::JniKind::String, host::JniKind::Bytes, host::JniKind::Boolean}));
    EXPECT_EQ(write->result, host::JniKind::Void);
    // In turn: nothing at all, no result, void as an argument, a class other than String, text
    // after the result, and no argument list.
    for (const char* bad : {"", "()", "(V)V", "(Ljava/lang/Object;)V", "()VV", "Z"}) {
        EXPECT_FALSE(host::parseJniSignature(bad)) << bad;
    }
}

TEST_F(HostActivityTest, ExecuteCppReachesTheRegisteredNative) {
    // Starts with a text that is not empty, so that receiving an empty string can be told from no
    // call at all.
    std::string received = "unset";
    // The lambda holds received by reference, so the native must not be called after this test
    // returns. std::get throws if the argument is not a string; monostate stands for the void
    // result.
    host::JniBridge::registerNativeMethod(kClass, "executeCpp", "(Ljava/lang/String;)V",
                                          [&](const std::vector<host::JniValue>& a) -> host::JniValue {
                                              received = std::get<std::string>(a[0]);
                                              return std::monostate{};
                                          });
    host::HostActivity::executeCpp("");
    EXPECT_EQ(received, "");
    host::HostActivity::executeCpp("hello");
    EXPECT_EQ(received, "hello");
}

TEST_F(HostActivityTest, TextsAssetsAndWebPages) {
    EXPECT_EQ(host::hostText("word_ok", host::DeviceLanguage::Other), "OK");
    EXPECT_EQ(host::hostText("word_yes", host::DeviceLanguage::Japanese), "はい");
    // An unknown key gives an empty text.
    EXPECT_EQ(host::hostText("no_such_key", host::DeviceLanguage::Other), "");
    EXPECT_EQ(host::deviceLanguage("ja"), host::DeviceLanguage::Japanese);
    EXPECT_EQ(host::deviceLanguage("en"), host::DeviceLanguage::Other);

    hosttest::writeText(folder.path() / "assets/readme.txt", "asset");
    EXPECT_EQ(host::HostActivity::readFileFromAssets("readme.txt"), bytes("asset"));
    // A name that climbs out of the assets folder gets the same answer as a missing file.
    EXPECT_EQ(host::HostActivity::readFileFromAssets("../data/files/x"), std::nullopt);

    EXPECT_TRUE(host::isOpenableUrl("https://tolvarn.example.org/store"));
    // The scheme is matched without regard to case.
    EXPECT_TRUE(host::isOpenableUrl("HTTP://example.org"));
    // Besides other schemes, the list holds an address without a host, one with a space, one with
    // a line break, and one whose leading dash a command line could take for an option.
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "https://", "http://a b", "ftp://x",
                            "-https://x", "http://x\n--new"}) {
        EXPECT_FALSE(host::isOpenableUrl(bad)) << bad;
    }
    EXPECT_TRUE(host::openWebPage("https://tolvarn.example.org", /*headless=*/true));
}

}  // namespace
