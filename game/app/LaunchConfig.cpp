/*
 * Picks the store link and holds the settings object, built at the first get().
 */
#include "game/app/LaunchConfig.h"

namespace zr {

const std::string& LaunchConfig::storePageFor(bool onAndroid, bool japanese) const {
    // Android ignores the language flag.
    if (onAndroid) return storePageUrlAndroid;
    return japanese ? storePageUrlJa : storePageUrl;
}

LaunchConfig& LaunchConfig::get() {
    static LaunchConfig config;
    return config;
}

}  // namespace zr
