// The paged typing label: the typing rhythm, page turns by tap, the callbacks and keyword colours.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/files/FileUtils.h"
#include "engine/input/EventListenerTouch.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"
#include "engine/text/FontAtlasCache.h"
#include "game/common/ui/LabelAttributedBMFont.h"
#include "tests/common/PixelAssert.h"

namespace fs = std::filesystem;
using engine::Color3B;
using engine::Vec2;

namespace {

// Glyphs A, B and V and a space on one white page.
constexpr const char* kFnt =
    "info face=\"Tiny\" size=8 bold=0\n"
    "common lineHeight=10 base=8 scaleW=64 scaleH=32 pages=1 packed=0\n"
    "page id=0 file=\"tiny.bmp\"\n"
    "chars count=4\n"
    "char id=65 x=0 y=0 width=8 height=8 xoffset=1 yoffset=1 xadvance=9 page=0 chnl=15\n"
    "char id=66 x=10 y=0 width=8 height=8 xoffset=1 yoffset=1 xadvance=9 page=0 chnl=15\n"
    "char id=86 x=20 y=0 width=8 height=8 xoffset=1 yoffset=1 xadvance=9 page=0 chnl=15\n"
    "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=5 page=0 chnl=15\n";

// A plain 24-bit BMP of w x h white pixels (the image loader reads it without any encoder here).
std::string whiteBmp(int w, int h) {
    // BMP rows are padded to a multiple of four bytes. A width of 64 gives 192 bytes, which needs
    // no padding, while a width of 10 would give 30 and be rounded up to 32.
    const uint32_t rowBytes = static_cast<uint32_t>((w * 3 + 3) / 4 * 4);
    const uint32_t pixels = rowBytes * static_cast<uint32_t>(h);
    std::string out;
    // BMP numbers are little-endian, so u16 writes the low byte first and u32 writes the low half
    // before the high half.
    auto u16 = [&](uint32_t v) { out += char(v & 0xff); out += char((v >> 8) & 0xff); };
    auto u32 = [&](uint32_t v) { u16(v & 0xffff); u16(v >> 16); };
    out += "BM";
    // The two headers take 14 + 40 = 54 bytes, and the pixels start right after them. For 64 x 32
    // the pixels take 192 * 32 = 6144 bytes, so the file size written here is 6198.
    u32(54 + pixels); u32(0); u32(54);
    u32(40); u32(static_cast<uint32_t>(w)); u32(static_cast<uint32_t>(h)); u16(1); u16(24);
    u32(0); u32(pixels); u32(2835); u32(2835); u32(0); u32(0);
    // Filling padding and pixels alike with 0xff makes the page plain white, so the row order does
    // not matter and a letter's tint shows unchanged.
    out += std::string(pixels, '\xff');
    return out;
}

// Gives each test a scratch folder with the tiny font, a running harness and an empty scene. Tests
// build labels with make(), then drive them frame by frame through the harness.
class TypingLabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::setLogLevel(engine::LogLevel::Error);
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        dir = fs::temp_directory_path() / ("typing_label_test_" + std::to_string(getpid()));
        fs::create_directories(dir);
        // The font names its page as tiny.bmp, so both files go into the same folder. Each stream
        // is a temporary that closes at the end of its statement, so the files are complete before
        // a label loads them.
        std::ofstream(dir / "tiny.fnt") << kFnt;
        std::ofstream(dir / "tiny.bmp", std::ios::binary) << whiteBmp(64, 32);
        harness = std::make_unique<engine::Harness>();
        engine::FileUtils::getInstance()->setSearchPaths({dir.string()});
        scene = engine::Scene::create();
        harness->run(scene);
    }
    void TearDown() override {
        // The harness goes first, then the caches. The folder name is the same for the whole
        // process, so emptying the caches keeps a font or texture loaded by one test from being
        // reused by the next.
        harness.reset();
        engine::FontAtlasCache::purge();
        engine::TextureCache::destroyInstance();
        engine::FileUtils::destroyInstance();
        fs::remove_all(dir);
        engine::setLogLevel(engine::LogLevel::Debug);
    }
    LabelAttributedBMFont* make(const std::vector<std::string>& pages) {
        LabelAttributedBMFont* label =
            LabelAttributedBMFont::createWithBMFont("tiny.fnt", pages, engine::TextHAlignment::LEFT, 400, Vec2());
        // A failed load is passed on as null and never reaches the scene, so a caller can check
        // the result before using it.
        if (label) {
            label->setPosition(Vec2(568, 320));
            scene->addChild(label);
        }
        return label;
    }
    // Steps one frame at a time until the frame number is a multiple of cycle, so typing starts next frame.
    void alignTo(unsigned cycle) {
        while ((engine::Director::getInstance()->getTotalFrames() + 1) % cycle != 0) harness->step();
    }

    fs::path dir;
    std::unique_ptr<engine::Harness> harness;
    // Set by SetUp and run by the harness. make() adds its labels here, which is what lets harness
    // steps and taps reach them.
    engine::Scene* scene = nullptr;
};

