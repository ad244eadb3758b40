// Labels: UTF conversions, TrueType layout (wrap, alignment, fallback fonts, Japanese), bitmap
// fonts (parsing, kerning, wrapping, malformed files) and per-letter state in the drawn pixels.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/WeakRef.h"
#include "engine/files/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"
#include "engine/text/BMFontParser.h"
#include "engine/text/FontAtlasCache.h"
#include "engine/text/Label.h"
#include "engine/text/SystemFonts.h"
#include "engine/text/Utf.h"
#include "tools/sheetpack/SheetPacker.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// An absolute path, so the font is found although the fixture's only search path is its own
// temporary directory. The wrap test expects getFontPath() to return exactly this string, which a
// fallback font would not do.
const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// --- UTF --------------------------------------------------------------------------------

TEST(Utf, RoundTripsEveryPlane) {
    // Holds UTF-8 sequences of one, two, three and four bytes: 18 bytes for 10 code points. Only
    // the emoji lies above U+FFFF, which is why the UTF-16 form has one unit more than the code
    // point count.
    const std::string text = "h\xC3\xA9llo \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80";  // "héllo 日本 😀"
    EXPECT_EQ(utf8Length(text), 10u);
    EXPECT_EQ(utf8ToUtf32(text), U"h\u00E9llo \u65E5\u672C \U0001F600");
    const std::u16string u16 = utf8ToUtf16(text);
    EXPECT_EQ(u16.size(), 11u);  // the emoji is a surrogate pair
    EXPECT_EQ(utf16ToUtf8(u16), text);
    EXPECT_EQ(utf32ToUtf8(utf8ToUtf32(text)), text);
    EXPECT_EQ(utf16ToUtf32(u16), utf8ToUtf32(text));
    EXPECT_EQ(utf32ToUtf16(utf16ToUtf32(u16)), u16);
}

TEST(Utf, BrokenSequencesBecomeOneReplacementEach) {
    // Each key holds one fault. The literals are split because a \x escape swallows every hex
    // digit after it: unsplit, "\x80b" would be read as one escape and not as a byte followed by
    // 'b'.
    const std::map<std::string, std::u32string> cases = {
        {"a\x80" "b", U"a\uFFFDb"},            // stray continuation byte
        {"\xE6\x97" "A", U"\uFFFDA"},          // truncated: the next character survives
        {"\xC3", U"\uFFFD"},                   // truncated at the end
        {"\xC0\xAF", U"\uFFFD"},               // overlong "/"
        {"\xED\xA0\x80", U"\uFFFD"},           // UTF-16 surrogate written as UTF-8
        {"\xF4\x90\x80\x80", U"\uFFFD"},       // above U+10FFFF
        {"\xFF" "x", U"\uFFFDx"},              // never a lead byte
    };
    for (const auto& [in, want] : cases) {
        SCOPED_TRACE(in);
        EXPECT_EQ(utf8ToUtf32(in), want);
        // The length must count a broken sequence as the decoder does, one per replacement: the
        // truncated "\xE6\x97" before 'A' gives 2, although the string has three bytes.
        EXPECT_EQ(utf8Length(in), want.size());
        // U+FFFD is itself a valid character, so text that has been repaired once must pass
        // through UTF-16 and back unchanged.
        EXPECT_EQ(utf8ToUtf32(utf16ToUtf8(utf8ToUtf16(in))), want);
    }
    EXPECT_EQ(utf16ToUtf8(u"\xD800" "A"), "\xEF\xBF\xBD" "A");  // unpaired high surrogate
    EXPECT_EQ(utf16ToUtf8(std::u16string(1, char16_t(0xDC00))), "\xEF\xBF\xBD");
    // 0x110000 is the first value past the last code point, U+10FFFF.
    EXPECT_EQ(utf32ToUtf8(std::u32string(1, char32_t(0x110000))), "\xEF\xBF\xBD");
}

// --- Fixture ------------------------------------------------------------------------------

// A 64 x 32 page with three solid white glyphs: 'A' at (0,0), 'V' at (10,0), 'B' at (20,0), 8 x 8.
constexpr const char* kFnt =
    "info face=\"Tiny\" size=8 bold=0\n"
    "common lineHeight=10 base=8 scaleW=64 scaleH=32 pages=1 packed=0\n"
    "page id=0 file=\"tiny.png\"\n"
    "chars count=4\n"
    "char id=65 x=0 y=0 width=8 height=8 xoffset=1 yoffset=1 xadvance=9 page=0 chnl=15\n"
    "char id=86 x=10 y=0 width=8 height=8 xoffset=1 yoffset=1 xadvance=9 page=0 chnl=15\n"
    "char id=66 x=20 y=0 width=8 height=8 xoffset=1 yoffset=1 xadvance=9 page=0 chnl=15\n"
    "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=5 page=0 chnl=15\n"
    "kernings count=1\n"
    "kerning first=65 second=86 amount=-2\n";

