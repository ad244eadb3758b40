#pragma once
// Package-relative paths: every path that comes from a downloaded record, a manifest or the cloud database
// passes one check before it becomes a local file or a storage object, so that a hostile name can never
// reach outside the app-storage "Package/" folder.

#include <string>

namespace zr {

/// The rules for package-relative paths and their local places.
struct PackagePath {
    /// The longest package-relative path accepted.
    static constexpr std::size_t kMaxLength = 240;

    /// True for a relative path of non-empty "/"-separated parts of well-formed UTF-8, with no "." or ".."
    /// part, no control character and no other separator (backslash, colon), at most kMaxLength bytes.
    static bool isSafe(const std::string& relative);
    /// The check above, with a log line naming `origin` when the path fails it.
    static bool check(const std::string& relative, const char* origin);
    /// A name from outside cut to 80 characters for log lines, with what a terminal would act on written as
    /// an escape: control characters (C0, C1) and direction marks as "\\uXXXX", bytes that are not UTF-8 as "\\xNN".
    static std::string printable(const std::string& text);
    /// The local file of a package-relative path: the app-storage folder + "Package/" + relative; "" when the
    /// path fails the check or the joined path would not lie under the "Package/" folder.
    static std::string localPath(const std::string& appStorage, const std::string& relative);
    /// The package-relative part of a full path below appStorage + "Package/"; "" when it lies elsewhere.
    static std::string relativeOf(const std::string& appStorage, const std::string& fullPath);
};

}  // namespace zr
