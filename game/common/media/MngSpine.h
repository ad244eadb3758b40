#pragma once
// Skeleton data shared by every character that uses the same atlas and JSON skeleton, with a use count per
// pair, so that a battle loads each skeleton once. A failed load caches nothing: a later request tries again.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonData.h"

namespace mng_spine {

/// One cached skeleton.
struct SMngSpineSkeletonData {
    std::string atlasFile;                          ///< the atlas file as asked for
    std::string jsonFile;                           ///< the JSON skeleton file as asked for
    engine::RefPtr<engine::SkeletonData> skeletonData;  ///< the shared data (never null in the cache)
    engine::RefPtr<engine::Atlas> atlas;            ///< the atlas the data draws from
    int32_t useCount = 0;                           ///< how many users hold this entry
};

/// Skeleton-data cache singleton; lives for the whole run. Frame thread only.
class MngSpine {
public:
    /// The singleton, created on first use.
    static MngSpine* getIns();
    /// Deletes the cache object (its entries with it).
    static void destroyIns();
    /// Whether the singleton exists.
    static bool existIns();

    /// The data of the pair, loaded on the first request; each request adds one use. Null when the atlas
    /// or the skeleton cannot be loaded (nothing is cached then).
    engine::SkeletonData* getSpineSkeletonData(const std::string& atlasFile, const std::string& jsonFile);
    /// One use of the pair ends; at 0 the entry is dropped. Nothing for an unknown pair.
    void releaseSpineSkeletonData(const std::string& atlasFile, const std::string& jsonFile);
    /// Drops every entry, whatever its count (nodes that still show a skeleton keep their data).
    void releaseSpineSkeletonData();

    /// The cached skeletons in order of loading.
    const std::vector<SMngSpineSkeletonData>& getEntries() const { return entries; }

private:
    MngSpine() = default;

    std::vector<SMngSpineSkeletonData> entries;  ///< cached skeletons, in order of loading
};

}  // namespace mng_spine
