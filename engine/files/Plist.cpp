/*
 * Converts property lists to Value trees and back, leaving the file formats themselves to
 * libplist. Both parse overloads end in parseBytes, which checks the structure of the bytes, hands
 * them to libplist only if they pass, and then copies the node tree into a Value through fromNode.
 * The check has to come first, because libplist's readers recurse and can abort the process on
 * input it turns away. Writing runs the other way: toNode builds a node tree, libplist serializes
 * it, and the result is copied out before the library's buffer and tree are freed. No mutable
 * state outlives a call.
 */
#include "engine/files/Plist.h"

#include <plist/plist.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "engine/base/Log.h"
#include "engine/files/XmlPlistShape.h"

namespace engine {
namespace {

constexpr const char* kTag = "plist";
// Far deeper than any real file; bounds our own recursion and libplist's readers, which recurse per
// level and overflow the stack on a hostile file.
constexpr int kMaxDepth = 512;
// Seconds from 1970-01-01 to the plist epoch, 2001-01-01.
constexpr int64_t kPlistEpoch = 978307200;

// Packs three bytes into 24 bits and emits four 6-bit digits, with '=' where no input byte stands
// behind a digit. The single byte 0x4D gives chunk 0x4D0000 and digits 19 and 16, so "TQ==". With
// size 0 data is not touched and may be null.
std::string base64(const uint8_t* data, uint64_t size) {
    static const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((size + 2) / 3 * 4);
    for (uint64_t i = 0; i < size; i += 3) {
        uint32_t chunk = uint32_t(data[i]) << 16;
        if (i + 1 < size) chunk |= uint32_t(data[i + 1]) << 8;
        if (i + 2 < size) chunk |= data[i + 2];
        out += kAlphabet[(chunk >> 18) & 63];
        out += kAlphabet[(chunk >> 12) & 63];
        out += i + 1 < size ? kAlphabet[(chunk >> 6) & 63] : '=';
        out += i + 2 < size ? kAlphabet[chunk & 63] : '=';
    }
    return out;
}

// kPlistEpoch is 64-bit, so the sum cannot overflow for any int32_t; negative seconds give dates
// before 2001. 86400 becomes "2001-01-02T00:00:00Z".
std::string isoDate(int32_t plistSeconds) {
    time_t t = static_cast<time_t>(plistSeconds + kPlistEpoch);
    struct tm parts {};
    gmtime_r(&t, &parts);
    char buf[32];
    std::strftime(buf, sizeof(buf), "%Y-%m-%dT%H:%M:%SZ", &parts);
    return buf;
}

// The bytes 01 02 give 258. The caller must have checked that width bytes are there and that width
// is at most 8, since more would shift the leading bytes out.
uint64_t readBigEndian(const uint8_t* p, size_t width) {
    uint64_t v = 0;
    for (size_t i = 0; i < width; ++i) v = (v << 8) | p[i];
    return v;
}

// Checks a binary plist's structure before libplist reads it: the trailer, every offset and
// reference in bounds, no cycle, and nesting no deeper than kMaxDepth. Each object is visited once.
bool binaryShapeIsSafe(const uint8_t* data, size_t size) {
    // 8 bytes of header and 32 of trailer; with less than 32 the trailer pointer would lie before
    // the data.
    if (size < 8 + 32) return false;
    const uint8_t* trailer = data + size - 32;
    size_t offsetWidth = trailer[6];
    size_t refWidth = trailer[7];
    uint64_t count = readBigEndian(trailer + 8, 8);
    uint64_t top = readBigEndian(trailer + 16, 8);
    uint64_t tableStart = readBigEndian(trailer + 24, 8);
    if (offsetWidth < 1 || offsetWidth > 8 || refWidth < 1 || refWidth > 8) return false;
    uint64_t bodyEnd = size - 32;
    // Dividing the room left avoids the overflow that count * offsetWidth could have: with 10
    // bytes left and 2-byte offsets, at most 5 objects pass. The subtraction cannot wrap because
    // tableStart > bodyEnd is tested before it. Since count is now bounded by the file size, so is
    // the state vector allocated below.
    if (count == 0 || top >= count || tableStart > bodyEnd || count > (bodyEnd - tableStart) / offsetWidth) {
        return false;
    }
    // Needs index < count. top is checked above and child references are checked in the loop
    // before they get here.
    auto offsetOf = [&](uint64_t index) { return readBigEndian(data + tableStart + index * offsetWidth, offsetWidth); };

    // Where an array's or dictionary's references start and how many there are; false for scalars.
    auto children = [&](uint64_t index, uint64_t& first, uint64_t& n) {
        uint64_t at = offsetOf(index);
        if (at >= tableStart) return false;
        uint8_t marker = data[at];
        uint8_t kind = marker >> 4;
        if (kind != 0xA && kind != 0xD && kind != 0xC) return false;  // array, dict, set
        n = marker & 0x0F;
        uint64_t pos = at + 1;
        // The bytes DF 11 01 00 are a dictionary whose low nibble is 15, so an integer follows:
        // 0x11 means 1 << 1 = 2 bytes, which read 256. pos moves on by 3, and the doubling below
        // makes 512 references.
        if (n == 0x0F) {  // the count follows as an integer object
            if (pos >= tableStart || (data[pos] >> 4) != 0x1) return false;
            size_t width = size_t(1) << (data[pos] & 0x0F);
            if (width > 8 || pos + 1 + width > tableStart) return false;
            n = readBigEndian(data + pos + 1, width);
            pos += 1 + width;
        }
        if (kind == 0xD) {
            if (n > UINT64_MAX / 2) return false;
            n *= 2;  // keys then values
        }
        // The references must end before the offset table. This bound is what lets the loop below
        // read them without further checks.
        if (n > (tableStart - pos) / refWidth) return false;
        first = pos;
        return true;
    };

    // A dictionary key must be a string without NUL: libplist aborts the process on anything else.
    auto validKey = [&](uint64_t index) {
        // Runs before enter() has looked at this object, so it does its own bounds checks on the
        // offset, the length and the characters.
        uint64_t at = offsetOf(index);
        if (at >= tableStart) return false;
        uint8_t kind = data[at] >> 4;
        if (kind != 0x5 && kind != 0x6) return false;  // ASCII or UTF-16 string
        uint64_t n = data[at] & 0x0F;
        uint64_t pos = at + 1;
        if (n == 0x0F) {
            if (pos >= tableStart || (data[pos] >> 4) != 0x1) return false;
            size_t width = size_t(1) << (data[pos] & 0x0F);
            if (width > 8 || pos + 1 + width > tableStart) return false;
            n = readBigEndian(data + pos + 1, width);
            pos += 1 + width;
        }
        // UTF-16 lengths count two-byte units, and only a unit with both bytes zero is a NUL: 'A'
        // is stored as 00 41 and passes.
        const uint64_t unit = kind == 0x6 ? 2 : 1;
        if (n > (tableStart - pos) / unit) return false;
        for (uint64_t i = 0; i < n; ++i) {
            const uint8_t* c = data + pos + i * unit;
            if (unit == 1 ? c[0] == 0 : (c[0] == 0 && c[1] == 0)) return false;
        }
        return true;
    };

    // Open marks the containers on the current path, which are those on the stack. A reference to
    // one of them would close a loop, while a reference to a Done object is just sharing.
    enum : uint8_t { Unseen, Open, Done };
    std::vector<uint8_t> state(count, Unseen);
    struct Frame {
        uint64_t index, first, n, next;
        bool dict;
    };
    std::vector<Frame> stack;
    // Opens a container (pushes it) or marks a scalar done.
    auto enter = [&](uint64_t index) {
        uint64_t first = 0, n = 0;
        if (offsetOf(index) >= tableStart) return false;
        if (!children(index, first, n)) {
            state[index] = Done;
            return true;
        }
        // Containers sit at levels 0 to 511, so the deepest value inside them is at depth 512, the
        // last that fromNode accepts.
        if (stack.size() >= size_t(kMaxDepth)) return false;
        state[index] = Open;
        stack.push_back({index, first, n, 0, (data[offsetOf(index)] >> 4) == 0xD});
        return true;
    };
    if (!enter(top)) return false;
    while (!stack.empty()) {
        // This reference dies when enter() pushes and the vector grows, so f.next is advanced
        // first and f is not used after that call.
        Frame& f = stack.back();
        if (f.next == f.n) {
            state[f.index] = Done;
            stack.pop_back();
            continue;
        }
        uint64_t child = readBigEndian(data + f.first + f.next * refWidth, refWidth);
        // Keys fill the first half of the references: with 3 pairs n is 6, and positions 0 to 2
        // are keys.
        const bool isKey = f.dict && f.next < f.n / 2;
        ++f.next;
        if (child >= count || state[child] == Open) return false;  // out of range or a cycle
        if (isKey && !validKey(child)) return false;
        if (state[child] == Unseen && !enter(child)) return false;
    }
    return true;
}

// Copies a node and its children into out, which is written only on success. A failure in any
// child fails its parents too, so parseBytes never returns a partly filled tree.
bool fromNode(plist_t node, int depth, Value& out) {
    if (depth > kMaxDepth) return false;
    switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            uint8_t b = 0;
            plist_get_bool_val(node, &b);
            out = Value(b != 0);
            return true;
        }
        case PLIST_UINT:
        case PLIST_UID: {
            uint64_t v = 0;
            if (plist_get_node_type(node) == PLIST_UINT) plist_get_uint_val(node, &v);
            else plist_get_uid_val(node, &v);
            // The cast keeps the bits, which brings back negative numbers that toNode wrote as
            // unsigned.
            out = Value(static_cast<int64_t>(v));
            return true;
        }
        case PLIST_REAL: {
            double d = 0.0;
            plist_get_real_val(node, &d);
            out = Value(d);
            return true;
        }
        case PLIST_STRING:
        case PLIST_KEY: {
            uint64_t length = 0;
            const char* s = plist_get_string_ptr(node, &length);
            out = Value(std::string(s ? s : "", s ? length : 0));
            return true;
        }
        case PLIST_DATA: {
            uint64_t length = 0;
            const char* bytes = plist_get_data_ptr(node, &length);
            out = Value(base64(reinterpret_cast<const uint8_t*>(bytes), bytes ? length : 0));
            return true;
        }
        case PLIST_DATE: {
            // Fractions of a second are read but dropped, as the text form has whole seconds only.
            int32_t sec = 0, usec = 0;
            plist_get_date_val(node, &sec, &usec);
            out = Value(isoDate(sec));
            return true;
        }
        case PLIST_ARRAY: {
            ValueVector items;
            uint32_t n = plist_array_get_size(node);
            items.reserve(n);
            for (uint32_t i = 0; i < n; ++i) {
                Value item;
                if (!fromNode(plist_array_get_item(node, i), depth + 1, item)) return false;
                items.push_back(std::move(item));
            }
            out = Value(std::move(items));
            return true;
        }
        case PLIST_DICT: {
            ValueMap entries;
            plist_dict_iter it = nullptr;
            plist_dict_new_iter(node, &it);
            bool ok = true;
            // The key is a copy that belongs to us and the iterator was allocated for us, so both
            // are freed on failure as well; child still belongs to the dictionary. A null child
            // marks the end.
            while (ok) {
                char* key = nullptr;
                plist_t child = nullptr;
                plist_dict_next_item(node, it, &key, &child);
                if (!child) {
                    std::free(key);
                    break;
                }
                Value v;
                ok = fromNode(child, depth + 1, v);
                if (ok) entries[key ? key : ""] = std::move(v);
                std::free(key);
            }
            std::free(it);
            if (!ok) return false;
            out = Value(std::move(entries));
            return true;
        }
        default: return false;
    }
}

