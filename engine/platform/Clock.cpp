/*
 * Computes the engine's time as a base reading plus what has elapsed in the current mode, in
 * frames or on the steady clock. Mode switches and test offsets rewrite the base, under one mutex.
 * The time of day stands apart and uses none of this state.
 */
#include "engine/platform/Clock.h"

#include <sys/time.h>

#include <chrono>
#include <mutex>

namespace engine {
namespace {

using SteadyClock = std::chrono::steady_clock;

// Worker threads (downloads) read the clock too.
std::mutex g_mutex;
ClockMode g_mode = ClockMode::Frames;
uint64_t g_frames = 0;                     // frames since the mode started
SteadyClock::time_point g_start = SteadyClock::now();  // when the mode started
int64_t g_base = 0;                        // reading when the mode started, plus test offsets

// Call with g_mutex held. Multiplying before dividing keeps rounding from adding up: frames 1, 2
// and 3 give 16, 33 and 50 ms.
int64_t rawNow() {
    if (g_mode == ClockMode::Frames) return g_base + static_cast<int64_t>(g_frames * 1000 / 60);
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - g_start);
    return g_base + elapsed.count();
}

uint64_t clampedNow() {
    int64_t now = rawNow();
    return now < 0 ? 0 : static_cast<uint64_t>(now);
}

}  // namespace

uint64_t Clock::nowMs() {
    std::lock_guard lock(g_mutex);
    return clampedNow();
}

void Clock::onFrame() {
    std::lock_guard lock(g_mutex);
    ++g_frames;
}

void Clock::setMode(ClockMode mode) {
    std::lock_guard lock(g_mutex);
    if (mode == g_mode) return;
    // Must be read before the mode, count and start change, while they still describe the old
    // mode.
    g_base = rawNow();
    g_mode = mode;
    g_frames = 0;
    g_start = SteadyClock::now();
}

ClockMode Clock::getMode() {
    std::lock_guard lock(g_mutex);
    return g_mode;
}

void Clock::setNowMs(uint64_t ms) {
    std::lock_guard lock(g_mutex);
    // With base 0 and 5000 ms elapsed, setting 1000 makes the base -4000, hence its signed type.
    g_base += static_cast<int64_t>(ms) - rawNow();
}

void Clock::advanceMs(uint64_t ms) {
    std::lock_guard lock(g_mutex);
    g_base += static_cast<int64_t>(ms);
}

void Clock::reset() {
    std::lock_guard lock(g_mutex);
    g_mode = ClockMode::Frames;
    g_frames = 0;
    g_start = SteadyClock::now();
    g_base = 0;
}

uint64_t Clock::wallClockMs() {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    return static_cast<uint64_t>(tv.tv_sec) * 1000u + static_cast<uint64_t>(tv.tv_usec) / 1000u;
}

}  // namespace engine
