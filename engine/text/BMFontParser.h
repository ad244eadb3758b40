#pragma once
// The AngelCode BMFont text format: "info", "common", "page", "chars", "char", "kernings" and
// "kerning" lines of key=value pairs (values optionally quoted). Font files arrive with downloads,
// so the parser trusts nothing: every count and size is bounded, every glyph rectangle must lie
// inside the page size given by "common", every page id must be declared, and any violation makes
// the whole file invalid (an error message, no partial font). Unknown tags and keys are skipped.
// Pure text in, data out: no files are touched here.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

/// One glyph of a bitmap font, in the page's pixels (y down).
struct BMFontChar {
    uint32_t id = 0;
    int x = 0, y = 0, width = 0, height = 0;
    int xOffset = 0, yOffset = 0, xAdvance = 0;
    int page = 0;
};

/// A parsed bitmap font.
struct BMFontData {
    std::string face;
    float fontSize = 0;  // "info size" (absolute value; negative means match char height in the tool)
    int lineHeight = 0;
    int base = 0;
    int scaleW = 0, scaleH = 0;
    std::vector<std::string> pages;  // page file names by id, exactly as written
    std::unordered_map<uint32_t, BMFontChar> chars;
    std::unordered_map<uint64_t, int> kernings;  // (first << 32 | second) -> amount

    /// The kerning between two characters, 0 when none.
    int kerning(uint32_t first, uint32_t second) const;
};

/// Limits that keep a hostile file from costing much memory or time.
namespace bmfont_limits {
inline constexpr size_t kMaxFileBytes = 4u << 20;
inline constexpr int kMaxPages = 16;
inline constexpr int kMaxChars = 65536;
inline constexpr int kMaxKernings = 262144;
inline constexpr int kMaxPageSide = 8192;
inline constexpr int kMaxMetric = 4096;  // line height, offsets, advances
}  // namespace bmfont_limits

/// Parses BMFont text; nullopt with error set when it is malformed or over a limit.
std::optional<BMFontData> parseBMFont(std::string_view text, std::string& error);

}  // namespace engine
