#pragma once
// Draws the frames of a placeholder art description into RGBA pictures: anti-aliased shapes from
// signed distances, captions through SDL_ttf. Nothing here knows about sheets; the caller packs.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "tools/artgen/ArtDescription.h"
#include "tools/sheetpack/SheetPacker.h"

namespace artgen {

/// One TrueType font file opened at the sizes asked for; the caption and glyph source of artgen.
class FontFile {
public:
    /// Opens nothing yet; the first use opens the file (TTF_Init is done here once).
    explicit FontFile(std::string path);
    ~FontFile();
    FontFile(const FontFile&) = delete;
    FontFile& operator=(const FontFile&) = delete;

    /// The UTF-8 text as a white RGBA picture at size points; nullopt with error set when the font
    /// cannot be opened or the text cannot be drawn. An empty text gives nullopt without an error.
    std::optional<sheetpack::Image> render(const std::string& utf8, int size, std::string& error);
    /// The font at a size (an SDL_ttf TTF_Font*), opened on first use; null with error set on failure.
    void* fontAt(int size, std::string& error);
    /// The path it was made with.
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::map<int, void*> fonts_;
};

/// Frames already drawn, by name, for parts that use them.
using FrameLibrary = std::map<std::string, sheetpack::Image>;

/// The frame drawn as its description says; error set (and a blank frame) when its caption fails. Parts
/// that use a frame take it from library (a part whose frame is missing there is left out).
sheetpack::Image paintFrame(const FrameSpec& frame, FontFile& font, std::string& error,
                            const FrameLibrary* library = nullptr);

/// Draws src over dst at (x, y), straight alpha on both sides, clipped to dst; src is tinted by tint.
void blendOver(sheetpack::Image& dst, const sheetpack::Image& src, int x, int y, Rgba tint);

}  // namespace artgen
