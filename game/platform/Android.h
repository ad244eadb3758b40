#pragma once
// The bridge to the host activity: each member calls one static method of the activity through the JNI
// bridge, by the activity's class path, the method's name and its signature. A method the activity does not
// have gives the member's default (empty text, false, 0, or the output left as it was), silently.

#include <cstdint>
#include <string>
#include <vector>

namespace zr_pif {

/// Bytes as the host hands them over.
using Bytes = std::vector<std::uint8_t>;

/// What the host finds under a file name.
enum class FileState : int32_t {
    Missing = 0,     ///< nothing there (also the answer of a host without the method)
    Readable = 1,    ///< a file the host can read whole (it may be empty)
    Unreadable = 2,  ///< something is there that the host cannot read: no permission, an I/O error, a folder
};

/// Stateless calls of the host activity's static methods.
class Android {
public:
    /// The application's version text; empty without the method.
    std::string getAppVersion();
    /// The host's text for a key ("system_" texts and a few words); empty without the method.
    std::string getLocalized(const std::string& key);
    /// Hands a whole file to the host's writer; `flag` selects the host's private files.
    void writeFile(const std::string& path, const Bytes& bytes, bool flag);
    /// Reads a file through the host; `out` is replaced only when at least one byte comes back.
    void readFile(const std::string& path, Bytes& out, bool flag);
    /// What the host finds under a file name (paths and `flag` as for readFile); Missing without the method.
    FileState getFileState(const std::string& path, bool flag);
    /// Deletes one file through the host.
    void deleteFile(const std::string& path);
    /// Deletes a folder through the host.
    void deleteFolder(const std::string& path);
    /// Reads a packaged file; a leading "assets/" is the host's own prefix and is not passed on.
    void readFileFromAssets(const std::string& path, Bytes& out);
    /// Reads a file by full path; `out` as for readFile.
    void readFileFullpath(const std::string& path, Bytes& out);
    /// The cache folder; empty without the method.
    std::string getCachePath();
    /// The host's cache address of a name; empty without the method.
    std::string getCachePathUrl(const std::string& name);
    /// The app-storage folder (downloads and the package list live under it); empty without the method.
    std::string getASPath();
    /// The host's app-storage address of a name; empty without the method.
    std::string getASPathUrl(const std::string& name);
    /// Creates a folder through the host.
    void makeFolder(const std::string& path);
    /// Whether the network is reachable; false without the method.
    bool isNetworkOnline();
    /// Opens a web page through the host.
    void openWebsite(const std::string& url);

    /// The activity's banner methods; the game drives its banner elsewhere, so nothing calls these.
    void showAdMobBanner(int position);
    /// Hides the activity's banner.
    void hideAdMobBanner();
    /// Whether the activity shows a banner; false without the method.
    bool isAdMobBanner();
    /// Removes the activity's banner.
    void deleteAdMobBanner();
    /// Taps counted by the activity's banner; 0 without the method.
    int getTouchAdMobBanner();

    /// Registers the game's native executeCpp (the host's text goes to the debug log) for the activity class.
    static void registerNativeMethods();
};

/// A bool as the bridge passes it (unchanged; kept for the phone's JNI boolean).
bool getJbool(bool value);

}  // namespace zr_pif
