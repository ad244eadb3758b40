/*
 * Exercises the platform singleton against the host activity and checks each effect twice where it
 * can: through the singleton's own calls and directly on disk under the fixture's `data` folder.
 * The first cases run with a host installed and cover paths, file access, assets and network
 * state. A later case removes the host and expects neutral defaults instead of failures. The last
 * goes the other way, from the host into native code, and reads the result from stderr.
 */
#include "game/platform/Pif.h"

#include "tests/game/GameTestSupport.h"

#include <gtest/gtest.h>

namespace {

using zr_pif::Bytes;

// Copies the characters without a terminator, so an empty string gives an empty buffer.
Bytes bytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

class PifTest : public gametest::HostFixture {
protected:
    zr_pif::Pif* pif() { return zr_pif::Pif::getIns(); }
};

TEST_F(PifTest, ReachesTheHostActivity) {
    EXPECT_TRUE(pif()->getAdCtl());
    EXPECT_EQ(pif()->getAppVersion(), "1.4.2");
    EXPECT_EQ(pif()->getASPath(), (data / "AppStorage").string() + "/");
    EXPECT_EQ(pif()->getASPathUrl("Package/a.atc"), "file://" + (data / "AppStorage/Package/a.atc").string());
    EXPECT_EQ(pif()->getCachePath(), (data / "cache").string() + "/");
    EXPECT_TRUE(pif()->isNetworkOnline());
    EXPECT_FALSE(pif()->getLocalized("system_error").empty());

    // The flag selects the host's private files; readFile replaces the output only when bytes come back.
    pif()->writeFile("playdata.dat", bytes("save"), true);
    EXPECT_EQ(readText(data / "files/playdata.dat"), "save");
    Bytes out = bytes("before");
    pif()->readFile("playdata.dat", out, true);
    EXPECT_EQ(out, bytes("save"));
    out = bytes("before");
    pif()->readFile("missing.dat", out, true);
    EXPECT_EQ(out, bytes("before"));
    // With the flag false the name resolves directly under `data`; with true it resolves under
    // `data/files`.
    writeText(data / "empty.dat", "");
    pif()->readFile("empty.dat", out, false);
    EXPECT_EQ(out, bytes("before"));
    // Only the file state tells an empty or missing file from one the host cannot read.
    std::filesystem::create_directories(data / "files/folder.dat");
    EXPECT_EQ(pif()->getFileState("empty.dat", false), zr_pif::FileState::Readable);
    EXPECT_EQ(pif()->getFileState("missing.dat", true), zr_pif::FileState::Missing);
    EXPECT_EQ(pif()->getFileState("folder.dat", true), zr_pif::FileState::Unreadable);

    // The storage path already ends in a slash, so the relative part is appended without one.
    const std::string full = pif()->getASPath() + "sub/list.plist";
    pif()->makeFolder(pif()->getASPath() + "sub");
    pif()->writeFile(full, bytes("list"), false);
    out.clear();
    pif()->readFileFullpath(full, out);
    EXPECT_EQ(out, bytes("list"));
    pif()->deleteFile(full);
    EXPECT_FALSE(std::filesystem::exists(full));
    pif()->deleteFolder(pif()->getASPath() + "sub");
    EXPECT_FALSE(std::filesystem::exists(data / "AppStorage/sub"));
}

TEST_F(PifTest, AssetsPrefixIsNotPassedOn) {
    writeText(root / "assets/ui.txt", "packaged");
    Bytes out;
    // The request carries the same prefix as the folder on disk; joining both would look for
    // assets/assets/ui.txt and leave `out` empty.
    pif()->readFileFromAssets("assets/ui.txt", out);
    EXPECT_EQ(out, bytes("packaged"));
}

TEST_F(PifTest, NetworkStateFollowsTheHost) {
    settings.networkOffline = true;
    host::HostActivity::install(settings);
    EXPECT_FALSE(pif()->isNetworkOnline());
}

TEST_F(PifTest, MissingMethodsGiveTheirDefaults) {
    // The save exists before the host goes away, so Missing and the untouched buffer below come
    // from the absent host, not from an absent file.
    writeText(data / "files/playdata.dat", "save");
    host::HostActivity::uninstall();
    zr_pif::Android& android = pif()->android;
    EXPECT_EQ(pif()->getAppVersion(), "");
    EXPECT_EQ(pif()->getLocalized("system_error"), "");
    EXPECT_EQ(pif()->getASPath(), "");
    EXPECT_EQ(pif()->getCachePathUrl("x"), "");
    EXPECT_FALSE(pif()->isNetworkOnline());
    EXPECT_FALSE(android.isAdMobBanner());
    EXPECT_EQ(android.getTouchAdMobBanner(), 0);
    EXPECT_EQ(pif()->getFileState("playdata.dat", true), zr_pif::FileState::Missing);
    Bytes out = bytes("kept");
    pif()->readFile("playdata.dat", out, true);
    pif()->readFileFullpath((data / "files/playdata.dat").string(), out);
    EXPECT_EQ(out, bytes("kept"));
    pif()->writeFile("playdata.dat", bytes("lost"), true);  // nothing happens, nothing breaks
    pif()->deleteFile("playdata.dat");
    // The original text proves that neither the write of "lost" nor the delete reached the disk.
    EXPECT_EQ(readText(data / "files/playdata.dat"), "save");
}

TEST_F(PifTest, ExecuteCppWritesTheTextToTheLog) {
    zr_pif::Android::registerNativeMethods();  // the install above replaced it with the host's own
    // The empty text must still produce a line, "executeCpp: " followed by a newline.
    for (const std::string& text : {std::string("from the host"), std::string()}) {
        ::testing::internal::CaptureStderr();
        host::HostActivity::executeCpp(text);
        // Ends the capture as well as returning it; the next pass could not start its own
        // otherwise.
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("executeCpp: " + text + "\n"), std::string::npos) << log;
    }
}

}  // namespace
