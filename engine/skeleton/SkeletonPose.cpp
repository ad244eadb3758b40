/*
 * Holds the changing state of one skeleton instance and turns local bone values into
 * skeleton-space transforms. Animations and setup resets write local values, slot colours,
 * attachments and draw order. updateWorldTransform then derives the matrices, and must be called
 * after bone values change or localToWorld keeps giving old positions. Attachments are found by
 * name through the current skin, with the first skin as fallback.
 */
#include "engine/skeleton/SkeletonPose.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.f;

// The 2 x 2 part of a bone's own transform from rotation, scale and shear.
void localLinear(const Bone& bone, float& la, float& lb, float& lc, float& ld) {
    // (la, lc) is where the bone's x axis lands and (lb, ld) where its y axis does. Without shear
    // they are 90 degrees apart: rotation 90 at unit scale gives about la 0, lb -1, lc 1, ld 0.
    const float rx = (bone.rotation + bone.shearX) * kDegToRad;
    const float ry = (bone.rotation + 90.f + bone.shearY) * kDegToRad;
    la = std::cos(rx) * bone.scaleX;
    lb = std::cos(ry) * bone.scaleY;
    lc = std::sin(rx) * bone.scaleX;
    ld = std::sin(ry) * bone.scaleY;
}

}  // namespace

// Reads the x axis alone, so the result lies between -180 and 180 and a mirrored y axis does not
// show in it.
float Bone::getWorldRotation() const { return std::atan2(c, a) / kDegToRad; }

// data must not be null. bones_ and slots_ run parallel to the data's lists and point into them,
// so those lists must not be resized while the pose exists.
SkeletonPose::SkeletonPose(SkeletonData* data) : data_(data) {
    bones_.resize(data->bones.size());
    for (size_t i = 0; i < bones_.size(); ++i) bones_[i].data = &data->bones[i];
    slots_.resize(data->slots.size());
    for (size_t i = 0; i < slots_.size(); ++i) slots_[i].data = &data->slots[i];
    drawOrder_.reserve(slots_.size());
    setToSetupPose();
    updateWorldTransform();
}

void SkeletonPose::setBonesToSetupPose() {
    for (Bone& b : bones_) {
        const BoneData& d = *b.data;
        b.x = d.x; b.y = d.y; b.rotation = d.rotation;
        b.scaleX = d.scaleX; b.scaleY = d.scaleY; b.shearX = d.shearX; b.shearY = d.shearY;
    }
}

void SkeletonPose::setSlotsToSetupPose() {
    for (size_t i = 0; i < slots_.size(); ++i) {
        slots_[i].color = slots_[i].data->color;
        const std::string& name = slots_[i].data->attachment;
        // Looked up through the current skin, which a reset leaves selected. A name that is not
        // found leaves the slot empty.
        slots_[i].attachment = name.empty() ? nullptr : findAttachment(static_cast<int>(i), name);
    }
    drawOrder_.resize(slots_.size());
    for (size_t i = 0; i < drawOrder_.size(); ++i) drawOrder_[i] = static_cast<int>(i);
}

