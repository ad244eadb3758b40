/*
 * Turns a string into glyph quads and draws them. New text is decoded into one letter per code
 * point; layout then copies each letter's glyph from the atlas, breaks lines and places the
 * letters; drawing groups them into quads by atlas page, rebuilt only after a layout. Setters that
 * move glyphs rerun the layout at once, while colours, visibility and the shadow are read at draw
 * time. An outline or glow is a second atlas of the same face, drawn under the fill at the fill's
 * pen positions. The atlas has to be set before text can be laid out.
 */
#include "engine/text/Label.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/render/Projection.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/text/FontAtlasCache.h"
#include "engine/text/SystemFonts.h"
#include "engine/text/Utf.h"

namespace engine {

namespace {

constexpr const char* kFallbackFamily = "arial";

// U+3000, the ideographic space, also falls in the first range of breaksAnywhere, so line breaking
// has to test for blanks first.
bool isBlank(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

// Scripts written without spaces, where a line may break between any two characters.
bool breaksAnywhere(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// Multiplies two channels as fractions of 255, rounding to nearest: 255 leaves the other value
// unchanged, and 128 with 128 gives 64.
uint8_t mul(uint8_t a, uint8_t b) { return static_cast<uint8_t>((a * b + 127) / 255); }

}  // namespace

Label::Label() = default;

bool Label::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    const std::string path = FileUtils::getInstance()->fullPathForFilename(fontFile);
    std::string chosen = path;
    // This probe also fills the cache, so initTTF below finds the same atlas instead of opening
    // the font again.
    if (path.empty() || !FontAtlasCache::getTTF(path, fontSize, 0)) {
        chosen = systemFontPath(kFallbackFamily);
        logFontFallbackOnce(fontFile, "font file \"" + fontFile + "\" is missing or unreadable; using the system font \"" +
                                          kFallbackFamily + "\" (" + chosen + ")");
    }
    auto* label = new Label();
    // A label that failed is deleted directly, because it joins the autorelease pool only after it
    // has been set up. An empty fallback path ends here too.
    if (!label->initTTF(text, chosen, fontSize, dimensions, hAlignment, vAlignment)) {
        delete label;
        logError("font", "no font can be opened for \"" + fontFile + "\"");
        return nullptr;
    }
    label->autorelease();
    return label;
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    FileUtils* files = FileUtils::getInstance();
    // A name that resolves to a file wins over a font family of the same name.
    std::string path = files->isFileExist(fontName) ? files->fullPathForFilename(fontName) : "";
    if (path.empty()) path = systemFontPath(fontName.empty() ? kFallbackFamily : fontName);
    auto* label = new Label();
    if (!label->initTTF(text, path, fontSize, dimensions, hAlignment, vAlignment)) {
        delete label;
        logError("font", "no system font for \"" + fontName + "\"");
        return nullptr;
    }
    label->autorelease();
    return label;
}

Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment hAlignment,
                               float maxLineWidth) {
    auto* label = new Label();
    if (!label->initWithBMFont(fntFile, text, hAlignment, maxLineWidth)) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

bool Label::initWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment hAlignment,
                           float maxLineWidth) {
    FontAtlas* atlas = FontAtlasCache::getBMFont(fntFile);
    // The atlas is fetched first, so a bad font fails before the label is changed.
    if (!atlas || !init()) return false;
    kind_ = Kind::BMFont;
    atlas_ = atlas;
    fontPath_ = fntFile;
    fontSize_ = atlas->getFontSize();
    hAlignment_ = hAlignment;
    maxLineWidth_ = std::max(0.f, maxLineWidth);
    // Comes last because it lays the text out, which reads the atlas, the scale for this kind of
    // font, the alignment and the wrap width.
    setString(text);
    return true;
}

bool Label::initTTF(const std::string& text, const std::string& fontPath, float size, const Size& dims,
                    TextHAlignment h, TextVAlignment v) {
    if (!init() || fontPath.empty()) return false;
    atlas_ = FontAtlasCache::getTTF(fontPath, size, 0);
    if (!atlas_) return false;
    kind_ = Kind::TrueType;
    fontPath_ = fontPath;
    fontSize_ = size;
    // Negative sizes become 0, which means "no box" on that axis.
    dimensions_ = Size(std::max(0.f, dims.width), std::max(0.f, dims.height));
    hAlignment_ = h;
    vAlignment_ = v;
    setString(text);
    return true;
}

void Label::setString(const std::string& text) {
    // Empty text takes the full path, so a first call with "" still runs a layout and sets the
    // content size.
    if (!text.empty() && text == utf8_ && atlas_) {
        // The same text keeps its layout; only the letters' own states start afresh, as with new text.
        for (LabelLetter& l : letters_) {
            l.visible_ = true;
            l.color_ = Color3B::WHITE;
            l.opacity_ = 255;
        }
        return;
    }
    utf8_ = text;
    text_ = utf8ToUtf32(text);
    // Replaces the letters, so pointers obtained from getLetter are no longer valid after a change
    // of text.
    letters_.assign(text_.size(), LabelLetter());
    for (size_t i = 0; i < text_.size(); ++i) letters_[i].ch_ = text_[i];
    updateLayout();
}

void Label::setDimensions(float width, float height) {
    dimensions_ = Size(std::max(0.f, width), std::max(0.f, height));
    updateLayout();
}

void Label::setMaxLineWidth(float width) {
    maxLineWidth_ = std::max(0.f, width);
    updateLayout();
}

void Label::setHorizontalAlignment(TextHAlignment a) {
    hAlignment_ = a;
    updateLayout();
}

void Label::setVerticalAlignment(TextVAlignment a) {
    vAlignment_ = a;
    updateLayout();
}

void Label::setLineHeight(float height) {
    // 0 counts as a height that was set, since only a negative value selects the font's own; with
    // 0 every line lands on the same baseline.
    lineHeight_ = std::max(0.f, height);
    updateLayout();
}

float Label::getLineHeight() const {
    if (lineHeight_ >= 0) return lineHeight_;
    return atlas_ ? atlas_->getLineHeight() * scale() : 0;
}

void Label::enableOutline(const Color4B& color, int width) {
    if (kind_ != Kind::TrueType || width <= 0) return;
    effect_ = Effect::Outline;
    effectColor_ = color;
    // The width is part of the atlas key and of the padding around the text, so both the atlas and
    // the layout are renewed.
    outlineWidth_ = std::min(width, 64);
    updateEffectAtlas();
    updateLayout();
}

// Needs no new layout: the shadow reuses quads that exist already and takes its offset while
// drawing.
void Label::enableShadow(const Color4B& color, const Size& offset) {
    shadow_ = true;
    shadowColor_ = color;
    shadowOffset_ = Vec2(offset.width, offset.height);
}

void Label::enableGlow(const Color4B& color) {
    if (kind_ != Kind::TrueType) return;
    effect_ = Effect::Glow;
    effectColor_ = color;
    // An eighth of the font size, at least 2: size 24 gives 3, size 8 would give 1 and is raised
    // to 2. Unlike an outline, a glow adds no padding to the content size.
    outlineWidth_ = std::max(2, static_cast<int>(std::lround(fontSize_ / 8)));
    updateEffectAtlas();
    updateLayout();
}

void Label::disableEffect(LabelEffect effect) {
    if (effect == LabelEffect::SHADOW || effect == LabelEffect::ALL) shadow_ = false;
    // Outline and glow share one slot, so asking to remove the one that is not active leaves the
    // other alone.
    const bool dropOutline = effect == LabelEffect::ALL || (effect == LabelEffect::OUTLINE && effect_ == Effect::Outline) ||
                             (effect == LabelEffect::GLOW && effect_ == Effect::Glow);
    if (dropOutline && effect_ != Effect::None) {
        effect_ = Effect::None;
        outlineWidth_ = 0;
        effectAtlas_ = nullptr;
        updateLayout();
    }
}

void Label::setBMFontSize(float size) {
    if (kind_ != Kind::BMFont || size <= 0 || !atlas_) return;
    // The atlas stays the same and its images are stretched: a font made at 32 and set to 48 is
    // scaled by 1.5.
    bmScale_ = size / atlas_->getFontSize();
    updateLayout();
}

float Label::getBMFontSize() const { return kind_ == Kind::BMFont ? fontSize_ * bmScale_ : 0; }

void Label::setFontSize(float size) {
    if (kind_ != Kind::TrueType || size <= 0) return;
    // Fetched before anything is changed, so when it fails the label keeps its old size and atlas.
    FontAtlas* atlas = FontAtlasCache::getTTF(fontPath_, size, 0);
    if (!atlas) return;
    atlas_ = atlas;
    fontSize_ = size;
    updateEffectAtlas();
    updateLayout();
}

float Label::getFontSize() const { return kind_ == Kind::BMFont ? getBMFontSize() : fontSize_; }

LabelLetter* Label::getLetter(int index) {
    if (index < 0 || index >= static_cast<int>(letters_.size())) return nullptr;
    // Points into the letter array itself, so changes show at the next draw without a new layout.
    return &letters_[static_cast<size_t>(index)];
}

void Label::updateEffectAtlas() {
    // When the atlas cannot be made the effect is switched off, so that no outline padding is
    // reserved for glyphs that will not be drawn.
    effectAtlas_ = effect_ == Effect::None ? nullptr : FontAtlasCache::getTTF(fontPath_, fontSize_, outlineWidth_);
    if (!effectAtlas_) effect_ = Effect::None;
}

// An explicit box width takes precedence over the maximum line width; 0 means neither is set and
// lines do not wrap.
float Label::labelWidth() const { return dimensions_.width > 0 ? dimensions_.width : maxLineWidth_; }

// Runs in a fixed order: breakLines needs the advances copied here, and placeLetters needs the
// line numbers, pen positions and line widths that breakLines leaves.
void Label::updateLayout() {
    if (!atlas_) return;
    for (LabelLetter& l : letters_) {
        const char32_t c = l.ch_;
        // Control characters, "\n" among them, keep an empty glyph with no advance, but still hold
        // their index so that letters match the text one to one.
        const bool control = c < 0x20 && c != U'\t';
        const GlyphDef* def = control ? nullptr : atlas_->getGlyph(c == U'\t' ? U' ' : c);
        l.glyph_ = def ? *def : GlyphDef();
        // A tab is as wide as four spaces: a space of 6 gives 24. Only the letter's copy is
        // changed, not the shared glyph in the atlas.
        if (c == U'\t') l.glyph_.advance *= 4;
        const GlyphDef* effect = (effectAtlas_ && !control) ? effectAtlas_->getGlyph(c) : nullptr;
        l.effect_ = effect ? *effect : GlyphDef();
    }
    breakLines();
    placeLetters();
    quadsDirty_ = true;
}

// Fills lines greedily, remembering the last place where the line may end. With glyphs 10 wide and
// a limit of 30, "ab cd" reaches x = 30 after the space; "c" would end at 40, so the line is cut
// back to "ab" with width 20 and the next one starts at "c".
void Label::breakLines() {
    const float s = scale();
    const float pad = effect_ == Effect::Outline ? float(outlineWidth_) : 0.f;
    // The outline takes its width from both sides. The floor of 1 keeps wrapping on when the
    // padding eats the whole width, since 0 would turn it off.
    const float maxWidth = labelWidth() > 0 ? std::max(1.f, labelWidth() - 2 * pad) : 0.f;
    constexpr size_t none = static_cast<size_t>(-1);
    lineWidths_.clear();
    for (LabelLetter& l : letters_) l.line_ = -1;
    const size_t n = text_.size();
    size_t i = 0;
    int line = 0;
    while (i < n) {
        float x = 0, width = 0;
        char32_t prev = 0;
        size_t breakEnd = none, breakNext = none;  // the last place this line may end, and where the next starts
        float breakWidth = 0;
        size_t j = i;
        bool wrapped = false;
        for (; j < n; ++j) {
            const char32_t c = text_[j];
            if (c == U'\n') break;
            const float kern = prev ? atlas_->getKerning(prev, c) * s : 0.f;
            const float advance = letters_[j].glyph_.advance * s;
            if (isBlank(c)) {
                // The line would end before the first blank of a run, while the restart point
                // moves past each further blank.
                if (prev && !isBlank(prev)) breakEnd = j, breakWidth = width;
                breakNext = j + 1;
            } else {
                // Between two such characters the end and the restart are the same index, as
                // nothing is dropped there.
                if (j > i && prev && !isBlank(prev) && (breaksAnywhere(c) || breaksAnywhere(prev)))
                    breakEnd = j, breakNext = j, breakWidth = width;
                // The first character of a line is accepted however wide it is, so each pass
                // consumes at least one and the loop ends. The 0.01 absorbs rounding when text
                // fits exactly. Blanks are not tested and may hang over the edge.
                if (maxWidth > 0 && j > i && x + kern + advance > maxWidth + 0.01f) {
                    // No break was found, so an overlong word is cut right before the character
                    // that does not fit.
                    if (breakEnd == none || breakEnd <= i) breakEnd = j, breakNext = j, breakWidth = width;
                    wrapped = true;
                    break;
                }
            }
            letters_[j].line_ = line;
            letters_[j].penX_ = x + kern;
            x += kern + advance;
            // Trailing blanks advance the pen but not the measured width, so they do not shift
            // centred or right-aligned lines.
            if (!isBlank(c)) width = x;
            prev = c;
        }
        if (wrapped) {
            for (size_t k = breakEnd; k < j; ++k) letters_[k].line_ = -1;  // re-placed on the next line, or dropped
            lineWidths_.push_back(breakWidth);
            i = breakNext;
            while (i < n && isBlank(text_[i])) ++i;  // spaces at a wrap are not carried over
        } else {
            lineWidths_.push_back(width);
            if (j >= n) break;
            i = j + 1;  // past the "\n"
            // "a\n" therefore has two lines, the second of width 0; the loop would otherwise stop
            // without counting it.
            if (i == n) lineWidths_.push_back(0);  // a final "\n" opens an empty line
        }
        ++line;
    }
    numLines_ = static_cast<int>(lineWidths_.size());
}

// Works downwards from the top line and flips each rect into label space, where y points up, then
// publishes the resulting size as the content size.
void Label::placeLetters() {
    const float s = scale();
    const float pad = effect_ == Effect::Outline ? float(outlineWidth_) : 0.f;
    const float lineHeight = getLineHeight();
    float textWidth = 0;
    for (float w : lineWidths_) textWidth = std::max(textWidth, w);
    const float textHeight = float(numLines_) * lineHeight;
    const float width = labelWidth() > 0 ? labelWidth() : (numLines_ ? textWidth + 2 * pad : 0.f);
    const float height = dimensions_.height > 0 ? dimensions_.height : (numLines_ ? textHeight + 2 * pad : 0.f);
    const float inner = width - 2 * pad;
    float top = pad;
    // Centring needs no padding, as it is equal on both sides. Text taller than the box gives a
    // negative top and overflows evenly.
    if (vAlignment_ == TextVAlignment::CENTER) top = (height - textHeight) / 2;
    else if (vAlignment_ == TextVAlignment::BOTTOM) top = height - textHeight - pad;
    const float baseline = atlas_->getBaseline() * s;
    for (LabelLetter& l : letters_) {
        // Line breaks and blanks dropped at a wrap have no place and get empty rects.
        if (l.line_ < 0) {
            l.quad_ = l.effectQuad_ = Rect();
            continue;
        }
        const float lw = lineWidths_[static_cast<size_t>(l.line_)];
        float lineX = pad;
        // With width 200, outline 2 and a line of 100, inner is 196 and the line starts at 2 + 48
        // = 50, which centres it on 100.
        if (hAlignment_ == TextHAlignment::CENTER) lineX += (inner - lw) / 2;
        else if (hAlignment_ == TextHAlignment::RIGHT) lineX += inner - lw;
        const float lineTop = top + float(l.line_) * lineHeight;
        const float penX = lineX + l.penX_;
        auto place = [&](const GlyphDef& def) {
            // A blank gets an empty rect at its pen position on the baseline.
            if (def.page < 0) return Rect(penX, height - (lineTop + baseline), 0, 0);
            const float w = def.rect.size.width * s, h = def.rect.size.height * s;
            const float y = lineTop + def.yOffset * s;  // y down from the top
            // The rect's origin is its bottom edge: height 40, y 5 and h 20 give 15.
            return Rect(penX + def.xOffset * s, height - y - h, w, h);
        };
        l.quad_ = place(l.glyph_);
        // Uses the fill's pen position, so the outline follows the fill; only the glyph's own
        // offsets differ.
        l.effectQuad_ = place(l.effect_);
    }
    setContentSize(Size(width, height));
}

// Scans the letters once per page so that each page's quads lie together and draw as one batch.
// Three quads on page 0 and two on page 1 give page starts 0, 3, 5; the extra last entry closes
// the final range.
void Label::buildLayer(const std::vector<LabelLetter>& letters, bool effect, int pages, QuadLayer& out) {
    out.quads.clear();
    out.pageStart.assign(static_cast<size_t>(pages) + 1, 0);
    for (int page = 0; page < pages; ++page) {
        out.pageStart[static_cast<size_t>(page)] = static_cast<uint32_t>(out.quads.size());
        for (size_t i = 0; i < letters.size(); ++i) {
            const LabelLetter& l = letters[i];
            const GlyphDef& def = effect ? l.effect_ : l.glyph_;
            if (l.line_ < 0 || def.page != page) continue;
            out.quads.push_back({static_cast<uint32_t>(i), effect ? l.effectQuad_ : l.quad_, def.rect});
        }
    }
    out.pageStart[static_cast<size_t>(pages)] = static_cast<uint32_t>(out.quads.size());
}

void Label::buildQuads() {
    buildLayer(letters_, false, atlas_->getPageCount(), fillQuads_);
    if (effectAtlas_) buildLayer(letters_, true, effectAtlas_->getPageCount(), effectQuads_);
    else effectQuads_ = QuadLayer();
    quadsDirty_ = false;
}

void Label::drawLayer(Renderer& renderer, const Mat4& transform, FontAtlas* atlas, const QuadLayer& layer,
                      Color4B color, Vec2 offset, bool letterTint) {
    const float z = getGlobalZOrder();
    const bool affine = transform.isAffine2D();
    const Size design = affine ? Size() : Director::getInstance()->getWinSize();
    const float* m = transform.m;
    auto toWorld = [&](float x, float y) {
        if (!affine) return projectPoint(transform, Vec2(x, y), design);
        return Vec2(m[0] * x + m[4] * y + m[12], m[1] * x + m[5] * y + m[13]);
    };
    // The shared atlas may have gained pages through other labels since these quads were built;
    // those hold nothing of this label.
    const int pages = std::min(atlas->getPageCount(), static_cast<int>(layer.pageStart.size()) - 1);
    for (int page = 0; page < pages; ++page) {
        const uint32_t begin = layer.pageStart[static_cast<size_t>(page)];
        const uint32_t end = layer.pageStart[static_cast<size_t>(page) + 1];
        if (begin == end) continue;
        Texture2D* texture = atlas->getPageTexture(page);
        if (!texture) continue;
        const float iw = 1.f / float(texture->getPixelsWide()), ih = 1.f / float(texture->getPixelsHigh());
        // Reserves room for every quad of the page. Skipped letters leave no gaps, because
        // vertices are packed by the count written, and endQuads reports that count even when it
        // is 0.
        Vertex* out = renderer.beginQuads(z, texture, BlendMode::Normal, static_cast<int>(end - begin));
        int written = 0;
        for (uint32_t k = begin; k < end; ++k) {
            const GlyphQuad& g = layer.quads[k];
            const LabelLetter& l = letters_[g.letter];
            if (!l.visible_) continue;
            Color4B c = color;
            // A letter with its own colour takes it as it is in the fill, ignoring the text colour
            // and the node's opacity; shadow and effect layers still fade it.
            if (letterTint && l.hasOwnColor_) {
                c = l.ownColor_;
            } else {
                if (letterTint) c = Color4B(mul(c.r, l.color_.r), mul(c.g, l.color_.g), mul(c.b, l.color_.b), c.a);
                c.a = mul(mul(c.a, l.opacity_), displayedOpacity_);
            }
            if (c.a == 0) continue;
            const float u0 = g.texels.origin.x * iw, u1 = g.texels.getMaxX() * iw;
            const float v0 = g.texels.origin.y * ih, v1 = g.texels.getMaxY() * ih;
            // The offset is added before the transform, so a shadow turns and scales with its
            // label.
            const float x0 = g.place.getMinX() + offset.x, x1 = g.place.getMaxX() + offset.x;
            const float y0 = g.place.getMinY() + offset.y, y1 = g.place.getMaxY() + offset.y;
            Vertex* v = out + written * 4;
            // Corners run bottom left, bottom right, top left, top right. Texture rows run
            // downwards, so the bottom corners take the larger v.
            v[0] = {toWorld(x0, y0), c, {u0, v1}};
            v[1] = {toWorld(x1, y0), c, {u1, v1}};
            v[2] = {toWorld(x0, y1), c, {u0, v0}};
            v[3] = {toWorld(x1, y1), c, {u1, v0}};
            ++written;
        }
        renderer.endQuads(written);
    }
}

void Label::draw(Renderer& renderer, const Mat4& transform) {
    // A transparent label still draws the letters that have a colour of their own.
    if (letters_.empty() || !atlas_) return;
    if (quadsDirty_) buildQuads();
    const float z = getGlobalZOrder();
    // Clipping needs both box sides; with one of them 0 the flag has no effect.
    const bool clip = clamp_ && dimensions_.width > 0 && dimensions_.height > 0;
    if (clip) {
        const bool affine = transform.isAffine2D();
        const Size design = affine ? Size() : Director::getInstance()->getWinSize();
        auto toWorld = [&](Vec2 p) {
            if (!affine) return projectPoint(transform, p, design);
            const float* m = transform.m;
            return Vec2(m[0] * p.x + m[4] * p.y + m[12], m[1] * p.x + m[5] * p.y + m[13]);
        };
        const Vec2 c[4] = {toWorld({0, 0}), toWorld({contentSize_.width, 0}), toWorld({0, contentSize_.height}),
                           toWorld({contentSize_.width, contentSize_.height})};
        // The clip is the upright box around the four transformed corners, so for a rotated label
        // it covers more than the label itself.
        float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
        for (const Vec2& p : c) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        renderer.pushClip(z, Rect(x0, y0, x1 - x0, y1 - y0));
    }
    // The node's opacity is left out here because drawLayer applies it per letter; including it
    // would fade the text twice.
    const Color4B fill(mul(textColor_.r, displayedColor_.r), mul(textColor_.g, displayedColor_.g),
                       mul(textColor_.b, displayedColor_.b), textColor_.a);
    const bool outlined = effect_ == Effect::Outline && effectAtlas_;
    // Layers go from back to front. With an outline the shadow uses the outlined glyphs, to match
    // the thicker shape; with a glow it uses the plain ones.
    if (shadow_)
        drawLayer(renderer, transform, outlined ? effectAtlas_.get() : atlas_.get(), outlined ? effectQuads_ : fillQuads_,
                  shadowColor_, shadowOffset_, false);
    if (effect_ != Effect::None && effectAtlas_)
        drawLayer(renderer, transform, effectAtlas_.get(), effectQuads_, effectColor_, Vec2::ZERO, false);
    drawLayer(renderer, transform, atlas_.get(), fillQuads_, fill, Vec2::ZERO, true);
    // Has to mirror the push above at the same z, or the clip would stay in force for what is
    // drawn next.
    if (clip) renderer.popClip(z);
}

}  // namespace engine
