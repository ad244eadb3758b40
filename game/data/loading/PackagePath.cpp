#include "game/data/loading/PackagePath.h"

#include <filesystem>

#include "engine/base/Log.h"

namespace zr {
namespace {

constexpr const char* kLogTag = "LayerLoading";
constexpr const char* kPackageFolder = "Package/";

bool isPartChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-';
}

// Logged names are cut and stripped of control bytes: they come from the cloud.
std::string printable(const std::string& text) {
    std::string out;
    for (char c : text.substr(0, 80)) out += (static_cast<unsigned char>(c) < 0x20) ? '?' : c;
    return out;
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
        for (char c : part) {
            if (!isPartChar(c)) return false;
        }
        start = end + 1;
    }
    return true;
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
