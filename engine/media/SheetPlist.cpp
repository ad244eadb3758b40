/*
 * Turns a property-list value tree into a SheetDescription. SheetPlist::parse checks the root and
 * the frames dictionary, then reads the metadata, because its format number decides which reader
 * handles the frames. Each entry goes through that reader and then through plausible. Text fields
 * reach parsePoint or parseRect, which run a Reader over the string and require it to be used up.
 * A wrong root, frames dictionary or format ends the parse with nullopt, while a bad frame is
 * dropped alone.
 */
#include "engine/media/SheetPlist.h"

#include <charconv>
#include <cmath>

#include "engine/base/Log.h"

namespace engine {
namespace {

constexpr char kTag[] = "sheet";
// No texture side exceeds this, so no frame coordinate may either.
constexpr float kMaxCoordinate = 8192;

// A cursor over "{...}" text: numbers, braces and commas with white space between them.
struct Reader {
    // Only a view, so the text has to outlive the Reader.
    std::string_view s;
    size_t at = 0;

    void skipSpace() {
        while (at < s.size() && (s[at] == ' ' || s[at] == '\t' || s[at] == '\n' || s[at] == '\r')) ++at;
    }
    // Steps past c only on a match; a failure consumes nothing but the white space before it.
    bool expect(char c) {
        skipSpace();
        if (at >= s.size() || s[at] != c) return false;
        ++at;
        return true;
    }
    bool number(float& out) {
        skipSpace();
        // std::from_chars does not accept a leading plus sign, so it is skipped by hand.
        if (at < s.size() && s[at] == '+') ++at;
        const char* first = s.data() + at;
        const char* last = s.data() + s.size();
        auto [ptr, ec] = std::from_chars(first, last, out);
        // std::from_chars also reads "inf" and "nan" successfully, hence the separate finite test.
        if (ec != std::errc() || !std::isfinite(out)) return false;
        at += static_cast<size_t>(ptr - first);
        return true;
    }
    // Stops at the first mismatch, when out.x may already be written, so out counts only if this
    // returns true.
    bool pair(Vec2& out) { return expect('{') && number(out.x) && expect(',') && number(out.y) && expect('}'); }
    bool done() {
        skipSpace();
        return at == s.size();
    }
};

// The pointer refers into the map and is good only while that entry exists.
const Value* find(const ValueMap& map, const char* key) {
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

std::string text(const ValueMap& map, const char* key) {
    const Value* v = find(map, key);
    return v ? v->asString() : std::string();
}

bool inRange(float v, float lo, float hi) { return std::isfinite(v) && v >= lo && v <= hi; }

// Sizes and origins are inside the texture cap; offsets may point either way but no further.
bool plausible(const SheetFrame& f) {
    return inRange(f.rect.origin.x, 0, kMaxCoordinate) && inRange(f.rect.origin.y, 0, kMaxCoordinate) &&
           inRange(f.rect.size.width, 0, kMaxCoordinate) && inRange(f.rect.size.height, 0, kMaxCoordinate) &&
           inRange(f.sourceSize.width, 0, kMaxCoordinate) && inRange(f.sourceSize.height, 0, kMaxCoordinate) &&
           inRange(f.offset.x, -kMaxCoordinate, kMaxCoordinate) && inRange(f.offset.y, -kMaxCoordinate, kMaxCoordinate);
}

// A required "{x,y}" field; false when absent or malformed.
bool pointField(const ValueMap& m, const char* key, Vec2& out) {
    const Value* v = find(m, key);
    // A value of another type counts as malformed and is not converted to text. Since out is
    // written only on success, a caller's default survives a failure.
    if (!v || v->getType() != Value::Type::String) return false;
    std::optional<Vec2> p = SheetPlist::parsePoint(v->asString());
    if (!p) return false;
    out = *p;
    return true;
}

bool rectField(const ValueMap& m, const char* key, Rect& out) {
    const Value* v = find(m, key);
    if (!v || v->getType() != Value::Type::String) return false;
    std::optional<Rect> r = SheetPlist::parseRect(v->asString());
    if (!r) return false;
    out = *r;
    return true;
}

// The rectangle's four numbers are required; offsets and original size have fallbacks.
bool readFormat0(const ValueMap& m, SheetFrame& f) {
    auto num = [&](const char* key, float& out) {
        const Value* v = find(m, key);
        if (!v) return false;
        out = v->asFloat();
        return std::isfinite(out);
    };
    float ow = 0, oh = 0;
    if (!num("x", f.rect.origin.x) || !num("y", f.rect.origin.y) || !num("width", f.rect.size.width) ||
        !num("height", f.rect.size.height))
        return false;
    // Set again because num may have stored a non-finite value before returning false.
    if (!num("offsetX", f.offset.x)) f.offset.x = 0;
    if (!num("offsetY", f.offset.y)) f.offset.y = 0;
    // Both original sizes or neither: with a 30 x 20 rect and only originalWidth 40 present, the
    // source size is 30 x 20, not 40 x 20.
    if (!num("originalWidth", ow) || !num("originalHeight", oh)) ow = f.rect.size.width, oh = f.rect.size.height;
    f.sourceSize = Size(ow, oh);
    return true;
}

bool readFormat12(const ValueMap& m, int format, SheetFrame& f) {
    if (!rectField(m, "frame", f.rect)) return false;
    Vec2 offset, source;
    // Optional: an absent or malformed offset leaves the default zero and does not reject the
    // frame.
    if (pointField(m, "offset", offset)) f.offset = offset;
    f.sourceSize = pointField(m, "sourceSize", source) ? Size(source) : f.rect.size;
    // A "rotated" entry in a format 1 sheet is ignored.
    if (format == 2) {
        const Value* r = find(m, "rotated");
        f.rotated = r && r->asBool();
    }
    return true;
}

bool readFormat3(const ValueMap& m, SheetFrame& f) {
    if (!rectField(m, "textureRect", f.rect)) return false;
    Vec2 size, offset, source;
    // spriteSize overrides the size in textureRect but keeps its origin. This has to come before
    // the sourceSize fallback, which then uses the overriding size.
    if (pointField(m, "spriteSize", size)) f.rect.size = Size(size);
    if (pointField(m, "spriteOffset", offset)) f.offset = offset;
    f.sourceSize = pointField(m, "spriteSourceSize", source) ? Size(source) : f.rect.size;
    const Value* r = find(m, "textureRotated");
    f.rotated = r && r->asBool();
    // Aliases that are empty or not strings are left out without rejecting the frame.
    if (const Value* a = find(m, "aliases"))
        for (const Value& alias : a->asValueVector())
            if (alias.getType() == Value::Type::String && !alias.asString().empty()) f.aliases.push_back(alias.asString());
    return true;
}

}  // namespace

std::optional<Vec2> SheetPlist::parsePoint(std::string_view s) {
    Reader r{s};
    Vec2 p;
    // The done() test refuses trailing text: "{1, 2} " is accepted, "{1,2}3" is not.
    if (!r.pair(p) || !r.done()) return std::nullopt;
    return p;
}

std::optional<Rect> SheetPlist::parseRect(std::string_view s) {
    Reader r{s};
    Vec2 origin, size;
    if (!r.expect('{') || !r.pair(origin) || !r.expect(',') || !r.pair(size) || !r.expect('}') || !r.done())
        return std::nullopt;
    return Rect(origin, Size(size));
}

std::optional<SheetDescription> SheetPlist::parse(const Value& root, std::string_view label) {
    const std::string where(label);
    if (root.getType() != Value::Type::Map) {
        logError(kTag, "sheet " + where + " is not a dictionary");
        return std::nullopt;
    }
    const ValueMap& top = root.asValueMap();
    const Value* frames = find(top, "frames");
    if (!frames || frames->getType() != Value::Type::Map) {
        logError(kTag, "sheet " + where + " has no \"frames\" dictionary");
        return std::nullopt;
    }

    SheetDescription sheet;
    // Without metadata the format stays 0 and the names and texture size stay empty.
    if (const Value* meta = find(top, "metadata"); meta && meta->getType() == Value::Type::Map) {
        const ValueMap& md = meta->asValueMap();
        if (const Value* f = find(md, "format")) sheet.format = f->asInt();
        sheet.textureFileName = text(md, "textureFileName");
        sheet.realTextureFileName = text(md, "realTextureFileName");
        Vec2 size;
        if (pointField(md, "size", size)) sheet.textureSize = Size(size);
    }
    // Checked before the loop, so the default case in the switch below can only mean format 3.
    if (sheet.format < 0 || sheet.format > 3) {
        logError(kTag, "sheet " + where + " has unsupported format " + std::to_string(sheet.format));
        return std::nullopt;
    }

    for (const auto& [name, entry] : frames->asValueMap()) {
        SheetFrame f;
        f.name = name;
        bool ok = !name.empty() && entry.getType() == Value::Type::Map;
        if (ok) {
            const ValueMap& m = entry.asValueMap();
            switch (sheet.format) {
                case 0: ok = readFormat0(m, f); break;
                case 1:
                case 2: ok = readFormat12(m, sheet.format, f); break;
                default: ok = readFormat3(m, f); break;
            }
        }
        // Covers entries with an empty name or that are not dictionaries, failed readers and
        // values out of range; the rest of the sheet still loads.
        if (!ok || !plausible(f)) {
            logWarn(kTag, "sheet " + where + ": skipping malformed frame \"" + name + "\"");
            continue;
        }
        // Moving is fine because f is built anew for each entry.
        sheet.frames.push_back(std::move(f));
    }
    return sheet;
}

}  // namespace engine
