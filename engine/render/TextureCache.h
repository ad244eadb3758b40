#pragma once
// The process's texture cache: one texture per image file, keyed by its full path. The cache
// holds one reference per texture; purging drops only those, so a sprite still on screen keeps
// its texture until it goes. A singleton (not owned by the director) because sheet and font
// caches outlive scenes; the view's renderer empties it when it goes away, and registers
// removeUnusedTextures as the director's purge handler.

#include <string>
#include <unordered_map>

#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"

namespace engine {

/// Textures by full path.
class TextureCache {
public:
    /// The cache, created on first use.
    static TextureCache* getInstance();
    /// The cache if it exists.
    static TextureCache* peekInstance();
    /// Drops the cache and its references.
    static void destroyInstance();

    /// The texture of an image file found through the search paths, loaded on first use; null (logged) when
    /// missing or undecodable.
    Texture2D* addImage(const std::string& name);
    /// The same for an image whose pixels are premultiplied: converted to straight alpha at load and cached
    /// apart from the plain form of the same file.
    Texture2D* addImage(const std::string& name, bool premultiplied);
    /// Caches a texture made elsewhere (decoded sheets) under key; replaces an earlier one.
    void addTexture(const std::string& key, Texture2D* texture);
    /// The cached texture for a file name or key, or null; does not load.
    Texture2D* getTextureForKey(const std::string& name) const;
    /// Drops the cache's reference to texture.
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& name);
    /// Drops every reference the cache holds; textures in use live on.
    void removeAllTextures();
    /// Drops the textures that only the cache holds.
    void removeUnusedTextures();
    size_t getTextureCount() const { return textures_.size(); }

private:
    TextureCache() = default;
    std::string keyFor(const std::string& name) const;

    std::unordered_map<std::string, RefPtr<Texture2D>> textures_;
};

}  // namespace engine
