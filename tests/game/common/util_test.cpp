/*
 * Checks the shared Util helper on random draws, time and text formatting, version comparison,
 * number maps, paths and sprite nodes. Every test reaches it through util(), and many run a table
 * of inputs with their expected results. The random generator, the clock and the device language
 * are process-wide, so the fixture seeds the first before each test and restores all three
 * afterwards. Tests that create nodes retain the root themselves, as no director runs here.
 */
#include "game/common/Util.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Random.h"
#include "engine/scene/sprites/Sprite.h"

#include <gtest/gtest.h>

#include <map>

namespace {

zrutil::Util* util() { return zrutil::Util::getIns(); }

class UtilTest : public ::testing::Test {
protected:
    // A fixed seed makes the draws the same in every run, so the statistical checks below cannot
    // fail now and then by chance.
    void SetUp() override { engine::Random::game().seed(20240611); }
    void TearDown() override {
        // Nodes from create() wait in the autorelease pool, and no frame loop empties it here.
        engine::AutoreleasePool::current().drain();
        engine::Random::game().useSystem();
        zrutil::Util::setDeviceJapanese(false);
        engine::Clock::reset();
    }
};

TEST_F(UtilTest, RandomIntegersStayWithinTheBoundsInEitherOrder) {
    for (int i = 0; i < 200; ++i) EXPECT_EQ(util()->getRandInt(5, 5), 5);
    std::map<int, int> seen;
    // The bounds are passed in reverse on purpose. With 2000 draws over ten values, a missing
    // value is practically impossible, so ten keys from 1 to 10 show that both ends are included.
    for (int i = 0; i < 2000; ++i) ++seen[util()->getRandInt(10, 1)];
    EXPECT_EQ(seen.size(), 10u);
    EXPECT_EQ(seen.begin()->first, 1);
    EXPECT_EQ(seen.rbegin()->first, 10);
    for (int i = 0; i < 200; ++i) {
        int v = util()->getRandInt(-3, 2);
        EXPECT_GE(v, -3);
        EXPECT_LE(v, 2);
        float f = util()->getRandFloat(2.0f, -1.0f);
        EXPECT_GE(f, -1.0f);
        EXPECT_LE(f, 2.0f);
    }
}

TEST_F(UtilTest, LotteryDrawsByShareAndLeavesTheRestToMinusOne) {
    struct Case {
        zrutil::LotTable table;
        std::map<int, double> expected;  // index to share of draws
    };
    // Shares are percentages taken in order until 100 is used up. In {60, 60} the second entry
    // gets only the remaining 40, and in {30, 0, 50} the unused 20 goes to -1. Negative shares
    // count as zero.
    const Case cases[] = {
        {{}, {{-1, 1.0}}},
        {{0, 0}, {{-1, 1.0}}},
        {{100, 50}, {{0, 1.0}}},
        {{150}, {{0, 1.0}}},
        {{60, 60}, {{0, 0.6}, {1, 0.4}}},
        {{30, 0, 50}, {{0, 0.3}, {2, 0.5}, {-1, 0.2}}},
        {{-5, 25}, {{1, 0.25}, {-1, 0.75}}},
    };
    constexpr int kDraws = 20000;
    for (const Case& c : cases) {
        std::map<int, int> counts;
        for (int i = 0; i < kDraws; ++i) ++counts[util()->getLot(c.table)];
        for (const auto& [index, count] : counts) {
            // This stops the test before at() below would throw on an index that is not in the
            // table.
            ASSERT_TRUE(c.expected.count(index)) << "index " << index << " drawn from table of " << c.table.size();
            // Over 20000 draws the standard deviation of a share is at most about 0.0035, so 0.02
            // leaves ample room.
            EXPECT_NEAR(count / static_cast<double>(kDraws), c.expected.at(index), 0.02) << "index " << index;
        }
    }
}

TEST_F(UtilTest, TimeReadsTheMonotonicClockAndFormats) {
    engine::Clock::setNowMs(123456);
    EXPECT_EQ(util()->getTimeMs(), 123456u);
    engine::Clock::advanceMs(40);
    EXPECT_EQ(util()->getTimeMs(), 123496u);

    // Milliseconds are cut off, not rounded, so 59999 still reads 59 seconds. Minutes do not roll
    // over into hours: 6000000 ms is 100 minutes.
    const std::pair<uint64_t, const char*> minutes[] = {
        {0, "00:00"}, {59999, "00:59"}, {65000, "01:05"}, {6000000, "100:00"}};
    for (const auto& [ms, text] : minutes) EXPECT_EQ(util()->getTimeFmt(ms), text) << ms;
    // This format is seconds and hundredths, also cut off: 1234 ms is 1 second and 23 hundredths.
    // Seconds run past 59, so 61005 gives 61:00.
    const std::pair<uint64_t, const char*> seconds[] = {
        {0, "00:00"}, {9, "00:00"}, {1000, "01:00"}, {1234, "01:23"}, {61005, "61:00"}, {123456, "123:45"}};
    for (const auto& [ms, text] : seconds) EXPECT_EQ(util()->getTimeFmtSM(ms), text) << ms;
}

TEST_F(UtilTest, Utf8CountingByLeadBytes) {
    const std::string text = "a\xE3\x81\x82";  // a Latin letter and one kana
    EXPECT_EQ(util()->getCharNum(text), 2u);
    EXPECT_EQ(util()->getAlphaCharNum(text), 1u);
    // Positions count from one, in characters and not bytes; zero and positions past the end give
    // an empty string.
    EXPECT_EQ(util()->getChar(text, 1), "a");
    EXPECT_EQ(util()->getChar(text, 2), "\xE3\x81\x82");
    EXPECT_EQ(util()->getChar(text, 3), "");
    EXPECT_EQ(util()->getChar(text, 0), "");
    EXPECT_EQ(util()->getCharNum(""), 0u);
    // A text cut inside its last character never hands out bytes past its end.
    EXPECT_EQ(util()->getChar("b\xE3\x81", 2), "\xE3\x81");
    // A lead byte counts as one character even when its trailing bytes are missing.
    EXPECT_EQ(util()->getCharNum("\xF0\x9F"), 1u);
}

TEST_F(UtilTest, FullWidthDigitsOnlyWhenAsked) {
    EXPECT_EQ(util()->getWNum("-12.5", true), "-12.5");  // English device, convert only on Japanese
    // Sign and digits become full-width characters, while the decimal point is dropped, so -12.5
    // comes out as minus, 1, 2, 5.
    EXPECT_EQ(util()->getWNum("-12.5", false), "\xE2\x88\x92\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x95");
    zrutil::Util::setDeviceJapanese(true);
    // The slash sits directly before the digit 0 in ASCII, so this also checks the lower edge of
    // the digit range.
    EXPECT_EQ(util()->getWNum("+9/0", true), "\xEF\xBC\x8B\xEF\xBC\x99\xEF\xBC\x90");
}

TEST_F(UtilTest, NumbersAndTexts) {
    // Parsing takes an optional sign and then digits up to the first other character. Unlike the
    // standard function it does not skip leading spaces, so " 5" gives 0.
    const std::pair<const char*, int> numbers[] = {
        {"+42abc", 42}, {"-7", -7}, {" 5", 0}, {"", 0}, {"-", 0}, {"007", 7}, {"12 3", 12}};
    for (const auto& [text, value] : numbers) {
        EXPECT_EQ(util()->stoi(text), value) << text;
        EXPECT_EQ(util()->stoi(std::string(text)), value) << text;
    }
    EXPECT_EQ(util()->stoi(static_cast<const char*>(nullptr)), 0);
    EXPECT_EQ(util()->toString(-305), "-305");
    EXPECT_EQ(util()->toString(1000000), "1000000");

    EXPECT_EQ(util()->countSubStr("aaaa", "aa"), 3u);  // overlapping
    EXPECT_EQ(util()->countSubStr("1.2.3", "."), 2u);
    // An empty search text matches once per character and not again at the end, hence 3 for "abc".
    EXPECT_EQ(util()->countSubStr("abc", ""), 3u);
    EXPECT_EQ(util()->countSubStr("", "a"), 0u);
}

TEST_F(UtilTest, AppVersionComparison) {
    // The result is 0 unless both versions have exactly three parts, 1 when they are equal, 2 when
    // the first is older and 3 when it is newer. Parts compare as numbers, so 2 is below 10 and 02
    // equals 2.
    const std::tuple<const char*, const char*, int> cases[] = {
        {"1.0", "1.0.0", 0},   {"1.0.0.0", "1.0.0", 0}, {"1.2.3", "1.2.3", 1},  {"1.02.3", "1.2.3", 1},
        {"2.0.0", "10.0.0", 2}, {"1.2.10", "1.2.9", 3}, {"1.3.0", "1.2.99", 3}, {"0.9.9", "1.0.0", 2},
    };
    for (const auto& [a, b, result] : cases) EXPECT_EQ(util()->checkAppVersion(a, b), result) << a << " vs " << b;
}

TEST_F(UtilTest, NumberMapsAndPaths) {
    zrutil::NumberMap map;
    util()->insertMapValue(map, 7, 2);
    util()->insertMapValue(map, 7, 3);
    util()->insertMapValue(map, 1, 1);
    EXPECT_EQ(util()->getMapValue(map, 7), 5u);
    EXPECT_EQ(util()->getMapValue(map, 9), 0u);
    // Looking up a missing key must not insert it, as operator[] would.
    EXPECT_EQ(map.count(9), 0u);
    EXPECT_EQ(util()->getMapSum(map), 6u);
    EXPECT_TRUE(util()->isDuplexNo({3, 4}, 4));
    EXPECT_FALSE(util()->isDuplexNo({}, 0));

    EXPECT_EQ(util()->getFileName("a/b/c.png"), "c.png");
    EXPECT_EQ(util()->getFolderPath("a/b/c.png"), "a/b");
    EXPECT_EQ(util()->getFileName("c.png"), "c.png");
    // With no slash in the path, both functions return the whole text.
    EXPECT_EQ(util()->getFolderPath("c.png"), "c.png");
    EXPECT_EQ(util()->getFileName("a/b/"), "");
}

TEST_F(UtilTest, HitTestIsInTheSpritesOwnSpace) {
    engine::Sprite* sprite = engine::Sprite::create();
    sprite->retain();
    sprite->setTextureRect(engine::Rect(0, 0, 40, 20));
    sprite->setPosition(engine::Vec2(100, 100));  // anchored at its middle: covers x 80..120, y 90..110
    // A scale of -1 mirrors the sprite about its middle, so it covers the same area: x 85 maps to
    // 115, still within 80 to 120.
    for (float scaleX : {1.0f, -1.0f}) {
        sprite->setScaleX(scaleX);
        EXPECT_TRUE(util()->isHitSprite(sprite, engine::Vec2(100, 100))) << scaleX;
        EXPECT_TRUE(util()->isHitSprite(sprite, engine::Vec2(85, 95))) << scaleX;
        EXPECT_FALSE(util()->isHitSprite(sprite, engine::Vec2(125, 100))) << scaleX;
        EXPECT_FALSE(util()->isHitSprite(sprite, engine::Vec2(100, 112))) << scaleX;
    }
    EXPECT_FALSE(util()->isHitSprite(nullptr, engine::Vec2(0, 0)));
    sprite->release();
}

TEST_F(UtilTest, GlobalZOrderReachesEveryDescendant) {
    engine::Node* parent = engine::Node::create();
    // Only the root needs a retain; addChild makes each parent hold its child, so the final
    // release lets go of the whole tree.
    parent->retain();
    engine::Node* child = engine::Node::create();
    engine::Node* grandchild = engine::Node::create();
    parent->addChild(child);
    child->addChild(grandchild);
    util()->setGlobalZOrder(parent, 7.0f);
    EXPECT_EQ(grandchild->getGlobalZOrder(), 7.0f);
    EXPECT_EQ(child->getGlobalZOrder(), 7.0f);
    util()->setGlobalZOrder(nullptr, 1.0f);
    parent->release();
}

}  // namespace
