#include "engine/text/FontAtlas.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/text/SystemFonts.h"

namespace engine {

namespace {

constexpr int kPageSide = 512;
constexpr int kMaxPages = 8;
constexpr int kPadding = 1;
// SDL_ttf takes whole point sizes; at 9 dpi a point is an eighth of a pixel, so fractional sizes
// are honoured to 1/8 px.
constexpr unsigned kDpi = 9;
constexpr float kPointsPerPixel = 72.f / kDpi;

TTF_Font* openFont(const std::string& path, float size, int outline) {
    if (path.empty()) return nullptr;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        logError("font", std::string("SDL_ttf cannot start: ") + TTF_GetError());
        return nullptr;
    }
    const int ptsize = std::max(1, static_cast<int>(std::lround(size * kPointsPerPixel)));
    TTF_Font* font = TTF_OpenFontDPI(path.c_str(), ptsize, kDpi, kDpi);
    if (!font) return nullptr;
    if (outline > 0) TTF_SetFontOutline(font, outline);
    return font;
}

}  // namespace

struct FontAtlas::TrueType {
    TTF_Font* primary = nullptr;
    TTF_Font* japanese = nullptr;  // opened on the first glyph the primary face lacks
    bool japaneseTried = false;
    std::string path;
    float size = 0;
    int outline = 0;

    ~TrueType() {
        if (japanese) TTF_CloseFont(japanese);
        if (primary) TTF_CloseFont(primary);
    }

    TTF_Font* fontFor(char32_t c) {
        if (TTF_GlyphIsProvided32(primary, c)) return primary;
        if (!japaneseTried) {
            japaneseTried = true;
            const std::string jp = japaneseFontPath();
            if (!jp.empty() && jp != path) japanese = openFont(jp, size, outline);
        }
        if (japanese && TTF_GlyphIsProvided32(japanese, c)) return japanese;
        return primary;  // its "missing glyph" box
    }
};

FontAtlas::FontAtlas() = default;
FontAtlas::~FontAtlas() = default;

FontAtlas* FontAtlas::createWithTTF(const std::string& fontPath, float size, int outline) {
    auto* atlas = new FontAtlas();
    if (!atlas->initTTF(fontPath, size, outline)) {
        delete atlas;
        return nullptr;
    }
    atlas->autorelease();
    return atlas;
}

bool FontAtlas::initTTF(const std::string& fontPath, float size, int outline) {
    size = std::clamp(size, 1.f, 512.f);
    outline = std::clamp(outline, 0, 64);
    TTF_Font* font = openFont(fontPath, size, outline);
    if (!font) return false;
    ttf_ = std::make_unique<TrueType>();
    ttf_->primary = font;
    ttf_->path = fontPath;
    ttf_->size = size;
    ttf_->outline = outline;
    fontSize_ = size;
    outline_ = outline;
    // With an outline SDL_ttf reports the ascent grown by twice the width; the plain face's baseline
    // is what lines share, so plain and outlined atlases of one face lay out alike.
    baseline_ = static_cast<float>(TTF_FontAscent(font) - 2 * outline);
    lineHeight_ = static_cast<float>(TTF_FontLineSkip(font));
    return true;
}

FontAtlas* FontAtlas::createWithBMFont(const BMFontData& font, const std::vector<RefPtr<Texture2D>>& pages) {
    if (pages.size() != font.pages.size()) return nullptr;
    for (const auto& t : pages)
        if (!t) return nullptr;
    auto* atlas = new FontAtlas();
    for (const auto& t : pages) {
        Page p;
        p.width = t->getPixelsWide();
        p.height = t->getPixelsHigh();
        p.texture = t;
        atlas->pages_.push_back(std::move(p));
    }
    for (const auto& [id, c] : font.chars) {
        const Page& page = atlas->pages_[static_cast<size_t>(c.page)];
        // The image may be smaller than "common" claims; a glyph must never sample beyond it.
        if (c.x + c.width > page.width || c.y + c.height > page.height) {
            logError("font", "bitmap font glyph " + std::to_string(id) + " lies outside its page image");
            delete atlas;
            return nullptr;
        }
        GlyphDef def;
        def.rect = Rect(float(c.x), float(c.y), float(c.width), float(c.height));
        def.xOffset = float(c.xOffset);
        def.yOffset = float(c.yOffset);
        def.advance = float(c.xAdvance);
        def.page = (c.width > 0 && c.height > 0) ? c.page : -1;
        atlas->glyphs_[id] = def;
    }
    if (!atlas->glyphs_.count(U' ')) {
        GlyphDef space;  // many generated fonts leave the space out
        space.advance = std::round(float(font.lineHeight) / 4);
        atlas->glyphs_[U' '] = space;
    }
    atlas->bmKernings_ = font.kernings;
    atlas->lineHeight_ = float(font.lineHeight);
    atlas->baseline_ = float(font.base);
    atlas->fontSize_ = font.fontSize > 0 ? font.fontSize : float(font.lineHeight);
    atlas->autorelease();
    return atlas;
}

