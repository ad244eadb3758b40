/*
 * Looks textures up by resolved path and loads an image only when its key is not yet in the map.
 * Lookups by plain name go through keyFor, so a short name and the full path it resolves to reach
 * the same entry. Premultiplied images live under a suffixed key, which plain-name lookups and
 * removals do not reach. Callers get raw pointers and must retain a texture they want to keep past
 * a purge.
 */
#include "engine/render/TextureCache.h"

#include <vector>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/media/TextureContainer.h"

namespace engine {
namespace {
TextureCache* g_cache = nullptr;
}

TextureCache* TextureCache::getInstance() {
    if (!g_cache) g_cache = new TextureCache();
    return g_cache;
}

TextureCache* TextureCache::peekInstance() { return g_cache; }

void TextureCache::destroyInstance() {
    delete g_cache;
    g_cache = nullptr;
}

// An exact key wins before any file search, which lets textures registered under made-up names be
// found. A name that resolves to nothing is returned unchanged, so lookups simply miss.
std::string TextureCache::keyFor(const std::string& name) const {
    if (textures_.count(name)) return name;
    const std::string full = FileUtils::getInstance()->fullPathForFilename(name);
    return full.empty() ? name : full;
}

Texture2D* TextureCache::addImage(const std::string& name) {
    const std::string key = keyFor(name);
    auto it = textures_.find(key);
    if (it != textures_.end()) return it->second.get();
    // Sheet textures arrive sealed in the keyed container; everything else is a plain image.
    Texture2D* t = TextureContainer::isContainerName(key) ? TextureContainer::createTextureWithFile(key)
                                                          : Texture2D::createWithImageFile(key);
    // Failures are not remembered, so a later call tries the load again.
    if (!t) return nullptr;
    textures_.emplace(key, t);
    return t;
}

Texture2D* TextureCache::addImage(const std::string& name, bool premultiplied) {
    if (!premultiplied) return addImage(name);
    const std::string full = FileUtils::getInstance()->fullPathForFilename(name);
    // A suffix no file path has, so the converted form never shadows the plain one.
    const std::string key = (full.empty() ? name : full) + "\n(premultiplied)";
    auto it = textures_.find(key);
    if (it != textures_.end()) return it->second.get();
    if (full.empty() || TextureContainer::isContainerName(full)) {
        logError("texture", "cannot load premultiplied image " + name);
        return nullptr;
    }
    Texture2D* t = Texture2D::createWithImageFile(full, true);
    if (!t) return nullptr;
    textures_.emplace(key, t);
    return t;
}

void TextureCache::addTexture(const std::string& key, Texture2D* texture) {
    if (!texture) return;
    textures_[key] = texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& name) const {
    auto it = textures_.find(keyFor(name));
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeTexture(Texture2D* texture) {
    // The walk goes on after a match because addTexture can file one texture under several keys.
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.get() == texture) it = textures_.erase(it);
        else ++it;
    }
}

void TextureCache::removeTextureForKey(const std::string& name) { textures_.erase(keyFor(name)); }

void TextureCache::removeAllTextures() {
    // Swap first: releasing a texture must not find the map half torn down.
    std::unordered_map<std::string, RefPtr<Texture2D>> old;
    old.swap(textures_);
}

void TextureCache::removeUnusedTextures() {
    // A count of 1 means the map's own reference is the last. Moving it here delays the release
    // until the function returns, so no texture is freed while the map is being walked.
    std::vector<RefPtr<Texture2D>> dropped;
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second->getReferenceCount() == 1) {
            dropped.push_back(std::move(it->second));
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
