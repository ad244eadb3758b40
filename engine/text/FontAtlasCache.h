#pragma once
// Shared glyph atlases, one per font file + size + outline width (TrueType) or per font file
// (BMFont). The cache holds one reference to each; purging drops only those, so labels on screen
// keep their atlases.

#include <string>

#include "engine/text/FontAtlas.h"

namespace engine {

/// The process's glyph atlases.
class FontAtlasCache {
public:
    /// The atlas of a TrueType file (a full path) at size with an outline width; null when it is no font.
    static FontAtlas* getTTF(const std::string& fontPath, float size, int outline);
    /// The atlas of a BMFont file found through the search paths; null (logged) when the file or a page is
    /// missing or malformed. Page images are found next to the file, inside the search paths only.
    static FontAtlas* getBMFont(const std::string& fntFile);
    /// Drops the cache's references.
    static void purge();
};

}  // namespace engine
