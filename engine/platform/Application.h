#pragma once
// The application delegate's base and the loop that drives the director.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/InputReplay.h"

namespace engine {

/// How the host wants the loop run.
struct RunOptions {
    bool headless = false;
    /// Exit with 0 after this many frames (-1: until the window closes or the director ends).
    int64_t frames = -1;
    /// Frames after whose drawing a PNG screenshot is written.
    std::vector<std::pair<uint64_t, std::string>> screenshots;
    /// Touches to inject, by frame.
    std::vector<ReplayEvent> input;
    /// Headless only: frames run as fast as they go rather than at 60 a second, and each frame first
    /// waits (a few seconds at most) while outsideWorkPending says work off the frame thread is unfinished,
    /// so a replay meets its downloads on the same frames on any machine.
    bool unpaced = false;
    /// Headless only: every frame is drawn, as in a window, not only those that take a screenshot.
    bool drawEveryFrame = false;
    /// Whether jobs off the frame thread (downloads, workers) are still running; null means none exist.
    std::function<bool()> outsideWorkPending;
    /// What is on screen, added to the log line of each screenshot so that a check can read it (may be null).
    std::function<std::string()> describeScreen;
};

/// Base of the game's application delegate; one exists per process.
class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// The delegate, or null.
    static Application* getInstance();

    /// Called before the view is created, to set the context attributes.
    virtual void initGLContextAttrs() {}
    /// Builds the first scene; false aborts the run.
    virtual bool applicationDidFinishLaunching() = 0;
    /// The application went to the background (minimised or lost focus).
    virtual void applicationDidEnterBackground() = 0;
    /// The application is coming back to the foreground.
    virtual void applicationWillEnterForeground() = 0;

    /// Runs the launch and the frame loop; returns the process exit code.
    int run(const RunOptions& options);
};

}  // namespace engine
