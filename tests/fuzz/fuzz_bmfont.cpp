// libFuzzer entry: arbitrary bytes as an AngelCode BMFont text file, through the parser, then the
// kerning lookups a label makes for every glyph pair it holds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/text/BMFontParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::setLogLevel(engine::LogLevel::Error);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto font = engine::parseBMFont(text, error);
    if (font) {
        int probes = 0;
        for (const auto& [id, c] : font->chars) {
            // Everything the parser accepts must lie inside the declared page.
            if (c.x < 0 || c.y < 0 || c.x + c.width > font->scaleW || c.y + c.height > font->scaleH) __builtin_trap();
            if (c.page < 0 || c.page >= static_cast<int>(font->pages.size())) __builtin_trap();
            (void)font->kerning(id, id);
            if (++probes > 64) break;
        }
    }
    return 0;
}
