/*
 * Packs many images into one texture and describes where each went in a property map. packSheet
 * validates the frames, trims and turns them as the options ask, sorts them, tries several row
 * widths, then copies the pixels and fills the map. A Placement carries each frame through these
 * steps. writeSheet then stores the result as a texture file and a plist.
 */
#include "tools/sheetpack/SheetPacker.h"

#include <algorithm>
#include <charconv>
#include <set>

#include "engine/files/FileUtils.h"

namespace sheetpack {
namespace {

// Where one frame's trimmed pixels come from and where they go.
struct Placement {
    // Borrowed from the images given to packSheet, which must stay in place while packing runs.
    const Image* image = nullptr;
    int tx = 0, ty = 0, tw = 0, th = 0;  // trimmed rectangle in the source, y down
    bool rotated = false;
    int x = 0, y = 0;                    // top-left in the texture
    // tw and th keep the source orientation even for a turned frame; code that deals with space in
    // the texture must use storedW and storedH.
    int storedW() const { return rotated ? th : tw; }
    int storedH() const { return rotated ? tw : th; }
};

// The smallest rectangle holding every pixel that is not fully transparent; the whole image when none is.
void trimRect(const Image& im, Placement& p) {
    // The bounds start inside out, so the first visible pixel sets all four; x1 still at -1
    // afterwards means there was none.
    int x0 = im.width, y0 = im.height, x1 = -1, y1 = -1;
    for (int y = 0; y < im.height; ++y)
        for (int x = 0; x < im.width; ++x)
            if (im.rgba[(size_t(y) * im.width + x) * 4 + 3] != 0) {
                x0 = std::min(x0, x), y0 = std::min(y0, y);
                x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    if (x1 < 0) {
        p.tx = p.ty = 0, p.tw = im.width, p.th = im.height;
        return;
    }
    // Both bounds are inclusive, hence the + 1: visible columns 3 to 7 give tx 3 and tw 5.
    p.tx = x0, p.ty = y0, p.tw = x1 - x0 + 1, p.th = y1 - y0 + 1;
}

// Rows of width rowWidth; returns the used width and height, or false when a frame is wider than a row.
bool shelfPack(std::vector<Placement>& items, int rowWidth, int padding, int& usedW, int& usedH) {
    int x = 0, y = 0, rowH = 0;
    usedW = 0;
    for (Placement& p : items) {
        if (p.storedW() > rowWidth) return false;
        if (x > 0 && x + p.storedW() > rowWidth) {
            y += rowH + padding;
            x = 0;
            rowH = 0;
        }
        p.x = x, p.y = y;
        usedW = std::max(usedW, x + p.storedW());
        rowH = std::max(rowH, p.storedH());
        x += p.storedW() + padding;
    }
    usedH = y + rowH;
    return true;
}

// std::to_chars ignores the locale, so the decimal mark is always a point, and it writes the
// shortest form: 3 gives "3" and 2.5 gives "2.5".
std::string num(float v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : "0";
}
// Appended piece by piece: "{" + text draws a false overlap warning from GCC 12 at -O2.
std::string braced(const std::string& a, const std::string& b) {
    std::string out = "{";
    out += a;
    out += ',';
    out += b;
    out += '}';
    return out;
}
std::string point(float x, float y) { return braced(num(x), num(y)); }
// Gives nested braces, as in {{0,0},{32,16}}.
std::string rect(float x, float y, float w, float h) { return braced(point(x, y), point(w, h)); }

// Lets packSheet set the message and return empty in one statement.
std::nullopt_t fail(std::string& error, std::string message) {
    error = std::move(message);
    return std::nullopt;
}

}  // namespace

std::optional<PackedSheet> packSheet(const std::vector<Image>& images, const PackOptions& options,
                                     const std::string& textureFileName, std::string& error) {
    if (images.empty()) return fail(error, "no frames to pack");
    if (options.padding < 0 || options.padding > 256) return fail(error, "padding must be 0..256");
    if (options.maxSize < 1 || options.maxSize > engine::TextureContainer::kMaxSide)
        return fail(error, "max size must be 1.." + std::to_string(engine::TextureContainer::kMaxSide));

    std::set<std::string> names;
    std::vector<Placement> items;
    for (const Image& im : images) {
        // The trimming and copying loops index rgba without further checks, so its size must match
        // the dimensions exactly.
        if (im.width <= 0 || im.height <= 0 || im.rgba.size() != size_t(im.width) * im.height * 4)
            return fail(error, "frame " + im.name + " has no pixels");
        // Names are the keys of the frames map, where a repeat would replace the earlier frame.
        // Being unique, they also settle every tie in the sort below.
        if (!names.insert(im.name).second) return fail(error, "frame name " + im.name + " appears twice");
        Placement p;
        p.image = &im;
        if (options.trim) trimRect(im, p);
        else p.tw = im.width, p.th = im.height;
        // Only frames taller than wide are turned, which lowers the rows; square ones stay as they
        // are.
        p.rotated = options.allowRotation && p.th > p.tw;
        items.push_back(p);
    }
    // Tallest first keeps shelves full; the name breaks ties so the output never depends on input order.
    std::sort(items.begin(), items.end(), [](const Placement& a, const Placement& b) {
        if (a.storedH() != b.storedH()) return a.storedH() > b.storedH();
        if (a.storedW() != b.storedW()) return a.storedW() > b.storedW();
        return a.image->name < b.image->name;
    });

    int bestRow = 0, bestW = 0, bestH = 0;
    long long bestArea = -1;
    std::vector<int> rows;
    // Tries doubling widths from 16 and then the limit itself: a maxSize of 100 gives 16, 32, 64
    // and 100.
    for (int w = 16; w < options.maxSize; w *= 2) rows.push_back(w);
    rows.push_back(options.maxSize);
    for (int row : rows) {
        int w = 0, h = 0;
        if (!shelfPack(items, row, options.padding, w, h) || h > options.maxSize) continue;
        const long long area = (long long)w * h;
        // The smallest area wins, and on equal area the shorter long side: 32 x 32 beats 64 x 16.
        // On a full tie the earlier, narrower row stays.
        if (bestArea < 0 || area < bestArea || (area == bestArea && std::max(w, h) < std::max(bestW, bestH)))
            bestArea = area, bestRow = row, bestW = w, bestH = h;
    }
    if (bestArea < 0)
        return fail(error, "the frames do not fit in " + std::to_string(options.maxSize) + " x " +
                       std::to_string(options.maxSize));
    // Later trials have overwritten the positions, so the winning width is packed again before
    // they are used.
    shelfPack(items, bestRow, options.padding, bestW, bestH);

    PackedSheet sheet;
    sheet.texture.name = textureFileName;
    sheet.texture.width = bestW;
    sheet.texture.height = bestH;
    // Starts fully transparent, which is what the padding and unused corners keep. The size is the
    // used area, so it need not be a power of two.
    sheet.texture.rgba.assign(size_t(bestW) * bestH * 4, 0);
    engine::ValueMap frames;
    for (const Placement& p : items) {
        const Image& im = *p.image;
        for (int uy = 0; uy < p.th; ++uy)
            for (int ux = 0; ux < p.tw; ++ux) {
                // Turned clockwise: the frame's top row becomes the stored region's right column.
                const int dx = p.rotated ? p.x + (p.th - 1 - uy) : p.x + ux;
                // For a turned frame 2 wide and 3 high, source pixel (0,0) lands at (2,0) and
                // (1,2) at (0,1), counted from p.x and p.y.
                const int dy = p.rotated ? p.y + ux : p.y + uy;
                const uint8_t* src = &im.rgba[(size_t(p.ty + uy) * im.width + (p.tx + ux)) * 4];
                std::copy(src, src + 4, &sheet.texture.rgba[(size_t(dy) * bestW + dx) * 4]);
            }
        // The distance from the image's centre to the trimmed part's centre. With a width of 10,
        // tx 2 and tw 4 it is 2 + 2 - 5 = -1. offY subtracts the other way round because its y
        // grows upwards while ty grows downwards.
        const float offX = p.tx + p.tw / 2.0f - im.width / 2.0f;
        const float offY = im.height / 2.0f - (p.ty + p.th / 2.0f);
        engine::ValueMap f;
        // Width and height are those before turning; "rotated" tells a reader that the stored
        // region has them swapped.
        f["frame"] = rect(float(p.x), float(p.y), float(p.tw), float(p.th));
        f["offset"] = point(offX, offY);
        f["rotated"] = p.rotated;
        f["sourceColorRect"] = rect(float(p.tx), float(p.ty), float(p.tw), float(p.th));
        f["sourceSize"] = point(float(im.width), float(im.height));
        frames[im.name] = std::move(f);
    }
    engine::ValueMap meta;
    meta["format"] = 2;
    meta["textureFileName"] = textureFileName;
    meta["realTextureFileName"] = textureFileName;
    meta["size"] = point(float(bestW), float(bestH));
    engine::ValueMap root;
    root["frames"] = std::move(frames);
    root["metadata"] = std::move(meta);
    sheet.plist = std::move(root);
    return sheet;
}

// A key selects the encoded texture container, a null key a PNG. The texture is written first, so
// a texture failure leaves the plist untouched, while a plist failure leaves the new texture
// behind. The plist holds the file name given to packSheet, which is not compared with
// texturePath, so the two must agree.
bool writeSheet(const PackedSheet& sheet, const std::string& plistPath, const std::string& texturePath,
                const engine::TextureKey* key, std::string& error) {
    engine::FileUtils* fu = engine::FileUtils::getInstance();
    if (key) {
        const Image& t = sheet.texture;
        const std::vector<uint8_t> bytes = engine::TextureContainer::encode(t.rgba.data(), t.width, t.height, *key);
        if (bytes.empty()) {
            error = "cannot encode the texture";
            return false;
        }
        if (!fu->writeDataToFile(bytes, texturePath)) {
            error = "cannot write " + texturePath;
            return false;
        }
    } else if (!savePng(sheet.texture, texturePath, error)) {
        return false;
    }
    if (!fu->writeValueMapToFile(sheet.plist.asValueMap(), plistPath)) {
        error = "cannot write " + plistPath;
        return false;
    }
    return true;
}

}  // namespace sheetpack
