#include "game/app/LaunchConfig.h"

namespace zr {

LaunchConfig& LaunchConfig::get() {
    static LaunchConfig config;
    return config;
}

}  // namespace zr
