/*
 * Builds the host's settings in layers, each overriding the one before: built-in defaults, one
 * JSON file, the command line, then the environment. settingsForLaunch() picks the file and
 * applies the later layers, while parseSettings() looks up each JSON key in a table of reader
 * functions that check a value and store it. A reader writes nothing when it refuses a value, so
 * the default underneath survives. Secrets carry a flag telling whether they came from the file,
 * which lets describeSettings() report their source without printing them.
 */
#include "host/Settings.h"

#include "engine/base/Log.h"
#include "host/DefaultSecrets.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#ifndef TOLVARN_DEFAULT_CLOUD_DIR
// Stands in only when the build defines no folder of its own.
#define TOLVARN_DEFAULT_CLOUD_DIR "cloud"
#endif
#ifndef TOLVARN_DEFAULT_ASSETS_DIR
#define TOLVARN_DEFAULT_ASSETS_DIR "content"
#endif

namespace host {
namespace {

constexpr const char* kTag = "settings";
using Json = nlohmann::json;

// An unset variable and an empty one both come back as empty text, so callers need a single test.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// The XDG base folder named by `variable`, else $HOME + `fallback`, else empty.
std::string xdgFolder(const char* variable, const char* fallback) {
    std::string folder = environment(variable);
    // A relative value is ignored and the $HOME fallback is tried, so the folder does not shift
    // with the working directory.
    if (!folder.empty() && folder.front() == '/') return folder;
    std::string home = environment("HOME");
    if (home.empty()) return {};
    return home + fallback;
}

std::string cloudDatabaseUrl(const std::string& cloudDir) { return "file://" + cloudDir + "/database.json"; }
std::string cloudStorageUrl(const std::string& cloudDir) { return "file://" + cloudDir; }

// Each key of the file reads its value into the settings and answers false when the value has the wrong kind.
using Reader = std::function<bool(const Json&, Settings&)>;

// The member pointer is captured in the returned function, so this one factory serves every text
// setting.
Reader text(std::string Settings::*field) {
    return [field](const Json& v, Settings& s) {
        if (!v.is_string()) return false;
        s.*field = v.get<std::string>();
        return true;
    };
}

Reader flag(bool Settings::*field) {
    return [field](const Json& v, Settings& s) {
        if (!v.is_boolean()) return false;
        s.*field = v.get<bool>();
        return true;
    };
}

Reader milliseconds(int Settings::*field) {
    return [field](const Json& v, Settings& s) {
        // Accepts 1 to 3600000, one hour. The range is tested as long long, before the cast to int
        // could cut a larger number down to a plausible one.
        if (!v.is_number_integer() || v.get<long long>() < 1 || v.get<long long>() > 3600000) return false;
        s.*field = static_cast<int>(v.get<long long>());
        return true;
    };
}

Reader byteCount(std::int64_t Settings::*field) {
    return [field](const Json& v, Settings& s) {
        if (!v.is_number_integer() || v.get<long long>() < 1) return false;
        s.*field = v.get<long long>();
        return true;
    };
}

// One 32-bit part of the texture key: a number, or text in hexadecimal ("0x1234abcd") or decimal.
bool keyPart(const Json& v, std::uint32_t& out) {
    // A negative or fractional number, or one above 32 bits, fails here and is then refused below
    // because it is not text.
    if (v.is_number_unsigned() && v.get<unsigned long long>() <= 0xffffffffull) {
        out = static_cast<std::uint32_t>(v.get<unsigned long long>());
        return true;
    }
    if (!v.is_string()) return false;
    const std::string t = v.get<std::string>();
    if (t.empty()) return false;
    char* end = nullptr;
    // Base 0 takes the base from the prefix: "0x10" is 16, "10" is 10, and a leading zero means
    // octal, so "010" is 8.
    unsigned long long value = std::strtoull(t.c_str(), &end, 0);
    // A leftover character means trailing text, as in "12ab". The sign needs its own test because
    // strtoull accepts a minus and wraps the result into the unsigned range.
    if (*end != '\0' || t.front() == '-' || value > 0xffffffffull) return false;
    out = static_cast<std::uint32_t>(value);
    return true;
}

bool readTextureKey(const Json& v, Settings& s) {
    if (!v.is_array() || v.size() != 4) return false;
    // The parts are gathered in a local array, so a bad third part cannot leave a key mixed from
    // the file and the defaults.
    std::array<std::uint32_t, 4> key{};
    for (std::size_t i = 0; i < 4; ++i) {
        if (!keyPart(v[i], key[i])) return false;
    }
    s.textureKey = key;
    s.textureKeyFromFile = true;
    return true;
}

bool readPassPhrase(const Json& v, Settings& s) {
    // Empty text is refused, so the flag below is set only together with a usable phrase.
    if (!v.is_string() || v.get<std::string>().empty()) return false;
    s.archivePassPhrase = v.get<std::string>();
    s.passPhraseFromFile = true;
    return true;
}

// A byte count the archive reader can hand out in one piece: 1 to 2^32 - 1.
bool readEntryLimit(const Json& v, Settings& s) {
    if (!v.is_number_integer() || v.get<long long>() < 1 || v.get<long long>() > 0xffffffffll) return false;
    s.archiveMaxEntryBytes = v.get<long long>();
    return true;
}

bool readKeySuffix(const Json& v, Settings& s) {
    if (!v.is_string() || v.get<std::string>().empty()) return false;
    s.archiveKeySuffix = v.get<std::string>();
    s.keySuffixFromFile = true;
    return true;
}

const std::map<std::string, Reader>& readers() {
    // Built on the first call and shared afterwards. Names must match exactly, case included, and
    // a setting without an entry here is reported as unknown.
    static const std::map<std::string, Reader> table = {
        {"dataDir", text(&Settings::dataDir)},
        {"appVersion", text(&Settings::appVersion)},
        {"language", text(&Settings::language)},
        {"networkOffline", flag(&Settings::networkOffline)},
        {"cloudDir", text(&Settings::cloudDir)},
        {"databaseUrl", text(&Settings::databaseUrl)},
        {"storageUrl", text(&Settings::storageUrl)},
        {"connectTimeoutMs", milliseconds(&Settings::connectTimeoutMs)},
        {"stallTimeoutMs", milliseconds(&Settings::stallTimeoutMs)},
        {"maxDownloadBytes", byteCount(&Settings::maxDownloadBytes)},
        {"adAppId", text(&Settings::adAppId)},
        {"bannerUnitId", text(&Settings::bannerUnitId)},
        {"storePageUrl", text(&Settings::storePageUrl)},
        {"storePageUrlJa", text(&Settings::storePageUrlJa)},
        {"storePageUrlAndroid", text(&Settings::storePageUrlAndroid)},
        {"hostClassPath", text(&Settings::hostClassPath)},
        {"assetsDir", text(&Settings::assetsDir)},
        {"headless", flag(&Settings::headless)},
        {"fullscreen", flag(&Settings::fullscreen)},
        {"developerMenu", flag(&Settings::developerMenu)},
        {"textureKey", readTextureKey},
        {"archivePassPhrase", readPassPhrase},
        {"archiveKeySuffix", readKeySuffix},
        {"archiveMaxEntryBytes", readEntryLimit},
    };
    return table;
}

// A new secret setting must be added here, or a refused value for it would be written to the log.
bool isSecretKey(const std::string& key) {
    return key == "textureKey" || key == "archivePassPhrase" || key == "archiveKeySuffix";
}

}  // namespace

Settings defaultSettings() {
    Settings s;
    std::string dataHome = xdgFolder("XDG_DATA_HOME", "/.local/share");
    // With neither a data folder nor a home folder known, the relative name places the data under
    // the working directory.
    s.dataDir = dataHome.empty() ? std::string("tolvarn3-data") : dataHome + "/tolvarn3";
    s.cloudDir = TOLVARN_DEFAULT_CLOUD_DIR;
    // Both addresses are built from cloudDir, so it has to be set first.
    s.databaseUrl = cloudDatabaseUrl(s.cloudDir);
    s.storageUrl = cloudStorageUrl(s.cloudDir);
    s.assetsDir = TOLVARN_DEFAULT_ASSETS_DIR;
    s.textureKey = kDefaultTextureKey;
    s.archivePassPhrase = std::string(kDefaultArchivePassPhrase);
    s.archiveKeySuffix = std::string(kDefaultArchiveKeySuffix);
    return s;
}

Settings parseSettings(const std::string& textOfFile, const std::string& origin) {
    Settings defaults = defaultSettings();
    // With exceptions off, a syntax error gives a discarded value, which the next test catches.
    // Comments in the file are permitted.
    Json document = Json::parse(textOfFile, nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true);
    if (document.is_discarded() || !document.is_object()) {
        engine::logError(kTag, origin + ": not a JSON object; using the default settings");
        return defaults;
    }
    Settings s = defaults;
    for (const auto& [key, value] : document.items()) {
        auto reader = readers().find(key);
        if (reader == readers().end()) {
            engine::logWarn(kTag, origin + ": unknown setting \"" + engine::logSafe(key) + "\" ignored");
            continue;
        }
        // A refused value only costs that one setting; the loop goes on with the remaining keys.
        if (!reader->second(value, s)) {
            // The value of a secret is not repeated in the log line.
            std::string shown = isSecretKey(key) ? std::string("(hidden)") : engine::logSafe(value.dump());
            engine::logWarn(kTag, origin + ": setting \"" + engine::logSafe(key) + "\" has an unusable value " +
                                      shown + "; the default is kept");
        }
    }
    // The cloud addresses follow the cloud folder unless they are given themselves.
    if (!document.contains("databaseUrl") || s.databaseUrl.empty()) s.databaseUrl = cloudDatabaseUrl(s.cloudDir);
    if (!document.contains("storageUrl") || s.storageUrl.empty()) s.storageUrl = cloudStorageUrl(s.cloudDir);
    // An empty folder name in the file falls back to the default folder.
    if (s.dataDir.empty()) s.dataDir = defaults.dataDir;
    return s;
}

Settings loadSettingsFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        engine::logError(kTag, path + ": cannot be read; using the default settings");
        return defaultSettings();
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    engine::logInfo(kTag, "reading " + path);
    return parseSettings(buffer.str(), path);
}

