#include "game/common/media/MngSpine.h"

#include <algorithm>

namespace mng_spine {
namespace {
MngSpine* g_mngSpine = nullptr;
}

MngSpine* MngSpine::getIns() {
    if (!g_mngSpine) g_mngSpine = new MngSpine();
    return g_mngSpine;
}

void MngSpine::destroyIns() {
    delete g_mngSpine;
    g_mngSpine = nullptr;
}

bool MngSpine::existIns() { return g_mngSpine != nullptr; }

engine::SkeletonData* MngSpine::getSpineSkeletonData(const std::string& atlasFile, const std::string& jsonFile) {
    for (SMngSpineSkeletonData& entry : entries) {
        if (entry.atlasFile == atlasFile && entry.jsonFile == jsonFile) {
            ++entry.useCount;
            return entry.skeletonData.get();
        }
    }
    // Atlas and skeleton are read together; either failing is logged by the runtime and returns null, and
    // the half-made objects are freed with it. An entry without data would make every later request of the
    // pair answer null for the rest of the run.
    engine::SkeletonData* data = engine::SkeletonData::createWithFiles(jsonFile, atlasFile);
    if (!data) return nullptr;
    SMngSpineSkeletonData entry;
    entry.atlasFile = atlasFile;
    entry.jsonFile = jsonFile;
    entry.skeletonData = data;
    entry.atlas = data->getAtlas();
    entry.useCount = 1;
    entries.push_back(std::move(entry));
    return data;
}

void MngSpine::releaseSpineSkeletonData(const std::string& atlasFile, const std::string& jsonFile) {
    auto found = std::find_if(entries.begin(), entries.end(), [&](const SMngSpineSkeletonData& entry) {
        return entry.atlasFile == atlasFile && entry.jsonFile == jsonFile;
    });
    if (found == entries.end()) return;
    if (--found->useCount <= 0) entries.erase(found);
}

void MngSpine::releaseSpineSkeletonData() { entries.clear(); }

}  // namespace mng_spine
