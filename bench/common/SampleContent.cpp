/*
 * Sets up a bench process to run the game code on the built sample content, with its writable data
 * in a scratch folder of its own. Construction checks that the package exists, clears the scratch
 * folder and installs a headless host activity; the destructor undoes this only if all of it was
 * reached. The path methods come after that and point the engine's file lookup at the content.
 * Each call replaces the whole search list, so the last one counts.
 */
#include "bench/common/SampleContent.h"

#include <cstdio>
#include <system_error>
#include <vector>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/media/TextureContainer.h"
#include "game/app/LaunchConfig.h"
#include "host/Settings.h"
#include "host/activity/HostActivity.h"

namespace fs = std::filesystem;

namespace benchsupport {

// The package path is derived from build_, so build_ has to stay declared before package_ in the
// class.
SampleContent::SampleContent(const std::string& bench)
    : build_(TOLVARN_BUILD_DIR),
      package_(build_ / "cloud" / "Package"),
      scratch_(fs::temp_directory_path() / ("tolvarn-bench-" + bench)) {
    // Returning here leaves ok_ unset, so the caller can stop and the destructor touches nothing.
    if (!fs::is_directory(package_)) {
        std::fprintf(stderr, "build the content first (%s is missing)\n", package_.c_str());
        return;
    }
    std::error_code ec;
    // With an error code, a folder that is missing or cannot be removed does not throw.
    fs::remove_all(scratch_, ec);
    host::Settings settings = host::defaultSettings();
    settings.dataDir = (scratch_ / "data").string();
    settings.assetsDir = (build_ / "assets").string();
    settings.headless = true;
    zr::LaunchConfig& config = zr::LaunchConfig::get();
    config.hostClassPath = settings.hostClassPath;
    config.archivePassPhrase = settings.archivePassPhrase;
    engine::TextureContainer::setKey(settings.textureKey[0], settings.textureKey[1], settings.textureKey[2],
                                     settings.textureKey[3]);
    host::HostActivity::install(settings);
    engine::setLogLevel(engine::LogLevel::Error);
    ok_ = true;
}

SampleContent::~SampleContent() {
    if (!ok_) return;
    // The activity goes before the folder its data directory lies in.
    host::HostActivity::uninstall();
    std::error_code ec;
    fs::remove_all(scratch_, ec);
}

void SampleContent::useSearchPaths(std::initializer_list<const char*> packageDirs,
                                   std::initializer_list<const char*> assetDirs, bool packageRoot) const {
    apply(packageDirs, assetDirs, packageRoot, false);
}

void SampleContent::useWholePackage(std::initializer_list<const char*> assetDirs) const {
    apply({}, assetDirs, true, true);
}

void SampleContent::useGamePaths(const std::vector<std::string>& paths) const {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setWritablePath((scratch_ / "data").string() + "/");
    std::vector<std::string> absolute;
    // Absolute paths are kept and others are put under the built assets: "Skill" becomes
    // assets/Skill/ in the build folder. The empty test comes first because front() needs a
    // character.
    for (const std::string& path : paths)
        absolute.push_back((!path.empty() && path.front() == '/' ? fs::path(path) : build_ / "assets" / path).string() + "/");
    files->setSearchPaths(absolute);
}

void SampleContent::apply(std::initializer_list<const char*> packageDirs, std::initializer_list<const char*> assetDirs,
                          bool packageRoot, bool wholePackage) const {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setWritablePath((scratch_ / "data").string() + "/");
    std::vector<std::string> paths;
    // The root is added by itself, since the recursive walk below yields only what lies inside it.
    if (packageRoot) paths.push_back(package_.string() + "/");
    if (wholePackage) {
        for (const auto& entry : fs::recursive_directory_iterator(package_))
            if (entry.is_directory()) paths.push_back(entry.path().string() + "/");
    }
    for (const char* dir : packageDirs) paths.push_back((package_ / dir).string() + "/");
    for (const char* dir : assetDirs) paths.push_back((build_ / "assets" / dir).string() + "/");
    files->setSearchPaths(paths);
}

}  // namespace benchsupport
