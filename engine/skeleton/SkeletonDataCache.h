#pragma once
// Skeleton data by JSON file, atlas file and scale, so that every node of one character shares
// one parsed copy. The cache holds one reference per entry; purging drops only those.

#include <string>
#include <unordered_map>

#include "engine/base/RefPtr.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine {

/// Shared skeleton data.
class SkeletonDataCache {
public:
    /// The cache, created on first use.
    static SkeletonDataCache* getInstance();
    /// Drops the cache and its references.
    static void destroyInstance();

    /// The data of a JSON skeleton with its atlas, loaded on first use; null (logged, and not cached) on failure.
    SkeletonData* get(const std::string& jsonFile, const std::string& atlasFile, float scale = 1);
    /// Drops the entry of those files, if any.
    void remove(const std::string& jsonFile, const std::string& atlasFile, float scale = 1);
    /// Drops every reference the cache holds; data in use lives on.
    void removeAll() { entries_.clear(); }
    /// Drops the data that only the cache holds.
    void removeUnused();
    size_t size() const { return entries_.size(); }

private:
    SkeletonDataCache() = default;
    static std::string keyFor(const std::string& jsonFile, const std::string& atlasFile, float scale);

    std::unordered_map<std::string, RefPtr<SkeletonData>> entries_;
};

}  // namespace engine
