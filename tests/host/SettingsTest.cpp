/*
 * Checks how the host's settings come together: built-in defaults, a JSON text laid over them
 * value by value, and the command line on top. The parsing tests feed literal text to
 * parseSettings and compare the result with defaultSettings, so a rejected value shows as an
 * unchanged default. Where a real file matters, a ScratchFolder holds it. Two tests look at text
 * that leaves the settings code, the log on stderr and describeSettings, and require that raw key
 * names and secret values stay out of it.
 */
#include "host/DefaultSecrets.h"
#include "host/Settings.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Pads to eight lowercase hex digits, so 0x0badf00d becomes "0badf00d" with its leading zero.
// Eight digits and the terminator fit the buffer.
std::string keyText(std::uint32_t part) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%08x", part);
    return buffer;
}

TEST(Settings, DefaultsRunTheSampleCloudAndUseTheSampleSecrets) {
    // The variable must be set before defaultSettings runs, because the data folder is derived
    // from it during that call. It is removed right after, so that later tests in the same process
    // do not inherit the path.
    setenv("XDG_DATA_HOME", "/tmp/xdg-data", 1);
    host::Settings s = host::defaultSettings();
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(s.dataDir, "/tmp/xdg-data/tolvarn3");
    EXPECT_EQ(s.databaseUrl, "file://" + s.cloudDir + "/database.json");
    EXPECT_EQ(s.storageUrl, "file://" + s.cloudDir);
    EXPECT_TRUE(s.cloudDir.ends_with("/cloud"));
    EXPECT_EQ(s.textureKey, host::kDefaultTextureKey);
    EXPECT_EQ(s.archivePassPhrase, host::kDefaultArchivePassPhrase);
    EXPECT_EQ(s.archivePassPhrase.size(), 32u);
    EXPECT_FALSE(s.networkOffline);
}

// The text gives cloudDir but neither address, so both must be derived from the new folder and not
// from the default one. The key mixes forms on purpose: a hex string, a plain number, the largest
// 32-bit value and a decimal string, which must come out as 1, 2, 0xffffffff and 4.
TEST(Settings, FileOverridesValuesAndTheCloudFolderMovesBothAddresses) {
    host::Settings s = host::parseSettings(R"({
        "dataDir": "/srv/game", "appVersion": "1.2.3", "language": "ja", "networkOffline": true,
        "cloudDir": "/srv/cloud", "stallTimeoutMs": 500, "maxDownloadBytes": 1048576,
        "archiveMaxEntryBytes": 1048576,
        "textureKey": ["0x00000001", 2, "0xffffffff", "4"], "archivePassPhrase": "abcdefghijklmnopqrstuvwxyz012345"
    })", "test");
    EXPECT_EQ(s.dataDir, "/srv/game");
    EXPECT_EQ(s.appVersion, "1.2.3");
    EXPECT_EQ(s.language, "ja");
    EXPECT_TRUE(s.networkOffline);
    EXPECT_EQ(s.databaseUrl, "file:///srv/cloud/database.json");
    EXPECT_EQ(s.storageUrl, "file:///srv/cloud");
    EXPECT_EQ(s.stallTimeoutMs, 500);
    EXPECT_EQ(s.maxDownloadBytes, 1048576);
    EXPECT_EQ(s.archiveMaxEntryBytes, 1048576);
    EXPECT_EQ(s.textureKey, (std::array<std::uint32_t, 4>{1, 2, 0xffffffffu, 4}));
    EXPECT_EQ(s.archivePassPhrase, "abcdefghijklmnopqrstuvwxyz012345");

    host::Settings served = host::parseSettings(
        R"({"databaseUrl": "http://127.0.0.1:8000/database.json", "storageUrl": "http://127.0.0.1:8000"})", "test");
    EXPECT_EQ(served.databaseUrl, "http://127.0.0.1:8000/database.json");
    EXPECT_EQ(served.storageUrl, "http://127.0.0.1:8000");
}

