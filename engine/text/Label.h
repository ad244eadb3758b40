#pragma once
// Text on screen: TrueType (a font file, or a system font through fontconfig) or an AngelCode
// bitmap font, laid out into lines and drawn as glyph quads from a shared glyph atlas, one batch
// per atlas page, so that each character can be read, hidden and recoloured through getLetter.
//
// Layout: "\n" breaks a line; with a width (setDimensions or setMaxLineWidth) lines wrap at the
// last space that fits, between any two Japanese or Chinese characters, and inside a word that is
// longer than the whole width; the spaces at a wrap are dropped. Lines align left, centre or right
// within the width (or within the widest line when there is none) and the block aligns top,
// centre or bottom within the dimensions' height. The content size is the dimensions where given,
// otherwise the measured text (lines x line height), grown by the outline on each side.
//
// Fonts: a missing TrueType file falls back, with one warning per file name, to the system font
// "arial"; characters the font lacks come from a Japanese system font. A bitmap font that is
// missing or malformed gives a null label (and a log line), never a half-built one.
//
// Effects: an outline or a glow (TrueType only; a glow is a soft wide outline under the text),
// and a shadow under everything. Anchor (0.5, 0.5) like other 2D engines' labels.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/math/Color.h"
#include "engine/math/Size.h"
#include "engine/scene/Node.h"
#include "engine/text/FontAtlas.h"
#include "engine/text/LabelLetter.h"

namespace engine {

/// Where lines sit across the label's width.
enum class TextHAlignment { LEFT, CENTER, RIGHT };
/// Where the block of lines sits within the label's height.
enum class TextVAlignment { TOP, CENTER, BOTTOM };
/// The effects that disableEffect can switch off.
enum class LabelEffect { OUTLINE, SHADOW, GLOW, ALL };

/// A node that draws a string.
class Label : public Node {
public:
    /// A TrueType label: fontFile through the search paths (the system font "arial" when missing), size in
    /// points (fractions allowed). Null only when no font at all can be opened.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::ZERO, TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);
    /// A label in a system font: a font file when fontName names one, else fontconfig's match for the family.
    static Label* createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlignment = TextHAlignment::LEFT,
                                       TextVAlignment vAlignment = TextVAlignment::TOP);
    /// A bitmap-font label from an AngelCode text .fnt through the search paths; null (logged) when the
    /// file or one of its pages is missing or malformed.
    static Label* createWithBMFont(const std::string& fntFile, const std::string& text,
                                   TextHAlignment hAlignment = TextHAlignment::LEFT, float maxLineWidth = 0);

