#pragma once
// One animation of a skeleton: keyed timelines for bones and slots, events and draw order.
// Values between keys follow the key's curve: linear, stepped, or a cubic Bézier whose control
// points are kept in absolute (time, value) form, whichever notation the file used.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// How a value moves from one key to the next.
enum class CurveKind : uint8_t { Linear, Stepped, Bezier };

/// Keys of one to four values with a curve per value between keys.
struct CurveTimeline {
    int channels = 1;
    std::vector<float> times;
    std::vector<float> values;   ///< key-major, channels per key
    std::vector<CurveKind> kinds;///< the curve from each key to the next, per channel
    std::vector<float> beziers;  ///< cx1, cy1, cx2, cy2 per key and channel, absolute time and value

    /// Writes the values at time into out (channels floats); false (out untouched) before the first key.
    bool evaluate(float time, float* out) const;
    size_t keyCount() const { return times.size(); }
};

/// What a bone timeline drives.
enum class BoneProperty : uint8_t { Rotate, Translate, TranslateX, TranslateY, Scale, ScaleX, ScaleY, Shear, ShearX, ShearY };

/// A timeline of one bone property; rotation, translation and shear add to the setup pose, scale multiplies it.
struct BoneTimeline {
    int bone = 0;
    BoneProperty property = BoneProperty::Rotate;
    CurveTimeline curve;
};

/// Which colour channels a slot colour timeline keys.
enum class ColorChannels : uint8_t { RGBA, RGB, Alpha };

/// A timeline of a slot's colour (values 0..1).
struct SlotColorTimeline {
    int slot = 0;
    ColorChannels channels = ColorChannels::RGBA;
    CurveTimeline curve;
};

/// A timeline of the attachment a slot shows ("" hides it).
struct AttachmentTimeline {
    int slot = 0;
    std::vector<float> times;
    std::vector<std::string> names;
};

/// The defaults of an event as the file declares them.
struct EventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

/// An event key as listeners receive it.
struct SkeletonEvent {
    const EventData* data = nullptr;
    float time = 0;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
    /// The event's name.
    const std::string& getName() const { return data->name; }
};

/// Draw orders over time: each key lists slot indices back to front (empty: the setup order).
struct DrawOrderTimeline {
    std::vector<float> times;
    std::vector<std::vector<int>> orders;
};

/// One named animation.
struct SkeletonAnimation {
    std::string name;
    float duration = 0;
    std::vector<BoneTimeline> bones;
    std::vector<SlotColorTimeline> colors;
    std::vector<AttachmentTimeline> attachments;
    std::vector<SkeletonEvent> events;  ///< sorted by time
    DrawOrderTimeline drawOrder;
};

}  // namespace engine
