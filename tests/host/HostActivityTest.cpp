#include "host/HostActivity.h"
#include "host/JniBridge.h"
#include "host/WebBrowser.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

const std::string kClass = "org/tolvarn/test/HostActivity";

class HostActivityTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings.dataDir = (folder.path() / "data").string();
        settings.assetsDir = (folder.path() / "assets").string();
        settings.hostClassPath = kClass;
        settings.appVersion = "1.2.9";
        settings.headless = true;
        host::HostActivity::install(settings);
        data = std::filesystem::path(settings.dataDir);
    }
    void TearDown() override { host::HostActivity::uninstall(); }

    static host::JniBytes bytes(const std::string& s) { return host::JniBytes(s.begin(), s.end()); }

    hosttest::ScratchFolder folder;
    host::Settings settings = host::defaultSettings();
    std::filesystem::path data;
};

TEST_F(HostActivityTest, FoldersLieInTheDataFolder) {
    EXPECT_EQ(host::HostActivity::getASPath(), (data / "AppStorage").string() + "/");
    EXPECT_EQ(host::HostActivity::getCachePath(), (data / "cache").string() + "/");
    EXPECT_EQ(host::HostActivity::getASPathUrl("Package/UI/a.png"),
              "file://" + (data / "AppStorage/Package/UI/a.png").string());
    EXPECT_EQ(host::HostActivity::getASPathUrl("../outside"), "");
    EXPECT_TRUE(std::filesystem::is_directory(data / "files"));
}

TEST_F(HostActivityTest, WriteAndReadFilesByFlag) {
    host::HostActivity::writeFile("playdata.dat", bytes("save"), true);
    EXPECT_EQ(hosttest::readText(data / "files/playdata.dat"), "save");
    EXPECT_EQ(host::HostActivity::readFile("playdata.dat", true), bytes("save"));
    EXPECT_EQ(host::HostActivity::readFile("playdata.dat", false), std::nullopt);  // not in the data folder root

    host::HostActivity::writeFile("playdata.dat", bytes("second"), true);  // replaces, leaves no temporary file
    EXPECT_EQ(host::HostActivity::readFile("playdata.dat", true), bytes("second"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(data / "files"), {}), 1);

    std::string full = host::HostActivity::getASPath() + "package.plist";
    host::HostActivity::writeFile(full, bytes("list"), false);
    EXPECT_EQ(host::HostActivity::readFileFullpath(full), bytes("list"));
    host::HostActivity::deleteFileJni(full);
    EXPECT_EQ(host::HostActivity::readFileFullpath(full), std::nullopt);
}

TEST_F(HostActivityTest, PathsOutsideTheDataFolderAreRefused) {
    hosttest::writeText(folder.path() / "outside.txt", "keep");
    const std::string outside = (folder.path() / "outside.txt").string();
    const std::string sneaky = (data / "files/../../outside.txt").string();
    for (const std::string& path : {outside, sneaky, std::string("../outside.txt"), std::string("a/../../x")}) {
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
    for (const std::string& root : {data.string(), data.string() + "/", std::string("."), std::string("")}) {
        host::HostActivity::deleteFolder(root);
        EXPECT_TRUE(std::filesystem::exists(data / "AppStorage/Package/UI/a.png")) << root;
    }
    host::HostActivity::deleteFolder(host::HostActivity::getASPath() + "Package");
    EXPECT_FALSE(std::filesystem::exists(data / "AppStorage/Package"));
    EXPECT_TRUE(std::filesystem::exists(data / "AppStorage"));
}

TEST_F(HostActivityTest, BridgeFindsMethodsByNameAndSignature) {
    auto version = host::JniBridge::getStaticMethodInfo(kClass, "getAppVersion", "()Ljava/lang/String;");
    ASSERT_TRUE(version);
    EXPECT_EQ(std::get<std::string>(version->call({})), "1.2.9");

    auto write = host::JniBridge::getStaticMethodInfo(kClass, "writeFile", "(Ljava/lang/String;[BZ)V");
    auto read = host::JniBridge::getStaticMethodInfo(kClass, "readFile", "(Ljava/lang/String;Z)[B");
    ASSERT_TRUE(write && read);
    write->call({std::string("f.bin"), bytes("abc"), true});
    EXPECT_EQ(std::get<host::JniBytes>(read->call({std::string("f.bin"), true})), bytes("abc"));
    // A missing file gives a null array; arguments that do not fit give the default.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(read->call({std::string("none.bin"), true})));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(read->call({std::int32_t{3}})));

    EXPECT_FALSE(host::JniBridge::getStaticMethodInfo(kClass, "getAppVersion", "()I"));
    EXPECT_FALSE(host::JniBridge::getStaticMethodInfo(kClass, "noSuchMethod", "()V"));
    EXPECT_FALSE(host::JniBridge::getStaticMethodInfo("other/Class", "getAppVersion", "()Ljava/lang/String;"));

    auto online = host::JniBridge::getStaticMethodInfo(kClass, "isNetworkOnline", "()Z");
    ASSERT_TRUE(online);
    EXPECT_TRUE(std::get<bool>(online->call({})));
    host::HostActivity::uninstall();
    EXPECT_FALSE(host::JniBridge::getStaticMethodInfo(kClass, "isNetworkOnline", "()Z"));
    settings.networkOffline = true;
    host::HostActivity::install(settings);
    EXPECT_FALSE(host::HostActivity::isNetworkOnline());
}

TEST_F(HostActivityTest, SignaturesParse) {
    auto write = host::parseJniSignature("(Ljava/lang/String;[BZ)V");
    ASSERT_TRUE(write);
    EXPECT_EQ(write->arguments,
              (std::vector<host::JniKind>{host::JniKind::String, host::JniKind::Bytes, host::JniKind::Boolean}));
    EXPECT_EQ(write->result, host::JniKind::Void);
    for (const char* bad : {"", "()", "(V)V", "(Ljava/lang/Object;)V", "()VV", "Z"}) {
        EXPECT_FALSE(host::parseJniSignature(bad)) << bad;
    }
}

TEST_F(HostActivityTest, ExecuteCppReachesTheRegisteredNative) {
    std::string received = "unset";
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
    EXPECT_EQ(host::hostText("no_such_key", host::DeviceLanguage::Other), "");
    EXPECT_EQ(host::deviceLanguage("ja"), host::DeviceLanguage::Japanese);
    EXPECT_EQ(host::deviceLanguage("en"), host::DeviceLanguage::Other);

    hosttest::writeText(folder.path() / "assets/readme.txt", "asset");
    EXPECT_EQ(host::HostActivity::readFileFromAssets("readme.txt"), bytes("asset"));
    EXPECT_EQ(host::HostActivity::readFileFromAssets("../data/files/x"), std::nullopt);

    EXPECT_TRUE(host::isOpenableUrl("https://tolvarn.example.org/store"));
    EXPECT_TRUE(host::isOpenableUrl("HTTP://example.org"));
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "https://", "http://a b", "ftp://x",
                            "-https://x", "http://x\n--new"}) {
        EXPECT_FALSE(host::isOpenableUrl(bad)) << bad;
    }
    EXPECT_TRUE(host::openWebPage("https://tolvarn.example.org", /*headless=*/true));
}

}  // namespace
