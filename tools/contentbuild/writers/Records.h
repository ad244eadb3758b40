#pragma once
// Game-data record sources: one XML file per record, named KIND_noN.xml, whose "root" carries
// "no" = N. The builder checks that much before it packs a record (a wrong number makes the game
// drop the record silently), and knows where each kind lives in the package tree.

#include <optional>
#include <string>
#include <vector>

namespace contentbuild {

/// A record kind: its word (the file prefix) and its folder below "Package/" ("" for the root).
struct RecordKind {
    const char* word;
    const char* folder;
};

/// The kinds the game reads, with their package folders.
const std::vector<RecordKind>& recordKinds();

/// The kind of a word ("weapon"), or nullopt.
std::optional<RecordKind> findRecordKind(const std::string& word);

/// What a record file's name says: kind word and number; nullopt when it is not KIND_noN.xml.
struct RecordName {
    std::string kind;
    unsigned number = 0;
};
std::optional<RecordName> parseRecordFileName(const std::string& fileName);

/// Checks a record (or manifest) text: it parses, has a first "root" element whose "no" equals
/// number, and, for records, an element named after the kind under "root" (a record without it
/// reads as all zero). Problems go to errors; keys collects the localisation keys it names
/// (the "name" and "summary" attributes of "root/cm").
void checkRecordText(const std::string& text, const std::string& origin, const std::string& kindElement,
                     unsigned number, std::vector<std::string>& errors, std::vector<std::string>* keys);

/// The package-relative paths a download manifest lists in its "files" section, and the numbers of
/// its other lists, as the base package check turns them into files.
struct ManifestLists {
    std::vector<std::string> files;
    std::vector<unsigned> heroes, weapons, armors, skills, bgms, ses;
};
std::optional<ManifestLists> readManifest(const std::string& text, std::string& error);

}  // namespace contentbuild