std::string userSettingsPath() {
    std::string configHome = xdgFolder("XDG_CONFIG_HOME", "/.config");
    // Empty when no configuration folder can be found, which settingsForLaunch() takes as having
    // no user file.
    return configHome.empty() ? std::string() : configHome + "/tolvarn3/settings.json";
}

Settings settingsForLaunch(const CommandLine& commandLine) {
    Settings s;
    if (!commandLine.settingsFile.empty()) {
        // A file named on the command line replaces the user's file entirely: if it cannot be
        // read, the defaults apply and the user's file is not tried.
        s = loadSettingsFile(commandLine.settingsFile);
    } else if (std::string user = userSettingsPath(); !user.empty() && std::ifstream(user).good()) {
        s = loadSettingsFile(user);
    } else {
        s = defaultSettings();
    }
    if (!commandLine.dataDir.empty()) s.dataDir = commandLine.dataDir;
    // Only the exact value "1" counts, and it can only switch headless on; any other value leaves
    // the file's choice standing.
    if (environment("TOLVARN_HEADLESS") == "1") s.headless = true;
    return s;
}

CommandLine parseCommandLine(int argc, const char* const* argv) {
    CommandLine result;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Handles both spellings of an option. It captures the loop index by reference, so in the
        // form "--data DIR" it steps past DIR and the loop does not read it as another argument.
        auto takeValue = [&](const std::string& option, std::string& out) {
            if (arg == option) {
                if (i + 1 >= argc) {
                    result.error = option + " needs a value";
                    return true;
                }
                out = argv[++i];
            } else {
                // For "--data=/tmp/x" the option has 6 characters, so the value starts at index 7.
                // "--data=" yields empty text and is reported as lacking a value.
                out = arg.substr(option.size() + 1);  // "--option=value"
            }
            if (out.empty() && result.error.empty()) result.error = option + " needs a value";
            return true;
        };
        // Requiring the "=" keeps a longer word such as "--database" from being taken for
        // "--data".
        auto matches = [&](const std::string& option) { return arg == option || arg.rfind(option + "=", 0) == 0; };
        if (matches("--settings")) {
            takeValue("--settings", result.settingsFile);
        } else if (matches("--data")) {
            takeValue("--data", result.dataDir);
        } else if (arg == "--help" || arg == "-h") {
            result.showHelp = true;
        } else if (result.error.empty()) {
            // An error found earlier is not replaced here, and parsing continues, so a later
            // "--help" is still noticed.
            result.error = "unknown argument \"" + arg + "\"";
        }
    }
    return result;
}

