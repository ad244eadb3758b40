#pragma once
// The installed resource packages: for every package number, which file and which version is on the device,
// so that only packages whose cloud version is newer are fetched. Kept in "package.plist" in the app-storage
// folder; read at launch, written after downloads when it changed.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "engine/base/Value.h"

namespace zr {

/// One installed package file.
struct SPackageFile {
    uint32_t version = 0;  ///< the installed version
    std::string name;      ///< the file name without folder, as the cloud lists it
};

/// Package-list singleton.
class Package {
public:
    /// The singleton, created on first use (empty, not dirty).
    static Package* getIns();
    /// Deletes the singleton.
    static void destroyIns();
    /// Whether the singleton exists (scene exits ask, so as not to create it).
    static bool existIns();

    /// Reads "package.plist" into the list; a missing or unreadable file adds nothing. Leaves the dirty flag.
    void load();
    /// Writes the whole list when it changed or when forced.
    void save(bool force);
    /// The installed file of a package, or null.
    const SPackageFile* getFile(uint32_t no) const;
    /// Stores a record as it is, without marking the list changed (what load uses).
    void setFile(uint32_t no, const SPackageFile& file);
    /// Stores a fetched package; the list is changed when the entry is new or differs.
    void setFile(uint32_t no, const std::string& name, uint32_t version);
    /// The whole list.
    const std::map<uint32_t, SPackageFile>& getPackage() const { return files; }
    /// The whole list, for the developer menus.
    std::map<uint32_t, SPackageFile>& getPackageForDebug() { return files; }
    /// Does nothing.
    void reset() {}
    /// Whether the list changed since the last write.
    bool getIsDirty() const { return isDirty; }

    /// The largest package number or version accepted, 2^31 - 1: both are written back as an int.
    static constexpr uint32_t kMaxNumber = 0x7fffffffu;
    /// A package number or version written in decimal digits only, from 1 to kMaxNumber; nothing otherwise.
    static std::optional<uint32_t> parseNumber(const std::string& text);

    /// Stores "true" or "false" under `key`; nothing for a null dictionary.
    static void setDictionaryBool(engine::ValueMap* dictionary, bool value, const std::string& key);
    /// True only when the text under `key` is "true".
    static bool getDictionaryBool(const engine::ValueMap* dictionary, const std::string& key);

    std::map<uint32_t, SPackageFile> files;  ///< package number to installed file, ascending
    bool isDirty = false;                    ///< changed since the last write

private:
    Package() = default;
};

}  // namespace zr
