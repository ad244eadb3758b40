// PNG reading and writing for the packer, through SDL_image (the tool is not the game, so SDL may show here).
#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "tools/sheetpack/SheetPacker.h"

namespace sheetpack {

// The result owns a tightly packed copy of the pixels, so nothing of SDL's outlives the call. name
// becomes the frame's name and is independent of path.
std::optional<Image> loadImage(const std::string& path, const std::string& name, std::string& error) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        error = "cannot read " + path + ": " + IMG_GetError();
        return std::nullopt;
    }
    // One layout for every input: RGBA bytes in memory order.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    // Freed before the conversion is tested, so the failure return below needs no clean-up of its
    // own.
    SDL_FreeSurface(loaded);
    if (!rgba) {
        error = "cannot convert " + path + ": " + SDL_GetError();
        return std::nullopt;
    }
    Image image;
    image.name = name;
    image.width = rgba->w;
    image.height = rgba->h;
    image.rgba.resize(size_t(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    // Rows are copied one at a time because an SDL row may be padded: pitch can exceed width * 4,
    // while Image has no gaps.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&image.rgba[size_t(y) * rgba->w * 4], static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * rgba->pitch,
                    size_t(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

// The surface borrows the image's pixels instead of copying them, so rgba must hold width * height
// * 4 bytes and stay in place until the surface is freed. Freeing it leaves the pixels alone.
bool savePng(const Image& image, const std::string& path, std::string& error) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width, image.height, 32,
                                                        image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        error = std::string("cannot wrap pixels: ") + SDL_GetError();
        return false;
    }
    // IMG_SavePNG returns 0 on success.
    const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok) error = "cannot write " + path + ": " + IMG_GetError();
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace sheetpack
