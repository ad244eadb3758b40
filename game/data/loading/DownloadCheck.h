#pragma once
// What a downloaded file must pass before it takes the place of the installed one. A transfer that reports
// success may still have brought the wrong bytes (a body cut short without a length, an error page answered
// as success, far more than any resource needs), so each file is checked by what can be known of its kind:
// its byte count, a size cap, and for archives, pictures, sounds, sheets and property lists the check their
// loaders would make. A file that fails is never installed.

#include <cstdint>
#include <string>

namespace zr {

/// Checks of downloaded files.
struct DownloadCheck {
    /// Why the file at `path`, downloaded for the package-relative `name`, must not be installed; empty when it
    /// passes. `receivedBytes` is the count the transfer reported, `maxBytes` the cap.
    static std::string problem(const std::string& path, const std::string& name, int64_t receivedBytes,
                               int64_t maxBytes);
    /// Why the bytes of a file named `name` are not a file of its kind; empty when they pass or the kind has no
    /// check of its own. Archives (".atc") must open with the launch pass phrase and every entry must read.
    static std::string contentProblem(const std::string& name, const std::string& bytes);
};

}  // namespace zr