// Gives each test a private directory with the small bitmap font in it. The harness is made only
// by start(), so tests that check layout alone run without a view, and harness_ stays null in
// them.
class LabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        setLogLevel(LogLevel::Error);
        // The process id keeps test processes that run at the same time out of each other's files.
        dir_ = fs::temp_directory_path() / ("label_test_" + std::to_string(getpid()));
        fs::create_directories(dir_ / "fonts");
        // Replaces the whole search path, so relative names such as "fonts/tiny.fnt" can resolve
        // only inside this directory.
        FileUtils::getInstance()->setSearchPaths({dir_.string()});
        sheetpack::Image page{"tiny.png", 64, 32, std::vector<uint8_t>(64 * 32 * 4, 0)};
        // The three x offsets must match the x values of the char lines in kFnt. All four channels
        // become 255, opaque white, while the rest of the page stays transparent; B's first pixel,
        // for example, starts at byte (0 * 64 + 20) * 4 = 80.
        for (int x0 : {0, 10, 20})
            for (int y = 0; y < 8; ++y)
                for (int x = x0; x < x0 + 8; ++x)
                    for (int k = 0; k < 4; ++k) page.rgba[static_cast<size_t>((y * 64 + x) * 4 + k)] = 255;
        std::string error;
        ASSERT_TRUE(sheetpack::savePng(page, (dir_ / "fonts/tiny.png").string(), error)) << error;
        write("fonts/tiny.fnt", kFnt);
    }
    void TearDown() override {
        // The scene and its labels go before the font and texture caches they draw from. The
        // caches and FileUtils outlive the fixture object, so they are cleared here, or the next
        // test could meet entries from a directory that has been removed.
        harness_.reset();
        FontAtlasCache::purge();
        TextureCache::destroyInstance();
        FileUtils::destroyInstance();
        fs::remove_all(dir_);
        setLogLevel(LogLevel::Debug);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // caller loads it. An existing file is overwritten, and the parent directory must already
    // exist.
    void write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }
    // A 256 x 128 view, one design point per pixel.
    Scene* start() {
        harness_ = std::make_unique<Harness>(256, 128, 256.f, 128.f);
        Scene* scene = Scene::create();
        harness_->run(scene);
        return scene;
    }
    // Right edge of the widest ink on each line, in label space.
    static std::vector<float> lineRightEdges(Label* label) {
        // A line without ink keeps -1.
        std::vector<float> right(static_cast<size_t>(label->getStringNumLines()), -1);
        for (int i = 0; i < label->getStringLength(); ++i) {
            LabelLetter* l = label->getLetter(i);
            // The glyph test also guards the index: spaces dropped at a wrap have a negative line
            // number, and having no glyph they never reach the array.
            if (l->hasGlyph()) right[l->getLine()] = std::max(right[l->getLine()], l->getQuadRect().getMaxX());
        }
        return right;
    }

    fs::path dir_;
    std::unique_ptr<Harness> harness_;
};

// --- TrueType -----------------------------------------------------------------------------

