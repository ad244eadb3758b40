#pragma once
// Property lists (XML and binary) read into and written from value trees.
// Dictionaries, arrays, strings, integers, reals and booleans map one to one. Other kinds are
// read as text so nothing is silently dropped: data as its base64 text, dates as ISO 8601
// ("2001-01-01T00:00:00Z"), keyed-archive UIDs as integers. Integers are 64-bit signed; an
// unsigned value above INT64_MAX reads as its two's-complement negative (the library gives no
// way to tell the two apart), which no game file comes near.
// Null values have no plist form: they are left out of dictionaries and arrays when written.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Value.h"

namespace engine {

/// Property list conversion; libplist stays behind this file.
class Plist {
public:
    /// Parses an XML or a binary property list (told apart by its first bytes).
    /// Malformed or empty input, or nesting deeper than 512 levels, gives std::nullopt and a log line.
    static std::optional<Value> parse(const std::vector<uint8_t>& bytes);
    /// As parse, over text already in memory.
    static std::optional<Value> parse(const std::string& text);

    /// The value as an XML property list; empty (and a log line) for a null root.
    static std::string toXml(const Value& value);
    /// The value as a binary property list ("bplist00"); empty (and a log line) for a null root.
    static std::vector<uint8_t> toBinary(const Value& value);
};

}  // namespace engine