const GlyphDef* FontAtlas::getGlyph(char32_t c) {
    auto it = glyphs_.find(c);
    if (it != glyphs_.end()) return &it->second;
    if (!ttf_) return nullptr;
    GlyphDef def;
    if (!rasterise(c, def)) return nullptr;
    return &(glyphs_[c] = def);
}

float FontAtlas::getKerning(char32_t first, char32_t second) {
    if (!ttf_) {
        auto it = bmKernings_.find((static_cast<uint64_t>(first) << 32) | second);
        return it == bmKernings_.end() ? 0.f : float(it->second);
    }
    TTF_Font* a = ttf_->fontFor(first);
    if (a != ttf_->fontFor(second)) return 0;
    return float(TTF_GetFontKerningSizeGlyphs32(a, first, second));
}

bool FontAtlas::rasterise(char32_t c, GlyphDef& def) {
    TTF_Font* font = ttf_->fontFor(c);
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(font, c, &minx, &maxx, &miny, &maxy, &advance) != 0) return false;
    def.advance = float(advance);
    SDL_Surface* rendered = TTF_RenderGlyph32_Blended(font, c, SDL_Color{255, 255, 255, 255});
    if (!rendered) return true;  // nothing to draw (a control character): advance only
    SDL_Surface* s = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!s) return true;
    // Cut the transparent border so the atlas holds only ink.
    int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
    const auto* px = static_cast<const uint8_t*>(s->pixels);
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            if (px[y * s->pitch + x * 4 + 3]) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    if (x1 >= 0) {
        const int w = x1 - x0 + 1, h = y1 - y0 + 1;
        int page = -1, ax = 0, ay = 0;
        if (place(w, h, page, ax, ay)) {
            Page& p = pages_[static_cast<size_t>(page)];
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    uint8_t* d = &p.pixels[static_cast<size_t>(((ay + y) * p.width + ax + x) * 4)];
                    d[0] = d[1] = d[2] = 255;
                    d[3] = px[(y0 + y) * s->pitch + (x0 + x) * 4 + 3];
                }
            p.dirty = true;
            // In SDL_ttf's glyph image the pen sits at max(0, -minx) + outline and the baseline at the
            // reported ascent minus the outline width.
            const int originX = std::max(0, -minx) + ttf_->outline;
            const int baselineRow = TTF_FontAscent(font) - ttf_->outline;
            def.rect = Rect(float(ax), float(ay), float(w), float(h));
            def.page = page;
            def.xOffset = float(x0 - originX);
            def.yOffset = baseline_ + float(y0 - baselineRow);
        } else if (!fullLogged_) {
            fullLogged_ = true;
            logError("font", "glyph atlas of " + ttf_->path + " is full; further glyphs are not drawn");
        }
    }
    SDL_FreeSurface(s);
    return true;
}

bool FontAtlas::place(int w, int h, int& page, int& x, int& y) {
    if (w + 2 * kPadding > kPageSide || h + 2 * kPadding > kPageSide) return false;
    // Shelf packing: glyphs fill a row left to right; a glyph that does not fit opens the next row,
    // and a full page opens the next page.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (pages_.empty() || attempt > 0) {
            if (attempt == 1 && !pages_.empty()) {
                Page& last = pages_.back();
                last.shelfY += last.shelfH;
                last.shelfX = 0;
                last.shelfH = 0;
            } else {
                if (static_cast<int>(pages_.size()) >= kMaxPages) return false;
                Page fresh;
                fresh.width = fresh.height = kPageSide;
                // White everywhere, so that linear sampling at a glyph's edge never pulls in black.
                fresh.pixels.assign(static_cast<size_t>(kPageSide * kPageSide * 4), 255);
                for (size_t i = 3; i < fresh.pixels.size(); i += 4) fresh.pixels[i] = 0;
                pages_.push_back(std::move(fresh));
            }
        }
        Page& p = pages_.back();
        if (p.shelfX + w + 2 * kPadding <= p.width && p.shelfY + h + 2 * kPadding <= p.height) {
            page = static_cast<int>(pages_.size()) - 1;
            x = p.shelfX + kPadding;
            y = p.shelfY + kPadding;
            p.shelfX += w + kPadding;
            p.shelfH = std::max(p.shelfH, h + kPadding);
            return true;
        }
    }
    return false;
}

Texture2D* FontAtlas::getPageTexture(int page) {
    if (page < 0 || page >= getPageCount()) return nullptr;
    Page& p = pages_[static_cast<size_t>(page)];
    if (p.pixels.empty()) return p.texture.get();  // bitmap-font page: the texture cache's image
    Renderer* r = Renderer::current();
    const bool stale = p.texture && r && p.texture->owner() != r->sdl();
    if (p.dirty || !p.texture || stale) {
        p.texture = Texture2D::createWithPixels(p.pixels.data(), p.width, p.height);
        p.dirty = false;
    }
    return p.texture.get();
}

}  // namespace engine
