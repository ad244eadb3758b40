/*
 * Settles the two archive secrets separately, so one may come from the settings file and the other
 * from the environment or the defaults. loadSecrets parses the file once and hands the result to
 * pick for each secret; if either fails, the caller gets nothing instead of a half-filled pair.
 */
#include "tools/atcpack/ArchiveSecrets.h"

#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "host/DefaultSecrets.h"

namespace atcpack {

namespace {

// One secret: the settings file's value, the environment's, or the default.
bool pick(const nlohmann::json& settings, const char* key, const char* variable, std::string_view fallback,
          std::string* out, std::string* error) {
    // Without a settings file the JSON value is null, not an object, and this step is passed over.
    if (settings.is_object() && settings.contains(key)) {
        const nlohmann::json& value = settings[key];
        // A key that is present but empty or not a string is an error, not a reason to try the
        // next source. The message names the key, never its value.
        if (!value.is_string() || value.get<std::string>().empty()) {
            *error = std::string("the settings key \"") + key + "\" must be a non-empty string";
            return false;
        }
        *out = value.get<std::string>();
        return true;
    }
    // A variable that is set but empty counts as not set.
    const char* fromEnvironment = std::getenv(variable);
    *out = fromEnvironment && *fromEnvironment ? std::string(fromEnvironment) : std::string(fallback);
    return true;
}

}  // namespace

std::optional<ArchiveSecrets> loadSecrets(const std::string& settingsFile, std::string* error) {
    nlohmann::json settings;
    if (!settingsFile.empty()) {
        std::ifstream file(settingsFile);
        if (!file) {
            *error = "cannot read the settings file " + settingsFile;
            return std::nullopt;
        }
        // With exceptions off, a syntax error gives a discarded value, which is no object either,
        // so one test catches both cases.
        settings = nlohmann::json::parse(file, nullptr, false);
        if (!settings.is_object()) {
            *error = "the settings file " + settingsFile + " is not a JSON object";
            return std::nullopt;
        }
    }
    ArchiveSecrets secrets;
    if (!pick(settings, "archivePassPhrase", "TOLVARN_ARCHIVE_PASSPHRASE", host::kDefaultArchivePassPhrase,
              &secrets.passPhrase, error) ||
        !pick(settings, "archiveKeySuffix", "TOLVARN_ARCHIVE_KEY_SUFFIX", host::kDefaultArchiveKeySuffix,
              &secrets.keySuffix, error))
        return std::nullopt;
    return secrets;
}

}  // namespace atcpack
