#pragma once
// The engine's millisecond clock, which the game's timers read.
// Headless runs use frame time: the clock moves only when the director calls onFrame() once per
// logic frame, 60 frames being exactly 1000 ms. It is computed from the frame count (not summed
// per frame), so it never drifts. A window uses real time from the monotonic clock.
// Switching mode keeps the current reading, so the clock never jumps. Frame mode is the default.

#include <cstdint>

namespace engine {

/// How Clock::nowMs advances.
enum class ClockMode { Frames, RealTime };

/// The engine clock (static functions).
class Clock {
public:
    /// Monotonic milliseconds since the clock started (plus any test offset).
    static uint64_t nowMs();
    /// Counts one logic frame; the director calls it once per frame.
    static void onFrame();

    /// Switches how the clock advances, keeping the current reading.
    static void setMode(ClockMode mode);
    static ClockMode getMode();

    /// Makes nowMs() read ms from here on (tests), in either mode.
    static void setNowMs(uint64_t ms);
    /// Moves the clock forward by ms (tests), in either mode.
    static void advanceMs(uint64_t ms);
    /// Back to frame mode at 0 ms, as at start; tests call it to start afresh.
    static void reset();

    /// Time of day in milliseconds since 1970 (not monotonic; for dates and logs only).
    static uint64_t wallClockMs();
};

}  // namespace engine
