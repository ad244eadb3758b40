#pragma once
// What the host hands the game before launch: the values that are settings rather than code
// (secrets, identifiers, links). The game never holds a literal for any of them.

#include <array>
#include <cstdint>
#include <string>

#include "host/cloud/CloudApp.h"

namespace zr {

/// Settings the game reads at run time; filled by the host before the application launches.
struct LaunchConfig {
    std::string archivePassPhrase;             ///< opens every archive (secret; never logged)
    std::string archiveKeySuffix;              ///< the old archive format's key suffix (secret; never logged)
    int64_t archiveMaxEntryBytes = 64ll * 1024 * 1024;  ///< the largest entry an archive may claim
    std::array<uint32_t, 4> textureKey{};      ///< the 128-bit sheet texture key in four parts (secret)
    std::string adAppId;                       ///< the ad application identifier
    std::string bannerUnitId;                  ///< the banner ad-unit identifier
    std::string storePageUrl;                  ///< the store page elsewhere, for any other device language
    std::string storePageUrlJa;                ///< the store page elsewhere, for a Japanese device language
    std::string storePageUrlAndroid;           ///< the store page on the phone
    bool android = false;                      ///< the platform is the phone (never on the desktop host)
    std::string hostClassPath;                 ///< class path of the host activity's static methods
    host::cloud::AppOptions cloudOptions;      ///< where the cloud application object finds its services
    int64_t maxDownloadBytes = 128ll << 20;    ///< a downloaded file above this many bytes is not installed
    bool developerMenu = false;                ///< the title and the stage map offer the developer menu's button

    /// The store page for the platform and the device language: the phone has one link of its own, and elsewhere
    /// a Japanese device has its own and any other language the third.
    const std::string& storePageFor(bool onAndroid, bool japanese) const;

    /// The one configuration of the process.
    static LaunchConfig& get();
};

}  // namespace zr