void SkeletonPose::updateWorldTransform() {
    for (Bone& bone : bones_) {
        float la, lb, lc, ld;
        localLinear(bone, la, lb, lc, ld);
        const int parentIndex = bone.data->parent;
        if (parentIndex < 0) {
            bone.a = la; bone.b = lb; bone.c = lc; bone.d = ld;
            bone.worldX = bone.x;
            bone.worldY = bone.y;
            continue;
        }
        // Parents precede children (checked at load), so the parent is already posed.
        const Bone& p = bones_[static_cast<size_t>(parentIndex)];
        // The position uses the parent's full matrix, before the switch below alters the copy. The
        // inherit mode therefore changes turn and scale but not where the bone sits.
        bone.worldX = p.a * bone.x + p.b * bone.y + p.worldX;
        bone.worldY = p.c * bone.x + p.d * bone.y + p.worldY;
        float pa = p.a, pb = p.b, pc = p.c, pd = p.d;
        switch (bone.data->inherit) {
            case BoneInherit::Normal: break;
            case BoneInherit::OnlyTranslation: pa = 1; pb = 0; pc = 0; pd = 1; break;
            case BoneInherit::NoRotationOrReflection: {
                // Keep the parent's scale along the skeleton's axes, drop its turn and mirroring.
                const float sx = std::sqrt(pa * pa + pc * pc);
                // The determinant over sx is the parent's y scale measured across its x axis. A
                // parent turned 90 degrees with scale 2 and 3 has a 0, b -3, c 2, d 0, so sx is 2
                // and sy is 6 / 2 = 3. A collapsed x axis falls back to the length of the y axis,
                // avoiding a division by zero.
                const float sy = sx > 0 ? std::fabs(pa * pd - pb * pc) / sx : std::sqrt(pb * pb + pd * pd);
                pa = sx; pb = 0; pc = 0; pd = sy;
                break;
            }
            case BoneInherit::NoScale:
            case BoneInherit::NoScaleOrReflection: {
                // Keep the parent's turn at unit scale; a mirrored parent stays mirrored only for NoScale.
                const float angle = std::atan2(pc, pa);
                const bool mirrored = pa * pd - pb * pc < 0 && bone.data->inherit == BoneInherit::NoScale;
                pa = std::cos(angle); pc = std::sin(angle);
                // A parent with x scale -1 has angle 180, so pa is -1. NoScale then gives pd 1,
                // which is still a mirror image, while NoScaleOrReflection gives pd -1, a plain
                // half turn.
                pb = mirrored ? pc : -pc;
                pd = mirrored ? -pa : pa;
                break;
            }
        }
        bone.a = pa * la + pb * lc;
        bone.b = pa * lb + pb * ld;
        bone.c = pc * la + pd * lc;
        bone.d = pc * lb + pd * ld;
    }
}

void SkeletonPose::apply(const SkeletonAnimation& animation, float time) {
    float v[4];
    for (const BoneTimeline& t : animation.bones) {
        // When evaluate returns false, the bone keeps the value it had.
        if (!t.curve.evaluate(time, v)) continue;
        Bone& bone = bones_[static_cast<size_t>(t.bone)];
        const BoneData& d = *bone.data;
        switch (t.property) {
            // Rotation, translation and shear keys are offsets from the setup pose and scale keys
            // are factors: setup rotation 30 with key 15 gives 45, setup scale 2 with key 0.5
            // gives 1. Starting from the setup value, not the current one, keeps repeated updates
            // from adding up.
            case BoneProperty::Rotate: bone.rotation = d.rotation + v[0]; break;
            case BoneProperty::Translate: bone.x = d.x + v[0]; bone.y = d.y + v[1]; break;
            case BoneProperty::TranslateX: bone.x = d.x + v[0]; break;
            case BoneProperty::TranslateY: bone.y = d.y + v[0]; break;
            case BoneProperty::Scale: bone.scaleX = d.scaleX * v[0]; bone.scaleY = d.scaleY * v[1]; break;
            case BoneProperty::ScaleX: bone.scaleX = d.scaleX * v[0]; break;
            case BoneProperty::ScaleY: bone.scaleY = d.scaleY * v[0]; break;
            case BoneProperty::Shear: bone.shearX = d.shearX + v[0]; bone.shearY = d.shearY + v[1]; break;
            case BoneProperty::ShearX: bone.shearX = d.shearX + v[0]; break;
            case BoneProperty::ShearY: bone.shearY = d.shearY + v[0]; break;
        }
    }
    for (const SlotColorTimeline& t : animation.colors) {
        if (!t.curve.evaluate(time, v)) continue;
        Color4F& c = slots_[static_cast<size_t>(t.slot)].color;
        switch (t.channels) {
            // Colour keys replace the slot's colour outright, unlike the bone keys. RGB leaves
            // alpha alone, so a separate Alpha timeline can run beside it.
            case ColorChannels::RGBA: c = {v[0], v[1], v[2], v[3]}; break;
            case ColorChannels::RGB: c = {v[0], v[1], v[2], c.a}; break;
            case ColorChannels::Alpha: c.a = v[0]; break;
        }
    }
    for (const AttachmentTimeline& t : animation.attachments) {
        if (t.times.empty() || time < t.times.front()) continue;
        // Picks the last key at or before time. With keys at 0, 0.5 and 1, time 0.5 gives upper
        // bound 2 and so index 1. The test above rules out a time before the first key, which
        // would make the index wrap below zero.
        const size_t i = static_cast<size_t>(std::upper_bound(t.times.begin(), t.times.end(), time) - t.times.begin()) - 1;
        const std::string& name = t.names[i];
        slots_[static_cast<size_t>(t.slot)].attachment = name.empty() ? nullptr : findAttachment(t.slot, name);
    }
    const DrawOrderTimeline& order = animation.drawOrder;
    if (!order.times.empty() && time >= order.times.front()) {
        const size_t i = static_cast<size_t>(std::upper_bound(order.times.begin(), order.times.end(), time) -
                                             order.times.begin()) - 1;
        const std::vector<int>& keyed = order.orders[i];
        // An empty key means the setup order. Any other is copied entry for entry, so it relies on
        // holding one index per slot.
        if (keyed.empty()) {
            for (size_t s = 0; s < drawOrder_.size(); ++s) drawOrder_[s] = static_cast<int>(s);
        } else {
            std::copy(keyed.begin(), keyed.end(), drawOrder_.begin());
        }
    }
}

