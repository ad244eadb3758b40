#pragma once
// One request to the stand-in cloud with libcurl: file://, http:// or https:// only, with a connect time-out,
// a stall time-out and cancellation. The database reads whole documents with it; storage streams files.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace host::cloud::detail {

/// How a request ended.
enum class FetchOutcome { Ok, NotFound, Refused, Network, TimedOut, Incomplete, TooLarge, LocalFile, Cancelled, Http };

/// The limits of one request.
struct FetchLimits {
    int connectTimeoutMs = 10000;  ///< no connection within this: TimedOut
    int stallTimeoutMs = 20000;    ///< no new byte for this long: TimedOut
};

/// What the request streams to; each hook may stop the request by answering false.
struct FetchHooks {
    std::function<bool(const char* data, std::size_t size)> write;  ///< false: the local file failed (LocalFile)
    std::function<bool(std::int64_t done, std::int64_t total)> progress;  ///< false: cancelled (total 0 when unknown)
};

/// The end of a request.
struct FetchResult {
    FetchOutcome outcome = FetchOutcome::Network;
    std::string message;              ///< readable reason when not Ok
    std::int64_t bytes = 0;           ///< body bytes handed to `write`
    std::int64_t expectedBytes = -1;  ///< the announced length, -1 when none was announced
};

/// True when `url` starts with file://, http:// or https://.
bool isAllowedUrl(const std::string& url);

/// Runs one GET of `url`, streaming the body into the hooks. The body of an error answer is not written.
FetchResult fetch(const std::string& url, const FetchLimits& limits, const FetchHooks& hooks);

/// Reads a whole document of at most `maxBytes` into `body`.
FetchResult fetchText(const std::string& url, const FetchLimits& limits, std::size_t maxBytes, std::string& body);

/// `path` with each "/"-separated part percent-encoded, for appending to a base address.
std::string escapePath(const std::string& path);

}  // namespace host::cloud::detail
