/*
 * Reads record file names, record texts and download manifests, and reports what does not fit the
 * expected form. A file name goes through parseRecordFileName, which yields a kind word for
 * findRecordKind to look up and a number for checkRecordText to compare with the XML. readManifest
 * stands apart and only extracts lists. The sole shared data is the constant table of kinds.
 */
#include "tools/contentbuild/writers/Records.h"

#include <tinyxml2.h>

#include <cstdlib>

namespace contentbuild {

// The table is built on the first call and lives until the program ends, so references to it stay
// valid. Its strings are literals, so copies of an entry stay valid too.
const std::vector<RecordKind>& recordKinds() {
    static const std::vector<RecordKind> kinds = {
        {"setting", ""},          {"hero", "Character/Hero"}, {"enemy", "Character/Enemy"},
        {"obj", "Character/Obj"}, {"skill", "Skill"},         {"quest", "Quest"},
        {"weapon", "Item/Weapon"}, {"armor", "Item/Armor"},   {"parts", "Item/Parts"},
        {"option", "Item/Option"}, {"tool", "Item/Tool"},     {"shop", "Shop"},
        {"levelup", "Levelup"},   {"element", "Element"},     {"stage", "Stage"},
    };
    return kinds;
}

std::optional<RecordKind> findRecordKind(const std::string& word) {
    for (const RecordKind& k : recordKinds())
        if (word == k.word) return k;
    return std::nullopt;
}

// "weapon_no12.xml" gives kind "weapon" and number 12. The last "_no" counts, so the kind part may
// hold another one. The kind is not checked here and may even be empty; findRecordKind decides
// whether it exists.
std::optional<RecordName> parseRecordFileName(const std::string& fileName) {
    const size_t mark = fileName.rfind("_no");
    if (mark == std::string::npos || fileName.size() < 4 || fileName.compare(fileName.size() - 4, 4, ".xml") != 0)
        return std::nullopt;
    // The name is known to end in ".xml", which cannot overlap "_no", so this length never drops
    // below zero.
    const std::string digits = fileName.substr(mark + 3, fileName.size() - 4 - (mark + 3));
    // Decimal without leading zeros, as the game writes the names it looks for.
    if (digits.empty() || digits.size() > 9 || digits[0] == '0' ||
        digits.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    // At most nine digits got this far, so the value fits a 32-bit unsigned.
    return RecordName{fileName.substr(0, mark), static_cast<unsigned>(std::strtoul(digits.c_str(), nullptr, 10))};
}

// Malformed XML or a missing root ends the check at once; later problems add up, so one record can
// give several messages. An empty kindElement skips the kind check and a null keys skips the key
// collection.
void checkRecordText(const std::string& text, const std::string& origin, const std::string& kindElement,
                     unsigned number, std::vector<std::string>& errors, std::vector<std::string>* keys) {
    // Parsed as the game parses it: entities processed, white space preserved.
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    if (doc.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS) {
        errors.push_back(origin + ": not well-formed XML: " + std::string(doc.ErrorStr()));
        return;
    }
    const tinyxml2::XMLElement* root = doc.FirstChildElement("root");
    if (!root) {
        errors.push_back(origin + ": no top-level \"root\" element");
        return;
    }
    // A missing or unreadable "no" counts as 0, which never matches a number from
    // parseRecordFileName, since that one is at least 1.
    const unsigned no = root->UnsignedAttribute("no", 0);
    if (no != number)
        errors.push_back(origin + ": \"root\" says no=\"" + std::to_string(no) + "\" but the file name says " +
                         std::to_string(number));
    if (!kindElement.empty() && !root->FirstChildElement(kindElement.c_str()))
        errors.push_back(origin + ": no \"" + kindElement + "\" element under \"root\" (the record would read as zero)");
    if (keys) {
        if (const tinyxml2::XMLElement* cm = root->FirstChildElement("cm")) {
            // Absent and empty attributes are skipped. The text is copied into keys because the
            // attribute pointers die with doc.
            for (const char* attribute : {"name", "summary"})
                if (const char* key = cm->Attribute(attribute); key && *key) keys->push_back(key);
        }
    }
}

// Only malformed XML or a missing root is a failure; an absent section just leaves its list empty.
std::optional<ManifestLists> readManifest(const std::string& text, std::string& error) {
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    if (doc.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS) {
        error = std::string("not well-formed XML: ") + doc.ErrorStr();
        return std::nullopt;
    }
    const tinyxml2::XMLElement* root = doc.FirstChildElement("root");
    if (!root) {
        error = "no top-level \"root\" element";
        return std::nullopt;
    }
    ManifestLists lists;
    // Reads the first element named section and keeps document order and repeats. An entry without
    // a readable "no" is listed as 0 rather than skipped.
    auto numbers = [&](const char* section, const char* item, std::vector<unsigned>& out) {
        const tinyxml2::XMLElement* s = root->FirstChildElement(section);
        for (const tinyxml2::XMLElement* e = s ? s->FirstChildElement(item) : nullptr; e; e = e->NextSiblingElement(item))
            out.push_back(e->UnsignedAttribute("no", 0));
    };
    if (const tinyxml2::XMLElement* files = root->FirstChildElement("files"))
        for (const tinyxml2::XMLElement* e = files->FirstChildElement("file"); e; e = e->NextSiblingElement("file"))
            if (const char* path = e->Attribute("path")) lists.files.push_back(path);
    numbers("character", "hero", lists.heroes);
    numbers("item", "weapon", lists.weapons);
    numbers("item", "armor", lists.armors);
    numbers("skill", "skill", lists.skills);
    numbers("sound", "bgm", lists.bgms);
    numbers("sound", "se", lists.ses);
    return lists;
}

}  // namespace contentbuild
