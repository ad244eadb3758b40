// libFuzzer entry: arbitrary bytes as the stored save file, read by a fresh save-data object through the
// host, then written back. A small stand-in game supplies the records the defaults need.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/data/save/Playdata.h"
#include "game/data/save/PlaydataRecords.h"
#include "tests/fuzz/FuzzHost.h"

namespace {

std::filesystem::path setUpOnce() {
    const std::filesystem::path made = fuzzhost::installScratchHost("savefile");

    static zr::SPlaydataRecords records;
    records.levelTable = [] { return std::vector<uint32_t>{0, 10, 25}; };
    records.questCount = [] { return 4u; };
    records.questStartState = [](uint32_t) { return zr::EQuestState::Enable; };
    records.questMaxStamina = [](uint32_t no) { return no * 10; };
    records.weaponSlots = [](uint32_t) { return 2u; };
    records.armorSlots = [](uint32_t) { return 1u; };
    zr::setPlaydataRecords(&records);
    return std::filesystem::path(made) / "files";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path files = setUpOnce();
    std::filesystem::create_directories(files);
    {
        std::ofstream out(files / "playdata.dat", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    zr::Playdata::destroyIns();
    zr::Playdata* playdata = zr::Playdata::getIns();
    playdata->load();
    playdata->save(true);
    zr::Playdata::destroyIns();
    // Unreadable inputs are kept aside one file each; a long run must not fill the disk with them.
    std::error_code ec;
    std::filesystem::remove_all(files, ec);
    return 0;
}
