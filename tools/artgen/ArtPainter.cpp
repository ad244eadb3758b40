// The tool is not the game, so SDL may show here.
#include "tools/artgen/ArtPainter.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace artgen {

namespace {

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

uint8_t mix(uint8_t a, uint8_t b, float t) { return static_cast<uint8_t>(std::lround(a + (b - a) * t)); }

Rgba mixColor(Rgba a, Rgba b, float t) { return {mix(a.r, b.r, t), mix(a.g, b.g, t), mix(a.b, b.b, t), mix(a.a, b.a, t)}; }

Rgba shade(Rgba c, float factor) {
    auto s = [&](uint8_t v) { return static_cast<uint8_t>(std::clamp(std::lround(v * factor), 0L, 255L)); };
    return {s(c.r), s(c.g), s(c.b), c.a};
}

// Signed distance from a point to a rounded box centred at (cx, cy): negative inside.
float roundedBoxDistance(float px, float py, float cx, float cy, float hw, float hh, float r) {
    const float qx = std::fabs(px - cx) - (hw - r), qy = std::fabs(py - cy) - (hh - r);
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

void put(sheetpack::Image& img, int x, int y, Rgba c) {
    uint8_t* p = &img.rgba[(size_t(y) * img.width + x) * 4];
    p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
}

// The body of every outlined shape: fill (or gradient), border ring, anti-aliased edge; gloss adds
// the lighter upper half that makes a button read as pressable.
void paintBox(sheetpack::Image& img, const FrameSpec& f, float radius, bool gloss, bool disc) {
    const float w = float(f.width), h = float(f.height);
    const float hw = disc ? std::min(w, h) / 2 : w / 2, hh = disc ? hw : h / 2;
    const float r = disc ? hw : std::min({radius, hw, hh});
    const Rgba bottom = f.fill2 ? *f.fill2 : (gloss ? shade(f.fill, 0.7f) : f.fill);
    const float bw = f.border ? float(f.borderWidth) : 0.0f;
    for (int y = 0; y < f.height; ++y) {
        const float t = f.height > 1 ? float(y) / float(f.height - 1) : 0.0f;
        Rgba base = mixColor(f.fill, bottom, t);
        if (gloss && y < f.height / 2) base = mixColor(base, Rgba{255, 255, 255, base.a}, 0.18f);
        for (int x = 0; x < f.width; ++x) {
            const float d = roundedBoxDistance(x + 0.5f, y + 0.5f, w / 2, h / 2, hw, hh, r);
            const float cover = clamp01(0.5f - d);
            Rgba c = base;
            if (f.border && bw > 0) c = mixColor(base, *f.border, clamp01(d + bw + 0.5f));
            c.a = static_cast<uint8_t>(std::lround(c.a * cover));
            put(img, x, y, c);
        }
    }
}

void paintGlow(sheetpack::Image& img, const FrameSpec& f) {
    const float cx = f.width / 2.0f, cy = f.height / 2.0f, r = std::min(cx, cy);
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) / r;
            const float k = clamp01(1.0f - d);
            Rgba c = f.fill;
            c.a = static_cast<uint8_t>(std::lround(f.fill.a * k * k));
            put(img, x, y, c);
        }
}

// The caption's size when the description gives none: as large as the frame's height allows.
int autoCaptionSize(const FrameSpec& f) {
    const int bySize = f.shape == Shape::Icon ? f.height / 2 : f.height * 5 / 10;
    return std::clamp(bySize, 8, 96);
}

}  // namespace

FontFile::FontFile(std::string path) : path_(std::move(path)) {}

FontFile::~FontFile() {
    for (auto& [size, font] : fonts_) TTF_CloseFont(static_cast<TTF_Font*>(font));
}

void* FontFile::fontAt(int size, std::string& error) {
    if (auto it = fonts_.find(size); it != fonts_.end()) return it->second;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        error = std::string("cannot start SDL_ttf: ") + TTF_GetError();
        return nullptr;
    }
    TTF_Font* font = TTF_OpenFont(path_.c_str(), size);
    if (!font) {
        error = "cannot open font " + path_ + ": " + TTF_GetError();
        return nullptr;
    }
    fonts_[size] = font;
    return font;
}

