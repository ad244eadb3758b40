/*
 * Turns encoded images, raw RGBA pixels or a bare size into SDL textures. The image and pixel
 * factories go through initWithSurface, which converts to one pixel format, removes premultiplied
 * alpha, notes whether the image is opaque and uploads to the current renderer; render targets go
 * through initTarget instead. With no current renderer both still succeed, giving an object with a
 * size but no SDL texture. Live objects are chained in a list so that detachAll can release the
 * SDL textures of one renderer while the objects themselves live on.
 */
#include "engine/render/Texture2D.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

// Linked through prev_ and next_ and holding no references: the constructor adds an object and the
// destructor takes it out.
Texture2D* g_live = nullptr;  // head of the list of live textures

// RGBA bytes in memory order on every platform; the headless target uses the same layout.
constexpr Uint32 kTextureFormat = SDL_PIXELFORMAT_RGBA32;

// Divides colour by alpha, with a / 2 added to round to nearest: 64 at alpha 128 gives (16320 +
// 64) / 128 = 128. Alpha 0 is skipped because it would divide by zero, and 255 because nothing
// would change. The clamp catches colours above their alpha: 200 at alpha 100 would give 510.
void unpremultiply(uint8_t* px, size_t count) {
    for (size_t i = 0; i < count; ++i, px += 4) {
        const unsigned a = px[3];
        if (a == 0 || a == 255) continue;
        for (int c = 0; c < 3; ++c) px[c] = static_cast<uint8_t>(std::min(255u, (px[c] * 255u + a / 2) / a));
    }
}

bool allOpaque(const SDL_Surface* rgba) {
    for (int y = 0; y < rgba->h; ++y) {
        // Steps by pitch, not w * 4, since SDL may pad the rows.
        const uint8_t* px = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x)
            if (px[x * 4 + 3] != 255) return false;
    }
    return true;
}

}  // namespace

Texture2D::Texture2D() { link(); }

Texture2D::~Texture2D() {
    unlink();
    if (texture_) SDL_DestroyTexture(texture_);
}

void Texture2D::link() {
    next_ = g_live;
    if (g_live) g_live->prev_ = this;
    g_live = this;
}

void Texture2D::unlink() {
    // An object with no predecessor moves the head only if it is the head, so unlinking one that
    // is not in the list leaves the list intact.
    if (prev_) prev_->next_ = next_;
    else if (g_live == this) g_live = next_;
    if (next_) next_->prev_ = prev_;
    prev_ = next_ = nullptr;
}

// Has to run before the SDL renderer is destroyed, because that frees its textures and would leave
// texture_ dangling here. Nulling texture_ also keeps the destructor from destroying it a second
// time.
void Texture2D::detachAll(SDL_Renderer* sdl) {
    for (Texture2D* t = g_live; t; t = t->next_) {
        if (t->owner_ != sdl || !t->texture_) continue;
        SDL_DestroyTexture(t->texture_);
        t->texture_ = nullptr;
        t->owner_ = nullptr;
    }
}

Texture2D* Texture2D::createWithImageFile(const std::string& name, bool premultiplied) {
    const std::string full = FileUtils::getInstance()->fullPathForFilename(name);
    if (full.empty()) {
        logError("texture", "cannot find image " + name);
        return nullptr;
    }
    std::vector<uint8_t> bytes = FileUtils::getInstance()->getDataFromFile(full);
    Texture2D* t = createWithImageData(bytes, full, premultiplied);
    if (t) t->setPath(full);
    return t;
}

Texture2D* Texture2D::createWithImageData(const std::vector<uint8_t>& bytes, const std::string& label,
                                          bool premultiplied) {
    if (bytes.empty()) {
        logError("texture", "empty image data: " + label);
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 makes SDL_image close rw, on failure too. The decoded surface has its own pixels, so
    // bytes need not outlive this call.
    SDL_Surface* surface = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!surface) {
        logError("texture", "cannot decode image " + label + ": " + IMG_GetError());
        return nullptr;
    }
    auto* t = new Texture2D();
    const bool ok = t->initWithSurface(surface, premultiplied);
    SDL_FreeSurface(surface);
    if (!ok) {
        // Not autoreleased yet, so it is deleted directly; the destructor also unlinks it.
        delete t;
        return nullptr;
    }
    t->autorelease();
    return t;
}

