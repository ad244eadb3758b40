#include "game/data/records/DataXml.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

#include "engine/base/Log.h"

namespace zr::dataxml {
namespace {

constexpr const char* kLogTag = "records";

bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The digits of `text` in `base` as a value saturated just past 64 bits' reach; false when there are none
// or something other than digits follows.
bool digits(std::string_view text, int base, uint64_t& value) {
    constexpr uint64_t kSaturated = uint64_t{1} << 63;
    value = 0;
    if (text.empty()) return false;
    for (char c : text) {
        const int digit = std::isdigit(static_cast<unsigned char>(c))    ? c - '0'
                          : base == 16 && std::isxdigit(static_cast<unsigned char>(c)) ? std::tolower(c) - 'a' + 10
                                                                                       : -1;
        if (digit < 0) return false;
        value = value > kSaturated / uint64_t(base) ? kSaturated
                                                    : std::min(value * uint64_t(base) + uint64_t(digit), kSaturated);
    }
    return true;
}

// The text as a whole integer, saturated at the ends of 64 bits; false when it is not one.
bool parseInteger(std::string_view text, int64_t& out) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    uint64_t value = 0;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        if (!digits(text.substr(2), 16, value)) return false;
    } else {
        // "12.0" is an integer written as a decimal; its fraction is dropped, as the records always did.
        const size_t point = text.find('.');
        uint64_t fraction = 0;
        if (point != std::string_view::npos && point + 1 < text.size() && !digits(text.substr(point + 1), 10, fraction)) {
            return false;
        }
        if (!digits(text.substr(0, point), 10, value)) return false;
    }
    constexpr uint64_t kMost = uint64_t{1} << 63;
    if (negative) out = value >= kMost ? INT64_MIN : -static_cast<int64_t>(value);
    else out = static_cast<int64_t>(std::min(value, kMost - 1));
    return true;
}

}  // namespace

NumberRead readNumber(const Element* e, const char* name, int64_t low, int64_t high, int64_t& out) {
    out = 0;
    const char* raw = text(e, name);
    if (!raw) return NumberRead::Absent;
    const std::string where = std::string("<") + e->Name() + "> " + name + "=\"" + engine::logSafe(raw, 40) + "\"";
    int64_t value = 0;
    if (!parseInteger(raw, value)) {
        engine::logError(kLogTag, "the record value " + where + " is not a number; read as 0");
        return NumberRead::NotANumber;
    }
    out = std::clamp(value, low, high);
    if (out != value) {
        engine::logError(kLogTag, "the record value " + where + " is outside " + std::to_string(low) + ".." +
                                      std::to_string(high) + "; read as " + std::to_string(out));
        return NumberRead::Clamped;
    }
    return NumberRead::Number;
}

}  // namespace zr::dataxml
