// The tool is not the game, so SDL may show here.
#include "tools/artgen/ArtPainter.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

namespace artgen {

namespace {

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// The difference is taken as int, so b may be smaller than a. The result is not clamped, so t must
// lie in 0 to 1; mix(100, 200, 0.25) is 125.
uint8_t mix(uint8_t a, uint8_t b, float t) { return static_cast<uint8_t>(std::lround(a + (b - a) * t)); }

Rgba mixColor(Rgba a, Rgba b, float t) { return {mix(a.r, b.r, t), mix(a.g, b.g, t), mix(a.b, b.b, t), mix(a.a, b.a, t)}; }

// Alpha is left alone, so a darkened colour stays as opaque as it was; a channel of 200 with
// factor 0.7 becomes 140.
Rgba shade(Rgba c, float factor) {
    auto s = [&](uint8_t v) { return static_cast<uint8_t>(std::clamp(std::lround(v * factor), 0L, 255L)); };
    return {s(c.r), s(c.g), s(c.b), c.a};
}

// Signed distance from a point to a rounded box centred at (cx, cy): negative inside.
float roundedBoxDistance(float px, float py, float cx, float cy, float hw, float hh, float r) {
    // The box is shrunk by r and the distance to that inner box is measured, then r is taken off
    // again. With half sizes 50 and 20 and r 10, a point 45 right and 15 below the centre gives 5
    // and 5, so 7.07 - 10 = -2.93: inside.
    const float qx = std::fabs(px - cx) - (hw - r), qy = std::fabs(py - cy) - (hh - r);
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

// Replaces the pixel without blending or a bounds check, so x and y must lie inside the image.
void put(sheetpack::Image& img, int x, int y, Rgba c) {
    uint8_t* p = &img.rgba[(size_t(y) * img.width + x) * 4];
    p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
}

// The body of every outlined shape: fill (or gradient), border ring, anti-aliased edge from a signed
// distance (negative inside); gloss adds the lighter upper half that makes a button read as pressable.
template <typename Distance>
void paintShape(sheetpack::Image& img, const FrameSpec& f, bool gloss, Distance distance) {
    // An explicit fill2 wins; without it a glossy shape darkens to 70 percent towards the bottom
    // and any other shape stays flat.
    const Rgba bottom = f.fill2 ? *f.fill2 : (gloss ? shade(f.fill, 0.7f) : f.fill);
    const float bw = f.border ? float(f.borderWidth) : 0.0f;
    for (int y = 0; y < f.height; ++y) {
        // A frame one pixel high would otherwise divide by zero.
        const float t = f.height > 1 ? float(y) / float(f.height - 1) : 0.0f;
        Rgba base = mixColor(f.fill, bottom, t);
        // The white takes the base's own alpha, so the highlight changes the colour but not the
        // opacity; a channel of 100 becomes 128.
        if (gloss && y < f.height / 2) base = mixColor(base, Rgba{255, 255, 255, base.a}, 0.18f);
        for (int x = 0; x < f.width; ++x) {
            // Sampling at the pixel's centre makes the edge fade over one pixel: full cover at a
            // distance of -0.5, half at 0, none at 0.5.
            const float d = distance(x + 0.5f, y + 0.5f);
            const float cover = clamp01(0.5f - d);
            Rgba c = base;
            // The border lies inside the outline. With a width of 3, a distance of -1 is all
            // border, -3 is an even mix and -10 is plain fill.
            if (f.border && bw > 0) c = mixColor(base, *f.border, clamp01(d + bw + 0.5f));
            // Colours are straight alpha, so the edge fades through alpha alone and the colour
            // channels are not darkened.
            c.a = static_cast<uint8_t>(std::lround(c.a * cover));
            put(img, x, y, c);
        }
    }
}

void paintBox(sheetpack::Image& img, const FrameSpec& f, float radius, bool gloss, bool disc) {
    const float w = float(f.width), h = float(f.height);
    // A disc takes half the shorter side in both directions, which centres a circle in a frame
    // that is not square.
    const float hw = disc ? std::min(w, h) / 2 : w / 2, hh = disc ? hw : h / 2;
    // The radius cannot exceed either half side: in a 100 x 40 frame any radius above 20 acts as
    // 20 and gives fully rounded ends.
    const float r = disc ? hw : std::min({radius, hw, hh});
    paintShape(img, f, gloss, [&](float px, float py) { return roundedBoxDistance(px, py, w / 2, h / 2, hw, hh, r); });
}

// An ellipse filling the frame; the distance is scaled by the shorter radius, close enough for the edge.
void paintEllipse(sheetpack::Image& img, const FrameSpec& f) {
    const float rx = f.width / 2.0f, ry = f.height / 2.0f;
    paintShape(img, f, false, [&](float px, float py) {
        // Dividing by each radius turns the ellipse into a unit circle, and the shorter radius
        // brings the result back to pixels: the centre of a 100 x 40 frame gives -20.
        const float qx = (px - rx) / rx, qy = (py - ry) / ry;
        return (std::sqrt(qx * qx + qy * qy) - 1.0f) * std::min(rx, ry);
    });
}

// A triangle standing on the frame's bottom edge, its apex on the top edge: the largest distance to its
// three edge lines, which is exact inside and near the sides.
void paintTriangle(sheetpack::Image& img, const FrameSpec& f) {
    const float w = float(f.width), h = float(f.height);
    const float ax = w * f.apex / 100.0f;
    const float pts[3][2] = {{ax, 0}, {w, h}, {0, h}};
    paintShape(img, f, false, [&](float px, float py) {
        // Starts below any real distance because the loop keeps the largest; a point is inside
        // only when it lies behind all three edges.
        float d = -1e9f;
        for (int k = 0; k < 3; ++k) {
            const float* a = pts[k];
            const float* b = pts[(k + 1) % 3];
            const float ex = b[0] - a[0], ey = b[1] - a[1], len = std::hypot(ex, ey);
            // Clockwise on screen, so the outward normal is (ey, -ex).
            d = std::max(d, ((px - a[0]) * ey - (py - a[1]) * ex) / len);
        }
        return d;
    });
}

// Small soft dots strewn over the frame from a fixed seed, so a night sky is one line.
void paintStars(sheetpack::Image& img, const FrameSpec& f) {
    // The generator is seeded from the description alone, so the same seed, count and size give
    // the same sky on every run. The unsigned multiplication wraps and spreads neighbouring seeds
    // apart.
    uint32_t state = 2463534242u ^ static_cast<uint32_t>(f.seed * 2654435761u);
    auto next = [&state] {
        state ^= state << 13, state ^= state >> 17, state ^= state << 5;
        return state;
    };
    for (int i = 0; i < f.count; ++i) {
        // Each star draws its x, its y and then its radius from the one sequence; an added or
        // reordered draw would move the stars that follow.
        const float cx = float(next() % 10000) / 10000.0f * f.width, cy = float(next() % 10000) / 10000.0f * f.height;
        // Gives radii from 0.8 to just under 2.4 pixels.
        const float r = 0.8f + float(next() % 100) / 100.0f * 1.6f;
        // Visits just the box around the dot, soft rim included, cut off at the frame's edges so
        // the pixel index stays valid.
        for (int y = std::max(0, int(cy - r - 1)); y < std::min(f.height, int(cy + r + 2)); ++y)
            for (int x = std::max(0, int(cx - r - 1)); x < std::min(f.width, int(cx + r + 2)); ++x) {
                const float k = clamp01(r + 0.5f - std::hypot(x + 0.5f - cx, y + 0.5f - cy));
                if (k <= 0) continue;
                uint8_t* p = &img.rgba[(size_t(y) * img.width + x) * 4];
                const Rgba c{f.fill.r, f.fill.g, f.fill.b, static_cast<uint8_t>(std::lround(f.fill.a * k))};
                // Overlapping dots keep the larger alpha instead of adding up, so a crossing does
                // not grow brighter than its stars.
                if (c.a > p[3]) p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
            }
    }
}

// The picture turned anticlockwise by degrees about its centre into a frame large enough to hold it;
// dx, dy: where its top-left corner lands relative to the unturned one.
sheetpack::Image rotated(const sheetpack::Image& src, int degrees, int& dx, int& dy) {
    const float a = degrees * 3.14159265f / 180.0f, c = std::cos(a), s = std::sin(a);
    // The bounding box of the turned picture, rounded up: 100 x 20 turned by 30 degrees needs 97 x
    // 68.
    const int w = int(std::ceil(std::fabs(src.width * c) + std::fabs(src.height * s)));
    const int h = int(std::ceil(std::fabs(src.width * s) + std::fabs(src.height * c)));
    sheetpack::Image out;
    out.name = src.name;
    out.width = w, out.height = h;
    out.rgba.assign(size_t(w) * h * 4, 0);
    // Keeps the two centres together. The offset is negative where the picture grew: in that 30
    // degree case dx is 1 and dy is -24.
    dx = (src.width - w) / 2, dy = (src.height - h) / 2;
    const float scx = src.width / 2.0f, scy = src.height / 2.0f, ocx = w / 2.0f, ocy = h / 2.0f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Screen y grows downwards, so an anticlockwise turn maps back with the sine's sign flipped.
            const float ox = x + 0.5f - ocx, oy = y + 0.5f - ocy;
            // Works backwards from each output pixel to its source position, so the result has no
            // holes. The final -0.5 changes from pixel centres to the indices used for sampling.
            const float sx = c * ox - s * oy + scx - 0.5f, sy = s * ox + c * oy + scy - 0.5f;
            const int x0 = int(std::floor(sx)), y0 = int(std::floor(sy));
            const float fx = sx - x0, fy = sy - y0;
            float acc[4] = {0, 0, 0, 0};
            // Bilinear sampling over four neighbours: bit 0 of k picks the right column, bit 1 the
            // lower row.
            for (int k = 0; k < 4; ++k) {
                const int xi = x0 + (k & 1), yi = y0 + (k >> 1);
                // Neighbours outside the picture count as transparent, which softens the turned
                // edges.
                if (xi < 0 || yi < 0 || xi >= src.width || yi >= src.height) continue;
                const float wgt = ((k & 1) ? fx : 1 - fx) * ((k >> 1) ? fy : 1 - fy);
                const uint8_t* p = &src.rgba[(size_t(yi) * src.width + xi) * 4];
                // Colour is weighted by alpha and divided by the summed alpha below, so the hidden
                // colour of transparent pixels does not bleed into the edge.
                const float al = p[3] * wgt;
                acc[0] += p[0] * al, acc[1] += p[1] * al, acc[2] += p[2] * al, acc[3] += al;
            }
            uint8_t* d = &out.rgba[(size_t(y) * w + x) * 4];
            // Nothing visible was hit: the pixel stays at its cleared value and the division by
            // zero is avoided.
            if (acc[3] <= 0) continue;
            for (int k = 0; k < 3; ++k) d[k] = static_cast<uint8_t>(std::clamp(std::lround(acc[k] / acc[3]), 0L, 255L));
            d[3] = static_cast<uint8_t>(std::clamp(std::lround(acc[3]), 0L, 255L));
        }
    return out;
}

// Draws fill alone, without border or gradient. Alpha falls with the square of the closeness to
// the centre and reaches zero at half the shorter side; halfway out, a fill alpha of 255 becomes
// 64.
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
    // Half the frame's height, held between 8 and 96: a height of 64 gives 32, a height of 10
    // still gives 8.
    return std::clamp(bySize, 8, 96);
}

}  // namespace

