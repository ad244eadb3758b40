#pragma once
// The desktop's settings: one JSON file (see host/SETTINGS.md) read at start, with defaults that run the
// bundled sample content. The texture key and the pass phrase are settings too, but are never logged.

#include <array>
#include <cstdint>
#include <string>

namespace host {

/// Everything the host reads from the settings file, with every value filled in (defaults where absent).
struct Settings {
    std::string dataDir;               ///< the one folder the game's files live under
    std::string appVersion = "1.0.0";  ///< what getAppVersion answers; compared with the cloud's newest version
    std::string language;              ///< "ja" or "en" to override the locale; empty: from the environment
    bool networkOffline = false;       ///< pretend the network is unreachable (isNetworkOnline answers false)
    std::string cloudDir;              ///< the local stand-in cloud (a "Package/" tree and "database.json")
    std::string databaseUrl;           ///< the cloud database document: file://, http:// or https://
    std::string storageUrl;            ///< the storage root holding "Package/": file://, http:// or https://
    int connectTimeoutMs = 10000;      ///< a cloud request that cannot connect within this fails
    int stallTimeoutMs = 20000;        ///< a transfer that receives nothing for this long fails
    std::int64_t maxDownloadBytes = 128ll << 20;  ///< a downloaded file larger than this is not installed
    std::string adAppId = "tolvarn3-desktop-ad-app";        ///< the ad application identifier
    std::string bannerUnitId = "tolvarn3-desktop-banner";   ///< the banner ad-unit identifier
    std::string storePageUrl = "https://tolvarn.example.org/tolvarn3";  ///< the store page, any other language
    std::string storePageUrlJa = "https://tolvarn.example.org/ja/tolvarn3";  ///< the store page, Japanese
    /// The store page on the phone.
    std::string storePageUrlAndroid = "https://play.example.org/store/apps/details?id=org.tolvarn.tolvarn3";
    std::string hostClassPath = "org/tolvarn/tolvarn3/Tolvarn3Activity";  ///< class of the host activity
    std::string assetsDir;             ///< the application's packaged files (readFileFromAssets)
    bool headless = false;             ///< no window system: web pages are only logged
    bool fullscreen = false;           ///< the window starts filling the screen (F11 or Alt+Enter switch it)
    bool developerMenu = false;        ///< the title and the stage map show the "DEBUG" button of the developer menu
    std::array<std::uint32_t, 4> textureKey{};  ///< the 128-bit texture key (secret)
    std::string archivePassPhrase;     ///< the archive pass phrase (secret)
    std::string archiveKeySuffix;      ///< the old archive format's key suffix (secret)
    std::int64_t archiveMaxEntryBytes = 64ll * 1024 * 1024;  ///< an archive entry claiming more is refused
    bool textureKeyFromFile = false;   ///< the key came from the settings file rather than the defaults
    bool passPhraseFromFile = false;   ///< the pass phrase came from the settings file rather than the defaults
    bool keySuffixFromFile = false;    ///< the key suffix came from the settings file rather than the defaults
};

/// The options main() takes: `--settings FILE`, `--data DIR`, `--help`.
struct CommandLine {
    std::string settingsFile;  ///< empty: the user's settings file when it exists, else the defaults
    std::string dataDir;       ///< empty: the data folder of the settings
    bool showHelp = false;     ///< `--help` was given
    std::string error;         ///< not empty when the arguments could not be understood
};

/// Reads the arguments after the program name; an unknown or incomplete option sets `error`.
CommandLine parseCommandLine(int argc, const char* const* argv);

/// One paragraph describing the options, for `--help` and argument errors.
std::string commandLineUsage();

/// The settings with no file at all: the sample content, the user's data folder, locale language.
Settings defaultSettings();

/// Reads one settings file over the defaults; a missing or malformed file is logged and gives the defaults,
/// a value of the wrong kind is logged and keeps its default.
Settings loadSettingsFile(const std::string& path);

/// Reads JSON text over the defaults, as loadSettingsFile does; `origin` names the text in log lines.
Settings parseSettings(const std::string& text, const std::string& origin);

/// The settings main() runs with: the chosen file (or the user's file, or defaults), then `--data`,
/// then the environment (TOLVARN_HEADLESS=1).
Settings settingsForLaunch(const CommandLine& commandLine);

/// The user's settings file looked for when no `--settings` is given ($XDG_CONFIG_HOME/tolvarn3/settings.json).
std::string userSettingsPath();

/// A multi-line description of the settings for the log, with the secrets left out.
std::string describeSettings(const Settings& settings);

}  // namespace host
