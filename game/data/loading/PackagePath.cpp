#include "game/data/loading/PackagePath.h"

#include <cstdint>
#include <filesystem>

#include "engine/base/Log.h"

namespace zr {
namespace {

constexpr const char* kLogTag = "LayerLoading";
constexpr const char* kPackageFolder = "Package/";

// Bytes taken by the well-formed UTF-8 character at `at` that is neither a control character nor a
// separator; 0 when there is none. Overlong forms, surrogates and values above U+10FFFF are malformed.
std::size_t acceptedCharLength(const std::string& text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return (lead < 0x20 || lead == 0x7f || lead == '\\' || lead == ':') ? 0 : 1;
    const std::size_t length = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : 2;
    if (lead < 0xc2 || lead > 0xf4) return 0;  // a continuation byte, or a lead of an overlong or too big form
    uint32_t code = lead & (length == 2 ? 0x1f : length == 3 ? 0x0f : 0x07);
    if (at + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xc0) != 0x80) return 0;
        code = (code << 6) | (byte(at + i) & 0x3f);
    }
    const uint32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (code < least || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return 0;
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
std::string PackagePath::printable(const std::string& text) {
    std::string out;
    for (char c : text.substr(0, 80)) {
        const auto byte = static_cast<unsigned char>(c);
        out += (byte < 0x20 || byte == 0x7f) ? '?' : c;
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