FontFile::FontFile(std::string path) : path_(std::move(path)) {}

FontFile::~FontFile() {
    for (auto& [size, font] : fonts_) TTF_CloseFont(static_cast<TTF_Font*>(font));
}

// Opens each size once and keeps it until the destructor, so callers must not close what they get.
// SDL_ttf is started on the first miss if nobody has started it, and a failure is not cached, so a
// later call tries again.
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

// Draws in white so that blendOver's tint can give the text any colour. An empty string returns
// nullopt with error untouched; the other failures set it.
std::optional<sheetpack::Image> FontFile::render(const std::string& utf8, int size, std::string& error) {
    if (utf8.empty()) return std::nullopt;
    auto* font = static_cast<TTF_Font*>(fontAt(size, error));
    if (!font) return std::nullopt;
    SDL_Surface* drawn = TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{255, 255, 255, 255});
    if (!drawn) {
        error = "cannot draw \"" + utf8 + "\": " + TTF_GetError();
        return std::nullopt;
    }
    // RGBA32 means the bytes lie in the order r, g, b, a on any machine, as Image stores them.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0);
    // The conversion made its own surface, so the first can go before the check, and the failure
    // path has nothing left to free.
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
    // Copied row by row because a surface's pitch may be larger than width * 4, while the image's
    // rows are packed.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&out.rgba[size_t(y) * out.width * 4], static_cast<uint8_t*>(rgba->pixels) + size_t(y) * rgba->pitch,
                    size_t(out.width) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return out;
}

