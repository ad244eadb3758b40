#pragma once
// Shared helpers of the host tests: a scratch folder per test, waiting on a future with a bound, and a
// window of SDL's dummy video driver.

#include "engine/base/RefPtr.h"
#include "engine/platform/GLView.h"
#include "host/cloud/Future.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <unistd.h>

namespace hosttest {

/// Starts SDL on its dummy video driver and opens a 1136 x 640 window showing the design area 1:1; null
/// (with a test failure) when SDL or the window cannot start. The caller ends with SDL_Quit.
inline engine::RefPtr<engine::GLView> openDummyWindow(const char* title) {
    // The window code asks for a display before it opens one; the dummy driver needs none.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("DISPLAY", ":dummy", 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    EXPECT_EQ(SDL_Init(0), 0);
    engine::RefPtr<engine::GLView> view(engine::GLView::createWithWindow(title, 1136, 640));
    EXPECT_NE(view.get(), nullptr);
    if (view) view->setDesignResolutionSize(1136, 640, engine::ResolutionPolicy::ShowAll);
    return view;
}

/// A fresh folder under the temp directory, removed at the end of the test.
class ScratchFolder {
public:
    ScratchFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The pid keeps runs from several checkouts at once apart.
        std::string name = std::string("tolvarn-host-") + info->test_suite_name() + "-" + info->name() + "-" +
                           std::to_string(getpid());
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        path_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

/// Writes `text` to `path`, creating its folder.
inline void writeText(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

/// The whole content of a file.
inline std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

/// Polls as the game does each frame; true when the future completed within the bound.
template <typename T>
bool waitFor(const host::Future<T>& future, std::chrono::milliseconds bound = std::chrono::seconds(10)) {
    auto end = std::chrono::steady_clock::now() + bound;
    while (future.status() == host::FutureStatus::Pending) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return future.status() == host::FutureStatus::Complete;
}

/// True when the folder holds no file whose name contains ".part-" (a transfer's leftover).
inline bool noPartialFiles(const std::filesystem::path& folder) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.path().filename().string().find(".part-") != std::string::npos) return false;
    }
    return true;
}

}  // namespace hosttest