TEST_F(LabelTest, WrappedLinesStayInsideTheWidthAndAlign) {
    const std::string text = "The quick brown fox jumps over the lazy dog";
    for (TextHAlignment align : {TextHAlignment::LEFT, TextHAlignment::RIGHT, TextHAlignment::CENTER}) {
        SCOPED_TRACE(static_cast<int>(align));
        Label* label = Label::createWithTTF(text, kDejaVu, 20.5f, Size(150, 0), align);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getFontPath(), kDejaVu);
        const int lines = label->getStringNumLines();
        EXPECT_GE(lines, 3);
        EXPECT_LE(label->getContentSize().width, 150.f);
        EXPECT_FLOAT_EQ(label->getContentSize().height, lines * label->getLineHeight());
        const std::vector<float> right = lineRightEdges(label);
        // Starts at a huge value so that the first glyph on a line sets the minimum. There are
        // eight slots; a line past the eighth would share the last one, which keeps the index in
        // range.
        float minLeft[8] = {1e9f, 1e9f, 1e9f, 1e9f, 1e9f, 1e9f, 1e9f, 1e9f};
        for (int i = 0; i < label->getStringLength(); ++i) {
            LabelLetter* l = label->getLetter(i);
            if (l->getLine() < 0) {
                EXPECT_EQ(l->getChar(), U' ') << "only spaces at a wrap are dropped";
            }
            if (!l->hasGlyph()) continue;
            // One point of slack on either side, since a glyph's image may reach slightly past its
            // advance box.
            EXPECT_LE(l->getQuadRect().getMaxX(), 151.f);
            EXPECT_GE(l->getQuadRect().getMinX(), -1.f);
            minLeft[std::min(l->getLine(), 7)] = std::min(minLeft[std::min(l->getLine(), 7)], l->getQuadRect().getMinX());
        }
        for (int line = 0; line < lines; ++line) {
            const size_t k = static_cast<size_t>(line);
            // Turns each alignment into a number that should be near 150. Right-aligned ink ends
            // at 150; left-aligned ink starts near 0, so 150 is added; centred ink has equal
            // margins, so its two edges add up to the width, as 20 + 130 does. The tolerance of 6
            // allows for the blank space at the sides of glyphs.
            const float edge = align == TextHAlignment::RIGHT ? right[k]
                               : align == TextHAlignment::LEFT ? minLeft[std::min(line, 7)] + 150.f
                                                               : minLeft[std::min(line, 7)] + right[k];
            EXPECT_NEAR(edge, 150.f, 6.f) << "line " << line;
        }
    }
    // Without a width the text stays on one line as wide as it measures.
    Label* single = Label::createWithTTF(text, kDejaVu, 20.5f);
    EXPECT_EQ(single->getStringNumLines(), 1);
    EXPECT_GT(single->getContentSize().width, 300.f);
    EXPECT_EQ(single->getStringLength(), static_cast<int>(text.size()));
}

TEST_F(LabelTest, MissingFontFileFallsBackToTheSystemFont) {
    const std::string arial = systemFontPath("arial");
    // Stops here if no system font is found, because both fallback cases below compare against
    // this path.
    ASSERT_FALSE(arial.empty());
    Label* label = Label::createWithTTF("Hello", "fonts/no-such-font.ttf", 24);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getFontPath(), arial);
    EXPECT_GT(label->getContentSize().width, 20.f);
    EXPECT_TRUE(label->getLetter(0)->hasGlyph());
    // A file that exists but is no font falls back the same way.
    write("fonts/broken.ttf", "not a font");
    Label* broken = Label::createWithTTF("Hello", "fonts/broken.ttf", 24);
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->getFontPath(), arial);
}

TEST_F(LabelTest, JapaneseTextDrawsAndWrapsPerCharacter) {
    ASSERT_FALSE(japaneseFontPath().empty()) << "install fonts-ipafont-gothic";
    Scene* scene = start();
    const std::string text = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE6\x96\x87\xE5\xAD\x97";  // 日本語の文字
    Label* label = Label::createWithTTF(text, kDejaVu, 24, Size(60, 0));  // DejaVu has no kanji: fallback face
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getStringLength(), 6);
    // Kanji and kana are about as wide as the font size: two take 48 of the 60 points and a third
    // would need 72, so six characters need three lines.
    EXPECT_GE(label->getStringNumLines(), 3);  // about two characters fit per line
    for (int i = 0; i < 6; ++i) {
        LabelLetter* l = label->getLetter(i);
        EXPECT_TRUE(l->hasGlyph()) << i;
        // An image area above 40 rules out an empty or token glyph.
        EXPECT_GT(l->getTextureRect().size.width * l->getTextureRect().size.height, 40.f) << i;
        EXPECT_LE(l->getQuadRect().getMaxX(), 61.f);
    }
    // The first character's ink shows on screen: 日 at 48 points, white on black.
    Label* big = Label::createWithTTF("\xE6\x97\xA5", kDejaVu, 48);
    // With the bottom-left corner as anchor and no scale, a point in label space maps to the
    // screen by adding (20, 20), which the probes below rely on.
    big->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    big->setPosition(20, 20);
    scene->addChild(big);
    const Rect q = big->getLetter(0)->getQuadRect();
    // Samples a 7 x 7 grid inside the glyph's quad and counts bright pixels. Strokes cover only
    // part of the quad, so 6 hits of 49 are enough.
    int lit = 0;
    for (int gy = 1; gy < 8; ++gy)
        for (int gx = 1; gx < 8; ++gx)
            lit += harness_->pixel(20 + q.origin.x + q.size.width * gx / 8, 20 + q.origin.y + q.size.height * gy / 8).r > 128;
    EXPECT_GE(lit, 6);
}

