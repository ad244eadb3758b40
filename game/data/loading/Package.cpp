/*
 * Keeps the record of installed packages in memory and mirrors it to a property list on disk.
 * load() turns the stored text entries into numbers through parseNumber() and fills the map
 * without marking it changed. The three-argument setFile() records later installs and raises the
 * dirty flag, which save() consults before it rewrites the whole list. Since load() merges into
 * the map rather than replacing it, it belongs before any new installs are recorded, or older
 * stored entries would overwrite them.
 */
#include "game/data/loading/Package.h"

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "game/common/Util.h"
#include "game/data/loading/PackagePath.h"
#include "game/platform/Pif.h"


namespace zr {
namespace {
Package* g_package = nullptr;
constexpr const char* kTag = "Package";

std::string listPath() { return zr_pif::Pif::getIns()->getASPath() + "package.plist"; }
}  // namespace

Package* Package::getIns() {
    if (!g_package) g_package = new Package();
    return g_package;
}

void Package::destroyIns() {
    delete g_package;
    g_package = nullptr;
}

bool Package::existIns() { return g_package != nullptr; }

void Package::load() {
    const std::string path = listPath();
    engine::FileUtils* fileUtils = engine::FileUtils::getInstance();
    if (!fileUtils->isFileExist(path)) return;  // first start: nothing installed yet
    engine::ValueMap root = fileUtils->getValueMapFromFile(path);
    auto list = root.find("file");
    if (list == root.end() || list->second.getType() != engine::Value::Type::Map) return;
    for (const auto& [key, value] : list->second.asValueMap()) {
        if (value.getType() != engine::Value::Type::Map) continue;
        const engine::ValueMap& entry = value.asValueMap();
        auto name = entry.find("name");
        auto version = entry.find("version");
        // save() never writes an entry without both; one that lacks either is not a package we know.
        if (name == entry.end() || version == entry.end()) {
            engine::logWarn(kTag, "package " + key + " without a name or a version is left out");
            continue;
        }
        // A number or version out of range (an older list wrote "-1") would block every later update: the
        // entry is dropped, so the package counts as not installed and is fetched again.
        const std::optional<uint32_t> no = parseNumber(key);
        const std::optional<uint32_t> installed = parseNumber(version->second.asString());
        if (!no || !installed) {
            engine::logWarn(kTag, "package \"" + PackagePath::printable(key) + "\" with the unusable version \"" +
                                      PackagePath::printable(version->second.asString()) + "\" is left out");
            continue;
        }
        SPackageFile file;
        file.version = *installed;
        file.name = name->second.asString();
        // The two-argument overload leaves the dirty flag alone, so a load followed by save(false)
        // writes nothing. Keys such as "7" and "007" parse to the same number and share one entry,
        // the one read last winning.
        setFile(*no, file);
    }
}

void Package::save(bool force) {
    if (!isDirty && !force) return;
    // Built afresh from the map, so entries that load() left out disappear from the disk at the
    // next write.
    engine::ValueMap list;
    for (const auto& [no, file] : files) {
        list[zrutil::Util::getIns()->toString(static_cast<int>(no))] =
            engine::ValueMap{{"name", engine::Value(file.name)},
                             {"version", engine::Value(zrutil::Util::getIns()->toString(static_cast<int>(file.version)))}};
    }
    engine::ValueMap root{{"file", engine::Value(list)}};
    if (!engine::FileUtils::getInstance()->writeValueMapToFile(root, listPath())) {
        // Not fatal: the next launch fetches the unrecorded packages again.
        engine::logWarn(kTag, "the package list could not be written");
    }
    isDirty = false;
}

// The pointer leads into the map itself: a later setFile() for the same number changes what it
// shows, and destroyIns() leaves it dangling.
const SPackageFile* Package::getFile(uint32_t no) const {
    auto found = files.find(no);
    return found == files.end() ? nullptr : &found->second;
}

void Package::setFile(uint32_t no, const SPackageFile& file) { files[no] = file; }

void Package::setFile(uint32_t no, const std::string& name, uint32_t version) {
    // try_emplace leaves an existing entry untouched, so the old name and version can still be
    // compared below; an identical record returns without causing a write.
    auto [it, created] = files.try_emplace(no, SPackageFile{version, name});
    if (!created) {
        if (it->second.name == name && it->second.version == version) return;
        it->second = SPackageFile{version, name};
    }
    isDirty = true;
}

std::optional<uint32_t> Package::parseNumber(const std::string& text) {
    // Ten digits are enough for kMaxNumber, and even 9999999999 fits the 64-bit sum, so the loop
    // cannot overflow before the range check. For example, "2147483647" is accepted, while
    // "2147483648", "0" and "-1" give nothing.
    if (text.empty() || text.size() > 10) return std::nullopt;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    if (value < 1 || value > kMaxNumber) return std::nullopt;
    return static_cast<uint32_t>(value);
}

void Package::setDictionaryBool(engine::ValueMap* dictionary, bool value, const std::string& key) {
    if (dictionary) (*dictionary)[key] = std::string(value ? "true" : "false");
}

bool Package::getDictionaryBool(const engine::ValueMap* dictionary, const std::string& key) {
    if (!dictionary) return false;
    auto found = dictionary->find(key);
    // The comparison is exact, so "True", "1" and a missing key all read as false.
    return found != dictionary->end() && found->second.asString() == "true";
}

}  // namespace zr
