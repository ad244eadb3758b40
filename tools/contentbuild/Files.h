#pragma once
// Whole-file reads and writes for the builder. Outputs are written beside their place and renamed over
// it, so an interrupted build never leaves half a file that a later incremental build would keep.

#include <cstdint>
#include <string>

namespace contentbuild {

/// The whole file; false when it cannot be read.
bool readWholeFile(const std::string& path, std::string& out);

/// Writes the file whole (creating its folder) through a temporary file and a rename. False with error set.
bool writeFileAtomically(const std::string& path, const std::string& data, std::string& error);

/// A stable 64-bit FNV-1a hash of bytes, as 16 hex digits (for package versions).
std::string contentHash(const std::string& bytes);

}  // namespace contentbuild
