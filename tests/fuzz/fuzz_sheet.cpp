// libFuzzer entry: arbitrary bytes as a sheet property list, then through the sheet parser.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/base/Log.h"
#include "engine/files/Plist.h"
#include "engine/media/SheetPlist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::setLogLevel(engine::LogLevel::Error);
    const std::vector<uint8_t> bytes(data, data + size);
    std::optional<engine::Value> root = engine::Plist::parse(bytes);
    if (root) (void)engine::SheetPlist::parse(*root, "fuzz");
    // The "{...}" readers also see text straight from the input.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)engine::SheetPlist::parseRect(text);
    (void)engine::SheetPlist::parsePoint(text);
    return 0;
}
