/*
 * Turns atlas text into page and region records, then pairs each page with a loaded texture.
 * parseAtlas is a line-by-line state machine that touches no files: small helpers split and check
 * values, and a region is validated only when its block ends. createWithFile finds and size-checks
 * the file, parses it, resolves the page images beside it and passes both results on through
 * createWithInfo. Page order ties it together, since a region refers to its page by index and the
 * textures are stored in that same order. The first error abandons the whole atlas.
 */
#include "engine/skeleton/Atlas.h"

#include <charconv>
#include <filesystem>
#include <utility>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {

// Carriage returns count as blanks, so text with CRLF line ends parses the same. The result is a
// view into the caller's text, not a copy.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Splits "a, b, c" into up to four trimmed fields; returns how many there were (5 means too many).
int splitValues(std::string_view value, std::string_view out[4]) {
    int n = 0;
    while (true) {
        const size_t comma = value.find(',');
        // Checked before the write, so a fifth field never lands beyond out. An empty value still
        // counts as one empty field, and "1,2," as three; parseInt then rejects the empty one.
        if (n == 4) return 5;
        out[n++] = trim(value.substr(0, comma));
        if (comma == std::string_view::npos) return n;
        value.remove_prefix(comma + 1);
    }
}

bool parseInt(std::string_view s, int& out) {
    // from_chars does not accept a leading plus sign, so it is dropped first.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole field must be consumed, so "12px" fails. The range keeps later sums such as x +
    // width far from int overflow. After a range failure out still holds the rejected number.
    return ec == std::errc() && end == s.data() + s.size() && out > -atlas_limits::kMaxPixels &&
           out < atlas_limits::kMaxPixels;
}

bool parseFloat(std::string_view s, float& out) {
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // Zero and negative values fail, and so do infinity and NaN, because the comparisons are false
    // for them.
    return ec == std::errc() && end == s.data() + s.size() && out > 0 && out < 1e6f;
}

// Reads exactly count integers from a property value.
bool parseInts(std::string_view value, int count, int* out) {
    std::string_view fields[4];
    // A wrong number of fields is an error, not a partial read. count must be at most 4, the size
    // of fields.
    if (splitValues(value, fields) != count) return false;
    for (int i = 0; i < count; ++i)
        if (!parseInt(fields[i], out[i])) return false;
    return true;
}

// Only these exact lower-case words match. Otherwise out is untouched, which lets the rotate
// property try the value as a number next.
bool parseBool(std::string_view s, bool& out) {
    if (s == "true") { out = true; return true; }
    if (s == "false") { out = false; return true; }
    return false;
}

}  // namespace

