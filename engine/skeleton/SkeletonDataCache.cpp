/*
 * Loads skeleton data once per pair of files and scale, with one key function behind lookup,
 * insertion and removal so that the three agree on an entry.
 */
#include "engine/skeleton/SkeletonDataCache.h"

#include <memory>

namespace engine {

namespace {
std::unique_ptr<SkeletonDataCache> gCache;
}

SkeletonDataCache* SkeletonDataCache::getInstance() {
    if (!gCache) gCache.reset(new SkeletonDataCache());
    return gCache.get();
}

void SkeletonDataCache::destroyInstance() { gCache.reset(); }

std::string SkeletonDataCache::keyFor(const std::string& jsonFile, const std::string& atlasFile, float scale) {
    // NUL cannot occur in a file name, so the key cannot be forged from another pair.
    return jsonFile + '\0' + atlasFile + '\0' + std::to_string(scale);
}

SkeletonData* SkeletonDataCache::get(const std::string& jsonFile, const std::string& atlasFile, float scale) {
    const std::string key = keyFor(jsonFile, atlasFile, scale);
    if (auto it = entries_.find(key); it != entries_.end()) return it->second.get();
    SkeletonData* data = SkeletonData::createWithFiles(jsonFile, atlasFile, scale);
    // A failed load stores nothing, so the next get with the same key tries the files again.
    if (data) entries_.emplace(key, data);
    return data;
}

void SkeletonDataCache::remove(const std::string& jsonFile, const std::string& atlasFile, float scale) {
    entries_.erase(keyFor(jsonFile, atlasFile, scale));
}

void SkeletonDataCache::removeUnused() {
    // A count of 1 is the cache's own reference; erase returns the next iterator, as the erased
    // one is invalid.
    for (auto it = entries_.begin(); it != entries_.end();)
        it = it->second->getReferenceCount() == 1 ? entries_.erase(it) : std::next(it);
}

}  // namespace engine
