#pragma once
// The host a fuzz target reads its files through: a scratch data folder, removed when the run ends, with the
// desktop host installed on it, as the game has it at start.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "game/app/LaunchConfig.h"
#include "host/Settings.h"
#include "host/activity/HostActivity.h"

namespace fuzzhost {

// Removes the scratch data folder when the run ends.
struct ScratchFolder {
    std::filesystem::path path;
    ~ScratchFolder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

/// Makes a scratch data folder named after `target`, installs the host on it and returns the folder.
inline std::filesystem::path installScratchHost(const std::string& target) {
    static ScratchFolder scratch;
    engine::setLogLevel(engine::LogLevel::Error);
    std::string pattern = "/tmp/tolvarn-fuzz-" + target + "-XXXXXX";
    const char* made = mkdtemp(pattern.data());
    if (!made) std::abort();
    scratch.path = made;
    host::Settings settings = host::defaultSettings();
    settings.dataDir = made;
    settings.headless = true;
    settings.hostClassPath = "org/tolvarn/fuzz/Activity";
    zr::LaunchConfig::get().hostClassPath = settings.hostClassPath;
    host::HostActivity::install(settings);
    engine::FileUtils::getInstance()->setWritablePath(made);
    return scratch.path;
}

}  // namespace fuzzhost