std::optional<AtlasInfo> parseAtlas(std::string_view text, std::string& error) {
    if (text.size() > atlas_limits::kMaxFileBytes) { error = "file too large"; return std::nullopt; }
    AtlasInfo atlas;
    // A line without a colon is a name: of a page in state Nothing, of a region otherwise. A line
    // with a colon is a property of the current page or region. A second page therefore needs a
    // blank line before it, or its name would be read as a region.
    enum class In { Nothing, Page, Region } in = In::Nothing;
    // Tells a missing original size apart from one given as 0, 0.
    bool hasOriginal = false;
    int lineNo = 0;
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNo) + ": " + why;
        return std::nullopt;
    };
    // Fills in what the region did not give once its block ends.
    auto finishRegion = [&]() -> bool {
        // Does nothing outside a region, so it can be called wherever a block might end. The
        // checks wait until then because size, position and rotation may come in any order.
        if (in != In::Region) return true;
        AtlasRegionInfo& r = atlas.regions.back();
        if (!hasOriginal) { r.originalWidth = r.width; r.originalHeight = r.height; }
        if (r.width < 0 || r.height < 0 || r.x < 0 || r.y < 0 || r.originalWidth < 0 || r.originalHeight < 0)
            return false;
        const AtlasPageInfo& page = atlas.pages[static_cast<size_t>(r.page)];
        // A 30 x 50 region at x 100 turned by 90 covers 50 x 30 pixels of the page, so its right
        // edge is 150, not 130.
        const bool sideways = r.degrees == 90 || r.degrees == 270;
        const int pw = sideways ? r.height : r.width, ph = sideways ? r.width : r.height;
        // A page size of 0 means undeclared, so that edge cannot be checked here.
        if (page.width > 0 && r.x + pw > page.width) return false;
        if (page.height > 0 && r.y + ph > page.height) return false;
        return true;
    };
    size_t pos = 0;
    while (pos <= text.size()) {
        const size_t nl = text.find('\n', pos);
        const std::string_view raw = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        // Going one past the end stops the loop after a last line without a newline. Text that
        // ends in a newline yields one more empty line, which closes the open block.
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        ++lineNo;
        const std::string_view line = trim(raw);
        if (line.empty()) {
            // A blank line closes the page; the next name starts a new one.
            if (!finishRegion()) return fail("region out of its page or negative");
            if (in != In::Nothing) in = In::Nothing;
            continue;
        }
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            // The previous region must be checked before a new one is pushed, because finishRegion
            // looks at regions.back(). A failure is thus reported at the line that ended the
            // block.
            if (!finishRegion()) return fail("region out of its page or negative");
            if (in == In::Nothing) {
                if (atlas.pages.size() >= atlas_limits::kMaxPages) return fail("too many pages");
                atlas.pages.push_back(AtlasPageInfo{std::string(line)});
                in = In::Page;
            } else {
                if (atlas.regions.size() >= atlas_limits::kMaxRegions) return fail("too many regions");
                AtlasRegionInfo r;
                r.name = std::string(line);
                r.page = static_cast<int>(atlas.pages.size()) - 1;
                atlas.regions.push_back(std::move(r));
                hasOriginal = false;
                in = In::Region;
            }
            continue;
        }
        if (in == In::Nothing) return fail("property outside a page");
        const std::string_view key = trim(line.substr(0, colon));
        const std::string_view value = trim(line.substr(colon + 1));
        if (in == In::Page) {
            AtlasPageInfo& page = atlas.pages.back();
            if (key == "size") {
                int v[2];
                if (!parseInts(value, 2, v) || v[0] < 0 || v[1] < 0) return fail("bad page size");
                page.width = v[0];
                page.height = v[1];
            } else if (key == "filter") {
                // One "Nearest" anywhere in the value turns smoothing off, so "Linear, Nearest"
                // counts as unsmoothed.
                page.linearFilter = value.find("Nearest") == std::string_view::npos;
            } else if (key == "pma") {
                if (!parseBool(value, page.premultipliedAlpha)) return fail("bad pma");
            } else if (key == "scale") {
                if (!parseFloat(value, page.scale)) return fail("bad scale");
            }
            // format and repeat do not change how we draw.
            continue;
        }
        AtlasRegionInfo& r = atlas.regions.back();
        // Values are read into this scratch array first, so a malformed property leaves the
        // region's fields as they were.
        int v[4];
        if (key == "xy") {
            if (!parseInts(value, 2, v)) return fail("bad xy");
            r.x = v[0]; r.y = v[1];
        } else if (key == "size") {
            if (!parseInts(value, 2, v)) return fail("bad size");
            r.width = v[0]; r.height = v[1];
        } else if (key == "bounds") {
            if (!parseInts(value, 4, v)) return fail("bad bounds");
            r.x = v[0]; r.y = v[1]; r.width = v[2]; r.height = v[3];
        } else if (key == "orig") {
            if (!parseInts(value, 2, v)) return fail("bad orig");
            r.originalWidth = v[0]; r.originalHeight = v[1];
            hasOriginal = true;
        } else if (key == "offset") {
            if (!parseInts(value, 2, v)) return fail("bad offset");
            r.offsetX = v[0]; r.offsetY = v[1];
        } else if (key == "offsets") {
            if (!parseInts(value, 4, v)) return fail("bad offsets");
            r.offsetX = v[0]; r.offsetY = v[1]; r.originalWidth = v[2]; r.originalHeight = v[3];
            hasOriginal = true;
        } else if (key == "rotate") {
            bool b = false;
            // The older form gives 90 for true and 0 for false. Otherwise a number is needed: 270
            // passes, while 45, -90 and 360 fail.
            if (parseBool(value, b)) {
                r.degrees = b ? 90 : 0;
            } else if (!parseInt(value, r.degrees) || r.degrees < 0 || r.degrees % 90 != 0 || r.degrees >= 360) {
                return fail("bad rotate");
            }
        } else if (key == "index") {
            if (!parseInt(value, r.index)) return fail("bad index");
        }
        // split, pad and custom values are for nine-slices and tools, not for skeletons.
    }
    // Text that ends without a newline or blank line leaves its last region open, so it is checked
    // here.
    if (!finishRegion()) return fail("region out of its page or negative");
    if (atlas.pages.empty()) { error = "no pages"; return std::nullopt; }
    return atlas;
}