// Null has no plist form: returns nullptr, and containers leave such entries out.
plist_t toNode(const Value& value) {
    switch (value.getType()) {
        case Value::Type::Null: return nullptr;
        case Value::Type::Bool: return plist_new_bool(value.asBool() ? 1 : 0);
        // -1 goes in as 18446744073709551615, and fromNode's cast turns it back into -1.
        case Value::Type::Int: return plist_new_uint(static_cast<uint64_t>(value.asInt64()));
        case Value::Type::Double: return plist_new_real(value.asDouble());
        case Value::Type::String: return plist_new_string(value.asString().c_str());
        case Value::Type::Vector: {
            plist_t array = plist_new_array();
            for (const Value& item : value.asValueVector()) {
                // Leaving a null out moves later items forward: [1, null, 2] is written as [1, 2].
                if (plist_t child = toNode(item)) plist_array_append_item(array, child);
            }
            return array;
        }
        case Value::Type::Map: {
            plist_t dict = plist_new_dict();
            for (const auto& [key, item] : value.asValueMap()) {
                if (plist_t child = toNode(item)) plist_dict_set_item(dict, key.c_str(), child);
            }
            return dict;
        }
    }
    return nullptr;
}

std::optional<Value> parseBytes(const char* data, size_t size) {
    if (size == 0) {
        logError(kTag, "empty property list");
        return std::nullopt;
    }
    // libplist takes a 32-bit length, and a larger size would be cut short by the cast below.
    if (size > UINT32_MAX) {
        logError(kTag, "property list too large");
        return std::nullopt;
    }
    uint32_t length = static_cast<uint32_t>(size);
    plist_t root = nullptr;
    if (plist_is_binary(data, length)) {
        if (!binaryShapeIsSafe(reinterpret_cast<const uint8_t*>(data), size)) {
            logError(kTag, "malformed binary property list");
            return std::nullopt;
        }
        plist_from_bin(data, length, &root);
    } else {
        // One more level than kMaxDepth for the <plist> element.
        const XmlPlistShape shape = xmlPlistShape(data, size, kMaxDepth + 1);
        if (shape != XmlPlistShape::Readable) {
            logError(kTag, shape == XmlPlistShape::TooDeep ? "property list nests too deeply"
                                                            : "malformed property list");
            return std::nullopt;
        }
        plist_from_xml(data, length, &root);
    }
    // Passing the shape check does not prove the contents good; root stays null when libplist
    // itself refuses them.
    if (!root) {
        logError(kTag, "malformed property list");
        return std::nullopt;
    }
    Value value;
    // The Value holds its own copies, so the tree can be freed before ok is tested, and the
    // failure path does not leak it.
    bool ok = fromNode(root, 0, value);
    plist_free(root);
    if (!ok) {
        logError(kTag, "property list nests too deeply or holds an unknown node");
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<Value> Plist::parse(const std::vector<uint8_t>& bytes) {
    // A terminated copy: the XML reader is handed a length, but a trailing NUL costs nothing.
    std::string text(bytes.begin(), bytes.end());
    return parseBytes(text.data(), bytes.size());
}

std::optional<Value> Plist::parse(const std::string& text) { return parseBytes(text.data(), text.size()); }

std::string Plist::toXml(const Value& value) {
    plist_t root = toNode(value);
    if (!root) {
        logError(kTag, "cannot write a null value as a property list");
        return {};
    }
    char* xml = nullptr;  // libplist refuses to write into a non-null pointer
    uint32_t length = 0;
    plist_to_xml(root, &xml, &length);
    // The text is copied while libplist's buffer is still alive; a failed conversion leaves xml
    // null and gives an empty string.
    std::string out = xml ? std::string(xml, length) : std::string();
    plist_to_xml_free(xml);
    plist_free(root);
    return out;
}

// Follows the same steps and ownership as toXml, with a byte vector because binary output may hold
// NUL bytes.
std::vector<uint8_t> Plist::toBinary(const Value& value) {
    plist_t root = toNode(value);
    if (!root) {
        logError(kTag, "cannot write a null value as a property list");
        return {};
    }
    char* bin = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bin, &length);
    std::vector<uint8_t> out;
    if (bin) out.assign(bin, bin + length);
    plist_to_bin_free(bin);
    plist_free(root);
    return out;
}

}  // namespace engine
