// libFuzzer entry: arbitrary bytes as an emitter property list, then through the emitter reader and
// the embedded-image decoder (base64, then gzip or zlib).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Log.h"
#include "engine/files/Plist.h"
#include "engine/particles/EmbeddedImage.h"
#include "engine/particles/EmitterConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::setLogLevel(engine::LogLevel::Error);
    const std::vector<uint8_t> bytes(data, data + size);
    std::optional<engine::Value> root = engine::Plist::parse(bytes);
    if (root) {
        std::optional<engine::EmitterConfig> config = engine::EmitterConfig::fromValue(*root, "fuzz");
        if (config && !config->textureImageData.empty()) {
            std::string error;
            (void)engine::decodeEmbeddedImage(config->textureImageData, error);
        }
    }
    // The decoders also see the raw input, so mutations reach them without a valid plist around them.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)engine::decodeBase64(text);
    (void)engine::inflateGzipOrZlib(bytes, 1u << 20);
    return 0;
}