namespace {

// The atlas file's folder relative to the search path that holds it, so that page names resolve beside it.
std::string folderInSearchPaths(const std::string& atlasFile, const std::string& full) {
    // A relative name already carries its folder: "ui/hero.atlas" gives "ui/" and "hero.atlas"
    // gives "". An absolute one is cut down by the first search path that is a prefix of it.
    if (!atlasFile.empty() && atlasFile[0] != '/') {
        const size_t slash = atlasFile.rfind('/');
        return slash == std::string::npos ? "" : atlasFile.substr(0, slash + 1);
    }
    for (const std::string& root : FileUtils::getInstance()->getSearchPaths()) {
        if (full.compare(0, root.size(), root) == 0) {
            const std::string rel = full.substr(root.size());
            const size_t slash = rel.rfind('/');
            return slash == std::string::npos ? "" : rel.substr(0, slash + 1);
        }
    }
    return "/";  // outside every search path: no page name can resolve
}

}  // namespace

Atlas* Atlas::createWithFile(const std::string& atlasFile) {
    FileUtils* files = FileUtils::getInstance();
    const std::string full = files->fullPathForFilename(atlasFile);
    std::error_code ec;
    // The size is checked before the file is read into memory. With ec, file_size reports an error
    // by returning the largest value instead of throwing, so a failed query is refused too.
    if (full.empty() || std::filesystem::file_size(full, ec) > atlas_limits::kMaxFileBytes || ec) {
        logError("skeleton", "atlas missing, unreadable or too large: " + atlasFile);
        return nullptr;
    }
    std::string error;
    std::optional<AtlasInfo> info = parseAtlas(files->getStringFromFile(full), error);
    if (!info) {
        logError("skeleton", "atlas " + atlasFile + " is malformed: " + error);
        return nullptr;
    }
    const std::string folder = folderInSearchPaths(atlasFile, full);
    std::vector<RefPtr<Texture2D>> pages;
    for (AtlasPageInfo& page : info->pages) {
        // The "/" marker becomes an empty path, which counts as a failed page below.
        const std::string path = folder == "/" ? "" : files->resolveDownloadedName(folder + page.name);
        // Premultiplied pages are converted at load, so that the slots' straight blend modes draw them right
        // on every renderer.
        Texture2D* texture =
            path.empty() ? nullptr : TextureCache::getInstance()->addImage(path, page.premultipliedAlpha);
        if (!texture) {
            logError("skeleton", "atlas " + atlasFile + ": page image \"" + page.name + "\" is missing or refused");
            // Returning here drops the references to the pages loaded so far.
            return nullptr;
        }
        if (!page.linearFilter) texture->setAliasTexParameters();
        pages.emplace_back(texture);
    }
    // info is moved only after the loop, which still reads the page names.
    return createWithInfo(std::move(*info), std::move(pages));
}

Atlas* Atlas::createWithInfo(AtlasInfo info, std::vector<RefPtr<Texture2D>> pages) {
    return makeAutoreleased<Atlas>(std::move(info), std::move(pages));
}

bool Atlas::init(AtlasInfo info, std::vector<RefPtr<Texture2D>> pages) {
    // Checked before anything is stored, so a mismatch leaves the atlas unchanged.
    if (pages.size() != info.pages.size()) return false;
    info_ = std::move(info);
    pages_ = std::move(pages);
    // A page without a declared size takes its image's.
    for (size_t i = 0; i < pages_.size(); ++i) {
        // If either side is missing, both are replaced: a declared 512 x 0 takes the image's full
        // size. A page with a null texture keeps what it has.
        if ((info_.pages[i].width <= 0 || info_.pages[i].height <= 0) && pages_[i]) {
            info_.pages[i].width = pages_[i]->getPixelsWide();
            info_.pages[i].height = pages_[i]->getPixelsHigh();
        }
    }
    return true;
}

const AtlasRegionInfo* Atlas::findRegion(std::string_view name) const {
    // A linear search in file order, so of several regions with the same name, whatever their
    // index, the first wins. The pointer refers into info_ and must not outlive the atlas.
    for (const AtlasRegionInfo& r : info_.regions)
        if (r.name == name) return &r;
    return nullptr;
}

Texture2D* Atlas::getPageTexture(int page) const {
    return page >= 0 && static_cast<size_t>(page) < pages_.size() ? pages_[static_cast<size_t>(page)].get() : nullptr;
}

}  // namespace engine
