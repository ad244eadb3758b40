#pragma once
// The log of a long run on the sample content, each line kept with the phase of the run that logged it, and
// the lines among them that tell of content the game asked for and did not have: a file, sprite frame,
// skeleton, particle file or sound not found.

#include <algorithm>
#include <cctype>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/Log.h"

namespace missingtest {

/// Words of the log lines that tell of content the run asked for and did not have.
inline constexpr const char* kMissingWords[] = {
    "not found",      "no sprite frame", "cannot find",        "can't find",     "no body",        "missing",
    "does not exist", "no such",         "could not be made",  "could not load", "cannot load",    "no record",
    "defaults",       "not loaded",      "cannot open",        "could not open", "couldn't open",  "could not be read",
    "no frame",       "download of",     "no animation named", "no skeleton",    "no particle"};

inline bool meansMissing(const std::string& line) {
    std::string lower = line;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* word : kMissingWords)
        if (lower.find(word) != std::string::npos) return true;
    return false;
}

/// Every line the engine logs while it is installed (from any thread), with the phase it came in.
class LogLines {
public:
    /// One logged line and the phase it came in.
    struct Line {
        std::string phase;
        std::string text;
    };

    explicit LogLines(std::string firstPhase) : phase_(std::move(firstPhase)) {}
    /// Takes over the engine's log sink.
    void install() {
        engine::setLogSink([this](engine::LogLevel, std::string_view tag, std::string_view message) {
            std::lock_guard lock(mutex_);
            lines_.push_back(Line{phase_, std::string(tag) + ": " + std::string(message)});
        });
    }
    /// Gives the sink back; call before this object goes.
    static void uninstall() { engine::setLogSink(nullptr); }
    /// What the run does next, named in the lines it logs.
    void enter(const std::string& name) {
        std::lock_guard lock(mutex_);
        phase_ = name;
    }
    /// The lines logged so far that tell of missing content and that allowed does not excuse, each once with
    /// the phase that first logged it and how often it came; count is how many different lines.
    std::string missing(size_t& count, const std::function<bool(const Line&)>& allowed) {
        std::lock_guard lock(mutex_);
        std::vector<std::pair<Line, int>> found;
        for (const Line& line : lines_) {
            if (!meansMissing(line.text) || allowed(line)) continue;
            auto same =
                std::find_if(found.begin(), found.end(), [&](const auto& f) { return f.first.text == line.text; });
            if (same == found.end()) found.push_back({line, 1});
            else ++same->second;
        }
        count = found.size();
        std::string out;
        for (const auto& [line, times] : found)
            out += "\n  [" + line.phase + "] " + line.text + (times > 1 ? " (x" + std::to_string(times) + ")" : "");
        return out;
    }

private:
    std::mutex mutex_;
    std::string phase_;
    std::vector<Line> lines_;
};

}  // namespace missingtest
