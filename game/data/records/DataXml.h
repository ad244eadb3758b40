#pragma once
// Small, null-safe reads over tinyxml2 elements for the game-data readers. Every read takes an
// element that may be missing: the readers walk optional groups and must never fail on them.
// An absent number reads as 0. Integers are read wide and checked, not through tinyxml2's own reads, which
// wrap ("-1" is 4,294,967,295 and "4294967396" is 100) and read "abc" as 0 without a word: a value that is
// not a number reads as 0 and one outside its field's range is held at the range's end, each with a log line
// that names the record's element and attribute.

#include <cstdint>
#include <string>

#include <tinyxml2.h>

#include "game/data/records/CmUtil.h"

namespace zr::dataxml {

using Element = tinyxml2::XMLElement;

/// The first child element called name, or null (also for a null parent).
inline const Element* child(const Element* parent, const char* name) {
    return parent ? parent->FirstChildElement(name) : nullptr;
}

/// Whether the element carries the attribute.
inline bool has(const Element* e, const char* name) { return e && e->Attribute(name) != nullptr; }

/// The attribute's text, or null when absent.
inline const char* text(const Element* e, const char* name) { return e ? e->Attribute(name) : nullptr; }

/// Copies a text attribute into out when present; otherwise out keeps what it held.
inline void readText(const Element* e, const char* name, std::string& out) {
    if (const char* value = text(e, name)) {
        out = value;
    }
}

/// How an integer attribute read.
enum class NumberRead { Absent, Number, NotANumber, Clamped };

/// Reads an integer attribute into out, held to low..high: decimal with an optional sign (a fraction is
/// dropped) or hexadecimal after "0x", with spaces around it. Out is 0 when the attribute is absent or not
/// a number; both kinds of bad value are logged.
NumberRead readNumber(const Element* e, const char* name, int64_t low, int64_t high, int64_t& out);

/// Unsigned attribute, held to 0..4,294,967,295; 0 when absent or not a number.
inline uint32_t u32(const Element* e, const char* name) {
    int64_t value = 0;
    readNumber(e, name, 0, UINT32_MAX, value);
    return static_cast<uint32_t>(value);
}
/// Signed attribute, held to the 32-bit range; 0 when absent or not a number.
inline int32_t i32(const Element* e, const char* name) {
    int64_t value = 0;
    readNumber(e, name, INT32_MIN, INT32_MAX, value);
    return static_cast<int32_t>(value);
}
/// Float attribute; 0.0 when absent or malformed.
inline float f32(const Element* e, const char* name) { return e ? e->FloatAttribute(name, 0.0f) : 0.0f; }
/// Boolean attribute; false when absent or malformed.
inline bool flag(const Element* e, const char* name) { return e ? e->BoolAttribute(name, false) : false; }

/// Converts a word attribute into field when present (a word outside the list gives 0); when
/// absent the field keeps its value, which is how the readers keep their defaults.
template <class E>
void readWord(const Element* e, const char* name, E& field) {
    if (const char* word = text(e, name)) {
        CmUtil::chgDataStr(field, word);
    }
}

/// Calls f for each child called name of parent, in document order.
template <class F>
void eachNamed(const Element* parent, const char* name, F&& f) {
    for (const Element* e = child(parent, name); e; e = e->NextSiblingElement(name)) {
        f(e);
    }
}

/// Calls f for each child element of parent whatever its name, in document order.
template <class F>
void eachAny(const Element* parent, F&& f) {
    for (const Element* e = parent ? parent->FirstChildElement() : nullptr; e; e = e->NextSiblingElement()) {
        f(e);
    }
}

}  // namespace zr::dataxml
