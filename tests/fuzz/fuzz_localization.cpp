// libFuzzer entry: arbitrary bytes as a localisation table's text, as a downloaded table brings it. The reader
// must add what it can and never read past the text, whatever quotes, escapes and comments it meets.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/base/Log.h"
#include "game/common/LocalizationTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::setLogLevel(engine::LogLevel::Error);
    std::map<std::string, std::string> table;
    zrutil::parseLocalizedTable(std::string_view(reinterpret_cast<const char*>(data), size), table);
    // A second table over the first keeps the keys already there.
    zrutil::parseLocalizedTable(std::string_view(reinterpret_cast<const char*>(data), size / 2), table);
    return 0;
}