bool Texture2D::imageDataDecodes(const std::vector<uint8_t>& bytes, std::string& error) {
    // The upper limit keeps the cast to int below from overflowing.
    if (bytes.empty() || bytes.size() > size_t(INT32_MAX)) {
        error = "no image data";
        return false;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* surface = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!surface) {
        error = IMG_GetError();
        return false;
    }
    SDL_FreeSurface(surface);
    return true;
}

Texture2D* Texture2D::createWithPixels(const uint8_t* rgba, int width, int height, bool premultiplied) {
    if (!rgba || width <= 0 || height <= 0) return nullptr;
    // The surface borrows the caller's pixels, which must be tightly packed: a row 10 pixels wide
    // takes 40 bytes. The const_cast holds because initWithSurface changes only its converted
    // copy.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba), width, height, 32, width * 4,
                                                              kTextureFormat);
    if (!surface) {
        logError("texture", std::string("cannot wrap pixels: ") + SDL_GetError());
        return nullptr;
    }
    auto* t = new Texture2D();
    const bool ok = t->initWithSurface(surface, premultiplied);
    SDL_FreeSurface(surface);
    if (!ok) {
        delete t;
        return nullptr;
    }
    t->autorelease();
    return t;
}

Texture2D* Texture2D::createRenderTarget(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    auto* t = new Texture2D();
    if (!t->initTarget(width, height)) {
        delete t;
        return nullptr;
    }
    t->autorelease();
    return t;
}

bool Texture2D::initWithSurface(SDL_Surface* surface, bool premultiplied) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, kTextureFormat, 0);
    if (!rgba) {
        logError("texture", std::string("cannot convert image: ") + SDL_GetError());
        return false;
    }
    width_ = rgba->w;
    height_ = rgba->h;
    sourcePremultiplied_ = premultiplied;
    if (premultiplied) {
        for (int y = 0; y < rgba->h; ++y)
            unpremultiply(static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch, static_cast<size_t>(rgba->w));
    }
    // One pixel with alpha 254 is enough to make this false.
    opaque_ = allOpaque(rgba);
    bool ok = true;
    if (Renderer* r = Renderer::current()) {
        texture_ = SDL_CreateTexture(r->sdl(), kTextureFormat, SDL_TEXTUREACCESS_STATIC, width_, height_);
        if (texture_ && SDL_UpdateTexture(texture_, nullptr, rgba->pixels, rgba->pitch) == 0) {
            owner_ = r->sdl();
            SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(texture_, SDL_ScaleModeLinear);
        } else {
            logError("texture", std::string("cannot create texture: ") + SDL_GetError());
            // Reached when creation or upload fails; only after a failed upload is there a texture
            // to destroy. owner_ is still unset.
            if (texture_) SDL_DestroyTexture(texture_);
            texture_ = nullptr;
            ok = false;
        }
    }
    SDL_FreeSurface(rgba);
    return ok;
}

bool Texture2D::initTarget(int width, int height) {
    width_ = width;
    height_ = height;
    renderTarget_ = true;
    Renderer* r = Renderer::current();
    if (!r) return true;
    texture_ = SDL_CreateTexture(r->sdl(), kTextureFormat, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!texture_) {
        logError("texture", std::string("cannot create render target: ") + SDL_GetError());
        return false;
    }
    owner_ = r->sdl();
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    // Start transparent: a new target holds whatever memory it got.
    SDL_Texture* previous = SDL_GetRenderTarget(owner_);
    if (SDL_SetRenderTarget(owner_, texture_) == 0) {
        SDL_SetRenderDrawColor(owner_, 0, 0, 0, 0);
        SDL_RenderClear(owner_);
        // Puts back the target that was bound, so creating a texture in the middle of drawing does
        // not redirect what follows.
        SDL_SetRenderTarget(owner_, previous);
    }
    return true;
}

void Texture2D::setAliasTexParameters() {
    // Changes only an existing SDL texture; without one the request is not remembered.
    if (texture_) SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
}

void Texture2D::setAntiAliasTexParameters() {
    if (texture_) SDL_SetTextureScaleMode(texture_, SDL_ScaleModeLinear);
}

}  // namespace engine
