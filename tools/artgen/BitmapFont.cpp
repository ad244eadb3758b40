// The tool is not the game, so SDL may show here.
#include "tools/artgen/BitmapFont.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace artgen {

namespace {

// A glyph whose ink width is 0 is a blank such as the space: it takes no room on the page and
// keeps x and y at 0, but still gets its own char line, because its advance moves the pen.
struct Glyph {
    char32_t code = 0;
    sheetpack::Image ink;  // trimmed picture; empty for blanks
    int xoffset = 0, yoffset = 0, xadvance = 0;
    int x = 0, y = 0;      // place on the page
};

// Cuts the fully transparent border of a glyph cell, remembering where the ink began.
sheetpack::Image trim(const sheetpack::Image& cell, int& left, int& top) {
    // The box starts inside out, so the first visible pixel sets all four edges, and x1 still at
    // -1 after the scan means the cell had no ink at all.
    int x0 = cell.width, y0 = cell.height, x1 = -1, y1 = -1;
    for (int y = 0; y < cell.height; ++y)
        for (int x = 0; x < cell.width; ++x)
            if (cell.rgba[(size_t(y) * cell.width + x) * 4 + 3] != 0) {
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    sheetpack::Image out;
    left = top = 0;
    // Both offsets are already 0 here, so a blank cell gives an empty picture with no shift.
    if (x1 < 0) return out;
    left = x0, top = y0;
    // Both edges are inclusive, hence the + 1: ink in columns 3 to 7 gives left 3 and width 5.
    out.width = x1 - x0 + 1;
    out.height = y1 - y0 + 1;
    out.rgba.resize(size_t(out.width) * out.height * 4);
    // Rows are copied one at a time because the cell's rows are longer than those of the cut
    // picture.
    for (int y = 0; y < out.height; ++y)
        std::memcpy(&out.rgba[size_t(y) * out.width * 4], &cell.rgba[(size_t(y + y0) * cell.width + x0) * 4],
                    size_t(out.width) * 4);
    return out;
}

// Encodes one code point as one to four UTF-8 bytes, six bits in each byte after the first. U+00E9
// becomes C3 A9: 0xE9 >> 6 is 3, and the low six bits are 0x29.
std::string utf8Of(char32_t c) {
    std::string s;
    if (c < 0x80) {
        s += char(c);
    } else if (c < 0x800) {
        s += char(0xC0 | (c >> 6)), s += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += char(0xE0 | (c >> 12)), s += char(0x80 | ((c >> 6) & 0x3F)), s += char(0x80 | (c & 0x3F));
    } else {
        s += char(0xF0 | (c >> 18)), s += char(0x80 | ((c >> 12) & 0x3F)), s += char(0x80 | ((c >> 6) & 0x3F));
        s += char(0x80 | (c & 0x3F));
    }
    return s;
}

// Shelf packing in code-point order at a given page width; the page height used, or -1 when it overflows.
int packShelves(std::vector<Glyph>& glyphs, int side, int padding, int maxSide) {
    int x = padding, y = padding, rowHeight = 0;
    for (Glyph& g : glyphs) {
        if (g.ink.width == 0) continue;
        // Starts a new shelf when the glyph and its right padding would cross the page edge. With
        // side 64, padding 1 and widths 30, 30 and 10, the first two land at x 1 and 32; the third
        // would end at 74, so it goes to x 1 below the tallest glyph of that shelf.
        if (x + g.ink.width + padding > side) {
            x = padding;
            y += rowHeight + padding;
            rowHeight = 0;
        }
        // A glyph too wide for an empty shelf cannot be placed at this page width, whatever comes
        // before it.
        if (g.ink.width + 2 * padding > side) return -1;
        g.x = x, g.y = y;
        x += g.ink.width + padding;
        rowHeight = std::max(rowHeight, g.ink.height);
    }
    const int used = y + rowHeight + padding;
    return used <= maxSide ? used : -1;
}

}  // namespace

void collectCodePoints(const std::string& s, std::set<char32_t>& out) {
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The high bits of the lead byte give the sequence length; 0 marks a stray continuation
        // byte or a byte that cannot start a sequence.
        int n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) {
            ++i;
            continue;
        }
        // Keeps only the payload bits of the lead byte: the mask is 0x1F for two bytes, 0x0F for
        // three and 0x07 for four.
        char32_t c = n == 1 ? b : b & (0x7F >> n);
        bool ok = true;
        for (int k = 1; k < n; ++k) {
            const auto cont = static_cast<unsigned char>(s[i + k]);
            if ((cont & 0xC0) != 0x80) ok = false;
            c = (c << 6) | (cont & 0x3F);
        }
        // A broken sequence moves on by one byte only, so that a good character starting inside it
        // is still found.
        i += ok ? n : 1;
        // Control characters, line breaks among them, are dropped, so whole text files can be
        // passed in.
        if (ok && c >= 0x20) out.insert(c);
    }
}

