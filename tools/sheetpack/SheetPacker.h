#pragma once
// The sheet packer: PNG frames in, a sheet property list (format 2) plus one texture out, the
// texture either an encrypted ".pvr.ccz" container or a plain PNG. A shelf packer: frames sorted
// by height fill rows left to right; of the power-of-two row widths up to the maximum side, the one
// giving the smallest texture wins, and the texture is cut to what is used. Packing is
// deterministic, so the same frames give the same sheet whatever order they come in.
//
// Trimming cuts fully transparent borders and records the offset (trimmed centre minus source
// centre, y up) and the source size. Rotation stores a frame taller than wide turned 90 degrees
// clockwise, which keeps rows low; the plist marks it rotated and keeps its upright size.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Value.h"
#include "engine/media/TextureContainer.h"

namespace sheetpack {

/// One input frame: its name in the sheet and its RGBA pixels (rows top first).
struct Image {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

/// How to pack.
struct PackOptions {
    bool trim = false;
    bool allowRotation = false;
    int padding = 2;      // pixels between frames
    int maxSize = 2048;   // largest texture side, at most the container's cap
};

/// The result: the texture's pixels and the sheet's property list.
struct PackedSheet {
    Image texture;
    engine::Value plist;
};

/// Packs images into one texture whose file name (written into the metadata) is textureFileName;
/// nullopt with error set when there are no frames, a name repeats, or they do not fit.
std::optional<PackedSheet> packSheet(const std::vector<Image>& images, const PackOptions& options,
                                     const std::string& textureFileName, std::string& error);

/// Writes the sheet's property list to plistPath and its texture to texturePath: a container sealed
/// with key, or a PNG when key is null. False with error set on failure.
bool writeSheet(const PackedSheet& sheet, const std::string& plistPath, const std::string& texturePath,
                const engine::TextureKey* key, std::string& error);

/// An image file as RGBA pixels, named name; nullopt with error set when unreadable.
std::optional<Image> loadImage(const std::string& path, const std::string& name, std::string& error);
/// Writes RGBA pixels as a PNG file.
bool savePng(const Image& image, const std::string& path, std::string& error);

}  // namespace sheetpack
