/*
 * Runs one blocking libcurl GET and turns the way it ended into an outcome with a readable
 * message. The two curl callbacks share a Request on the stack of fetch(): onWrite passes body
 * bytes to the caller's hook, and onProgress looks for cancellation and stalls. Each leaves a flag
 * saying why it stopped the transfer, and outcomeOf() reads these flags first, because curl's own
 * code would show only a write error or an abort. fetchText() builds on fetch() by collecting the
 * body in a string up to a limit.
 */
#include "host/cloud/CloudFetch.h"

#include <curl/curl.h>

#include <chrono>
#include <mutex>

namespace host::cloud::detail {
namespace {

using Clock = std::chrono::steady_clock;

struct Request {
    const FetchHooks* hooks = nullptr;
    CURL* curl = nullptr;
    int stallTimeoutMs = 0;
    std::int64_t bytes = 0;
    // Set when the request is built, so the wait for the first byte counts towards the stall limit
    // too.
    Clock::time_point lastByteTime = Clock::now();
    bool errorAnswer = false;  // an HTTP status of 400 or more: its body is no file
    bool stalled = false;
    bool cancelled = false;
    bool localFailed = false;
};

void initialiseCurlOnce() {
    // Several threads may start their first request together; call_once makes the others wait
    // until curl is ready.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::size_t onWrite(char* data, std::size_t size, std::size_t count, void* user) {
    auto* r = static_cast<Request*>(user);
    const std::size_t length = size * count;
    long status = 0;
    curl_easy_getinfo(r->curl, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 400) {
        r->errorAnswer = true;
        // Claiming the bytes as taken lets the transfer end normally, so fetch() can report the
        // status. A smaller count would turn it into a write error.
        return length;
    }
    if (r->hooks->write && !r->hooks->write(data, length)) {
        r->localFailed = true;
        return 0;  // ends the request with a write error
    }
    r->bytes += static_cast<std::int64_t>(length);
    // Taken after the hook has returned, so a slow local write does not count as a stall.
    r->lastByteTime = Clock::now();
    return length;
}

int onProgress(void* user, curl_off_t total, curl_off_t done, curl_off_t, curl_off_t) {
    auto* r = static_cast<Request*>(user);
    if (r->errorAnswer) return 0;
    // The hook is asked before the stall check, so a transfer that is both cancelled and stalled
    // ends as Cancelled.
    if (r->hooks->progress && !r->hooks->progress(done, total)) {
        r->cancelled = true;
        return 1;
    }
    auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - r->lastByteTime).count();
    if (idle > r->stallTimeoutMs) {
        r->stalled = true;
        return 1;
    }
    return 0;
}

FetchOutcome outcomeOf(CURLcode code, const Request& r) {
    if (r.cancelled) return FetchOutcome::Cancelled;
    if (r.stalled) return FetchOutcome::TimedOut;
    if (r.localFailed) return FetchOutcome::LocalFile;
    switch (code) {
        case CURLE_FILE_COULDNT_READ_FILE:
        case CURLE_REMOTE_FILE_NOT_FOUND: return FetchOutcome::NotFound;
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT: return FetchOutcome::Refused;
        case CURLE_OPERATION_TIMEDOUT: return FetchOutcome::TimedOut;
        case CURLE_PARTIAL_FILE: return FetchOutcome::Incomplete;
        default: return FetchOutcome::Network;
    }
}

}  // namespace

bool isAllowedUrl(const std::string& url) {
    for (const char* scheme : {"file://", "http://", "https://"}) {
        if (url.rfind(scheme, 0) == 0) return true;
    }
    return false;
}

FetchResult fetch(const std::string& url, const FetchLimits& limits, const FetchHooks& hooks) {
    FetchResult result;
    if (!isAllowedUrl(url)) {
        result.outcome = FetchOutcome::Refused;
        result.message = "only file://, http:// and https:// addresses are used";
        return result;
    }
    initialiseCurlOnce();
    CURL* curl = curl_easy_init();
    if (!curl) {
        // The outcome keeps its default, Network.
        result.message = "cannot start a request";
        return result;
    }
    Request r;
    r.hooks = &hooks;
    r.curl = curl;
    r.stallTimeoutMs = limits.stallTimeoutMs;
    // Starts empty so that the message code below can tell whether curl gave a reason of its own;
    // if not, curl_easy_strerror() supplies a general one.
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "file,http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");  // a server never redirects to a local file
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // requests run on worker threads
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connectTimeoutMs));
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onWrite);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &r);
    // curl calls onProgress only with this switched off; without it neither cancelling nor the
    // stall limit would work.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &r);

    CURLcode code = curl_easy_perform(curl);
    long status = 0;
    // The status and the announced length must be read before the cleanup frees the handle.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_off_t announced = -1;
    curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
    curl_easy_cleanup(curl);

    result.bytes = r.bytes;
    result.expectedBytes = announced;
    // curl counts a finished 404 as CURLE_OK here, since it was not told to fail on error
    // statuses.
    if (code == CURLE_OK && status >= 400) {
        result.outcome = (status == 404 || status == 410) ? FetchOutcome::NotFound : FetchOutcome::Http;
        result.message = "the server answered " + std::to_string(status);
    } else if (code == CURLE_OK) {
        result.outcome = FetchOutcome::Ok;
        // With 1000 bytes announced and 900 handed over, the result is Incomplete. An unannounced
        // length is -1 and skips the check.
        if (announced >= 0 && announced != r.bytes) {
            result.outcome = FetchOutcome::Incomplete;
            result.message = "received " + std::to_string(r.bytes) + " of " + std::to_string(announced) + " bytes";
        }
    } else {
        result.outcome = outcomeOf(code, r);
        if (result.outcome == FetchOutcome::Cancelled) result.message = "cancelled";
        else if (result.outcome == FetchOutcome::TimedOut && r.stalled) result.message = "the transfer stalled";
        else if (result.outcome == FetchOutcome::LocalFile) result.message = "cannot write the local file";
        else result.message = errorText[0] ? std::string(errorText) : std::string(curl_easy_strerror(code));
    }
    return result;
}

FetchResult fetchText(const std::string& url, const FetchLimits& limits, std::size_t maxBytes, std::string& body) {
    body.clear();
    bool tooLarge = false;
    FetchHooks hooks;
    hooks.write = [&](const char* data, std::size_t size) {
        // Checked before appending, so body never grows past the limit: with a limit of 10 and 8
        // bytes held, a piece of 3 is refused and one of 2 still fits.
        if (body.size() + size > maxBytes) {
            tooLarge = true;
            return false;
        }
        body.append(data, size);
        return true;
    };
    FetchResult result = fetch(url, limits, hooks);
    // The refused piece made fetch() report LocalFile, so the real reason replaces it here.
    if (tooLarge) {
        result.outcome = FetchOutcome::TooLarge;
        result.message = "the document is larger than " + std::to_string(maxBytes) + " bytes";
    }
    // A failed transfer may have left a partial text; callers get the whole document or nothing.
    if (result.outcome != FetchOutcome::Ok) body.clear();
    return result;
}

std::string escapePath(const std::string& path) {
    initialiseCurlOnce();
    std::string out;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (start > 0) out += '/';
        // Escaped part by part because curl would also encode the slashes: "maps/my file" becomes
        // "maps/my%20file".
        char* escaped = curl_easy_escape(nullptr, path.data() + start, static_cast<int>(end - start));
        if (escaped) {
            out += escaped;
            curl_free(escaped);
        }
        start = end + 1;
    }
    return out;
}

}  // namespace host::cloud::detail
