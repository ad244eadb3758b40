#pragma once
// Where the archive tool takes its secrets from: the settings file, the environment, or the sample defaults.
// Never the command line, never a log line.

#include <optional>
#include <string>

namespace atcpack {

/// The pass phrase and the old format's key suffix.
struct ArchiveSecrets {
    std::string passPhrase;  ///< opens every archive (secret)
    std::string keySuffix;   ///< the old format's key suffix (secret)
};

/// Each secret from `settingsFile` (JSON keys "archivePassPhrase", "archiveKeySuffix") when given and present,
/// else from TOLVARN_ARCHIVE_PASSPHRASE / TOLVARN_ARCHIVE_KEY_SUFFIX, else the sample content's defaults.
/// nullopt, with `error` set, when the settings file cannot be read or holds a value of the wrong kind.
std::optional<ArchiveSecrets> loadSecrets(const std::string& settingsFile, std::string* error);

}  // namespace atcpack