// Composes straight-alpha pixels over dst, multiplying the source by tint, alpha included. Parts
// of src beyond dst are cut off, so negative positions are allowed.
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
            // The resulting opacity: 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75. The colours are
            // weighted by their shares and divided by it, so zero has to be skipped.
            const float oa = sa + da * (1 - sa);
            if (oa <= 0) continue;
            const float sc[3] = {s[0] * tint.r / 255.0f, s[1] * tint.g / 255.0f, s[2] * tint.b / 255.0f};
            for (int k = 0; k < 3; ++k) d[k] = static_cast<uint8_t>(std::lround((sc[k] * sa + d[k] * da * (1 - sa)) / oa));
            d[3] = static_cast<uint8_t>(std::lround(oa * 255));
        }
    }
}

// A drawn frame scaled to w x h (bilinear on premultiplied colour), tinted and perhaps mirrored.
sheetpack::Image resized(const sheetpack::Image& src, int w, int h, Rgba tint, bool mirrored) {
    sheetpack::Image out;
    out.name = src.name;
    out.width = w, out.height = h;
    out.rgba.assign(size_t(w) * h * 4, 0);
    // An empty source leaves a transparent picture; the clamps below need at least one source
    // pixel.
    if (src.width == 0 || src.height == 0) return out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Mirroring reads the columns from the far end. From 4 to 8 pixels wide, x = 0 samples
            // at -0.25 plainly and at 3.25 mirrored.
            const float sx = (mirrored ? w - 1 - x + 0.5f : x + 0.5f) * src.width / float(w) - 0.5f;
            const float sy = (y + 0.5f) * src.height / float(h) - 0.5f;
            const int x0 = int(std::floor(sx)), y0 = int(std::floor(sy));
            const float fx = sx - x0, fy = sy - y0;
            float acc[4] = {0, 0, 0, 0};
            for (int k = 0; k < 4; ++k) {
                // Unlike in rotated, positions outside are pulled to the nearest edge pixel, so a
                // picture that fills its frame keeps solid edges.
                const int xi = std::clamp(x0 + (k & 1), 0, src.width - 1), yi = std::clamp(y0 + (k >> 1), 0, src.height - 1);
                const float wgt = ((k & 1) ? fx : 1 - fx) * ((k >> 1) ? fy : 1 - fy);
                const uint8_t* p = &src.rgba[(size_t(yi) * src.width + xi) * 4];
                const float al = p[3] * wgt;
                acc[0] += p[0] * al, acc[1] += p[1] * al, acc[2] += p[2] * al, acc[3] += al;
            }
            if (acc[3] <= 0) continue;
            uint8_t* d = &out.rgba[(size_t(y) * w + x) * 4];
            const uint8_t tc[3] = {tint.r, tint.g, tint.b};
            for (int k = 0; k < 3; ++k) d[k] = static_cast<uint8_t>(std::clamp(std::lround(acc[k] / acc[3] * tc[k] / 255.0f), 0L, 255L));
            d[3] = static_cast<uint8_t>(std::clamp(std::lround(acc[3] * tint.a / 255.0f), 0L, 255L));
        }
    return out;
}

