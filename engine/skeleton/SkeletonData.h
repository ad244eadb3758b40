#pragma once
// Shared, immutable skeleton data read from the JSON skeleton format: bones (parents before
// children), slots, region attachments by skin, event defaults and animations. One instance is
// shared by every node that shows the same skeleton (see SkeletonDataCache).
//
// Read: bones with length, x, y, rotation, scale, shear and inherit mode; slots with bone, colour,
// attachment and blend (the dark colour is ignored); skins as an object (older files) or as an array
// of {name, attachments} (newer); region attachments; bone rotate/translate/scale/shear timelines
// with linear, stepped and Bézier curves in both curve notations; slot attachment and colour
// timelines; events; draw order. Meshes, constraints, paths, clipping and deform are logged once
// per file and skipped. Every index read from the file is checked.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/math/Color.h"
#include "engine/render/Vertex.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace engine {

/// How a bone takes on its parent's transform.
enum class BoneInherit { Normal, OnlyTranslation, NoRotationOrReflection, NoScale, NoScaleOrReflection };

/// A bone's setup pose.
struct BoneData {
    std::string name;
    int parent = -1;  ///< always lower than the bone's own index, or -1 for a root
    float length = 0, x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
    BoneInherit inherit = BoneInherit::Normal;
};

/// A slot's setup pose.
struct SlotData {
    std::string name;
    int bone = 0;
    Color4F color = Color4F::WHITE;
    std::string attachment;  ///< "" for none
    BlendMode blend = BlendMode::Normal;
};

/// A textured quad placed in its bone's space.
struct RegionAttachment {
    std::string name;  ///< the name slots and timelines use
    int slot = 0;
    Color4F color = Color4F::WHITE;
    int page = 0;             ///< atlas page of the texture
    Vec2 corners[4];          ///< bone-space corners: bottom-left, bottom-right, top-right, top-left
    Vec2 uvs[4];              ///< texture coordinates of the same corners
};

/// Attachments by slot and name.
struct SkinData {
    std::string name;
    std::vector<RegionAttachment> attachments;
    /// The attachment of slot called name, or null.
    const RegionAttachment* find(int slot, std::string_view name) const;
};

/// Data of a skeleton, shared by the nodes that show it.
class SkeletonData : public Ref {
public:
    /// Reads a JSON skeleton with its atlas (both through the search paths), scaling lengths and positions;
    /// null (logged) when either is missing or malformed.
    static SkeletonData* createWithFiles(const std::string& jsonFile, const std::string& atlasFile, float scale = 1);
    /// Reads JSON text against an atlas (label names it in log lines); null (logged) when malformed.
    static SkeletonData* createWithJson(std::string_view json, Atlas* atlas, float scale, const std::string& label);

    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    std::vector<SkinData> skins;  ///< the default skin first (empty when the file has none)
    std::vector<SkeletonAnimation> animations;
    std::vector<EventData> events;

    /// Indices by name, or -1.
    int findBone(std::string_view name) const;
    int findSlot(std::string_view name) const;
    int findSkin(std::string_view name) const;
    const SkeletonAnimation* findAnimation(std::string_view name) const;
    Atlas* getAtlas() const { return atlas_.get(); }

    /// Use the factories; public for makeAutoreleased.
    SkeletonData() = default;
    /// Reads the JSON text; false (logged) when it is malformed.
    bool init(std::string_view json, Atlas* atlas, float scale, const std::string& label);

private:
    RefPtr<Atlas> atlas_;
};

/// Limits on what a skeleton file may declare.
namespace skeleton_limits {
constexpr size_t kMaxFileBytes = 32u << 20;
constexpr size_t kMaxBones = 1024;
constexpr size_t kMaxSlots = 1024;
constexpr size_t kMaxKeys = 1u << 20;  ///< keys of all timelines of one file
}  // namespace skeleton_limits

}  // namespace engine
