/*
 * Checks an address and hands it to xdg-open as a separate process. openWebPage() runs
 * isOpenableUrl() first, even when headless, so both modes refuse the same addresses. A started
 * process is left to run while a detached thread waits for its end.
 */
#include "host/activity/WebBrowser.h"

#include "engine/base/Log.h"

#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>

#include <cstring>
#include <thread>

// POSIX leaves this declaration to the program; passing it on gives the child the same environment
// as the game.
extern char** environ;

namespace host {
namespace {
constexpr const char* kTag = "host";

bool startsWithNoCase(const std::string& text, const char* prefix) {
    return text.size() >= std::strlen(prefix) && strncasecmp(text.c_str(), prefix, std::strlen(prefix)) == 0;
}
}  // namespace

bool isOpenableUrl(const std::string& url) {
    std::size_t schemeEnd = 0;
    if (startsWithNoCase(url, "http://")) schemeEnd = 7;
    else if (startsWithNoCase(url, "https://")) schemeEnd = 8;
    else return false;
    if (url.size() == schemeEnd) return false;
    // Read as unsigned, bytes from 0x80 up pass; as signed char they would be negative and fail
    // the test below.
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7f) return false;  // no spaces or control characters reach the browser
    }
    return true;
}

bool openWebPage(const std::string& url, bool headless) {
    if (!isOpenableUrl(url)) {
        engine::logWarn(kTag, "openWebsite: refused \"" + url + "\" (only http and https pages open)");
        return false;
    }
    if (headless) {
        engine::logInfo(kTag, "openWebsite (headless, not opened): " + url);
        return true;
    }
    // The address is one argument of xdg-open; no shell ever sees it.
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    // posix_spawnp() returns the error number itself rather than setting errno. Success means only
    // that the process started; its exit status is not reported to the caller.
    int failed = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (failed != 0) {
        engine::logError(kTag, std::string("openWebsite: cannot start xdg-open: ") + std::strerror(failed));
        return false;
    }
    engine::logInfo(kTag, "openWebsite: " + url);
    // Reap the child so that it leaves no zombie behind.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

}  // namespace host
