#include "game/data/loading/PackagePath.h"

#include <cstdint>
#include <filesystem>

#include "engine/base/Log.h"

namespace zr {
namespace {

constexpr const char* kLogTag = "LayerLoading";
constexpr const char* kPackageFolder = "Package/";

// The code point of the well-formed UTF-8 character at `at` and its length; length 0 when the bytes there are
// not one. Overlong forms, surrogates and values above U+10FFFF are malformed.
uint32_t decodeAt(const std::string& text, size_t at, size_t& length) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    length = lead < 0x80 ? 1 : (lead & 0xe0) == 0xc0 ? 2 : (lead & 0xf0) == 0xe0 ? 3 : (lead & 0xf8) == 0xf0 ? 4 : 0;
    if (length == 0 || at + length > text.size()) {
        length = 0;
        return 0;
    }
    uint32_t cp = length == 1 ? lead : lead & (0x7f >> length);
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xc0) != 0x80) {
            length = 0;
            return 0;
        }
        cp = cp << 6 | (byte(at + i) & 0x3f);
    }
    static const uint32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kShortest[length] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) length = 0;
    return cp;
}

// Bytes taken by the well-formed UTF-8 character at `at` that is neither a control character nor a
// separator; 0 when there is none.
std::size_t acceptedCharLength(const std::string& text, std::size_t at) {
    std::size_t length = 0;
    const uint32_t code = decodeAt(text, at, length);
    if (length == 0 || code < 0x20 || code == 0x7f || code == '\\' || code == ':') return 0;
    if (code >= 0x80 && code <= 0x9f) return 0;  // the second set of control characters
    return length;
}

}  // namespace

bool PackagePath::isSafe(const std::string& relative) {
    if (relative.empty() || relative.size() > kMaxLength) return false;
    std::size_t start = 0;
    while (start <= relative.size()) {
        std::size_t end = relative.find('/', start);
        if (end == std::string::npos) end = relative.size();
        const std::string part = relative.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;  // also a leading "/" or "a//b"
        for (std::size_t at = 0; at < part.size();) {
            const std::size_t length = acceptedCharLength(part, at);
            if (length == 0) return false;
            at += length;
        }
        start = end + 1;
    }
    return true;
}

// Logged names are cut and stripped of control bytes: they come from the cloud.
namespace {

// Code points a terminal or log viewer acts on rather than shows: C0 and C1 controls, DEL, the line and
// paragraph separators and the marks that turn the direction of the text after them.
bool isActing(uint32_t cp) {
    return cp < 0x20 || (cp >= 0x7f && cp <= 0x9f) || cp == 0x61c || cp == 0x200e || cp == 0x200f ||
           (cp >= 0x2028 && cp <= 0x202e) || (cp >= 0x2066 && cp <= 0x2069);
}

std::string hex(uint32_t value, int digits) {
    static const char* kDigits = "0123456789abcdef";
    std::string out(static_cast<size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, value >>= 4) out[static_cast<size_t>(i)] = kDigits[value & 0xf];
    return out;
}

}  // namespace

std::string PackagePath::printable(const std::string& text) {
    std::string out;
    size_t shown = 0;
    for (size_t at = 0; at < text.size() && shown < 80; ++shown) {
        size_t length = 0;
        const uint32_t cp = decodeAt(text, at, length);
        if (length == 0) {
            out += "\\x" + hex(static_cast<unsigned char>(text[at]), 2);
            at += 1;
        } else if (isActing(cp)) {
            out += "\\u" + hex(cp, 4);
            at += length;
        } else {
            out.append(text, at, length);
            at += length;
        }
    }
    return out;
}

bool PackagePath::check(const std::string& relative, const char* origin) {
    if (isSafe(relative)) return true;
    engine::logWarn(kLogTag, std::string("skipped unsafe package path from ") + origin + ": \"" +
                                 printable(relative) + "\"");
    return false;
}

std::string PackagePath::localPath(const std::string& appStorage, const std::string& relative) {
    if (!isSafe(relative)) return {};
    const std::filesystem::path base = std::filesystem::path(appStorage + kPackageFolder).lexically_normal();
    const std::filesystem::path joined = (base / relative).lexically_normal();
    const std::string baseText = base.string();
    const std::string joinedText = joined.string();
    if (joinedText.size() <= baseText.size() || joinedText.compare(0, baseText.size(), baseText) != 0) return {};
    return appStorage + kPackageFolder + relative;
}

std::string PackagePath::relativeOf(const std::string& appStorage, const std::string& fullPath) {
    const std::string prefix = appStorage + kPackageFolder;
    if (appStorage.empty() || fullPath.size() <= prefix.size() || fullPath.compare(0, prefix.size(), prefix) != 0) {
        return {};
    }
    return fullPath.substr(prefix.size());
}

}  // namespace zr
