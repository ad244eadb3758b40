#pragma once
// Bitmap fonts in the AngelCode text format (".fnt" plus one PNG page), drawn from a TrueType file:
// each glyph white on transparent, trimmed to its ink, shelf-packed onto one page.

#include <cstdint>
#include <set>
#include <string>

#include "tools/artgen/ArtPainter.h"

namespace artgen {

/// What to draw.
struct BitmapFontOptions {
    int size = 32;                 ///< points
    int padding = 1;               ///< pixels around each glyph on the page
    int maxPageSide = 4096;        ///< the page grows in powers of two up to this
};

/// The code points of a UTF-8 text (invalid bytes are skipped), added to out.
void collectCodePoints(const std::string& utf8, std::set<char32_t>& out);

/// Writes fntPath and its page (pngPath, named in the .fnt by its file name only); code points the
/// font lacks are left out (their count goes to skipped). False with error set on failure.
bool writeBitmapFont(FontFile& font, const std::set<char32_t>& codePoints, const BitmapFontOptions& options,
                     const std::string& faceName, const std::string& fntPath, const std::string& pngPath,
                     int& skipped, std::string& error);

}  // namespace artgen
