#pragma once
// The one folder the game's files live in, and the rule that keeps every path the game hands the host
// inside it: an absolute path outside the folder or any ".." component is refused, and so is a path that a
// symbolic link inside the folder would lead elsewhere.

#include <filesystem>
#include <optional>
#include <string_view>

namespace host {

/// The data folder with its three parts: app storage (downloads, package list), private files (save data)
/// and cache.
class DataFolder {
public:
    /// `root` is made absolute; nothing is created until prepare().
    explicit DataFolder(const std::filesystem::path& root);

    /// Creates the folders and tries a small file in each; empty when all can be written, else one message
    /// that names the folder that cannot be created or written and why.
    std::string prepare() const;
    /// Removes the temporary files a crash can leave behind (a name holding ".tmp-" or ".part-", or ending
    /// in ".tmp<digits>-<digits>"), anywhere below the root; links are not followed. Answers how many.
    int removeLeftovers() const;

    const std::filesystem::path& root() const { return root_; }
    /// Downloaded packages and the package list.
    std::filesystem::path appStorage() const { return root_ / "AppStorage"; }
    /// Files written and read with the private flag set (the save data).
    std::filesystem::path privateFiles() const { return root_ / "files"; }
    /// Scratch files the game may lose.
    std::filesystem::path cache() const { return root_ / "cache"; }

    /// The path `given` stands for: a relative one under `base` (a folder inside the root), an absolute one
    /// as it is. Nothing (and a log line naming `operation`) when it has a ".." component or lies outside,
    /// also once the symbolic links of its existing part are resolved.
    std::optional<std::filesystem::path> confine(std::string_view given, const std::filesystem::path& base,
                                                 std::string_view operation) const;

private:
    std::filesystem::path root_;
};

/// True when `inner` is `outer` or lies below it, comparing whole components of two normal paths.
bool isWithin(const std::filesystem::path& inner, const std::filesystem::path& outer);

/// True when a file name is one of the temporary names removeLeftovers() takes away.
bool isLeftoverName(const std::string& name);

/// True when any component of `path` is "..".
bool hasParentComponent(const std::filesystem::path& path);

}  // namespace host
