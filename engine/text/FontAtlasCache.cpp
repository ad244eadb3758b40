/*
 * Hands out shared glyph atlases from one map, building an atlas on the first request for its key
 * and returning the cached one after that. TrueType atlases are keyed by path, size and outline
 * width, bitmap fonts by the full path of their .fnt. A bitmap font is reloaded when its page
 * textures are gone. Failed builds are not stored, so the next request tries again. Returned
 * pointers are borrowed: a purge or a reload drops the map's reference.
 */
#include "engine/text/FontAtlasCache.h"

#include <cmath>
#include <filesystem>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {

std::unordered_map<std::string, RefPtr<FontAtlas>>& atlases() {
    static std::unordered_map<std::string, RefPtr<FontAtlas>> cache;
    return cache;
}

// A bitmap font loaded for an earlier view has lost its page textures with that view's renderer.
bool pagesLost(FontAtlas* atlas) {
    // Without a renderer a missing texture proves nothing, so the cached atlas is kept.
    if (!Renderer::current()) return false;
    for (int i = 0; i < atlas->getPageCount(); ++i) {
        Texture2D* t = atlas->getPageTexture(i);
        if (!t || !t->sdl()) return true;
    }
    return false;
}

// The .fnt's name relative to the search path it was found in, so that its pages are looked up
// beside it through the search paths (and never anywhere else).
std::string relativeName(const std::string& fntFile, const std::string& fullPath) {
    if (!fntFile.empty() && fntFile[0] != '/') return fntFile;
    // An absolute name is cut after the first search path it starts with: with "/data/",
    // "/data/fonts/a.fnt" becomes "fonts/a.fnt".
    for (const std::string& root : FileUtils::getInstance()->getSearchPaths())
        if (fullPath.compare(0, root.size(), root) == 0) return fullPath.substr(root.size());
    return "";
}

FontAtlas* loadBMFont(const std::string& fntFile, const std::string& full) {
    FileUtils* files = FileUtils::getInstance();
    std::error_code ec;
    // Checked before reading, so an oversized file is not pulled into memory; the error_code form
    // reports a failure without throwing.
    const auto bytes = std::filesystem::file_size(full, ec);
    if (ec || bytes > bmfont_limits::kMaxFileBytes) {
        logError("font", "bitmap font unreadable or too large: " + fntFile);
        return nullptr;
    }
    const std::string text = files->getStringFromFile(full);
    std::string error;
    std::optional<BMFontData> font = parseBMFont(text, error);
    if (!font) {
        logError("font", "bitmap font " + fntFile + " is malformed: " + error);
        return nullptr;
    }
    const std::string relative = relativeName(fntFile, full);
    if (relative.empty()) {
        logError("font", "bitmap font " + fntFile + " lies outside the search paths; its pages are not loaded");
        return nullptr;
    }
    // "fonts/a.fnt" gives the folder "fonts/", slash included, so a page name can simply be
    // appended.
    const size_t slash = relative.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : relative.substr(0, slash + 1);
    std::vector<RefPtr<Texture2D>> pages;
    for (const std::string& page : font->pages) {
        // An absolute page name is treated as missing. One failed page fails the whole font.
        const std::string path = page[0] == '/' ? "" : files->resolveDownloadedName(folder + page);
        Texture2D* texture = path.empty() ? nullptr : TextureCache::getInstance()->addImage(path);
        if (!texture) {
            logError("font", "bitmap font " + fntFile + ": page image \"" + page + "\" is missing or refused");
            return nullptr;
        }
        pages.emplace_back(texture);
    }
    return FontAtlas::createWithBMFont(*font, pages);
}

}  // namespace

FontAtlas* FontAtlasCache::getTTF(const std::string& fontPath, float size, int outline) {
    // Sizes are keyed in 64ths of a pixel: 12.0 and 12.005 both give 768 and share the atlas made
    // for whichever came first, while 12.01 gives 769.
    const std::string key =
        "ttf:" + fontPath + "#" + std::to_string(std::lround(size * 64)) + "#" + std::to_string(outline);
    auto& cache = atlases();
    auto it = cache.find(key);
    if (it != cache.end()) return it->second.get();
    FontAtlas* atlas = FontAtlas::createWithTTF(fontPath, size, outline);
    if (atlas) cache.emplace(key, atlas);
    return atlas;
}

FontAtlas* FontAtlasCache::getBMFont(const std::string& fntFile) {
    const std::string full = FileUtils::getInstance()->fullPathForFilename(fntFile);
    if (full.empty()) {
        logError("font", "bitmap font not found: " + fntFile);
        return nullptr;
    }
    const std::string key = "fnt:" + full;
    auto& cache = atlases();
    auto it = cache.find(key);
    if (it != cache.end()) {
        if (!pagesLost(it->second.get())) return it->second.get();
        // Labels that hold the old atlas keep it; only later requests get the reloaded one.
        cache.erase(it);
    }
    FontAtlas* atlas = loadBMFont(fntFile, full);
    if (atlas) cache.emplace(key, atlas);
    return atlas;
}

void FontAtlasCache::purge() { atlases().clear(); }

}  // namespace engine