TEST_F(TypingLabelTest, TypesAtItsSpeedAndCallsBackPerStepAndAtTheLineEnd) {
    LabelAttributedBMFont* label = make({"ABABABABAB"});
    ASSERT_NE(label, nullptr);
    // A cycle of 1 makes every frame a typing frame, so this test needs no alignTo(). Ten letters
    // at three per step take four steps, 3, 6, 9 and then the one that is left.
    label->setDispCycle(1);
    label->setDispSpeed(3);
    int steps = 0, lineEnds = 0;
    label->setCallbackCharacter([&] { ++steps; });
    label->setCallbackLineEnd([&] { ++lineEnds; });
    label->start();
    std::vector<std::string> shown;
    for (int i = 0; i < 4; ++i) {
        harness->step();
        shown.push_back(label->getString());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"ABA", "ABABAB", "ABABABABA", "ABABABABAB"}));
    EXPECT_EQ(steps, 4);
    EXPECT_EQ(lineEnds, 0) << "the end of the page is seen in the frame after the last character";
    EXPECT_FALSE(label->getIsAllCharDisplayed());
    harness->step();
    EXPECT_EQ(lineEnds, 1);
    EXPECT_TRUE(label->getIsAllCharDisplayed());
    // More frames on a finished page must not repeat the line-end callback.
    harness->step(5);
    EXPECT_EQ(lineEnds, 1);
}

TEST_F(TypingLabelTest, DefaultRhythmTypesOnFramesThatAreMultiplesOfTheCycle) {
    LabelAttributedBMFont* label = make({"ABAB"});
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getDispCycle(), 5u);
    EXPECT_EQ(label->getDispSpeed(), 1u);
    // Without this the first letter could appear up to four frames late. With the frame count at
    // 2, for example, it steps to 4, so the next frame is 5 and types.
    alignTo(5);
    label->start();
    harness->step();
    EXPECT_EQ(label->getString(), "A");
    // These four frames lie between two multiples of five and type nothing; the single step after
    // them reaches the next multiple and adds the B.
    harness->step(4);
    EXPECT_EQ(label->getString(), "A");
    harness->step();
    EXPECT_EQ(label->getString(), "AB");
}

TEST_F(TypingLabelTest, CycleZeroTypesEveryFrameAndSpeedZeroShowsThePageAtOnce) {
    LabelAttributedBMFont* label = make({"ABV"});
    ASSERT_NE(label, nullptr);
    label->setDispCycle(0);
    label->start();
    harness->step(2);
    EXPECT_EQ(label->getString(), "AB");

    LabelAttributedBMFont* whole = make({"ABV"});
    int lineEnds = 0;
    whole->setCallbackLineEnd([&] { ++lineEnds; });
    // With speed zero, start() itself puts up the whole page, so the text is checked before any
    // frame is stepped. The line-end callback is not called on this path, even in later frames.
    whole->setDispSpeed(0);
    whole->start();
    EXPECT_EQ(whole->getString(), "ABV");
    EXPECT_TRUE(whole->getIsAllCharDisplayed());
    harness->step(3);
    EXPECT_EQ(lineEnds, 0);
}

TEST_F(TypingLabelTest, TapsShowThePageTurnItAndCallBackAfterTheLast) {
    LabelAttributedBMFont* label = make({"AAAA", "BBBB"});
    ASSERT_NE(label, nullptr);
    ASSERT_NE(label->getTouchListener(), nullptr);
    std::vector<int> turned;
    int done = 0;
    label->setCallbackChangedPage([&](int page) { turned.push_back(page); });
    label->setCallback([&](engine::Ref* sender) {
        EXPECT_EQ(sender, label);
        ++done;
    });
    label->setDispCycle(1);
    label->start();
    harness->step();
    EXPECT_EQ(label->getString(), "A");

    harness->tap(Vec2(10, 10));  // anywhere: the label claims every touch
    // A tap during typing only completes the current page; the page callback stays silent until a
    // second tap.
    EXPECT_EQ(label->getString(), "AAAA");
    EXPECT_TRUE(label->getIsAllCharDisplayed());
    EXPECT_TRUE(turned.empty());

    harness->tap(Vec2(10, 10));
    // The callback receives the zero-based index of the page being turned to, so the first turn
    // reports 1.
    EXPECT_EQ(turned, std::vector<int>{1});
    EXPECT_EQ(label->getCurrentPage(), 1u);
    // Four letters at one per frame fit easily into ten frames, so the page is complete and the
    // next tap counts as leaving it.
    harness->step(10);
    EXPECT_EQ(label->getString(), "BBBB");

    harness->tap(Vec2(10, 10));
    EXPECT_EQ(done, 1);
    // After the last page the index equals the number of pages, one past the last valid index.
    // Further taps then neither call back again nor change the text.
    EXPECT_EQ(label->getCurrentPage(), 2u);
    harness->tap(Vec2(10, 10));
    EXPECT_EQ(done, 1);
    EXPECT_EQ(label->getString(), "BBBB");
}

