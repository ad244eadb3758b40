#pragma once
// A glyph atlas: the glyph images of one font face at one size (and one outline width) packed
// into page textures, with the metrics a label lays text out with. TrueType atlases rasterise
// glyphs on first use (SDL_ttf, white with alpha, so vertex colours tint them) into CPU-side pages
// that are uploaded when next drawn; glyphs that the face lacks come from a Japanese face found
// through fontconfig, at the same size, so mixed text shares one atlas. Bitmap-font atlases take
// their pages and metrics from a parsed BMFont file.
//
// Reference counted and shared through FontAtlasCache. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/math/Rect.h"
#include "engine/render/Texture2D.h"
#include "engine/text/BMFontParser.h"

namespace engine {

/// Where one glyph's image is and how it sits on a line.
struct GlyphDef {
    Rect rect;          ///< in page pixels, y down; empty for blanks such as spaces
    float xOffset = 0;  ///< left edge of the image from the pen position, in points
    float yOffset = 0;  ///< top edge of the image below the line's top, in points
    float advance = 0;  ///< pen movement after the glyph, in points
    int page = -1;      ///< atlas page, or -1 when there is nothing to draw
};

/// The glyph pages and metrics of one font face at one size.
class FontAtlas : public Ref {
public:
    /// A TrueType face at a fractional pixel size with an outline width in pixels (0: the plain face);
    /// null (logged) when the file cannot be opened as a font. Prefer FontAtlasCache.
    static FontAtlas* createWithTTF(const std::string& fontPath, float size, int outline);
    /// A bitmap font whose page textures are already loaded (one per page id, checked to hold every glyph).
    static FontAtlas* createWithBMFont(const BMFontData& font, const std::vector<RefPtr<Texture2D>>& pages);
    ~FontAtlas() override;

    /// The glyph for a character (rasterised now when new), or null when the font has none.
    const GlyphDef* getGlyph(char32_t c);
    /// Extra pen movement between two neighbours, in points.
    float getKerning(char32_t first, char32_t second);
    /// Distance between baselines, in points.
    float getLineHeight() const { return lineHeight_; }
    /// Distance from a line's top to its baseline, in points.
    float getBaseline() const { return baseline_; }
    /// The size the atlas was made for (BMFont: the "info size").
    float getFontSize() const { return fontSize_; }
    /// Outline width in pixels (0 for the plain face and bitmap fonts).
    int getOutline() const { return outline_; }
    bool isTrueType() const { return ttf_ != nullptr; }

    /// Number of pages.
    int getPageCount() const { return static_cast<int>(pages_.size()); }
    /// A page's texture, uploading glyphs added since the last upload (and re-creating it for a new view).
    Texture2D* getPageTexture(int page);

    struct TrueType;

private:
    FontAtlas();
    bool initTTF(const std::string& fontPath, float size, int outline);
    bool rasterise(char32_t c, GlyphDef& def);
    bool place(int w, int h, int& page, int& x, int& y);

    struct Page {
        int width = 0, height = 0;
        std::vector<uint8_t> pixels;  // RGBA, TrueType only
        RefPtr<Texture2D> texture;
        bool dirty = false;
        int shelfX = 0, shelfY = 0, shelfH = 0;
    };

    std::unique_ptr<TrueType> ttf_;
    std::vector<Page> pages_;
    std::unordered_map<char32_t, GlyphDef> glyphs_;
    std::unordered_map<uint64_t, int> bmKernings_;
    float lineHeight_ = 0, baseline_ = 0, fontSize_ = 0;
    int outline_ = 0;
    bool fullLogged_ = false;
};

}  // namespace engine