std::optional<sheetpack::Image> FontFile::render(const std::string& utf8, int size, std::string& error) {
    if (utf8.empty()) return std::nullopt;
    auto* font = static_cast<TTF_Font*>(fontAt(size, error));
    if (!font) return std::nullopt;
    SDL_Surface* drawn = TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{255, 255, 255, 255});
    if (!drawn) {
        error = "cannot draw \"" + utf8 + "\": " + TTF_GetError();
        return std::nullopt;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(drawn);
    if (!rgba) {
        error = std::string("cannot convert a caption: ") + SDL_GetError();
        return std::nullopt;
    }
    sheetpack::Image out;
    out.width = rgba->w;
    out.height = rgba->h;
    out.rgba.resize(size_t(out.width) * out.height * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&out.rgba[size_t(y) * out.width * 4], static_cast<uint8_t*>(rgba->pixels) + size_t(y) * rgba->pitch,
                    size_t(out.width) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return out;
}

void blendOver(sheetpack::Image& dst, const sheetpack::Image& src, int x0, int y0, Rgba tint) {
    for (int y = 0; y < src.height; ++y) {
        const int dy = y0 + y;
        if (dy < 0 || dy >= dst.height) continue;
        for (int x = 0; x < src.width; ++x) {
            const int dx = x0 + x;
            if (dx < 0 || dx >= dst.width) continue;
            const uint8_t* s = &src.rgba[(size_t(y) * src.width + x) * 4];
            uint8_t* d = &dst.rgba[(size_t(dy) * dst.width + dx) * 4];
            const float sa = s[3] / 255.0f * tint.a / 255.0f, da = d[3] / 255.0f;
            const float oa = sa + da * (1 - sa);
            if (oa <= 0) continue;
            const float sc[3] = {s[0] * tint.r / 255.0f, s[1] * tint.g / 255.0f, s[2] * tint.b / 255.0f};
            for (int k = 0; k < 3; ++k) d[k] = static_cast<uint8_t>(std::lround((sc[k] * sa + d[k] * da * (1 - sa)) / oa));
            d[3] = static_cast<uint8_t>(std::lround(oa * 255));
        }
    }
}

sheetpack::Image paintFrame(const FrameSpec& f, FontFile& font, std::string& error) {
    sheetpack::Image img;
    img.name = f.name;
    img.width = f.width;
    img.height = f.height;
    img.rgba.assign(size_t(f.width) * f.height * 4, 0);
    const float shortSide = float(std::min(f.width, f.height));
    auto radius = [&](float fallback) { return f.radius >= 0 ? float(f.radius) : fallback; };
    switch (f.shape) {
        case Shape::Rect: paintBox(img, f, radius(0), false, false); break;
        case Shape::Window: paintBox(img, f, radius(8), false, false); break;
        case Shape::Button: paintBox(img, f, radius(std::min(shortSide / 3, 24.0f)), true, false); break;
        case Shape::Bar: paintBox(img, f, radius(std::min(shortSide / 4, 8.0f)), false, false); break;
        case Shape::Icon: paintBox(img, f, radius(shortSide / 6), true, false); break;
        case Shape::Circle: paintBox(img, f, 0, false, true); break;
        case Shape::Glow: paintGlow(img, f); break;
    }
    if (!f.caption.empty()) {
        const int size = f.captionSize > 0 ? f.captionSize : autoCaptionSize(f);
        auto text = font.render(f.caption, size, error);
        if (!text) return img;
        if (f.captionMirrored) {
            for (int row = 0; row < text->height; ++row) {
                uint8_t* line = &text->rgba[size_t(row) * text->width * 4];
                for (int a = 0, b = text->width - 1; a < b; ++a, --b) std::swap_ranges(line + a * 4, line + a * 4 + 4, line + b * 4);
            }
        }
        const int x = (f.width - text->width) / 2, y = (f.height - text->height) / 2;
        blendOver(img, *text, x + 2, y + 2, Rgba{0, 0, 0, 150});  // a drop shadow keeps light captions legible
        blendOver(img, *text, x, y, f.captionColor);
    }
    for (const FrameSpec& part : f.parts) {
        const sheetpack::Image drawn = paintFrame(part, font, error);
        if (!error.empty()) return img;
        blendOver(img, drawn, part.x, part.y, Rgba{255, 255, 255, 255});
    }
    return img;
}

}  // namespace artgen
