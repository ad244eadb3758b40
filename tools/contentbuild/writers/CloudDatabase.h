#pragma once
// The local cloud's database document: the template's "appstate_and" and "testfiles" as they stand,
// and "packageversion" built from the files under Package/.
//
// One package is one file, named by its file name (the two Localizable.atc tables are one package, as
// the game fetches both for that name). Numbers and versions live in a state file in the build tree so
// that they stay put between builds: a new file gets the next free number; a package whose content
// hash changed gets a new version, the current time in seconds (and at least one more than before), so
// that versions only grow, also across build folders. Content hashes come from the sidecar files the
// build steps write (hashes of the sources, since archives and Vorbis streams differ on every write),
// or from the file itself when there is none.

#include <ctime>
#include <string>

namespace contentbuild {

/// Where the database step reads and writes.
struct DatabaseJob {
    std::string templatePath;  ///< JSON with "appstate_and" and "testfiles"
    std::string cloudDir;      ///< holds Package/; database.json is written here
    std::string statePath;     ///< numbers, hashes and versions kept between builds
    std::string hashDir;       ///< sidecar hashes: hashDir/<package-relative path>.hash
    std::time_t now = 0;       ///< the version a changed package gets (at least)
};

/// Writes cloudDir/database.json and the state file. False with error set (a name found twice in the
/// tree, an unreadable template, a file that cannot be written).
bool writeCloudDatabase(const DatabaseJob& job, std::string& error);

}  // namespace contentbuild