// --- Bitmap fonts ---------------------------------------------------------------------------

TEST_F(LabelTest, BitmapFontPlacesGlyphsWithKerningAndScale) {
    Label* label = Label::createWithBMFont("fonts/tiny.fnt", "AV B");
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isBMFont());
    EXPECT_FLOAT_EQ(label->getLineHeight(), 10);
    // A at pen 0, V at 9 - 2 (kerning), space 5, B at 16 + 5; each image 1 point right of its pen.
    EXPECT_FLOAT_EQ(label->getLetter(0)->getQuadRect().getMinX(), 1);
    EXPECT_FLOAT_EQ(label->getLetter(1)->getQuadRect().getMinX(), 8);
    EXPECT_FLOAT_EQ(label->getLetter(3)->getQuadRect().getMinX(), 22);
    // The space has no image but is still a letter with an index, which is why B is letter 3.
    EXPECT_FALSE(label->getLetter(2)->hasGlyph());
    // The width is the sum of advances, not the extent of the ink: 9 - 2 + 9 + 5 + 9 = 30.
    EXPECT_EQ(label->getContentSize(), Size(30, 10));
    // yoffset 1 from the line top: the 8-point image spans y 1..9 of the 10-point line (y up).
    EXPECT_FLOAT_EQ(label->getLetter(0)->getQuadRect().getMaxY(), 9);
    // The font declares size 8, so 16 doubles every measure: V's left edge moves from 8 to 16.
    label->setBMFontSize(16);
    EXPECT_EQ(label->getContentSize(), Size(60, 20));
    EXPECT_FLOAT_EQ(label->getLetter(1)->getQuadRect().getMinX(), 16);
}

TEST_F(LabelTest, DirectorPurgeDropsAnAtlasOnceNoLabelHoldsIt) {
    Scene* scene = start();
    Label* label = Label::createWithBMFont("fonts/tiny.fnt", "AV");
    ASSERT_NE(label, nullptr);
    scene->addChild(label);
    // A weak reference watches the atlas without keeping it alive.
    WeakRef<FontAtlas> atlas(label->getFontAtlas());
    // Drains first, so that references waiting in the pool cannot keep the atlas alive in place of
    // the label's own.
    AutoreleasePool::current().drain();
    Director::getInstance()->purgeCachedData();
    EXPECT_TRUE(atlas.get());
    label->removeFromParent();
    // No second purge follows: after the first one the label was the atlas's last holder, so
    // freeing the label must free the atlas too.
    AutoreleasePool::current().drain();
    EXPECT_FALSE(atlas.get());
}

TEST_F(LabelTest, BitmapFontWrapsAtTheMaximumLineWidth) {
    Label* label = Label::createWithBMFont("fonts/tiny.fnt", "AV AV AV", TextHAlignment::RIGHT, 20);
    ASSERT_NE(label, nullptr);
    // A second word would not fit beside the first: 16 + 5 for the space is already 21, over the
    // limit of 20.
    EXPECT_EQ(label->getStringNumLines(), 3);
    EXPECT_EQ(label->getContentSize(), Size(20, 30));
    // Each "AV" measures 16 (9 - 2 + 9); right-aligned in 20 it starts at 4, so V's image ends at 4 + 7 + 1 + 8.
    for (float right : lineRightEdges(label)) EXPECT_FLOAT_EQ(right, 20);
    // A word longer than the width breaks inside the word.
    label->setString("ABABAB");
    // Each letter advances 9 and A-B has no kerning, so two letters take 18 and a third would make
    // 27: six letters break into three pairs.
    label->setMaxLineWidth(20);
    EXPECT_EQ(label->getStringNumLines(), 3);
    // Explicit line breaks, an empty last line included.
    label->setMaxLineWidth(0);
    label->setString("A\nB\n");
    EXPECT_EQ(label->getStringNumLines(), 3);
}

