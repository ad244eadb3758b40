/*
 * Loads a skeleton's JSON text together with its atlas and answers lookups by name, each a linear
 * scan in which the first match wins.
 */
#include "engine/skeleton/SkeletonData.h"

#include <filesystem>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

namespace engine {

// Both slot and name must match, since different slots may use the same attachment name. The
// pointer refers into attachments, so changing that vector can invalidate it.
const RegionAttachment* SkinData::find(int slot, std::string_view attachmentName) const {
    for (const RegionAttachment& a : attachments)
        if (a.slot == slot && a.name == attachmentName) return &a;
    return nullptr;
}

SkeletonData* SkeletonData::createWithFiles(const std::string& jsonFile, const std::string& atlasFile, float scale) {
    // The atlas comes first because the JSON is read against it; without one the skeleton file is
    // not even looked up.
    Atlas* atlas = Atlas::createWithFile(atlasFile);
    if (!atlas) return nullptr;
    FileUtils* files = FileUtils::getInstance();
    const std::string full = files->fullPathForFilename(jsonFile);
    std::error_code ec;
    // The limit is applied before the text is loaded, and a failed size query counts as a refusal.
    if (full.empty() || std::filesystem::file_size(full, ec) > skeleton_limits::kMaxFileBytes || ec) {
        logError("skeleton", "skeleton missing, unreadable or too large: " + jsonFile);
        return nullptr;
    }
    return createWithJson(files->getStringFromFile(full), atlas, scale, jsonFile);
}

SkeletonData* SkeletonData::createWithJson(std::string_view json, Atlas* atlas, float scale, const std::string& label) {
    return makeAutoreleased<SkeletonData>(json, atlas, scale, label);
}

// The index is the bone's position in bones, the same numbering that BoneData::parent uses.
int SkeletonData::findBone(std::string_view name) const {
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == name) return static_cast<int>(i);
    return -1;
}

int SkeletonData::findSlot(std::string_view name) const {
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].name == name) return static_cast<int>(i);
    return -1;
}

int SkeletonData::findSkin(std::string_view name) const {
    for (size_t i = 0; i < skins.size(); ++i)
        if (skins[i].name == name) return static_cast<int>(i);
    return -1;
}

const SkeletonAnimation* SkeletonData::findAnimation(std::string_view name) const {
    for (const SkeletonAnimation& a : animations)
        if (a.name == name) return &a;
    return nullptr;
}

}  // namespace engine
