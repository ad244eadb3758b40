#pragma once
// The pose of one skeleton instance: bones with their local values and world transforms, slots
// with colour and attachment, and the draw order. Values stay as last set: an animation that
// stops keying a bone leaves it where it was (setToSetupPose resets).
//
// Rotations are degrees counter-clockwise and y is up, as in the skeleton file; "world" here is
// the skeleton's own space, which the node maps into the scene.

#include <string>
#include <string_view>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/math/Color.h"
#include "engine/math/Vec2.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine {

/// A bone of a posed skeleton.
struct Bone {
    const BoneData* data = nullptr;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
    /// Skeleton-space transform: world point = (a*x + b*y + worldX, c*x + d*y + worldY).
    float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;
    /// A bone-space point in skeleton space.
    Vec2 localToWorld(Vec2 p) const { return {a * p.x + b * p.y + worldX, c * p.x + d * p.y + worldY}; }
    /// The bone's direction in skeleton space, degrees counter-clockwise.
    float getWorldRotation() const;
};

/// A slot of a posed skeleton.
struct Slot {
    const SlotData* data = nullptr;
    Color4F color = Color4F::WHITE;
    const RegionAttachment* attachment = nullptr;
};

/// Bones, slots and draw order of one instance.
class SkeletonPose {
public:
    /// Poses data at its setup pose (the data is retained).
    explicit SkeletonPose(SkeletonData* data);

    void setToSetupPose() { setBonesToSetupPose(); setSlotsToSetupPose(); }
    void setBonesToSetupPose();
    /// Colours, attachments and draw order of the setup pose.
    void setSlotsToSetupPose();
    /// Recomputes every bone's skeleton-space transform, parents first.
    void updateWorldTransform();

    /// Applies one animation at time (already wrapped into its duration).
    void apply(const SkeletonAnimation& animation, float time);

    /// Uses a skin for attachment lookups (then the default skin); false for an unknown name.
    bool setSkin(std::string_view name);
    /// Shows attachment name in the slot ("" hides it); false, and no change, for an unknown slot or attachment.
    bool setAttachment(std::string_view slotName, std::string_view attachmentName);
    /// The attachment for slot by name in the current skin or the default one, or null.
    const RegionAttachment* findAttachment(int slot, std::string_view name) const;

    Bone* findBone(std::string_view name);
    Slot* findSlot(std::string_view name);
    std::vector<Bone>& bones() { return bones_; }
    std::vector<Slot>& slots() { return slots_; }
    /// Slot indices back to front.
    const std::vector<int>& drawOrder() const { return drawOrder_; }
    SkeletonData* data() const { return data_.get(); }

private:
    RefPtr<SkeletonData> data_;
    std::vector<Bone> bones_;
    std::vector<Slot> slots_;
    std::vector<int> drawOrder_;
    int skin_ = 0;
};

}  // namespace engine
