// Reading the JSON skeleton format into SkeletonData. Every value is type-checked before it is
// used (a wrong type reads as the default), every index is bound-checked, and structural faults
// (a bone with an unknown or later parent, a slot on an unknown bone, a bad draw-order offset)
// reject the file.

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine {

namespace {

using json = nlohmann::json;

// Null when o is not an object or lacks the key. The typed helpers below rest on this, so they can
// be given a JSON value of the wrong kind, even null. The pointer leads into o and is good only
// while that tree lives.
const json* member(const json& o, const char* key) {
    if (!o.is_object()) return nullptr;
    const auto it = o.find(key);
    return it == o.end() ? nullptr : &*it;
}

float number(const json& o, const char* key, float fallback) {
    const json* v = member(o, key);
    if (!v || !v->is_number()) return fallback;
    // Read as a double so that the range test comes before the cast; casting a double beyond float
    // range would be undefined.
    const double d = v->get<double>();
    return std::isfinite(d) && std::fabs(d) < 1e9 ? static_cast<float>(d) : fallback;
}

// Goes through number, so a wrong type gives the fallback. The cast drops the fraction: 2.9 reads
// as 2 and -2.9 as -2.
int integer(const json& o, const char* key, int fallback) {
    const float f = number(o, key, static_cast<float>(fallback));
    // number bounds what the file gives but hands the fallback back as it came, so the range is
    // tested again before the cast.
    return std::fabs(f) < 2e9f ? static_cast<int>(f) : fallback;
}

std::string text(const json& o, const char* key, const std::string& fallback = "") {
    const json* v = member(o, key);
    return v && v->is_string() ? v->get<std::string>() : fallback;
}

bool flag(const json& o, const char* key, bool fallback) {
    const json* v = member(o, key);
    return v && v->is_boolean() ? v->get<bool>() : fallback;
}

// Gives -1 for a character that is no hex digit, which parseHexColor takes as failure.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "RRGGBBAA" (or "RRGGBB" with alpha 1) as 0..1 channels; false when it is not hex.
bool parseHexColor(const std::string& s, float out[4]) {
    if (s.size() != 8 && s.size() != 6) return false;
    // Alpha is set first, so six digits leave it at 1 and eight overwrite it in the fourth round.
    // "FF8000" gives 1, 128/255 = 0.502, 0 and alpha 1.
    out[3] = 1;
    for (size_t i = 0; i < s.size() / 2; ++i) {
        const int hi = hexDigit(s[i * 2]), lo = hexDigit(s[i * 2 + 1]);
        if (hi < 0 || lo < 0) return false;
        out[i] = static_cast<float>(hi * 16 + lo) / 255.f;
    }
    return true;
}

// A missing key reads as empty text, whose length parseHexColor refuses, so absent and malformed
// colours both end in the fallback. c is read only after a success.
Color4F colorOf(const json& o, const char* key, Color4F fallback) {
    float c[4];
    return parseHexColor(text(o, key), c) ? Color4F(c[0], c[1], c[2], c[3]) : fallback;
}

// Four finite numbers of a curve array from index first; false when they are not there.
bool numbersAt(const json& array, size_t first, float out[4]) {
    // The size test must come first, since indexing a const array past its end is undefined in
    // this library. With first = 4 the array needs at least 8 entries.
    if (array.size() < first + 4) return false;
    for (size_t k = 0; k < 4; ++k) {
        const json& n = array[first + k];
        if (!n.is_number()) return false;
        const double d = n.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > 1e9) return false;
        out[k] = static_cast<float>(d);
    }
    return true;
}

BlendMode blendOf(const std::string& s) {
    if (s == "additive") return BlendMode::Additive;
    if (s == "multiply") return BlendMode::Multiply;
    // Screen has no engine mode; additive brightens the same way and is the nearest.
    if (s == "screen") return BlendMode::Additive;
    // An unknown or missing blend name falls back to Normal instead of rejecting the file.
    return BlendMode::Normal;
}

BoneInherit inheritOf(const json& bone) {
    // "transform" serves when "inherit" holds no string.
    const std::string mode = text(bone, "inherit", text(bone, "transform"));
    if (mode == "onlyTranslation") return BoneInherit::OnlyTranslation;
    if (mode == "noRotationOrReflection") return BoneInherit::NoRotationOrReflection;
    if (mode == "noScale") return BoneInherit::NoScale;
    if (mode == "noScaleOrReflection") return BoneInherit::NoScaleOrReflection;
    // A mode that is given but matches none above, "normal" included, ends here, so the flags
    // below count only when no mode is given.
    if (!mode.empty()) return BoneInherit::Normal;
    // The oldest files give two flags instead.
    const bool rotation = flag(bone, "inheritRotation", true), scale = flag(bone, "inheritScale", true);
    // Both flags are tested together first; otherwise the single tests would claim a bone that has
    // both switched off.
    if (!rotation && !scale) return BoneInherit::OnlyTranslation;
    if (!rotation) return BoneInherit::NoRotationOrReflection;
    if (!scale) return BoneInherit::NoScale;
    return BoneInherit::Normal;
}

// Turns one parsed tree into SkeletonData through a single call of read. Each step appends to
// data_ and looks names up in what earlier steps put there. A structural fault goes through fail,
// whose false travels up to read and ends it; unsupported features go through skip and are
// reported together at the end. A failed read leaves data_ partly filled.
class Reader {
public:
    Reader(SkeletonData& data, Atlas* atlas, float scale, const std::string& label)
        : data_(data), atlas_(atlas), scale_(scale), label_(label) {}

    bool read(const json& root);

private:
    // Returns false so that a step can log and leave in one statement.
    bool fail(const std::string& why) {
        logError("skeleton", label_ + ": " + why);
        return false;
    }
    // Kept in a set, so a feature met a hundred times is named once in the warning.
    void skip(const std::string& what) { skipped_.insert(what); }

    bool readBones(const json& root);
    bool readSlots(const json& root);
    bool readSkins(const json& root);
    void readSkin(const std::string& name, const json& attachments);
    void readEvents(const json& root);
    bool readAnimation(const std::string& name, const json& anim);
    // Reads keys of channels values each (reader fills them per key) into a timeline; false when malformed.
    template <class ReadValues>
    bool readCurve(const json& keys, int channels, float valueScale, bool shortRotation, CurveTimeline& out,
                   ReadValues readValues);

    SkeletonData& data_;
    Atlas* atlas_;
    float scale_;
    // A reference, so the string passed to the constructor must outlive the reader.
    const std::string& label_;
    bool absoluteCurves_ = false;  // newer files key Bézier handles in time and value, older ones in 0..1
    // Running total over all animations of the file, so many small timelines cannot pass kMaxKeys
    // together.
    size_t keys_ = 0;
    std::set<std::string> skipped_;
};

// The order of steps is fixed by the lookups: slots name bones, skins name slots, and animations
// name bones, slots and events. Only bones are required; the other parts may be absent.
bool Reader::read(const json& root) {
    if (!root.is_object()) return fail("not a JSON object");
    const std::string version = text(member(root, "skeleton") ? *member(root, "skeleton") : json(), "spine");
    const json* skins = member(root, "skins");
    // The first character decides: "3.8" means handles in 0..1, a leading 4 to 9 means handles in
    // time and value. Without a version, skins given as a list count as the newer form. This must
    // be set before animations are read, as readCurve and the rotate timelines depend on it.
    absoluteCurves_ = !version.empty() ? (version[0] >= '4' && version[0] <= '9') : (skins && skins->is_array());
    if (!readBones(root) || !readSlots(root) || !readSkins(root)) return false;
    readEvents(root);
    for (const char* constraint : {"ik", "transform", "path", "physics"})
        if (member(root, constraint)) skip(std::string(constraint) + " constraints");
    if (const json* anims = member(root, "animations"); anims && anims->is_object()) {
        // The library's default object type sorts its keys, so animations are stored in name
        // order, not in file order.
        for (const auto& [name, anim] : anims->items())
            if (!readAnimation(name, anim)) return false;
    }
    if (!skipped_.empty()) {
        std::string list;
        for (const std::string& s : skipped_) list += (list.empty() ? "" : ", ") + s;
        logWarn("skeleton", label_ + ": not supported, skipped: " + list);
    }
    return true;
}

bool Reader::readBones(const json& root) {
    const json* bones = member(root, "bones");
    if (!bones || !bones->is_array() || bones->empty()) return fail("no bones");
    if (bones->size() > skeleton_limits::kMaxBones) return fail("too many bones");
    for (const json& b : *bones) {
        BoneData bone;
        bone.name = text(b, "name");
        if (bone.name.empty()) return fail("a bone without a name");
        // The bone itself is not in data_ yet, so a hit is an earlier bone. Names must be unique
        // because slots and timelines find bones by name.
        if (data_.findBone(bone.name) >= 0) return fail("two bones named " + bone.name);
        if (const json* parent = member(b, "parent"); parent && !parent->is_null()) {
            // Parents come first, so an unknown or later parent (and any cycle) is refused here.
            bone.parent = parent->is_string() ? data_.findBone(parent->get<std::string>()) : -1;
            // A null parent counts as absent, but a parent of another non-string type became -1
            // above and is refused here.
            if (bone.parent < 0) return fail("bone " + bone.name + " has an unknown parent");
        }
        // Only lengths and positions take the load scale; angles and scale factors do not depend
        // on size. At scale 0.5 an x of 40 becomes 20 while scaleX stays 1.
        bone.length = number(b, "length", 0) * scale_;
        bone.x = number(b, "x", 0) * scale_;
        bone.y = number(b, "y", 0) * scale_;
        bone.rotation = number(b, "rotation", 0);
        bone.scaleX = number(b, "scaleX", 1);
        bone.scaleY = number(b, "scaleY", 1);
        bone.shearX = number(b, "shearX", 0);
        bone.shearY = number(b, "shearY", 0);
        bone.inherit = inheritOf(b);
        // Added only after its parent was found, so a bone has a higher index than its parent and
        // a pass in list order meets parents first.
        data_.bones.push_back(std::move(bone));
    }
    return true;
}

bool Reader::readSlots(const json& root) {
    const json* slots = member(root, "slots");
    if (!slots) return true;
    if (!slots->is_array()) return fail("slots are not a list");
    if (slots->size() > skeleton_limits::kMaxSlots) return fail("too many slots");
    for (const json& s : *slots) {
        SlotData slot;
        slot.name = text(s, "name");
        if (slot.name.empty()) return fail("a slot without a name");
        if (data_.findSlot(slot.name) >= 0) return fail("two slots named " + slot.name);
        // A missing "bone" reads as an empty name. readBones refuses bones with empty names, so
        // such a slot is rejected as well.
        slot.bone = data_.findBone(text(s, "bone"));
        if (slot.bone < 0) return fail("slot " + slot.name + " is on an unknown bone");
        slot.color = colorOf(s, "color", Color4F::WHITE);
        // Kept as a name and not checked here, since skins are read after slots.
        slot.attachment = text(s, "attachment");
        slot.blend = blendOf(text(s, "blend"));
        // The position in this list is the slot index that attachments, timelines and draw orders
        // store.
        data_.slots.push_back(std::move(slot));
    }
    return true;
}

bool Reader::readSkins(const json& root) {
    // Added before the skins of the file, so the default skin exists even when the file has none.
    // A file skin called "default" is found by name in readSkin and fills this one.
    data_.skins.push_back(SkinData{"default", {}});
    const json* skins = member(root, "skins");
    if (!skins) return true;
    // The object form maps skin names straight to attachments; the list form keeps name and
    // attachments as members of each entry.
    if (skins->is_object()) {
        for (const auto& [name, attachments] : skins->items()) readSkin(name, attachments);
    } else if (skins->is_array()) {
        for (const json& skin : *skins) {
            const json* attachments = member(skin, "attachments");
            // Without attachments a null value is passed on, and readSkin still creates the skin,
            // only empty.
            readSkin(text(skin, "name"), attachments ? *attachments : json());
        }
    } else {
        return fail("skins are neither an object nor a list");
    }
    return true;
}

// Adds to the skin of that name or creates it, so a name that occurs twice in a list is merged
// into one skin. A skin without a name is dropped. The entries nest as slot name, attachment name,
// then the attachment's own fields.
void Reader::readSkin(const std::string& name, const json& attachments) {
    if (name.empty()) return;
    int index = data_.findSkin(name);
    if (index < 0) {
        data_.skins.push_back(SkinData{name, {}});
        index = static_cast<int>(data_.skins.size()) - 1;
    }
    // The reference stays valid because nothing below adds to data_.skins.
    SkinData& skin = data_.skins[static_cast<size_t>(index)];
    if (!attachments.is_object()) return;
    for (const auto& [slotName, entries] : attachments.items()) {
        const int slot = data_.findSlot(slotName);
        // A wrong slot costs only its own entries, unlike in readAnimation, where it rejects the
        // file.
        if (slot < 0 || !entries.is_object()) {
            logWarn("skeleton", label_ + ": skin " + name + " names an unknown slot " + slotName);
            continue;
        }
        for (const auto& [attachmentName, a] : entries.items()) {
            const std::string type = text(a, "type", "region");
            if (type != "region") { skip(type + " attachments"); continue; }
            // The atlas name is "path", else "name", else the key of the entry. att.name keeps the
            // key whichever of them is used here.
            const std::string path = text(a, "path", text(a, "name", attachmentName));
            // Without an atlas no region is found, so region attachments are left out with a
            // warning each while the skeleton still loads.
            const AtlasRegionInfo* region = atlas_ ? atlas_->findRegion(path) : nullptr;
            if (!region) {
                logWarn("skeleton", label_ + ": region \"" + path + "\" is not in the atlas");
                continue;
            }
            RegionAttachment att;
            att.name = attachmentName;
            att.slot = slot;
            att.color = colorOf(a, "color", Color4F::WHITE);
            att.page = region->page;
            // Width and height describe the untrimmed image and default to its size in the atlas.
            const float w = number(a, "width", static_cast<float>(region->originalWidth)) * scale_;
            const float h = number(a, "height", static_cast<float>(region->originalHeight)) * scale_;
            // A trimmed region covers part of the original size, at its offset.
            const float rsx = region->originalWidth > 0 ? w / static_cast<float>(region->originalWidth) : 0;
            // An original size of 0 gives a factor of 0, which collapses the quad instead of
            // dividing by zero.
            const float rsy = region->originalHeight > 0 ? h / static_cast<float>(region->originalHeight) : 0;
            // With an original width of 100 and w = 200, rsx is 2. An offset of 10 and a trimmed
            // width of 60 then give x0 = -100 + 20 = -80 and x1 = -80 + 120 = 40, so the visible
            // part sits where it would in the untrimmed image.
            const float x0 = -w / 2 + static_cast<float>(region->offsetX) * rsx;
            const float y0 = -h / 2 + static_cast<float>(region->offsetY) * rsy;
            const float x1 = x0 + static_cast<float>(region->width) * rsx;
            const float y1 = y0 + static_cast<float>(region->height) * rsy;
            const float sx = number(a, "scaleX", 1), sy = number(a, "scaleY", 1);
            const float rad = number(a, "rotation", 0) * 3.14159265358979f / 180.f;
            const float cs = std::cos(rad), sn = std::sin(rad);
            const float ax = number(a, "x", 0) * scale_, ay = number(a, "y", 0) * scale_;
            // Bottom-left, bottom-right, top-right, top-left, with y up. The uvs are filled in the
            // same order, so the two must change together.
            const Vec2 local[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
            for (int i = 0; i < 4; ++i) {
                const float px = local[i].x * sx, py = local[i].y * sy;
                // Scale comes first, then rotation, then the offset, so the offset is not turned
                // or scaled by the attachment's own values.
                att.corners[i] = {ax + px * cs - py * sn, ay + px * sn + py * cs};
            }
            // Page corners clockwise from the top-left (y down); a region packed d degrees
            // counter-clockwise has its own corner j at page corner j - d/90.
            const AtlasPageInfo& page = atlas_->getInfo().pages[static_cast<size_t>(region->page)];
            // A page without a size divides by 1, which avoids a division by zero.
            const float pw = page.width > 0 ? static_cast<float>(page.width) : 1;
            const float ph = page.height > 0 ? static_cast<float>(page.height) : 1;
            const bool sideways = region->degrees == 90 || region->degrees == 270;
            // A quarter turn swaps the sides on the page: a region of 60 by 20 packed at 90
            // degrees covers 20 by 60 there.
            const float rw = static_cast<float>(sideways ? region->height : region->width);
            const float rh = static_cast<float>(sideways ? region->width : region->height);
            const float u0 = static_cast<float>(region->x) / pw, v0 = static_cast<float>(region->y) / ph;
            const float u1 = (static_cast<float>(region->x) + rw) / pw, v1 = (static_cast<float>(region->y) + rh) / ph;
            const Vec2 pageCorner[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
            const int turns = region->degrees / 90;
            const int cornerOfOurs[4] = {3, 2, 1, 0};  // BL, BR, TR, TL in clockwise-from-top-left order
            // The remainder of a negative number is negative in C++, hence the + 4 and second % 4.
            // At 90 degrees turns is 1: our bottom-left takes page corner 3 - 1 = 2, the page's
            // bottom-right, and our top-left takes 0 - 1 = -1, wrapped to 3, the page's
            // bottom-left.
            for (int i = 0; i < 4; ++i) att.uvs[i] = pageCorner[((cornerOfOurs[i] - turns) % 4 + 4) % 4];
            skin.attachments.push_back(std::move(att));
        }
    }
}

// Cannot fail: an event with missing or mistyped values keeps its name and gets 0, 0 and an empty
// string, which then serve as defaults for the keys in readAnimation.
void Reader::readEvents(const json& root) {
    const json* events = member(root, "events");
    if (!events || !events->is_object()) return;
    for (const auto& [name, e] : events->items()) {
        EventData ev;
        ev.name = name;
        ev.intValue = integer(e, "int", 0);
        ev.floatValue = number(e, "float", 0);
        ev.stringValue = text(e, "string");
        data_.events.push_back(std::move(ev));
    }
}

// Works in passes: times and values, then unwrapping, then curves, because handles in 0..1 are
// placed between the final values of two keys. values and kinds hold one entry per key and
// channel, beziers four. With 2 channels, channel 1 of key 1 is entry 3 of kinds and starts at 12
// in beziers.
template <class ReadValues>
bool Reader::readCurve(const json& keys, int channels, float valueScale, bool shortRotation, CurveTimeline& out,
                       ReadValues readValues) {
    if (!keys.is_array()) return false;
    keys_ += keys.size();
    // Tested before anything is reserved, so the limit also bounds the memory a timeline can ask
    // for.
    if (keys_ > skeleton_limits::kMaxKeys) return false;
    const size_t ch = static_cast<size_t>(channels);
    out.channels = channels;
    out.times.reserve(keys.size());
    out.values.reserve(keys.size() * ch);
    for (const json& key : keys) {
        const float time = number(key, "time", 0);
        // Equal times pass; only a step backwards or a negative time is refused. A missing time
        // reads as 0, so it fits only while no later time has been stored.
        if (time < 0 || (!out.times.empty() && time < out.times.back())) return false;
        out.times.push_back(time);
        // Room for four channels at most. readValues must set the first channels entries; the
        // others stay unset and are not read.
        float v[4];
        readValues(key, v);
        for (size_t c = 0; c < ch; ++c) out.values.push_back(v[c] * valueScale);
    }
    if (shortRotation) {
        // Older files turn the short way between keys; unwrapping the stored angles makes that plain interpolation.
        for (size_t i = 1; i < out.times.size(); ++i) {
            // For 350 followed by 10, d is -340, which rounds to -1 turn and becomes 20, so 370 is
            // stored. The predecessor is already unwrapped, so full turns add up over the keys.
            float d = out.values[i] - out.values[i - 1];
            d -= 360.f * std::round(d / 360.f);
            out.values[i] = out.values[i - 1] + d;
        }
    }
    // Linear with zero handles is the starting state, so the loop below writes only what differs
    // and can simply continue on a curve it cannot read.
    out.kinds.assign(keys.size() * ch, CurveKind::Linear);
    out.beziers.assign(keys.size() * ch * 4, 0.f);
    // A curve leads from its key to the next one, so the last key has none and i + 1 stays in
    // range.
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        const json& key = keys[i];
        const json* curve = member(key, "curve");
        if (!curve) continue;
        if (curve->is_string()) {
            if (curve->get<std::string>() == "stepped")
                for (size_t c = 0; c < ch; ++c) out.kinds[i * ch + c] = CurveKind::Stepped;
            continue;
        }
        const float t0 = out.times[i], t1 = out.times[i + 1];
        for (size_t c = 0; c < ch; ++c) {
            float h[4];
            // Decided per curve, because the numeric notation below is in 0..1 whatever the
            // version of the file says.
            bool normalized = !absoluteCurves_;
            if (curve->is_array()) {
                // Newer files give four handle numbers per value, older ones four for all values.
                const size_t first = absoluteCurves_ ? c * 4 : 0;
                // Missing or non-numeric handles leave this channel linear instead of rejecting
                // the file. In the newer form a channel can fail alone, as each has its own four
                // numbers: channel 1 reads entries 4 to 7.
                if (!numbersAt(*curve, first, h)) continue;
                if (absoluteCurves_) {
                    // Absolute handle values are in file units and need the same factor as the key
                    // values. h[0] and h[2] are times and stay as they are.
                    h[1] *= valueScale;
                    h[3] *= valueScale;
                }
            } else if (curve->is_number()) {
                // The 3.8 notation: the first handle's x in "curve", the rest in c2, c3 and c4.
                h[0] = number(key, "curve", 0);
                h[1] = number(key, "c2", 0);
                h[2] = number(key, "c3", 1);
                h[3] = number(key, "c4", 1);
                normalized = true;
            } else {
                continue;
            }
            float* b = &out.beziers[(i * ch + c) * 4];
            if (normalized) {
                const float v0 = out.values[i * ch + c], v1 = out.values[(i + 1) * ch + c];
                // Between keys at times 1 and 3 with values 10 and 30, a handle of 0.25 and 0.5
                // lands at time 1 + 0.25 * 2 = 1.5 and value 10 + 0.5 * 20 = 20. The values
                // already carry valueScale, so it is not applied again.
                b[0] = t0 + h[0] * (t1 - t0);
                b[1] = v0 + h[1] * (v1 - v0);
                b[2] = t0 + h[2] * (t1 - t0);
                b[3] = v0 + h[3] * (v1 - v0);
            } else {
                std::copy(h, h + 4, b);
            }
            // Set last, so a channel is marked Bezier only once its four numbers are in place.
            out.kinds[i * ch + c] = CurveKind::Bezier;
        }
    }
    return true;
}

// Builds the animation in a local and appends it only at the end, so a fault leaves no half-read
// animation in data_. The duration is the latest key time among the timelines that are kept;
// skipped kinds do not lengthen it.
bool Reader::readAnimation(const std::string& name, const json& anim) {
    SkeletonAnimation a;
    a.name = name;
    float duration = 0;
    // Relies on times never going backwards, which makes the last one the greatest.
    auto extend = [&](const std::vector<float>& times) {
        if (!times.empty()) duration = std::max(duration, times.back());
    };
    auto bad = [&](const std::string& what) { return fail("animation " + name + ": " + what); };

    if (const json* bones = member(anim, "bones"); bones && bones->is_object()) {
        for (const auto& [boneName, timelines] : bones->items()) {
            const int bone = data_.findBone(boneName);
            if (bone < 0 || !timelines.is_object()) return bad("unknown bone " + boneName);
            for (const auto& [kind, keys] : timelines.items()) {
                BoneTimeline t;
                t.bone = bone;
                bool ok = true;
                // Both helpers return a closure that holds its own copy of def. A missing "x" thus
                // reads as 0 in a translate key but as 1 in a scale key, which leaves the size
                // alone.
                const auto pair = [](float def) {
                    return [def](const json& k, float* v) { v[0] = number(k, "x", def); v[1] = number(k, "y", def); };
                };
                const auto single = [](float def) {
                    return [def](const json& k, float* v) { v[0] = number(k, "value", def); };
                };
                if (kind == "rotate") {
                    t.property = BoneProperty::Rotate;
                    // The angle is under "value" or, failing that, "angle". Unwrapping is limited
                    // to files with handles in 0..1; absolute handles are not moved along with the
                    // values, so shifting a key by 360 would tear it from its curve.
                    ok = readCurve(keys, 1, 1, !absoluteCurves_, t.curve,
                                   [](const json& k, float* v) { v[0] = number(k, "value", number(k, "angle", 0)); });
                } else if (kind == "translate") {
                    t.property = BoneProperty::Translate;
                    // Translation is a length, so it takes the load scale as the bone positions
                    // do; scale, shear and rotation pass 1.
                    ok = readCurve(keys, 2, scale_, false, t.curve, pair(0));
                } else if (kind == "scale") {
                    t.property = BoneProperty::Scale;
                    ok = readCurve(keys, 2, 1, false, t.curve, pair(1));
                } else if (kind == "shear") {
                    t.property = BoneProperty::Shear;
                    ok = readCurve(keys, 2, 1, false, t.curve, pair(0));
                } else if (kind == "translatex" || kind == "translatey") {
                    t.property = kind == "translatex" ? BoneProperty::TranslateX : BoneProperty::TranslateY;
                    ok = readCurve(keys, 1, scale_, false, t.curve, single(0));
                } else if (kind == "scalex" || kind == "scaley") {
                    t.property = kind == "scalex" ? BoneProperty::ScaleX : BoneProperty::ScaleY;
                    ok = readCurve(keys, 1, 1, false, t.curve, single(1));
                } else if (kind == "shearx" || kind == "sheary") {
                    t.property = kind == "shearx" ? BoneProperty::ShearX : BoneProperty::ShearY;
                    ok = readCurve(keys, 1, 1, false, t.curve, single(0));
                } else {
                    skip(kind + " timelines");
                    continue;
                }
                if (!ok) return bad("bad " + kind + " keys of bone " + boneName);
                extend(t.curve.times);
                a.bones.push_back(std::move(t));
            }
        }
    }

    if (const json* slots = member(anim, "slots"); slots && slots->is_object()) {
        for (const auto& [slotName, timelines] : slots->items()) {
            const int slot = data_.findSlot(slotName);
            if (slot < 0 || !timelines.is_object()) return bad("unknown slot " + slotName);
            for (const auto& [kind, keys] : timelines.items()) {
                if (kind == "attachment") {
                    if (!keys.is_array()) return bad("bad attachment keys");
                    // These keys do not pass through readCurve, so the key limit and the time
                    // order are checked here by the same rules.
                    keys_ += keys.size();
                    if (keys_ > skeleton_limits::kMaxKeys) return bad("too many keys");
                    AttachmentTimeline t;
                    t.slot = slot;
                    for (const json& k : keys) {
                        const float time = number(k, "time", 0);
                        if (time < 0 || (!t.times.empty() && time < t.times.back())) return bad("keys out of order");
                        t.times.push_back(time);
                        // A null or missing name is stored as an empty string, which keeps names
                        // and times the same length.
                        t.names.push_back(text(k, "name"));
                    }
                    extend(t.times);
                    a.attachments.push_back(std::move(t));
                    continue;
                }
                SlotColorTimeline t;
                t.slot = slot;
                const auto hex = [](const char* field, int count) {
                    return [field, count](const json& k, float* v) {
                        // A key without the field keeps opaque white. Only count channels are
                        // copied, so v gets no more than the timeline was declared with.
                        float c[4] = {1, 1, 1, 1};
                        parseHexColor(text(k, field), c);
                        std::copy(c, c + count, v);
                    };
                };
                bool ok = true;
                if (kind == "color" || kind == "rgba") {
                    ok = readCurve(keys, 4, 1, false, t.curve, hex("color", 4));
                } else if (kind == "twoColor" || kind == "rgba2") {
                    // Of a two-colour key only the "light" colour is read.
                    ok = readCurve(keys, 4, 1, false, t.curve, hex("light", 4));
                } else if (kind == "rgb" || kind == "rgb2") {
                    // Records that the curve holds three channels and no alpha, since the curve
                    // alone does not say which part of the colour it drives.
                    t.channels = ColorChannels::RGB;
                    ok = readCurve(keys, 3, 1, false, t.curve, hex(kind == "rgb" ? "color" : "light", 3));
                } else if (kind == "alpha") {
                    t.channels = ColorChannels::Alpha;
                    ok = readCurve(keys, 1, 1, false, t.curve, [](const json& k, float* v) { v[0] = number(k, "value", 1); });
                } else {
                    skip("slot " + kind + " timelines");
                    continue;
                }
                if (!ok) return bad("bad " + kind + " keys of slot " + slotName);
                extend(t.curve.times);
                a.colors.push_back(std::move(t));
            }
        }
    }

    if (const json* events = member(anim, "events"); events && events->is_array()) {
        keys_ += events->size();
        if (keys_ > skeleton_limits::kMaxKeys) return bad("too many keys");
        for (const json& k : *events) {
            const std::string eventName = text(k, "name");
            const auto it = std::find_if(data_.events.begin(), data_.events.end(),
                                         [&](const EventData& e) { return e.name == eventName; });
            // An undeclared event costs only its own key, while an unknown bone or slot rejects
            // the file.
            if (it == data_.events.end()) {
                logWarn("skeleton", label_ + ": animation " + name + " keys an undeclared event " + eventName);
                continue;
            }
            SkeletonEvent ev;
            // Event keys are treated more leniently than the others: a negative time is moved to
            // 0, and keys out of order are sorted below.
            ev.time = std::max(0.f, number(k, "time", 0));
            // The key's own values win; what it leaves out comes from the event's declaration.
            ev.intValue = integer(k, "int", it->intValue);
            ev.floatValue = number(k, "float", it->floatValue);
            ev.stringValue = text(k, "string", it->stringValue);
            // Points into data_.events, so that list must not grow or be reordered afterwards, or
            // the pointer would dangle or name another event.
            ev.data = &*it;  // the event list is complete before animations are read
            a.events.push_back(std::move(ev));
        }
        // A stable sort keeps events with equal times in file order.
        std::stable_sort(a.events.begin(), a.events.end(),
                         [](const SkeletonEvent& x, const SkeletonEvent& y) { return x.time < y.time; });
        if (!a.events.empty()) duration = std::max(duration, a.events.back().time);
    }

    const json* drawOrder = member(anim, "drawOrder");
    // The lower-case spelling is tried only when the first is absent.
    if (!drawOrder) drawOrder = member(anim, "draworder");
    if (drawOrder && drawOrder->is_array()) {
        const int n = static_cast<int>(data_.slots.size());
        keys_ += drawOrder->size();
        if (keys_ > skeleton_limits::kMaxKeys) return bad("too many keys");
        for (const json& k : *drawOrder) {
            const float time = number(k, "time", 0);
            if (time < 0 || (!a.drawOrder.times.empty() && time < a.drawOrder.times.back())) return bad("keys out of order");
            // Stays empty for a key without offsets. Otherwise it gets exactly n entries, where
            // order[i] is the index of the slot at place i.
            std::vector<int> order;
            const json* offsets = member(k, "offsets");
            if (offsets && offsets->is_array() && !offsets->empty()) {
                // Slots named in the key move by their offset; the others keep their relative order
                // and fill the places that are left, from the back.
                order.assign(static_cast<size_t>(n), -1);
                std::vector<int> unchanged;
                int original = 0;
                for (const json& o : *offsets) {
                    const int slot = data_.findSlot(text(o, "slot"));
                    // An unknown slot is -1 and so lies below original, as does a slot named twice
                    // or after a later one. Offsets must therefore come in rising slot order.
                    if (slot < original) return bad("draw order names an unknown slot or one out of order");
                    while (original < slot) unchanged.push_back(original++);
                    const int target = original + integer(o, "offset", 0);
                    // The third test refuses two moved slots that claim the same place.
                    if (target < 0 || target >= n || order[static_cast<size_t>(target)] != -1)
                        return bad("draw order offset out of range");
                    order[static_cast<size_t>(target)] = original++;
                }
                while (original < n) unchanged.push_back(original++);
                // With four slots and slot 0 moved by 2, order[2] is 0 and unchanged holds 1, 2,
                // 3. From the back, place 3 takes 3, place 2 is taken, place 1 takes 2 and place 0
                // takes 1, which gives 1, 2, 0, 3.
                for (int i = n - 1; i >= 0; --i) {
                    if (order[static_cast<size_t>(i)] != -1) continue;
                    if (unchanged.empty()) return bad("draw order offset out of range");
                    order[static_cast<size_t>(i)] = unchanged.back();
                    unchanged.pop_back();
                }
            }
            a.drawOrder.times.push_back(time);
            a.drawOrder.orders.push_back(std::move(order));
        }
        extend(a.drawOrder.times);
    }

    for (const char* other : {"ik", "transform", "path", "paths", "deform", "attachments", "physics"})
        if (member(anim, other)) skip(std::string(other) + " timelines");
    a.duration = duration;
    data_.animations.push_back(std::move(a));
    return true;
}

}  // namespace

// Takes the scale as given and lets exceptions through. SkeletonData::init corrects the scale and
// catches exceptions before and after this call.
bool readSkeletonJson(SkeletonData& data, const json& root, Atlas* atlas, float scale, const std::string& label) {
    Reader reader(data, atlas, scale, label);
    return reader.read(root);
}

bool SkeletonData::init(std::string_view jsonText, Atlas* atlas, float scale, const std::string& label) {
    // Checked before parsing, as the parsed tree can take far more memory than its text.
    if (jsonText.size() > skeleton_limits::kMaxFileBytes) {
        logError("skeleton", label + ": file too large");
        return false;
    }
    // A scale of zero, below zero, infinite or NaN is replaced by 1, since it would collapse,
    // mirror or spoil every scaled length.
    if (!std::isfinite(scale) || scale <= 0) scale = 1;
    atlas_ = atlas;
    try {
        // The last argument turns parse exceptions off, so bad text yields a discarded value,
        // which is tested next. The tree is local: the reader copies what it keeps, and nothing
        // may point into root after the return.
        const json root = json::parse(jsonText.begin(), jsonText.end(), nullptr, false);
        if (root.is_discarded()) {
            logError("skeleton", label + ": not valid JSON");
            return false;
        }
        return readSkeletonJson(*this, root, atlas, scale, label);
    } catch (const std::exception& e) {
        // The reader checks types before it reads; this only guards against what it missed.
        logError("skeleton", label + ": " + e.what());
        return false;
    }
}

}  // namespace engine
