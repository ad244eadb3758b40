#pragma once
// A texture on the view's SDL renderer: loaded from an image file, made from raw RGBA pixels, or a
// render target. Pixels are always stored with straight (not premultiplied) alpha: premultiplied
// input is converted at load, so every texture blends correctly with the Normal mode on every SDL
// renderer, the software one included.
//
// Without a view (logic-only runs) a texture still knows its size but has no SDL texture and
// draws nothing. When the view's renderer goes away its textures are freed and read as empty.
// Main thread only, like SDL's renderer.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/Size.h"
#include "engine/render/Vertex.h"

struct SDL_Texture;
struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

/// A reference-counted SDL texture with its pixel size.
class Texture2D : public Ref {
public:
    /// An image file (PNG and the other SDL_image formats) found through the search paths; null (logged) when
    /// missing or undecodable. premultiplied says the file's pixels are premultiplied (they are converted).
    static Texture2D* createWithImageFile(const std::string& name, bool premultiplied = false);
    /// An image from encoded file bytes (a PNG in memory); label names it in log lines. Null when undecodable.
    static Texture2D* createWithImageData(const std::vector<uint8_t>& bytes, const std::string& label,
                                          bool premultiplied = false);
    /// Whether encoded file bytes decode whole as a picture, without making a texture (a download passes this
    /// before it is installed); why not in error.
    static bool imageDataDecodes(const std::vector<uint8_t>& bytes, std::string& error);
    /// width x height RGBA pixels, rows top first; premultiplied pixels are converted to straight alpha.
    static Texture2D* createWithPixels(const uint8_t* rgba, int width, int height, bool premultiplied = false);
    /// A texture that can be drawn into (see RenderTexture), cleared to transparent black.
    static Texture2D* createRenderTarget(int width, int height);
    ~Texture2D() override;

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    /// Size in points (one texture pixel is one design point; the view scales the whole frame).
    Size getContentSize() const { return Size(static_cast<float>(width_), static_cast<float>(height_)); }
    /// Whether the stored pixels are premultiplied: never, since input is converted at load.
    bool isPremultipliedAlpha() const { return false; }
    /// Whether the source pixels were premultiplied before conversion (sheet and particle loaders read it).
    bool wasPremultipliedAtSource() const { return sourcePremultiplied_; }
    /// The blend mode that suits the texture's alpha.
    BlendMode getDefaultBlendMode() const { return BlendMode::Normal; }
    bool isRenderTarget() const { return renderTarget_; }
    /// Whether every pixel is fully opaque (read at load; never for render targets), so that normal
    /// blending of it at full vertex alpha gives the same pixels as no blending at all.
    bool isOpaque() const { return opaque_; }
    /// The file the texture came from ("" for pixels and targets).
    const std::string& getPath() const { return path_; }
    void setPath(const std::string& p) { path_ = p; }

    /// Nearest-pixel sampling (pixel art).
    void setAliasTexParameters();
    /// Linear sampling (the default).
    void setAntiAliasTexParameters();

    /// The SDL texture, or null when there is no view (engine internals only).
    SDL_Texture* sdl() const { return texture_; }
    /// The SDL renderer the texture belongs to (engine internals only).
    SDL_Renderer* owner() const { return owner_; }
    /// The SDL blend mode last set on the texture, so that the renderer sets it only on change.
    int lastSdlBlend = -1;

    /// Frees every SDL texture made on sdl, which is about to be destroyed; those textures read as empty.
    static void detachAll(SDL_Renderer* sdl);

private:
    Texture2D();
    bool initWithSurface(SDL_Surface* surface, bool premultiplied);
    bool initTarget(int width, int height);
    void link();
    void unlink();

    SDL_Texture* texture_ = nullptr;
    SDL_Renderer* owner_ = nullptr;
    int width_ = 0, height_ = 0;
    bool renderTarget_ = false;
    bool sourcePremultiplied_ = false;
    bool opaque_ = false;
    std::string path_;
    Texture2D* prev_ = nullptr;  // list of live textures, for detachAll
    Texture2D* next_ = nullptr;
};

}  // namespace engine