TEST(Settings, MalformedFileOrValuesFallBackToDefaults) {
    host::Settings defaults = host::defaultSettings();
    // Text that does not parse, and valid JSON whose top level is an array or a string, must both
    // give the full defaults without an exception. The text is streamed into each check because
    // the loop would otherwise hide which input failed.
    for (const char* text : {"{ not json", "[1, 2]", "", "\"text\""}) {
        host::Settings s = host::parseSettings(text, "test");
        EXPECT_EQ(s.dataDir, defaults.dataDir) << text;
        EXPECT_EQ(s.databaseUrl, defaults.databaseUrl) << text;
        EXPECT_EQ(s.textureKey, defaults.textureKey) << text;
    }
    // A value of the wrong kind keeps its default; the others still count.
    host::Settings s = host::parseSettings(
        R"({"appVersion": 7, "networkOffline": "yes", "stallTimeoutMs": -5, "maxDownloadBytes": 0,
            "archiveMaxEntryBytes": 4294967296,
            "textureKey": [1, 2, 3], "archivePassPhrase": "", "language": "en", "unknown": 1})", "test");
    EXPECT_EQ(s.appVersion, defaults.appVersion);
    EXPECT_FALSE(s.networkOffline);
    EXPECT_EQ(s.stallTimeoutMs, defaults.stallTimeoutMs);
    EXPECT_EQ(s.maxDownloadBytes, defaults.maxDownloadBytes);
    // 4294967296 is 2^32, one more than an unsigned 32-bit value can hold. Cut to 32 bits it would
    // turn into 0, so it must be refused and not narrowed.
    EXPECT_EQ(s.archiveMaxEntryBytes, defaults.archiveMaxEntryBytes);
    // Three parts do not make a key. The default stays as a whole; the given parts are not mixed
    // with default ones.
    EXPECT_EQ(s.textureKey, defaults.textureKey);
    EXPECT_EQ(s.archivePassPhrase, defaults.archivePassPhrase);
    EXPECT_EQ(s.language, "en");

    // A file that does not exist is no error for the caller: the defaults come back.
    hosttest::ScratchFolder folder;
    host::Settings missing = host::loadSettingsFile((folder.path() / "absent.json").string());
    EXPECT_EQ(missing.dataDir, defaults.dataDir);
}

// Keys of the settings file reached the log raw: a control character could forge a line, a long key flood it.
TEST(Settings, KeysReachTheLogThroughTheFilter) {
    const std::string longKey(5000, 'k');
    // Capturing has to start before the parse, since the messages about unknown keys are written
    // to stderr during that call.
    testing::internal::CaptureStderr();
    host::parseSettings(
        "{\"bad\\nE/host: forged\": 1, \"" + longKey + "\": 2, \"\\u001b[2J\": 3}", "test");
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.find("\nE/host: forged"), std::string::npos) << log;
    // The JSON escape becomes a real line break in the key, and the log must show it as '?', which
    // keeps the message on one line.
    EXPECT_NE(log.find("bad?E/host: forged"), std::string::npos) << log;
    EXPECT_EQ(log.find(std::string(81, 'k')), std::string::npos);
    // Finding a run of 80 letters but none of 81 pins the cut at exactly 80 characters out of the
    // 5000.
    EXPECT_NE(log.find(std::string(80, 'k')), std::string::npos);
    EXPECT_EQ(log.find('\x1b'), std::string::npos);
}

TEST(Settings, DescriptionLeavesTheSecretsOut) {
    host::Settings s = host::parseSettings(
        R"({"textureKey": ["0x12345678", "0x9abcdef0", "0x0badf00d", "0x600dcafe"],
            "archivePassPhrase": "Zq9Zq9Zq9Zq9Zq9Zq9Zq9Zq9Zq9Zq9Zq", "archiveKeySuffix": "Yx8Yx8Yx8Yx8Yx8Yx8Yx8"})", "test");
    // Shows that the suffix was really taken from the text; otherwise its absence from the
    // description below would prove nothing.
    EXPECT_EQ(s.archiveKeySuffix, "Yx8Yx8Yx8Yx8Yx8Yx8Yx8");
    std::string text = host::describeSettings(s);
    EXPECT_NE(text.find("dataDir: "), std::string::npos);
    EXPECT_EQ(text.find("Zq9Zq9"), std::string::npos);
    EXPECT_EQ(text.find("Yx8Yx8"), std::string::npos);
    // Each part is searched for in hex and in decimal, for example "12345678" and "305419896", so
    // printing it in either form fails the test.
    for (std::uint32_t part : s.textureKey) {
        EXPECT_EQ(text.find(keyText(part)), std::string::npos);
        EXPECT_EQ(text.find(std::to_string(part)), std::string::npos);
    }
    std::string defaults = host::describeSettings(host::defaultSettings());
    EXPECT_EQ(defaults.find(std::string(host::kDefaultArchivePassPhrase)), std::string::npos);
    EXPECT_EQ(defaults.find(std::string(host::kDefaultArchiveKeySuffix)), std::string::npos);
    for (std::uint32_t part : host::kDefaultTextureKey) EXPECT_EQ(defaults.find(keyText(part)), std::string::npos);
}

