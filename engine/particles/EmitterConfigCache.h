#pragma once
// Parsed emitter files by full path: a hit effect made many times a second reads and parses its
// property list once. An entry is trusted while its file keeps its identity, size and times, so a file
// downloaded again (which arrives under another name and is renamed over the old one) is read again; the
// director's purge empties the cache. The file is only asked for its stamps when the file generation
// (FileUtils::getGeneration) moved since the entry was last checked, so a hit costs no system call while
// nothing was written, renamed, removed or purged.

#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/particles/EmitterConfig.h"

namespace engine {

/// Shared emitter configurations.
class EmitterConfigCache {
public:
    /// The cache, created on first use.
    static EmitterConfigCache* getInstance();
    /// Drops the cache and its entries.
    static void destroyInstance();

    /// The configuration of the emitter file at fullPath, parsed on first use; null (logged with label,
    /// and not cached) when the file cannot be read or is no emitter. Valid until the next call.
    const EmitterConfig* get(const std::string& fullPath, const std::string& label);
    /// Forgets every entry.
    void removeAll() { entries_.clear(); }
    size_t size() const { return entries_.size(); }

private:
    EmitterConfigCache() = default;

    /// What the filesystem says of a file; equal stamps mean the file was not replaced or rewritten.
    struct Stamp {
        std::uint64_t device = 0, inode = 0, bytes = 0;
        std::int64_t modified = 0, changed = 0;  // nanoseconds
        bool operator==(const Stamp&) const = default;
    };
    struct Entry {
        EmitterConfig config;
        Stamp stamp;
        std::uint64_t checkedAt = 0;  // the file generation when the stamp was last compared
    };
    std::unordered_map<std::string, Entry> entries_;
    EmitterConfig uncached_;  // a file the filesystem cannot describe is parsed every time
};

}  // namespace engine
