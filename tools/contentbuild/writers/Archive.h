#pragma once
// The one place the builder touches the archive format: it hands a source file to the archive tool's
// packer and reads one back through the game's own reader. The pass phrase comes from the
// environment (TOLVARN_ARCHIVE_PASSPHRASE) or the sample default, as the archive tool takes it.

#include <string>

namespace contentbuild {

/// Writes outPath as a one-entry archive (entry entryName holding data). False with error set.
bool writeArchiveFile(const std::string& entryName, const std::string& data, const std::string& outPath,
                      std::string& error);

/// Entry 0 of the archive at path, read as the game reads it. False with error set (never the phrase).
bool readArchiveFile(const std::string& path, std::string& data, std::string& error);

}  // namespace contentbuild
