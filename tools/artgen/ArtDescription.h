#pragma once
// Placeholder art descriptions: one plain text line per frame, so that a reviewer reads what every
// picture is and a missing frame is one line to add.
//
//   # comment
//   frame NAME WIDTH HEIGHT SHAPE [key=value ...]
//   part X Y WIDTH HEIGHT SHAPE [key=value ...]
//
// A part is drawn over the frame above it at (X, Y) from its top-left corner, so that one image (a
// skeleton's atlas page) can hold several pictures.
//
// Shapes: rect, window, button, bar, icon, circle, glow, ellipse (fills its box), triangle (apex at the
// top, at apex percent of the width), stars (count small dots strewn by seed). Keys: fill, fill2 (bottom
// colour of a vertical gradient), border, border_width, radius, caption, caption_color, caption_size,
// caption_y (pixels from the top edge to the caption's middle; centred without it), caption_mirror (0 or 1), apex, count, seed, rotate (a part turned anticlockwise by degrees about its
// centre), use (a part that is an earlier frame of the description, scaled to the part's size, so that a
// figure drawn once appears in many pictures), tint (multiplies a used frame) and mirror (0 or 1: a used
// frame flipped left to right). Colours are
// #rrggbb or #rrggbbaa; a value with blanks is written in double quotes ("Stop").

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace artgen {

/// A straight-alpha colour.
struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

/// How a frame is drawn.
enum class Shape { Rect, Window, Button, Bar, Icon, Circle, Glow, Ellipse, Triangle, Stars };

/// One frame of a description.
struct FrameSpec {
    std::string name;
    int width = 0;
    int height = 0;
    Shape shape = Shape::Rect;
    Rgba fill{128, 128, 128, 255};
    std::optional<Rgba> fill2;         ///< bottom colour of a vertical gradient
    std::optional<Rgba> border;        ///< none: no outline
    int borderWidth = 3;
    int radius = -1;                   ///< corner radius; -1: the shape's own
    std::string caption;               ///< UTF-8 text drawn centred
    Rgba captionColor{255, 255, 255, 255};
    int captionSize = 0;               ///< points; 0: fits the frame's height
    int captionY = -1;                 ///< pixels from the top edge to the caption's middle; -1: centred
    bool captionMirrored = false;      ///< drawn mirrored, for bodies the game shows flipped
    int apex = 50;                     ///< a triangle's apex, in percent of the width from the left
    int count = 40;                    ///< stars: how many dots
    int seed = 1;                      ///< stars: where they fall
    int rotate = 0;                    ///< a part turned anticlockwise by this many degrees about its centre
    std::string use;                   ///< a part drawn as this earlier frame, scaled to the part's size
    std::optional<Rgba> tint;          ///< multiplies a used frame
    bool mirrored = false;             ///< a used frame flipped left to right
    int line = 0;                      ///< the line of the description, for messages
    int x = 0, y = 0;                  ///< a part's top-left corner in its frame
    std::vector<FrameSpec> parts;      ///< pictures drawn over this frame, in order
};

/// Parses a whole description; nullopt with error ("file:line: why") on the first bad line.
std::optional<std::vector<FrameSpec>> parseDescription(const std::string& text, const std::string& origin,
                                                       std::string& error);

/// Reads "#rrggbb" or "#rrggbbaa".
std::optional<Rgba> parseColor(const std::string& text);

}  // namespace artgen