TEST(Settings, CommandLine) {
    struct Case {
        std::vector<const char*> args;
        std::string settings, data;
        bool help, error;
    };
    // The first argument is the program name, as in main. The vectors have no closing null
    // pointer, so the parser has to stop at the count it is given. An option with nothing after it
    // and one with nothing after its '=' both count as errors.
    const Case cases[] = {
        {{"tolvarn3"}, "", "", false, false},
        {{"tolvarn3", "--settings", "a.json", "--data", "/d"}, "a.json", "/d", false, false},
        {{"tolvarn3", "--settings=b.json", "--data=/e"}, "b.json", "/e", false, false},
        {{"tolvarn3", "--help"}, "", "", true, false},
        {{"tolvarn3", "--settings"}, "", "", false, true},
        {{"tolvarn3", "--data="}, "", "", false, true},
        {{"tolvarn3", "--fullscreen"}, "", "", false, true},
    };
    for (const Case& c : cases) {
        host::CommandLine line = host::parseCommandLine(static_cast<int>(c.args.size()), c.args.data());
        EXPECT_EQ(line.settingsFile, c.settings) << c.args.size();
        EXPECT_EQ(line.dataDir, c.data);
        EXPECT_EQ(line.showHelp, c.help);
        EXPECT_EQ(!line.error.empty(), c.error);
    }
}

TEST(Settings, LaunchReadsTheGivenFileThenTheDataFolderOption) {
    hosttest::ScratchFolder folder;
    hosttest::writeText(folder.path() / "s.json", R"({"dataDir": "/from/file", "appVersion": "2.0.0"})");
    host::CommandLine line;
    line.settingsFile = (folder.path() / "s.json").string();
    host::Settings s = host::settingsForLaunch(line);
    EXPECT_EQ(s.dataDir, "/from/file");
    EXPECT_EQ(s.appVersion, "2.0.0");
    // The file still says "/from/file", so this shows that the option is applied after the file
    // and wins.
    line.dataDir = "/from/option";
    EXPECT_EQ(host::settingsForLaunch(line).dataDir, "/from/option");
}

TEST(Settings, StorePagesPerPlatformAndLanguageAndTheFullscreenStart) {
    host::Settings defaults = host::defaultSettings();
    EXPECT_FALSE(defaults.fullscreen);
    EXPECT_TRUE(host::parseSettings(R"({"fullscreen": true})", "test").fullscreen);
    EXPECT_FALSE(host::parseSettings(R"({"fullscreen": "yes"})", "test").fullscreen);
    EXPECT_FALSE(defaults.developerMenu) << "players never see the developer menu's button";
    EXPECT_TRUE(host::parseSettings(R"({"developerMenu": true})", "test").developerMenu);
    // The defaults must differ from each other, or a mix-up between the languages or platforms
    // would go unnoticed.
    EXPECT_NE(defaults.storePageUrl, defaults.storePageUrlJa);
    EXPECT_NE(defaults.storePageUrl, defaults.storePageUrlAndroid);
    host::Settings s = host::parseSettings(
        R"({"storePageUrl": "https://a.example.org/", "storePageUrlJa": "https://a.example.org/ja/",
            "storePageUrlAndroid": 5})", "test");
    EXPECT_EQ(s.storePageUrl, "https://a.example.org/");
    EXPECT_EQ(s.storePageUrlJa, "https://a.example.org/ja/");
    EXPECT_EQ(s.storePageUrlAndroid, defaults.storePageUrlAndroid) << "a number is no link: the default stays";
    EXPECT_NE(host::describeSettings(s).find("storePageUrlJa: https://a.example.org/ja/"), std::string::npos);
}

}  // namespace