std::string commandLineUsage() {
    return "usage: tolvarn3 [--settings FILE] [--data DIR]\n"
           "  --settings FILE  read the settings from FILE (default: " + userSettingsPath() + " when it exists)\n"
           "  --data DIR       keep the game's files under DIR instead of the settings' data folder\n"
           "  --help           show this text\n";
}

// Lists the settings by hand, apart from the reader table, so a new setting has to be added in
// both places. For the three secrets only their source is printed.
std::string describeSettings(const Settings& s) {
    std::ostringstream out;
    out << "dataDir: " << s.dataDir << "\n"
        << "appVersion: " << s.appVersion << "\n"
        << "language: " << (s.language.empty() ? std::string("(from the locale)") : s.language) << "\n"
        << "networkOffline: " << (s.networkOffline ? "true" : "false") << "\n"
        << "cloudDir: " << s.cloudDir << "\n"
        << "databaseUrl: " << s.databaseUrl << "\n"
        << "storageUrl: " << s.storageUrl << "\n"
        << "connectTimeoutMs: " << s.connectTimeoutMs << "\n"
        << "stallTimeoutMs: " << s.stallTimeoutMs << "\n"
        << "maxDownloadBytes: " << s.maxDownloadBytes << "\n"
        << "adAppId: " << s.adAppId << "\n"
        << "bannerUnitId: " << s.bannerUnitId << "\n"
        << "storePageUrl: " << s.storePageUrl << "\n"
        << "storePageUrlJa: " << s.storePageUrlJa << "\n"
        << "storePageUrlAndroid: " << s.storePageUrlAndroid << "\n"
        << "hostClassPath: " << s.hostClassPath << "\n"
        << "assetsDir: " << s.assetsDir << "\n"
        << "headless: " << (s.headless ? "true" : "false") << "\n"
        << "fullscreen: " << (s.fullscreen ? "true" : "false") << "\n"
        << "developerMenu: " << (s.developerMenu ? "true" : "false") << "\n"
        << "textureKey: (hidden, " << (s.textureKeyFromFile ? "from the settings file" : "sample default") << ")\n"
        << "archivePassPhrase: (hidden, " << (s.passPhraseFromFile ? "from the settings file" : "sample default")
        << ")\n"
        << "archiveKeySuffix: (hidden, " << (s.keySuffixFromFile ? "from the settings file" : "sample default")
        << ")\n"
        << "archiveMaxEntryBytes: " << s.archiveMaxEntryBytes << "\n";
    return out.str();
}

}  // namespace host
