#pragma once
// Shared helpers of the game tests: the desktop host activity installed on a scratch data folder, with the
// game's launch configuration pointing at it.

#include "game/app/LaunchConfig.h"
#include "host/Settings.h"
#include "host/activity/HostActivity.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace gametest {

/// A fresh scratch folder per test with the host activity installed on it; removed at the end.
class HostFixture : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The pid keeps runs from several checkouts at once apart.
        std::string name = std::string("tolvarn-game-") + info->test_suite_name() + "-" + info->name() + "-" +
                           std::to_string(getpid());
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        root = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(root);
        data = root / "data";
        settings = host::defaultSettings();
        settings.dataDir = data.string();
        settings.assetsDir = (root / "assets").string();
        settings.hostClassPath = "org/tolvarn/gametest/Activity";
        settings.appVersion = "1.4.2";
        settings.headless = true;
        zr::LaunchConfig::get().hostClassPath = settings.hostClassPath;
        host::HostActivity::install(settings);
    }
    void TearDown() override {
        host::HostActivity::uninstall();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    static void writeText(const std::filesystem::path& path, const std::string& text) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string readText(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    std::filesystem::path root;
    std::filesystem::path data;
    host::Settings settings;
};

}  // namespace gametest