TEST_F(LabelTest, MalformedBitmapFontGivesNullLabel) {
    const std::string common = "common lineHeight=10 base=8 scaleW=64 scaleH=32 pages=1\n";
    const std::string page = "page id=0 file=\"tiny.png\"\n";
    // Each text has one fault where possible. The climbing and absolute page paths both lead to
    // the real tiny.png, so they must be refused for their form and not because the image is
    // missing. The rectangle at x=60 ends at 68, past the page width of 64. With scaleW=256 the
    // rectangle at x=100 fits the declared page but not the 64-pixel image.
    const std::map<std::string, std::string> cases = {
        {"empty", ""},
        {"garbage", "\x01\x02\xFF\xFE garbage = = \"unterminated"},
        {"no page", common},
        {"bad number", "common lineHeight=ten base=8 scaleW=64 scaleH=32 pages=1\n" + page},
        {"rect outside page", common + page + "char id=65 x=60 y=0 width=8 height=8 xadvance=9 page=0\n"},
        {"page id out of range", common + "page id=3 file=\"tiny.png\"\n"},
        {"char on missing page", common + page + "char id=65 x=0 y=0 width=8 height=8 xadvance=9 page=2\n"},
        {"page climbs out", common + "page id=0 file=\"../fonts/tiny.png\"\n"},
        {"absolute page", common + "page id=0 file=\"" + (dir_ / "fonts/tiny.png").string() + "\"\n"},
        {"missing page image", common + "page id=0 file=\"nothere.png\"\n"},
        {"image smaller than common", "common lineHeight=10 base=8 scaleW=256 scaleH=32 pages=1\n" + page +
                                          "char id=65 x=100 y=0 width=8 height=8 xadvance=9 page=0\n"},
        {"huge count", "common lineHeight=10 base=8 scaleW=99999999 scaleH=32 pages=1\n" + page},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        write("fonts/bad.fnt", text);
        // Every case reuses one path, so the cache is emptied to make each text be read anew.
        FontAtlasCache::purge();
        EXPECT_EQ(Label::createWithBMFont("fonts/bad.fnt", "AV"), nullptr);
    }
    EXPECT_EQ(Label::createWithBMFont("fonts/none.fnt", "AV"), nullptr);
    std::string error;
    // The control: the well-formed font parses, so the nulls above do not come from a parser that
    // refuses everything.
    EXPECT_TRUE(parseBMFont(kFnt, error).has_value()) << error;
}

// --- Per-letter state -------------------------------------------------------------------------

TEST_F(LabelTest, HiddenAndRecolouredLettersShowInThePixels) {
    Scene* scene = start();
    Label* label = Label::createWithBMFont("fonts/tiny.fnt", "ABA");
    ASSERT_NE(label, nullptr);
    label->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    label->setPosition(40, 40);
    label->setScale(4);  // each glyph a 32-point square
    scene->addChild(label);
    // Maps a letter's position from label space to the screen: times the scale of 4, plus the
    // label's position. The first A's image spans 1 to 9 in both directions, so its middle, 5,
    // lands at 5 * 4 + 40 = 60.
    auto centre = [&](int i) { return label->getLetter(i)->getPosition() * 4 + Vec2(40, 40); };
    // Taken before the text changes, because letters 1 and 2 do not exist while the string is "A".
    // The points stay valid, since "ABA" is laid out the same way each time.
    const Vec2 a = centre(0), b = centre(1), c = centre(2);
    EXPECT_GT(harness_->pixel(a.x, a.y).r, 240);
    label->getLetter(0)->setVisible(false);
    label->getLetter(1)->setColor(Color3B::RED);
    label->getLetter(2)->setOpacity(0);
    const Color4B hidden = harness_->pixel(a.x, a.y), red = harness_->pixel(b.x, b.y), clear = harness_->pixel(c.x, c.y);
    EXPECT_LT(hidden.r, 16);
    EXPECT_GT(red.r, 240);
    // Low green proves the white glyph was tinted; untinted white would pass the red check as
    // well.
    EXPECT_LT(red.g, 16);
    EXPECT_LT(clear.r, 16);
    // The label's own text colour multiplies in.
    label->getLetter(0)->setVisible(true);
    label->setTextColor(Color4B(0, 255, 0, 255));
    const Color4B green = harness_->pixel(a.x, a.y);
    EXPECT_GT(green.g, 240);
    EXPECT_LT(green.r, 16);

    // What is drawn follows new text; the same text again keeps its places but starts every letter afresh.
    label->setTextColor(Color4B::WHITE);
    label->setString("A");
    EXPECT_LT(harness_->pixel(b.x, b.y).r, 16);
    // Letter 2 had opacity 0 before the text was shortened, so a lit pixel at c shows that the
    // returning letter did not keep its old state.
    label->setString("ABA");
    EXPECT_GT(harness_->pixel(c.x, c.y).r, 240);
    label->getLetter(2)->setVisible(false);
    EXPECT_LT(harness_->pixel(c.x, c.y).r, 16);
    // The string is already "ABA", so setString() must not return early on equal text without
    // resetting the letters: the hidden one has to show again.
    label->setString("ABA");
    EXPECT_GT(harness_->pixel(c.x, c.y).r, 240);
}

}  // namespace
