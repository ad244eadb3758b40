/*
 * Turns a root folder and the path strings the game passes into checked, absolute file paths. The
 * constructor fixes the root in absolute, normalized form, and confine() puts each requested path
 * into that same form before isWithin() compares the two. The check works on path text alone, so
 * confine() can answer for a file that does not exist yet.
 */
#include "host/DataFolder.h"

#include "engine/base/Log.h"

#include <string>
#include <system_error>

namespace host {
namespace {
constexpr const char* kTag = "host";

// Lexically normal and without a trailing separator, so that component comparisons line up.
std::filesystem::path normal(const std::filesystem::path& p) {
    // A path such as "/d/game/" keeps an empty last component after normalizing; taking the parent
    // gives "/d/game". The root path "/" is left alone.
    std::filesystem::path n = p.lexically_normal();
    if (!n.has_filename() && n.has_parent_path() && n != n.root_path()) n = n.parent_path();
    return n;
}
}  // namespace

DataFolder::DataFolder(const std::filesystem::path& root) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(root, ec);
    // When the absolute form cannot be found, the root stays as given.
    root_ = normal(ec ? root : absolute);
}

bool DataFolder::createFolders() const {
    for (const auto& folder : {root_, appStorage(), privateFiles(), cache()}) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) {
            engine::logError(kTag, "cannot create the folder " + folder.string() + ": " + ec.message());
            return false;
        }
    }
    return true;
}

std::optional<std::filesystem::path> DataFolder::confine(std::string_view given, const std::filesystem::path& base,
                                                         std::string_view operation) const {
    std::string text(given);
    // "file://" addresses come back from the *PathUrl methods; they name a local path all the same.
    if (text.rfind("file://", 0) == 0) text.erase(0, 7);
    std::filesystem::path path(text);
    // The ".." test has to run before normal(), which would fold "a/../b" into "b" and hide the
    // component.
    if (text.empty() || text.find('\0') != std::string::npos || hasParentComponent(path)) {
        engine::logWarn(kTag, std::string(operation) + ": refused the path \"" + std::string(given) + "\"");
        return std::nullopt;
    }
    std::filesystem::path full = normal(path.is_absolute() ? path : base / path);
    if (!isWithin(full, root_)) {
        engine::logWarn(kTag, std::string(operation) + ": refused the path \"" + std::string(given) +
                                  "\" outside the data folder");
        return std::nullopt;
    }
    return full;
}

bool isWithin(const std::filesystem::path& inner, const std::filesystem::path& outer) {
    auto i = inner.begin();
    for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
        // Whole components are compared, so "/d/game2" is not within "/d/game", which a plain text
        // prefix would accept.
        if (i == inner.end() || *i != *o) return false;
    }
    return true;
}

bool hasParentComponent(const std::filesystem::path& path) {
    for (const auto& part : path) {
        if (part == "..") return true;
    }
    return false;
}

}  // namespace host