const RegionAttachment* SkeletonPose::findAttachment(int slot, std::string_view name) const {
    const std::vector<SkinData>& skins = data_->skins;
    // Index 0 is the fallback skin itself, so it needs no search of its own here.
    if (skin_ > 0)
        if (const RegionAttachment* a = skins[static_cast<size_t>(skin_)].find(slot, name)) return a;
    return skins.empty() ? nullptr : skins[0].find(slot, name);
}

bool SkeletonPose::setSkin(std::string_view name) {
    const int index = data_->findSkin(name);
    if (index < 0) return false;
    // Set before the loop, because findAttachment reads it.
    skin_ = index;
    // Slots showing an attachment switch to the new skin's attachment of the same name.
    for (size_t i = 0; i < slots_.size(); ++i) {
        if (!slots_[i].attachment) continue;
        // If neither the new skin nor the fallback has the name, the slot keeps the attachment it
        // shows.
        if (const RegionAttachment* a = findAttachment(static_cast<int>(i), slots_[i].attachment->name))
            slots_[i].attachment = a;
    }
    return true;
}

bool SkeletonPose::setAttachment(std::string_view slotName, std::string_view attachmentName) {
    const int slot = data_->findSlot(slotName);
    if (slot < 0) return false;
    if (attachmentName.empty()) {
        slots_[static_cast<size_t>(slot)].attachment = nullptr;
        return true;
    }
    // Looked up before the write, so an unknown name leaves the slot as it was. A later apply that
    // keys this slot's attachment overrides the choice.
    const RegionAttachment* a = findAttachment(slot, attachmentName);
    if (!a) return false;
    slots_[static_cast<size_t>(slot)].attachment = a;
    return true;
}

Bone* SkeletonPose::findBone(std::string_view name) {
    const int i = data_->findBone(name);
    return i < 0 ? nullptr : &bones_[static_cast<size_t>(i)];
}

Slot* SkeletonPose::findSlot(std::string_view name) {
    const int i = data_->findSlot(name);
    return i < 0 ? nullptr : &slots_[static_cast<size_t>(i)];
}

}  // namespace engine
