/*
 * Packs one piece of data into a single-entry archive, or reads an archive's first entry back,
 * with the pass phrase fetched anew on each call. Packing happens in memory and the result goes to
 * writeFileAtomically, so a missing phrase or a failed packing leaves an existing output
 * untouched.
 */
#include "tools/contentbuild/writers/Archive.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/data/archive/ATCUnlocker.h"
#include "tools/atcpack/ArchiveSecrets.h"
#include "tools/atcpack/ArchiveWriter.h"
#include "tools/contentbuild/Files.h"

namespace contentbuild {

namespace {

bool passPhrase(std::string& phrase, std::string& error) {
    std::string why;
    auto secrets = atcpack::loadSecrets("", &why);
    if (!secrets) {
        error = "no archive pass phrase: " + why;
        return false;
    }
    phrase = secrets->passPhrase;
    return true;
}

}  // namespace

bool writeArchiveFile(const std::string& entryName, const std::string& data, const std::string& outPath,
                      std::string& error) {
    atcpack::PackOptions options;
    if (!passPhrase(options.passPhrase, error)) return false;
    atcpack::PackEntry entry;
    entry.name = entryName;
    entry.data = data;
    const std::string archive = atcpack::packArchive({entry}, options);
    // An empty result is the packer's failure sign. Without this test an empty file would replace
    // the output.
    if (archive.empty()) {
        error = "the archive packer could not write " + outPath;
        return false;
    }
    return writeFileAtomically(outPath, archive, error);
}

bool readArchiveFile(const std::string& path, std::string& data, std::string& error) {
    std::string archive;
    if (!readWholeFile(path, archive)) {
        error = "cannot read " + path;
        return false;
    }
    std::string phrase;
    if (!passPhrase(phrase, error)) return false;
    // The reader is given no entry name, so the caller gets the first entry whatever it is called.
    const int result = ATCUnlocker::readFirstEntry(archive, phrase.c_str(), &data);
    if (result != ATCUnlocker::kOk) {
        error = path + " does not open with the archive pass phrase (reader code " + std::to_string(result) + ")";
        return false;
    }
    return true;
}

}  // namespace contentbuild
