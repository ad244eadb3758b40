#include "engine/platform/Application.h"

#include <SDL.h>

#include <chrono>
#include <thread>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/Clock.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Director.h"

namespace engine {
namespace {
Application* g_app = nullptr;

// Delivers the replay events recorded for the frame about to run.
void injectReplay(const std::vector<ReplayEvent>& events, size_t& next, uint64_t frame) {
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    while (next < events.size() && events[next].frame <= frame) {
        const ReplayEvent& e = events[next++];
        dispatcher->queueTouchEvent(e.phase, e.id, e.location);
    }
}
}  // namespace

Application::Application() {
    if (g_app) logWarn("engine", "a second application delegate replaces the first");
    g_app = this;
}

Application::~Application() {
    if (g_app == this) g_app = nullptr;
}

Application* Application::getInstance() { return g_app; }

int Application::run(const RunOptions& options) {
    Director* director = Director::getInstance();
    director->setAppEventHandler([this](AppEvent e) {
        if (e == AppEvent::EnterBackground) applicationDidEnterBackground();
        else if (e == AppEvent::EnterForeground) applicationWillEnterForeground();
    });
    Clock::setMode(options.headless ? ClockMode::Frames : ClockMode::RealTime);
    if (!applicationDidFinishLaunching()) {
        logError("engine", "the application did not finish launching");
        return 1;
    }
    AutoreleasePool::current().drain();

    size_t nextReplay = 0;
    size_t nextShot = 0;
    auto shots = options.screenshots;
    std::stable_sort(shots.begin(), shots.end(), [](auto& a, auto& b) { return a.first < b.first; });
    int exitCode = 0;

    // One logic frame; draws when asked and writes the screenshots due after it.
    auto runFrame = [&](bool draw) {
        const uint64_t frame = director->getTotalFrames() + 1;
        injectReplay(options.input, nextReplay, frame);
        const bool shotDue = nextShot < shots.size() && shots[nextShot].first == frame;
        director->mainLoop(draw && !shotDue);
        if (shotDue) director->drawScene(false);
        while (nextShot < shots.size() && shots[nextShot].first <= frame) {
            GLView* view = director->getOpenGLView();
            if (shots[nextShot].first == frame && view) {
                if (!view->saveScreenshot(shots[nextShot].second)) exitCode = 1;
                else logInfo("engine", "screenshot of frame " + std::to_string(frame) + " written to " + shots[nextShot].second +
                                           (options.describeScreen ? ": " + options.describeScreen() : std::string()));
            }
            ++nextShot;
        }
        if (shotDue && director->getOpenGLView()) director->getOpenGLView()->present();
    };

    if (options.headless) {
        // Paced, frames come at 1/60 s of real time: the game's downloads, audio and time-outs run on real
        // threads and clocks, and an unpaced loop would let 30 s of frames pass before a file arrives.
        // Unpaced, each frame lets the outside work finish first instead, so a file lands on the same frame
        // however fast or busy the machine is.
        using steady = std::chrono::steady_clock;
        const auto step = std::chrono::duration_cast<steady::duration>(std::chrono::duration<double>(Director::kFrameDelta));
        const auto patience = std::chrono::seconds(10);
        auto due = steady::now();
        bool warned = false;
        while (!director->isEnding() && (options.frames < 0 || static_cast<int64_t>(director->getTotalFrames()) < options.frames)) {
            if (!director->isAnimating()) {
                // A stopped loop in a headless run would never resume on its own.
                director->mainLoop(false);
                break;
            }
            if (options.unpaced && options.outsideWorkPending) {
                const auto giveUp = steady::now() + patience;
                while (options.outsideWorkPending() && steady::now() < giveUp)
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                if (!warned && options.outsideWorkPending()) {
                    warned = true;
                    logWarn("engine", "work off the frame thread is still running after 10 s; frames go on without it");
                }
            }
            runFrame(options.drawEveryFrame);
            if (!options.unpaced) {
                due += step;
                std::this_thread::sleep_until(due);
            }
        }
        return exitCode;
    }

    // Windowed: logic frames at a fixed 1/60 s from an accumulator, one draw per displayed frame.
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    double accumulator = 0;
    while (!director->isEnding()) {
        GLView* view = director->getOpenGLView();
        if (view) view->pollEvents();
        if (view && view->windowShouldClose()) break;
        const auto now = clock::now();
        accumulator += std::chrono::duration<double>(now - last).count();
        last = now;
        if (accumulator > 0.25) accumulator = 0.25;  // after a stall, skip ahead instead of racing
        if (!director->isAnimating()) {
            director->mainLoop(false);
            accumulator = 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
            continue;
        }
        int steps = 0;
        while (accumulator >= Director::kFrameDelta && steps < 5) {
            accumulator -= Director::kFrameDelta;
            ++steps;
            runFrame(false);
            if (options.frames >= 0 && static_cast<int64_t>(director->getTotalFrames()) >= options.frames) return exitCode;
        }
        if (steps > 0) director->drawScene();
        else std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return exitCode;
}

}  // namespace engine