TEST_F(TypingLabelTest, OnePageHasNoListenerAndAMissingFontGivesNull) {
    LabelAttributedBMFont* label = make({"AB"});
    ASSERT_NE(label, nullptr);
    // The touch listener exists only when there is a page to turn, so code that uses the handle
    // has to allow for null on a single page.
    EXPECT_EQ(label->getTouchListener(), nullptr);
    EXPECT_EQ(LabelAttributedBMFont::createWithBMFont("none.fnt", "AB", engine::TextHAlignment::LEFT, 0, Vec2()),
              nullptr);
}

TEST_F(TypingLabelTest, TheListenerHandleStaysGoodAfterTheLabelLeavesTheScene) {
    // The RefPtr keeps the label alive once the scene lets go of it, so the handle can still be
    // asked for after the removal.
    engine::RefPtr<LabelAttributedBMFont> label(make({"AB", "BA"}));
    ASSERT_NE(label.get(), nullptr);
    ASSERT_TRUE(label->getTouchListener()->isRegistered());
    label->removeFromParent();  // the cleanup unregisters the listener
    harness->step();            // the frame's pool drain
    // The handle must outlive the unregistering and the pool drain, which holds only if the label
    // keeps its own reference to the listener.
    ASSERT_NE(label->getTouchListener(), nullptr);
    EXPECT_FALSE(label->getTouchListener()->isRegistered());
}

TEST_F(TypingLabelTest, KeywordsColourEveryOccurrenceCountedWithoutNewlines) {
    LabelAttributedBMFont* label = make({"AB V\nAB"});
    ASSERT_NE(label, nullptr);
    const Color3B red(255, 0, 0);
    label->addKeyWord("AB", red);
    // A keyword of nothing but a newline, or an empty one, must add no entries, so only the two AB
    // matches remain.
    label->addKeyWord("\n", Color3B(0, 255, 0));
    label->addKeyWord("", Color3B(0, 0, 255));
    // Without the newline the text is A0 B1 space2 V3 A4 B5, so the second AB is found at 4 and 5.
    const std::map<int, Color3B> want{{0, red}, {1, red}, {4, red}, {5, red}};
    const auto& got = label->getKeywordColors();
    ASSERT_EQ(got.size(), want.size());
    for (const auto& [index, color] : want) EXPECT_TRUE(got.count(index) && got.at(index) == color) << index;

    label->dispAllCharacters();
    ASSERT_EQ(label->getString(), "AB V\nAB");
    const engine::Color4B ownRed(255, 0, 0, 255);
    // Letters are indexed in the full string, newline included. The second AB is therefore at
    // letters 5 and 6 here, though its keyword colours are stored under 4 and 5.
    auto own = [&](int i) { return label->getLetter(i)->hasOwnColor() ? label->getLetter(i)->getOwnColor() : engine::Color4B(); };
    EXPECT_EQ(own(0), ownRed);
    EXPECT_FALSE(label->getLetter(3)->hasOwnColor());
    EXPECT_EQ(own(5), ownRed) << "the A after the line break";
    EXPECT_EQ(own(6), ownRed);
}

// The label's colour and opacity tint the plain letters; a keyword letter shows its own colour, fully opaque.
TEST_F(TypingLabelTest, KeywordLettersKeepTheirColourWhateverTheLabelsColourAndOpacity) {
    LabelAttributedBMFont* label = make({"AV"});
    ASSERT_NE(label, nullptr);
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(Vec2(100, 300));
    // Four times the size turns an 8-unit glyph into 32 units, so a pixel read at its middle lands
    // well inside the letter.
    label->setScale(4);
    label->addKeyWord("A", Color3B(255, 0, 0));
    label->dispAllCharacters();
    // Letter positions are in the label's own space and have to be converted before a screen pixel
    // can be read there.
    auto centre = [&](int i) { return label->convertToWorldSpace(label->getLetter(i)->getPosition()); };
    struct Case {
        Color3B color;
        uint8_t opacity;
        engine::Color4B plain;  // V over the black clear colour
    };
    // Blending over black scales the colour by the opacity: green at 128 gives 255 * 128 / 255 =
    // 128, and opacity 0 leaves black.
    for (const Case& c : {Case{Color3B(0, 0, 255), 255, engine::Color4B(0, 0, 255, 255)},
                          Case{Color3B(0, 255, 0), 128, engine::Color4B(0, 128, 0, 255)},
                          Case{Color3B(0, 0, 255), 0, engine::Color4B(0, 0, 0, 255)}}) {
        label->setColor(c.color);
        label->setOpacity(c.opacity);
        const Vec2 a = centre(0), v = centre(1);
        // The keyword letter is expected pure red in all three cases, even at opacity 0. The
        // tolerance of 3 absorbs rounding in the blend.
        EXPECT_TRUE(testsupport::near(harness->pixel(a.x, a.y), engine::Color4B(255, 0, 0, 255), 3)) << int(c.opacity);
        EXPECT_TRUE(testsupport::near(harness->pixel(v.x, v.y), c.plain, 3)) << int(c.opacity);
    }
}

}  // namespace