bool writeBitmapFont(FontFile& font, const std::set<char32_t>& codePoints, const BitmapFontOptions& options,
                     const std::string& faceName, const std::string& fntPath, const std::string& pngPath,
                     int& skipped, std::string& error) {
    auto* ttf = static_cast<TTF_Font*>(font.fontAt(options.size, error));
    if (!ttf) return false;
    skipped = 0;
    std::vector<Glyph> glyphs;
    for (char32_t code : codePoints) {
        if (!TTF_GlyphIsProvided32(ttf, code)) {
            ++skipped;
            continue;
        }
        int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
        if (TTF_GlyphMetrics32(ttf, code, &minx, &maxx, &miny, &maxy, &advance) != 0) {
            ++skipped;
            continue;
        }
        Glyph g;
        g.code = code;
        g.xadvance = advance;
        // Rendering the glyph as a one-character text keeps it on the font's own line box, so the
        // trimmed offsets are measured from the top of the line as the format wants.
        std::string why;
        auto cell = font.render(utf8Of(code), options.size, why);
        // When render gives no picture the glyph stays blank but keeps its advance; the reason in
        // why is not passed on.
        if (cell) g.ink = trim(*cell, g.xoffset, g.yoffset);
        glyphs.push_back(std::move(g));
    }
    if (glyphs.empty()) {
        error = "the font has none of the wanted characters";
        return false;
    }
    int side = 64, height = -1;
    // Tries widths 64, 128, 256 and so on, with the width also as the height limit. Each try
    // overwrites the places in glyphs, so those left after the break belong to the chosen side.
    for (; side <= options.maxPageSide; side *= 2)
        if ((height = packShelves(glyphs, side, options.padding, side)) > 0) break;
    if (height < 0) {
        error = "the glyphs do not fit a page of " + std::to_string(options.maxPageSide) + " pixels";
        return false;
    }
    // Rounds the height up to a power of two, so a used height of 70 gives 128. It cannot pass
    // side, which is itself a power of two and at least as large as height.
    int pageHeight = 1;
    while (pageHeight < height) pageHeight *= 2;

    sheetpack::Image page;
    page.width = side;
    page.height = pageHeight;
    page.rgba.assign(size_t(side) * pageHeight * 4, 0);
    for (const Glyph& g : glyphs)
        for (int y = 0; y < g.ink.height; ++y)
            std::memcpy(&page.rgba[(size_t(g.y + y) * side + g.x) * 4], &g.ink.rgba[size_t(y) * g.ink.width * 4],
                        size_t(g.ink.width) * 4);
    // The page is written first, so a failure here leaves the .fnt file untouched.
    if (!sheetpack::savePng(page, pngPath, error)) return false;

    std::ostringstream fnt;
    fnt << "info face=\"" << faceName << "\" size=" << options.size
        << " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing="
        << options.padding << "," << options.padding << "\n";
    // The base is the font's ascent, measured from the top of the line like each yoffset, so the
    // two must come from the same font size.
    fnt << "common lineHeight=" << TTF_FontLineSkip(ttf) << " base=" << TTF_FontAscent(ttf) << " scaleW=" << side
        << " scaleH=" << pageHeight << " pages=1 packed=0\n";
    fnt << "page id=0 file=\"" << std::filesystem::path(pngPath).filename().string() << "\"\n";
    fnt << "chars count=" << glyphs.size() << "\n";
    for (const Glyph& g : glyphs)
        fnt << "char id=" << uint32_t(g.code) << " x=" << g.x << " y=" << g.y << " width=" << g.ink.width
            << " height=" << g.ink.height << " xoffset=" << g.xoffset << " yoffset=" << g.yoffset
            << " xadvance=" << g.xadvance << " page=0 chnl=15\n";
    std::ofstream out(fntPath, std::ios::binary);
    out << fnt.str();
    // One test covers both a file that could not be opened and a write that failed, since either
    // leaves the stream in a failed state.
    if (!out.flush()) {
        error = "cannot write " + fntPath;
        return false;
    }
    return true;
}

}  // namespace artgen
