#pragma once
// What a downloaded file must pass before it takes the place of the installed one. A transfer that reports
// success may still have brought the wrong bytes (a body cut short without a length, an error page answered
// as success, far more than any resource needs), so each file is checked by what can be known of its kind:
// its byte count, a size cap, and the reading its loader would make, taken to the end of the file: archives
// open and every entry reads, pictures and sheet textures decode, every page of a sound checks out, property
// lists, JSON documents, atlases and models parse. A file cut short or damaged within (the byte count of a
// transfer that lost its tail can still agree) fails, so it is never installed nor recorded, and the next
// start fetches it again.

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
