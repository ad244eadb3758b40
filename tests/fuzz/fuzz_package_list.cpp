// libFuzzer entry: arbitrary bytes as the stored "package.plist", read by a fresh package list through the
// host and written back; whatever the file holds, the list keeps only entries it can use.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/files/FileUtils.h"
#include "game/data/loading/Package.h"
#include "game/platform/Pif.h"
#include "tests/fuzz/FuzzHost.h"

namespace {

std::string setUpOnce() {
    fuzzhost::installScratchHost("package");
    const std::string storage = zr_pif::Pif::getIns()->getASPath();
    std::filesystem::create_directories(storage);
    return storage + "package.plist";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string list = setUpOnce();
    {
        std::ofstream out(list, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    engine::FileUtils::getInstance()->purgeCachedEntries();
    zr::Package::destroyIns();
    zr::Package* package = zr::Package::getIns();
    package->load();
    package->save(true);
    zr::Package::destroyIns();
    return 0;
}
