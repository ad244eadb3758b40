#pragma once
// The desktop host activity: the static methods the game reaches through the JNI bridge, by the phone's names
// and signatures. All files live under the data folder of the settings; every path the game hands over is
// kept inside it, and the data folder itself is never deleted.

#include "host/Settings.h"
#include "host/activity/HostTexts.h"
#include "host/activity/JniBridge.h"

#include <optional>
#include <string>

namespace host {

/// The host activity's static methods; install() must run before the game calls any of them.
class HostActivity {
public:
    /// Takes the settings, creates the data folder (removing what an earlier crash left in it) and registers
    /// every method under the settings' class path.
    static void install(const Settings& settings);
    /// Empty when the data folder and its parts could be created and written at install(); else the message
    /// (logged there) that names the folder and the reason, for the player.
    static std::string dataFolderProblem();
    /// Removes the methods from the bridge; the methods then answer their defaults.
    static void uninstall();

    /// A downloaded file's local path as the data folder's rule allows it (links resolved); nothing (logged)
    /// when it lies outside. Without an installed activity the path is left as it is: the cloud then runs on
    /// its own, as in the tools.
    static std::optional<std::string> confineLocalFile(const std::string& path);

    /// "()Ljava/lang/String;": the application version of the settings.
    static std::string getAppVersion();
    /// "(Ljava/lang/String;)Ljava/lang/String;": the host text for a key in the device language.
    static std::string getLocalized(const std::string& key);
    /// "(Ljava/lang/String;[BZ)V": writes a whole file; with `privateFile` a relative path is in the private files
    /// folder, else in the data folder. The file is replaced only once it is completely written.
    static void writeFile(const std::string& path, const JniBytes& bytes, bool privateFile);
    /// "(Ljava/lang/String;Z)[B": reads a whole file (paths as for writeFile); nothing when it cannot be read.
    static std::optional<JniBytes> readFile(const std::string& path, bool privateFile);
    /// "(Ljava/lang/String;Z)I": what lies under a name (paths as for writeFile): 0 nothing, 1 a file that reads
    /// whole, 2 something that cannot be read (no permission, an I/O error, a folder, a path the folder refuses).
    static int getFileState(const std::string& path, bool privateFile);
    /// "(Ljava/lang/String;)[B": reads a whole file by its full path inside the data folder.
    static std::optional<JniBytes> readFileFullpath(const std::string& path);
    /// "(Ljava/lang/String;)V": deletes one file.
    static void deleteFileJni(const std::string& path);
    /// "(Ljava/lang/String;)V": deletes a folder with everything in it; never the data folder itself.
    static void deleteFolder(const std::string& path);
    /// "(Ljava/lang/String;)[B": reads a file of the application's packaged files (the settings' assets folder).
    static std::optional<JniBytes> readFileFromAssets(const std::string& path);
    /// "()Ljava/lang/String;": the cache folder, ending with "/".
    static std::string getCachePath();
    /// "(Ljava/lang/String;)Ljava/lang/String;": the file:// address of a name in the cache folder.
    static std::string getCachePathUrl(const std::string& name);
    /// "()Ljava/lang/String;": the app-storage folder, ending with "/".
    static std::string getASPath();
    /// "(Ljava/lang/String;)Ljava/lang/String;": the file:// address of a name in the app-storage folder.
    static std::string getASPathUrl(const std::string& name);
    /// "(Ljava/lang/String;)V": creates a folder and its parents.
    static void makeFolder(const std::string& path);
    /// "()Z": false when the settings switch the network off.
    static bool isNetworkOnline();
    /// "(Ljava/lang/String;)V": opens an http or https page in the browser (headless: logs it).
    static void openWebsite(const std::string& url);

    // The activity's own banner methods; the game drives the banner through the ad stand-in instead,
    // so these answer "no banner".
    /// "(I)V": does nothing.
    static void showAdMobBanner(int);
    /// "()V": does nothing.
    static void hideAdMobBanner();
    /// "()Z": false.
    static bool isAdMobBanner();
    /// "()V": does nothing.
    static void deleteAdMobBanner();
    /// "()I": 0.
    static int getTouchAdMobBanner();

    /// Calls the game's native executeCpp, as the phone's activity may; before the game registers its own,
    /// the host's writes the text to the debug log.
    static void executeCpp(const std::string& text);

    /// The device language in use (settings override, else the locale).
    static DeviceLanguage language();
    /// The desktop is never the phone: the game takes its other-platform branches.
    static bool isPhone() { return false; }
};

}  // namespace host
