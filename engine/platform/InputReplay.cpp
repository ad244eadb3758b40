/*
 * Turns replay text into touch events ordered by frame. Lines are checked one at a time and the
 * first bad one ends the parse, so a caller gets either the full list or nothing.
 */
#include "engine/platform/InputReplay.h"

#include <algorithm>
#include <sstream>

namespace engine {

std::optional<std::vector<ReplayEvent>> parseInputReplay(const std::string& text, std::string* error) {
    std::vector<ReplayEvent> events;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        // Cut before the fields are read, so a comment may follow an event on its line.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream fields(line);
        std::string first;
        if (!(fields >> first)) continue;  // blank or comment-only
        ReplayEvent e;
        std::string phase;
        long long frame = -1;
        try {
            size_t used = 0;
            frame = std::stoll(first, &used);
            // stoll stops at the first non-digit, so "12x" uses two of three characters and is
            // refused. Text without a number, or one too large, throws and also ends as -1.
            if (used != first.size()) frame = -1;
        } catch (...) {
            frame = -1;
        }
        float x = 0, y = 0;
        std::string rest;
        // Reading rest succeeds only when there is a surplus field, which makes the line
        // malformed.
        if (frame < 1 || !(fields >> phase >> e.id >> x >> y) || (fields >> rest)) {
            if (error) *error = "line " + std::to_string(lineNo) + ": expected FRAME began|moved|ended|cancelled ID X Y";
            return std::nullopt;
        }
        if (phase == "began") e.phase = TouchPhase::Began;
        else if (phase == "moved") e.phase = TouchPhase::Moved;
        else if (phase == "ended") e.phase = TouchPhase::Ended;
        else if (phase == "cancelled") e.phase = TouchPhase::Cancelled;
        else {
            if (error) *error = "line " + std::to_string(lineNo) + ": unknown phase '" + phase + "'";
            return std::nullopt;
        }
        e.frame = static_cast<uint64_t>(frame);
        e.location = Vec2(x, y);
        events.push_back(e);
    }
    // Stable, so events of the same frame keep their order in the text.
    std::stable_sort(events.begin(), events.end(), [](const ReplayEvent& a, const ReplayEvent& b) { return a.frame < b.frame; });
    return events;
}

}  // namespace engine
