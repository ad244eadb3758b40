#pragma once
// One character of a label, as a handle that a typing label reads, hides and recolours. The label
// draws every character from its atlas itself; a letter only carries the per-character state it
// reads when it draws. Colour and opacity multiply into the label's own text colour and opacity, unless
// the letter has a colour of its own; a hidden letter hides its outline and shadow too.
//
// Handles belong to their label and stay valid until its text changes (setString); re-wrapping
// or re-aligning the same text keeps them and their state.

#include <cstdint>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"
#include "engine/text/FontAtlas.h"

namespace engine {

class Label;

/// The state and placement of one character of a label.
class LabelLetter {
public:
    /// The character (a code point).
    char32_t getChar() const { return ch_; }
    /// The line it sits on, or -1 for characters that are not drawn (line breaks, spaces dropped at a wrap).
    int getLine() const { return line_; }
    /// Whether the character has an image to draw (false for spaces and line breaks).
    bool hasGlyph() const { return glyph_.page >= 0 && line_ >= 0; }

    void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    /// Tint multiplied into the label's text colour.
    void setColor(const Color3B& color) { color_ = color; }
    const Color3B& getColor() const { return color_; }
    /// Opacity multiplied into the label's text opacity.
    void setOpacity(uint8_t opacity) { opacity_ = opacity; }
    uint8_t getOpacity() const { return opacity_; }
    /// Draws the character in exactly this colour and opacity, leaving out the label's text colour, colour and
    /// opacity and the letter's own tint (a word picked out in a colour of its own). Outline and shadow stay.
    void setOwnColor(const Color4B& color) { ownColor_ = color; hasOwnColor_ = true; }
    /// Back to the label's colours multiplied by the letter's tint.
    void clearOwnColor() { hasOwnColor_ = false; }
    bool hasOwnColor() const { return hasOwnColor_; }
    const Color4B& getOwnColor() const { return ownColor_; }

    /// Centre of the character's image in the label's space (y up); for blanks, the pen position on the baseline.
    Vec2 getPosition() const { return {quad_.getMidX(), quad_.getMidY()}; }
    /// The character's image rectangle in the label's space (y up).
    const Rect& getQuadRect() const { return quad_; }
    /// Size of the character's image in points.
    Size getContentSize() const { return quad_.size; }
    /// Where the image lies in its atlas page (pixels, y down).
    const Rect& getTextureRect() const { return glyph_.rect; }
    /// The atlas page it is drawn from (-1 for blanks).
    int getAtlasPage() const { return glyph_.page; }

private:
    friend class Label;
    char32_t ch_ = 0;
    int line_ = -1;
    float penX_ = 0;      // pen position on the line before alignment
    GlyphDef glyph_;      // from the fill atlas
    GlyphDef effect_;     // from the outline or glow atlas
    Rect quad_;
    Rect effectQuad_;
    bool visible_ = true;
    Color3B color_ = Color3B::WHITE;
    uint8_t opacity_ = 255;
    bool hasOwnColor_ = false;
    Color4B ownColor_ = Color4B::WHITE;
};

}  // namespace engine
