#pragma once
// One download manifest: what a set of resource packages holds.

#include <cstdint>
#include <string>
#include <vector>

namespace zr {

/// The lists of a manifest, in document order, duplicates kept.
struct SCmUtilDLSetup {
    std::vector<std::string> files;  ///< package-relative file paths
    std::vector<uint32_t> heroes;
    std::vector<uint32_t> enemies;
    std::vector<uint32_t> objs;
    std::vector<uint32_t> weapons;
    std::vector<uint32_t> armors;
    std::vector<uint32_t> options;
    std::vector<uint32_t> skills;
    std::vector<std::string> uiTags;  ///< tags of user-interface sprite sheets
    std::vector<uint32_t> bgms;       ///< music numbers
    std::vector<uint32_t> ses;        ///< sound-effect numbers
};

}  // namespace zr