    /// Use the factories; public so that makeAutoreleased and subclasses can construct it.
    Label();
    bool init() override;
    /// Makes this label a bitmap-font label (what createWithBMFont does, for subclasses); false when the font fails.
    bool initWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment hAlignment, float maxLineWidth);

    /// The text (UTF-8; invalid bytes show as U+FFFD). Resets every letter's state.
    void setString(const std::string& text);
    const std::string& getString() const { return utf8_; }
    /// Number of characters (code points) of the text.
    int getStringLength() const { return static_cast<int>(text_.size()); }
    /// Number of laid-out lines (0 for empty text).
    int getStringNumLines() const { return numLines_; }

    /// The box to wrap and align in; a zero width does not wrap, a zero height fits the text.
    void setDimensions(float width, float height);
    void setDimensions(const Size& size) { setDimensions(size.width, size.height); }
    const Size& getDimensions() const { return dimensions_; }
    /// Wraps at this width when the dimensions give none (0: no wrap).
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return maxLineWidth_; }
    void setHorizontalAlignment(TextHAlignment a);
    TextHAlignment getHorizontalAlignment() const { return hAlignment_; }
    void setVerticalAlignment(TextVAlignment a);
    TextVAlignment getVerticalAlignment() const { return vAlignment_; }
    void setAlignment(TextHAlignment h, TextVAlignment v) { hAlignment_ = h; setVerticalAlignment(v); }
    /// Distance between baselines in points (the font's own until set).
    void setLineHeight(float height);
    float getLineHeight() const;

    /// The text's colour and alpha, multiplied with the node's colour and opacity.
    void setTextColor(const Color4B& color) { textColor_ = color; }
    const Color4B& getTextColor() const { return textColor_; }
    /// An outline of width points (TrueType only; replaces a glow).
    void enableOutline(const Color4B& color, int width = 1);
    /// A copy of the text drawn under it at offset (points, y up).
    void enableShadow(const Color4B& color = Color4B(0, 0, 0, 128), const Size& offset = Size(2, -2));
    /// A soft halo under the text (TrueType only; replaces an outline).
    void enableGlow(const Color4B& color);
    /// Switches off one effect, or all.
    void disableEffect(LabelEffect effect = LabelEffect::ALL);
    const Color4B& getEffectColor() const { return effectColor_; }
    int getOutlineSize() const { return effect_ == Effect::Outline ? outlineWidth_ : 0; }
    bool isShadowEnabled() const { return shadow_; }
    /// Clips drawing to the dimensions.
    void setClampEnabled(bool on) { clamp_ = on; }
    bool isClampEnabled() const { return clamp_; }

    /// Bitmap fonts: draws at this size (a scale of the font's own size).
    void setBMFontSize(float size);
    float getBMFontSize() const;
    /// Size in points of a TrueType or system font label; re-lays the text.
    void setFontSize(float size);
    float getFontSize() const;
    /// Whether this label draws a bitmap font.
    bool isBMFont() const { return kind_ == Kind::BMFont; }
    /// The font file in use (after any fallback).
    const std::string& getFontPath() const { return fontPath_; }

    /// The letter at a character index (spaces and line breaks included), or null out of range.
    LabelLetter* getLetter(int index);
    /// The fill atlas (engine internals and tests).
    FontAtlas* getFontAtlas() const { return atlas_.get(); }

    void draw(Renderer& renderer, const Mat4& transform) override;

private:
    enum class Kind { TrueType, BMFont };
    enum class Effect { None, Outline, Glow };

    bool initTTF(const std::string& text, const std::string& fontPath, float size, const Size& dims,
                 TextHAlignment h, TextVAlignment v);
    void updateEffectAtlas();
    void updateLayout();
    void breakLines();
    void placeLetters();
    float labelWidth() const;
    float scale() const { return kind_ == Kind::BMFont ? bmScale_ : 1.f; }

    // One glyph image placed in label space, kept from one layout to the next.
    struct GlyphQuad {
        uint32_t letter;     // index into letters_
        Rect place;          // in label space, y up
        Rect texels;         // in its atlas page, pixels, y down
    };
    // The glyph quads of one atlas (fill or effect), grouped by page in letter order.
    struct QuadLayer {
        std::vector<GlyphQuad> quads;
        std::vector<uint32_t> pageStart;  // quads of page p: [pageStart[p], pageStart[p + 1])
    };
    void buildQuads();
    static void buildLayer(const std::vector<LabelLetter>& letters, bool effect, int pages, QuadLayer& out);
    void drawLayer(Renderer& renderer, const Mat4& transform, FontAtlas* atlas, const QuadLayer& layer,
                   Color4B color, Vec2 offset, bool letterTint);

    Kind kind_ = Kind::TrueType;
    RefPtr<FontAtlas> atlas_;
    RefPtr<FontAtlas> effectAtlas_;
    std::string fontPath_;
    float fontSize_ = 0;
    std::string utf8_;
    std::u32string text_;
    std::vector<LabelLetter> letters_;
    std::vector<float> lineWidths_;
    QuadLayer fillQuads_, effectQuads_;
    bool quadsDirty_ = true;  // text, font or layout changed since the quads were built
    int numLines_ = 0;
    Size dimensions_;
    float maxLineWidth_ = 0;
    TextHAlignment hAlignment_ = TextHAlignment::LEFT;
    TextVAlignment vAlignment_ = TextVAlignment::TOP;
    float lineHeight_ = -1;  // negative: the font's
    Color4B textColor_ = Color4B::WHITE;
    Effect effect_ = Effect::None;
    Color4B effectColor_ = Color4B::BLACK;
    int outlineWidth_ = 0;
    bool shadow_ = false;
    Color4B shadowColor_;
    Vec2 shadowOffset_;
    bool clamp_ = false;
    float bmScale_ = 1;
};

}  // namespace engine
