#pragma once
// The one folder the game's files live in, and the rule that keeps every path the game hands the host
// inside it: an absolute path outside the folder or any ".." component is refused.

#include <filesystem>
#include <optional>
#include <string_view>

namespace host {

/// The data folder with its three parts: app storage (downloads, package list), private files (save data)
/// and cache.
class DataFolder {
public:
    /// `root` is made absolute; nothing is created until createFolders().
    explicit DataFolder(const std::filesystem::path& root);

    /// Creates the root and its three parts; false (logged) when one cannot be made.
    bool createFolders() const;

    const std::filesystem::path& root() const { return root_; }
    /// Downloaded packages and the package list.
    std::filesystem::path appStorage() const { return root_ / "AppStorage"; }
    /// Files written and read with the private flag set (the save data).
    std::filesystem::path privateFiles() const { return root_ / "files"; }
    /// Scratch files the game may lose.
    std::filesystem::path cache() const { return root_ / "cache"; }

    /// The path `given` stands for: a relative one under `base` (a folder inside the root), an absolute one
    /// as it is. Nothing (and a log line naming `operation`) when it has a ".." component or lies outside.
    std::optional<std::filesystem::path> confine(std::string_view given, const std::filesystem::path& base,
                                                 std::string_view operation) const;

private:
    std::filesystem::path root_;
};

/// True when `inner` is `outer` or lies below it, comparing whole components of two normal paths.
bool isWithin(const std::filesystem::path& inner, const std::filesystem::path& outer);

/// True when any component of `path` is "..".
bool hasParentComponent(const std::filesystem::path& path);

}  // namespace host
