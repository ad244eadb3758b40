#pragma once
// Text texture atlases of the skeleton format: one or more pages (an image name and its
// properties), each followed by its regions. Both dialects are read:
//   older, positional:  "rotate: true", "xy:", "size:", "orig:", "offset:", "index:"
//   newer, keyed:       "bounds: x, y, w, h", "offsets: x, y, origW, origH", "rotate: 90", page "pma:", "scale:"
// A region's width and height are its size before it was rotated into the page (a region rotated
// by 90 occupies height x width pixels there); offsets are from the original image's lower-left
// corner to the packed image's, so trimmed regions draw at their place inside the original size.
//
// Page images are resolved beside the atlas file through the search paths only, never outside
// them; a page that cannot be loaded fails the whole atlas. Pages marked premultiplied ("pma: true")
// are converted to straight alpha at load, so they blend right with the slots' own modes everywhere.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"

namespace engine {

/// One page of an atlas as the file describes it.
struct AtlasPageInfo {
    std::string name;
    int width = 0, height = 0;  ///< 0 when the file leaves the size out
    bool premultipliedAlpha = false;
    bool linearFilter = true;
    float scale = 1;
};

/// One region of a page as the file describes it (pixels, y down in the page).
struct AtlasRegionInfo {
    std::string name;
    int page = 0;                 ///< index into the atlas's pages
    int x = 0, y = 0;             ///< top-left corner in the page
    int width = 0, height = 0;    ///< packed size before rotation
    int degrees = 0;              ///< 0, 90, 180 or 270, counter-clockwise as packed
    int offsetX = 0, offsetY = 0; ///< from the original's lower-left corner to the packed image's
    int originalWidth = 0, originalHeight = 0;
    int index = -1;
};

/// A parsed atlas file, without images.
struct AtlasInfo {
    std::vector<AtlasPageInfo> pages;
    std::vector<AtlasRegionInfo> regions;
};

/// Limits on what an atlas may declare, so a hostile file cannot make us allocate without bound.
namespace atlas_limits {
constexpr size_t kMaxFileBytes = 4u << 20;
constexpr size_t kMaxPages = 256;
constexpr size_t kMaxRegions = 65536;
constexpr int kMaxPixels = 1 << 16;
}  // namespace atlas_limits

/// Parses atlas text in either dialect; nullopt with error set when it is malformed.
std::optional<AtlasInfo> parseAtlas(std::string_view text, std::string& error);

/// A loaded atlas: the parsed regions with one texture per page.
class Atlas : public Ref {
public:
    /// An atlas file found through the search paths with its page images; null (logged) when the file is
    /// missing or malformed or a page image cannot be loaded.
    static Atlas* createWithFile(const std::string& atlasFile);
    /// An atlas from parsed data and page textures (one per page; tests and tools). Null on a count mismatch.
    static Atlas* createWithInfo(AtlasInfo info, std::vector<RefPtr<Texture2D>> pages);

    /// The first region with this name, or null.
    const AtlasRegionInfo* findRegion(std::string_view name) const;
    /// The texture of a page, or null for a bad index.
    Texture2D* getPageTexture(int page) const;
    const AtlasInfo& getInfo() const { return info_; }

    /// Use the factories; public for makeAutoreleased.
    Atlas() = default;
    /// Takes the parsed data and one texture (or null) per page; false on a count mismatch.
    bool init(AtlasInfo info, std::vector<RefPtr<Texture2D>> pages);

private:
    AtlasInfo info_;
    std::vector<RefPtr<Texture2D>> pages_;
};

}  // namespace engine
