#pragma once
// Sprite-sheet property lists read into plain frame descriptions.
//
// The common sheet format: a "frames" dictionary of frame name -> frame dictionary, and a
// "metadata" dictionary with "format", "textureFileName" (or "realTextureFileName") and "size".
//   format 0: numbers "x", "y", "width", "height", "offsetX", "offsetY", "originalWidth", "originalHeight"
//   format 1/2: "frame" "{{x,y},{w,h}}", "offset" "{x,y}", "rotated" (format 2), "sourceSize" "{w,h}",
//               "sourceColorRect" (read for completeness; placement uses offset and sourceSize)
//   format 3: "textureRect", "spriteOffset", "spriteSourceSize", "spriteSize", "textureRotated", "aliases"
// A sheet without "metadata" is read as format 0. Rects are in texture pixels, origin top-left;
// a rotated frame's rect keeps the frame's upright size (it occupies h x w pixels in the texture,
// turned 90 degrees clockwise). The offset is the trimmed image's centre minus the source centre,
// y up.
//
// Sheets arrive from downloads: a frame with a malformed or non-finite number, a negative size or
// a size above the texture cap is logged and skipped; a sheet whose root is not laid out as above
// gives nullopt and a log line.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Value.h"
#include "engine/math/Rect.h"

namespace engine {

/// One frame of a sheet, as the property list describes it.
struct SheetFrame {
    std::string name;
    Rect rect;             // in texture pixels, origin top-left, upright size
    bool rotated = false;  // stored turned 90 degrees clockwise in the texture
    Vec2 offset;           // trimmed centre minus source centre, y up
    Size sourceSize;       // untrimmed size
    std::vector<std::string> aliases;
};

/// A whole sheet: its frames in name order and the texture it names.
struct SheetDescription {
    int format = 0;
    std::string textureFileName;      // "" when the metadata names none
    std::string realTextureFileName;  // the other name some packers write, "" when absent
    Size textureSize;                 // metadata "size", zero when absent
    std::vector<SheetFrame> frames;
};

/// Parsing of sheet property lists.
class SheetPlist {
public:
    /// The sheet described by a property-list value tree; label names it in log lines.
    static std::optional<SheetDescription> parse(const Value& root, std::string_view label);

    /// "{x,y}" (a point or a size); nullopt when malformed or not finite.
    static std::optional<Vec2> parsePoint(std::string_view text);
    /// "{{x,y},{w,h}}"; nullopt when malformed or not finite.
    static std::optional<Rect> parseRect(std::string_view text);
};

}  // namespace engine
