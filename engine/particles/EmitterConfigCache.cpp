/*
 * Keeps parsed emitter settings by path and decides on each request whether the stored ones still
 * hold. get tries the cheapest proof first: an unmoved file generation, then an equal stamp from
 * stat, then a fresh parse that replaces the entry.
 */
#include "engine/particles/EmitterConfigCache.h"

#include <sys/stat.h>

#include <optional>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/files/Plist.h"

namespace engine {
namespace {
EmitterConfigCache* g_cache = nullptr;

std::optional<EmitterConfig> parse(const std::string& fullPath, const std::string& label) {
    const std::vector<uint8_t> bytes = FileUtils::getInstance()->getDataFromFile(fullPath);
    std::optional<Value> root = Plist::parse(bytes);
    if (!root) {
        logError("particles", label + ": not a property list");
        return std::nullopt;
    }
    return EmitterConfig::fromValue(*root, label);
}
// Widened before multiplying so the product is 64-bit; 1.5 seconds becomes 1500000000.
std::int64_t nanoseconds(const timespec& t) { return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec; }
}  // namespace

EmitterConfigCache* EmitterConfigCache::getInstance() {
    if (!g_cache) g_cache = new EmitterConfigCache();
    return g_cache;
}

void EmitterConfigCache::destroyInstance() {
    delete g_cache;
    g_cache = nullptr;
}

const EmitterConfig* EmitterConfigCache::get(const std::string& fullPath, const std::string& label) {
    // Read before the stat: a change made after it moves the generation again, and the next call looks.
    const std::uint64_t generation = FileUtils::getGeneration();
    auto found = entries_.find(fullPath);
    if (found != entries_.end() && found->second.checkedAt == generation) return &found->second.config;
    struct stat st {};
    if (::stat(fullPath.c_str(), &st) != 0) {
        std::optional<EmitterConfig> config = parse(fullPath, label);
        if (!config) return nullptr;
        // Held in a member so the returned pointer outlives this call; the next path without a
        // stamp overwrites it.
        uncached_ = std::move(*config);
        return &uncached_;
    }
    // Taken before the parse: if the file is replaced in between, the entry carries the old stamp,
    // and the next comparison reads the file again.
    const Stamp stamp{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                      static_cast<std::uint64_t>(st.st_size), nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)};
    if (found != entries_.end() && found->second.stamp == stamp) {
        // Lets further calls skip stat until the generation moves again.
        found->second.checkedAt = generation;
        return &found->second.config;
    }
    std::optional<EmitterConfig> config = parse(fullPath, label);
    if (!config) {
        // The file changed and no longer parses, so its former settings must not be served.
        if (found != entries_.end()) entries_.erase(found);
        return nullptr;
    }
    Entry& entry = entries_[fullPath];
    entry = {std::move(*config), stamp, generation};
    // References into an unordered_map survive rehashing, so adding other paths does not move this
    // entry.
    return &entry.config;
}

}  // namespace engine
