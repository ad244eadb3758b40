// libFuzzer entry: arbitrary bytes as a texture container. The first run of the corpus should hold a
// valid container sealed with the key below, so that mutations reach past the header checks; with
// no such seed the header checks still see every input.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "engine/base/Log.h"
#include "engine/media/TextureContainer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::setLogLevel(engine::LogLevel::Error);
    static const engine::TextureKey key = engine::TextureContainer::keyFromParts(0x01020304u, 0x05060708u, 0x090a0b0cu,
                                                                                 0x0d0e0f10u);
    std::optional<engine::ContainerImage> image = engine::TextureContainer::decode(std::span(data, size), key, "fuzz");
    // A decoded image is always whole: exactly width x height pixels.
    if (image && image->pixels.size() != size_t(image->width) * size_t(image->height) * 4) __builtin_trap();
    return 0;
}
