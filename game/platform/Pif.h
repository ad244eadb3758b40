#pragma once
// The game's one door to the host activity: files and folders written or read on the game's behalf, the
// app-storage and cache paths, platform texts, the network state and the application version.

#include "game/platform/Android.h"

#include <string>

namespace zr_pif {

/// Platform-interface singleton; every request goes to the host activity through `android`.
class Pif final {
public:
    /// The singleton, created on first use (with the ad-control flag on).
    static Pif* getIns();
    /// Deletes the singleton.
    static void destroyIns();

    /// The ad-control flag (nothing in the game reads it; the banner keeps its own). Final, so that the
    /// singleton can be deleted without a virtual destructor.
    virtual bool getAdCtl() const { return adCtl; }
    /// Sets the ad-control flag.
    virtual void setAdCtl(bool value) { adCtl = value; }

    /// The application's version text ("" when the host cannot tell).
    std::string getAppVersion() { return android.getAppVersion(); }
    /// The host's text for a "system_" (or button word) key.
    std::string getLocalized(const std::string& key) { return android.getLocalized(key); }
    /// Hands a whole file to the host; `flag` selects the host's private files (the save file).
    void writeFile(const std::string& path, const Bytes& bytes, bool flag) { android.writeFile(path, bytes, flag); }
    /// Reads a file through the host; `out` is replaced only when at least one byte comes back.
    void readFile(const std::string& path, Bytes& out, bool flag) { android.readFile(path, out, flag); }
    /// What the host finds under a file name: tells a missing file from one it cannot read.
    FileState getFileState(const std::string& path, bool flag) { return android.getFileState(path, flag); }
    /// Deletes a file through the host.
    void deleteFile(const std::string& path) { android.deleteFile(path); }
    /// Deletes a folder through the host.
    void deleteFolder(const std::string& path) { android.deleteFolder(path); }
    /// Reads a packaged file; `out` as for readFile.
    void readFileFromAssets(const std::string& path, Bytes& out) { android.readFileFromAssets(path, out); }
    /// Reads a file by full path; `out` as for readFile.
    void readFileFullpath(const std::string& path, Bytes& out) { android.readFileFullpath(path, out); }
    /// The cache folder.
    std::string getCachePath() { return android.getCachePath(); }
    /// The host's cache address of a name.
    std::string getCachePathUrl(const std::string& name) { return android.getCachePathUrl(name); }
    /// The app-storage folder, under which the downloaded packages and the package list live.
    std::string getASPath() { return android.getASPath(); }
    /// The host's app-storage address of a name.
    std::string getASPathUrl(const std::string& name) { return android.getASPathUrl(name); }
    /// Creates a folder through the host.
    void makeFolder(const std::string& path) { android.makeFolder(path); }
    /// Whether the network is reachable (false when the host cannot tell).
    bool isNetworkOnline() { return android.isNetworkOnline(); }
    /// Opens a web page through the host.
    void openWebsite(const std::string& url) { android.openWebsite(url); }
    /// Modification dates are not available on this platform; always 0.
    long getFileModificationDate(const std::string&) { return 0; }
    /// Nothing to log on this platform (the developer menu calls it).
    void logCachePath() {}

    // The banner runs through the ad wrapper, so these stay inert here.
    /// Does nothing.
    void showAdMobBanner(int) {}
    /// Does nothing.
    void hideAdMobBanner() {}
    /// Does nothing.
    void deleteAdMobBanner() {}
    /// Always false.
    bool isAdMobBanner() { return false; }
    /// Always 0.
    int getTouchAdMobBanner() { return 0; }

    bool adCtl = true;  ///< ad-control flag
    Android android;    ///< the bridge every request goes through

private:
    Pif();
};

}  // namespace zr_pif
