/*
 * Turns path text handed to the host into paths under one root folder, and gets that folder ready
 * for use. The constructor fixes an absolute, normal root_, which the other methods only read;
 * prepare() makes the folders and tries a write in each, and removeLeftovers() clears out
 * temporary files by their names. confine() checks the text, then the joined path, then the path
 * with its links resolved, and answers nothing at the first check that fails. isWithin() compares
 * component by component, so the paths it gets must have gone through normal().
 */
#include "host/activity/DataFolder.h"

#include "engine/base/Log.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

namespace host {
namespace {
constexpr const char* kTag = "host";

// Lexically normal and without a trailing separator, so that component comparisons line up.
std::filesystem::path normal(const std::filesystem::path& p) {
    std::filesystem::path n = p.lexically_normal();
    // "/d/game/" ends in an empty file name, so its parent "/d/game" is taken; "/" is left as it
    // is.
    if (!n.has_filename() && n.has_parent_path() && n != n.root_path()) n = n.parent_path();
    return n;
}
}  // namespace

DataFolder::DataFolder(const std::filesystem::path& root) {
    std::error_code ec;
    // A relative root is tied to the working directory of this moment: "." in "/d/game" becomes
    // "/d/game/." and then "/d/game".
    std::filesystem::path absolute = std::filesystem::absolute(root, ec);
    root_ = normal(ec ? root : absolute);
}

std::string DataFolder::prepare() const {
    for (const auto& folder : {root_, appStorage(), privateFiles(), cache()}) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) return "the data folder " + folder.string() + " cannot be created: " + ec.message();
        // A small file in the folder shows whether it can be written; its name is a leftover's if a crash
        // keeps it.
        const std::filesystem::path probe = folder / (".tmp-probe-" + std::to_string(getpid()));
        std::FILE* file = std::fopen(probe.c_str(), "wb");
        // Taken at once, since the calls below can change errno before the message is built.
        const int error = errno;
        bool written = file && std::fputs("probe", file) >= 0;
        // fputs may only fill the buffer, so a full disk can first show when fclose writes it out.
        if (file && std::fclose(file) != 0) written = false;
        std::filesystem::remove(probe, ec);
        if (!written) {
            return "the data folder " + folder.string() + " cannot be written: " +
                   (file ? std::string("the write failed") : std::string(std::strerror(error)));
        }
    }
    return {};
}

int DataFolder::removeLeftovers() const {
    int removed = 0;
    std::error_code ec;
    std::filesystem::recursive_directory_iterator it(root_, std::filesystem::directory_options::skip_permission_denied,
                                                     ec);
    for (; !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        const std::filesystem::path path = it->path();
        std::error_code typeError;
        // is_directory() follows links, so links are asked about separately: a link to a folder is
        // judged by its own name, and remove() takes the link, not its target.
        if (it->is_directory(typeError) && !it->is_symlink(typeError)) continue;
        if (!isLeftoverName(path.filename().string())) continue;
        std::error_code removeError;
        if (std::filesystem::remove(path, removeError)) {
            ++removed;
        } else if (removeError) {
            engine::logWarn(kTag, "cannot remove the leftover " + path.string() + ": " + removeError.message());
        }
    }
    if (removed > 0) {
        engine::logInfo(kTag, "removed " + std::to_string(removed) + " temporary files left by an earlier run");
    }
    return removed;
}

bool isLeftoverName(const std::string& name) {
    if (name.find(".tmp-") != std::string::npos || name.find(".part-") != std::string::npos) return true;
    // The engine's own writer: "<name>.tmp<pid>-<counter>".
    const size_t at = name.rfind(".tmp");
    if (at == std::string::npos) return false;
    // In "save.dat.tmp123-4" at is 8, so i starts at 12; the first digits end at the hyphen at 15
    // and the second at 17, the length of the name. "a.tmp12" fails for want of a hyphen.
    size_t i = at + 4;
    auto digits = [&] {
        const size_t start = i;
        while (i < name.size() && name[i] >= '0' && name[i] <= '9') ++i;
        return i > start;
    };
    if (!digits() || i >= name.size() || name[i] != '-') return false;
    ++i;
    return digits() && i == name.size();
}

std::optional<std::filesystem::path> DataFolder::confine(std::string_view given, const std::filesystem::path& base,
                                                         std::string_view operation) const {
    std::string text(given);
    // "file://" addresses come back from the *PathUrl methods; they name a local path all the same.
    if (text.rfind("file://", 0) == 0) text.erase(0, 7);
    std::filesystem::path path(text);
    // ".." must be looked for before normal(), which would fold "a/../b" into "b". A NUL is
    // refused because system calls would end the path there.
    if (text.empty() || text.find('\0') != std::string::npos || hasParentComponent(path)) {
        engine::logWarn(kTag, std::string(operation) + ": refused the path \"" + engine::logSafe(given) + "\"");
        return std::nullopt;
    }
    std::filesystem::path full = normal(path.is_absolute() ? path : base / path);
    if (!isWithin(full, root_)) {
        engine::logWarn(kTag, std::string(operation) + ": refused the path \"" + engine::logSafe(given) +
                                  "\" outside the data folder");
        return std::nullopt;
    }
    // A folder inside that is a link to elsewhere would take the path out: the real paths must agree too.
    // The root itself may be a link (a data folder on another disk); it is resolved the same way.
    std::error_code ec, rootError;
    const std::filesystem::path real = normal(std::filesystem::weakly_canonical(full, ec));
    const std::filesystem::path realRoot = normal(std::filesystem::weakly_canonical(root_, rootError));
    if (ec || rootError || !isWithin(real, realRoot)) {
        engine::logWarn(kTag, std::string(operation) + ": refused the path \"" + engine::logSafe(given) +
                                  "\": a link leads it outside the data folder");
        return std::nullopt;
    }
    // The links are still in this path, so a caller that deletes it removes a link itself and not
    // the file behind it.
    return full;
}

bool isWithin(const std::filesystem::path& inner, const std::filesystem::path& outer) {
    auto i = inner.begin();
    for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
        // With outer "/d/game", "/d/game2/x" fails at the third component, where a plain text
        // prefix would match.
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