// Paints the body, then the caption, then the parts in their order, so parts cover the caption.
// The error must be empty on entry, since the part loop takes any text in it as a failure. On
// failure the picture painted so far is returned, so callers judge by error and not by the image.
sheetpack::Image paintFrame(const FrameSpec& f, FontFile& font, std::string& error, const FrameLibrary* library) {
    sheetpack::Image img;
    img.name = f.name;
    img.width = f.width;
    img.height = f.height;
    img.rgba.assign(size_t(f.width) * f.height * 4, 0);
    const float shortSide = float(std::min(f.width, f.height));
    // A radius given in the description, 0 included, beats the shape's own; a 120 x 40 button
    // without one gets 13.3.
    auto radius = [&](float fallback) { return f.radius >= 0 ? float(f.radius) : fallback; };
    switch (f.shape) {
        case Shape::Rect: paintBox(img, f, radius(0), false, false); break;
        case Shape::Window: paintBox(img, f, radius(8), false, false); break;
        case Shape::Button: paintBox(img, f, radius(std::min(shortSide / 3, 24.0f)), true, false); break;
        case Shape::Bar: paintBox(img, f, radius(std::min(shortSide / 4, 8.0f)), false, false); break;
        case Shape::Icon: paintBox(img, f, radius(shortSide / 6), true, false); break;
        case Shape::Circle: paintBox(img, f, 0, false, true); break;
        case Shape::Glow: paintGlow(img, f); break;
        case Shape::Ellipse: paintEllipse(img, f); break;
        case Shape::Triangle: paintTriangle(img, f); break;
        case Shape::Stars: paintStars(img, f); break;
    }
    if (!f.caption.empty()) {
        const int size = f.captionSize > 0 ? f.captionSize : autoCaptionSize(f);
        auto text = font.render(f.caption, size, error);
        // The render call has set error by now, and the parts are not drawn.
        if (!text) return img;
        if (f.captionMirrored) {
            for (int row = 0; row < text->height; ++row) {
                uint8_t* line = &text->rgba[size_t(row) * text->width * 4];
                // Swaps whole four-byte pixels from both ends towards the middle, so the channels
                // keep their order.
                for (int a = 0, b = text->width - 1; a < b; ++a, --b) std::swap_ranges(line + a * 4, line + a * 4 + 4, line + b * 4);
            }
        }
        // Text wider or taller than the frame gives a negative corner, and blendOver cuts off the
        // overhang.
        const int x = (f.width - text->width) / 2;
        const int y = f.captionY >= 0 ? f.captionY - text->height / 2 : (f.height - text->height) / 2;
        // The black tint turns the white text into a dark silhouette; it must go down before the
        // caption itself.
        blendOver(img, *text, x + 2, y + 2, Rgba{0, 0, 0, 150});  // a drop shadow keeps light captions legible
        blendOver(img, *text, x, y, f.captionColor);
    }
    for (const FrameSpec& part : f.parts) {
        sheetpack::Image drawn;
        if (!part.use.empty()) {
            // The default iterator is a mere filler: the next test checks library first and never
            // compares it when there is none.
            const auto it = library ? library->find(part.use) : FrameLibrary::const_iterator();
            if (!library || it == library->end()) continue;
            // A used frame is taken as already painted, its caption and parts included, and
            // without a tint opaque white leaves its colours unchanged.
            drawn = resized(it->second, part.width, part.height, part.tint.value_or(Rgba{255, 255, 255, 255}), part.mirrored);
        } else {
            // Any other part is painted as a frame of its own, on its own transparent image, so it
            // can carry a caption.
            drawn = paintFrame(part, font, error, library);
        }
        if (!error.empty()) return img;
        if (part.rotate != 0) {
            int dx = 0, dy = 0;
            // The turned image has a different size, so dx and dy shift its corner to keep the
            // part's centre where it was.
            const sheetpack::Image turned = rotated(drawn, part.rotate, dx, dy);
            blendOver(img, turned, part.x + dx, part.y + dy, Rgba{255, 255, 255, 255});
        } else {
            blendOver(img, drawn, part.x, part.y, Rgba{255, 255, 255, 255});
        }
    }
    return img;
}

}  // namespace artgen
