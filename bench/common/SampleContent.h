#pragma once
// What every benchmark on the built sample content sets up alike: the desktop host on a scratch data
// folder, the launch configuration and texture key of the sample secrets, a quiet log, and search paths
// into the built cloud package and assets, as a device with the packages installed has them.

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace benchsupport {

/// The sample content installed for one benchmark; everything is undone when it goes.
class SampleContent {
public:
    /// Installs the host on a fresh scratch folder named after the bench; ok() tells whether it could.
    explicit SampleContent(const std::string& bench);
    /// Uninstalls the host and removes the scratch folder.
    ~SampleContent();
    SampleContent(const SampleContent&) = delete;
    SampleContent& operator=(const SampleContent&) = delete;

    /// Whether the content is built (a message says what is missing when it is not).
    bool ok() const { return ok_; }
    /// The build tree the content was built into.
    const std::filesystem::path& build() const { return build_; }
    /// The built cloud's package folder.
    const std::filesystem::path& package() const { return package_; }

    /// Sets the writable folder and the search paths: the package root when asked, the package folders,
    /// then the asset folders. Call it once the engine harness exists.
    void useSearchPaths(std::initializer_list<const char*> packageDirs, std::initializer_list<const char*> assetDirs,
                        bool packageRoot = false) const;
    /// The same with every folder of the package, as a device with all packages installed has them.
    void useWholePackage(std::initializer_list<const char*> assetDirs) const;
    /// The game's own search-path list: entries that are not absolute are folders of the assets.
    void useGamePaths(const std::vector<std::string>& paths) const;

private:
    void apply(std::initializer_list<const char*> packageDirs, std::initializer_list<const char*> assetDirs,
               bool packageRoot, bool wholePackage) const;

    std::filesystem::path build_, package_, scratch_;
    bool ok_ = false;
};

}  // namespace benchsupport
