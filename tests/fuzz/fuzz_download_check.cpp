// libFuzzer entry: arbitrary bytes as a downloaded file. The first byte picks the kind the file is named as,
// the rest are its bytes; the check must answer for each without a crash, whatever the server sent.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/Log.h"
#include "game/app/LaunchConfig.h"
#include "game/data/loading/DownloadCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::setLogLevel(engine::LogLevel::Error);
    if (size == 0) return 0;
    zr::LaunchConfig::get().archivePassPhrase = "FuzzPassPhrase0123456789abcdefgh";
    static const char* const kNames[] = {"f.atc", "f.png", "f.pvr.ccz", "f.ogg", "f.wav", "f.plist", "f.json", "f.atlas", "f.obj"};
    const char* name = kNames[data[0] % (sizeof kNames / sizeof kNames[0])];
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    (void)zr::DownloadCheck::contentProblem(name, bytes);
    return 0;
}
