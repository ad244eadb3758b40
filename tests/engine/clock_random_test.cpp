/*
 * Checks the engine's clock and its two random sources, which are process-wide state reached
 * through static calls. The clock tests drive frame time by hand through onFrame, so their results
 * are exact, and use only lower bounds once real time is running. The random tests compare whole
 * sequences drawn after seeding. Both fixtures put the shared state back after each test, so a
 * mode, a time or a fixed seed does not leak into the next one.
 */
#include <gtest/gtest.h>

#include <climits>
#include <ctime>
#include <set>
#include <vector>

#include "engine/platform/Clock.h"
#include "engine/platform/Random.h"

using engine::Clock;
using engine::ClockMode;
using engine::Random;

namespace {

// Reset on both sides: a test starts in Frames mode at 0 whatever ran before it, and leaves
// nothing behind for tests outside this fixture.
struct ClockTest : ::testing::Test {
    void SetUp() override { Clock::reset(); }
    void TearDown() override { Clock::reset(); }
};

TEST_F(ClockTest, SixtyFramesAreExactlyOneSecondWithoutDrift) {
    EXPECT_EQ(Clock::getMode(), ClockMode::Frames);
    EXPECT_EQ(Clock::nowMs(), 0u);
    // Frame n falls at n * 1000 / 60 ms, rounded down: 16.67 reads 16, 33.33 reads 33, and frame 3
    // is exactly 50. Entry 0 only lets the frame number serve as the index.
    const uint64_t expectedAfter[] = {0, 16, 33, 50};
    for (int frame = 1; frame <= 3; ++frame) {
        Clock::onFrame();
        EXPECT_EQ(Clock::nowMs(), expectedAfter[frame]);
    }
    for (int frame = 4; frame <= 60; ++frame) Clock::onFrame();
    EXPECT_EQ(Clock::nowMs(), 1000u);
    // Adding a rounded 16 ms per frame would end at 96000 here; reaching 100000 needs the fraction
    // carried from frame to frame.
    for (int frame = 61; frame <= 6000; ++frame) Clock::onFrame();
    EXPECT_EQ(Clock::nowMs(), 100000u);
}

TEST_F(ClockTest, TestsCanSetAndAdvanceInBothModes) {
    Clock::setNowMs(5000);
    for (int i = 0; i < 60; ++i) Clock::onFrame();
    EXPECT_EQ(Clock::nowMs(), 6000u);
    Clock::advanceMs(250);
    EXPECT_EQ(Clock::nowMs(), 6250u);

    Clock::setMode(ClockMode::RealTime);
    EXPECT_GE(Clock::nowMs(), 6250u);  // switching never moves the clock back
    Clock::setNowMs(100000);
    EXPECT_GE(Clock::nowMs(), 100000u);
    Clock::advanceMs(1000000);
    EXPECT_GE(Clock::nowMs(), 1100000u);
    uint64_t before = Clock::nowMs();
    Clock::setMode(ClockMode::Frames);
    EXPECT_GE(Clock::nowMs(), before);
}

TEST(WallClockTest, IsTimeOfDayInMilliseconds) {
    // std::time drops the fraction of the second, so the two readings may differ by almost 1000 ms
    // even when taken together; the 2000 ms margin covers that and a short delay.
    uint64_t seconds = static_cast<uint64_t>(std::time(nullptr));
    uint64_t ms = Clock::wallClockMs();
    EXPECT_LE(seconds * 1000 - 2000, ms);
    EXPECT_LE(ms, seconds * 1000 + 2000);
}

struct RandomTest : ::testing::Test {
    void TearDown() override {
        Random::game().useSystem();
        Random::particles().useSystem();
    }
};

// Takes the source by reference, so each call continues the sequence where the last one stopped.
std::vector<uint32_t> draw(Random& r, int n) {
    std::vector<uint32_t> out;
    for (int i = 0; i < n; ++i) out.push_back(r.next());
    return out;
}

TEST_F(RandomTest, SeededSequencesRepeatAndSourcesAreIndependent) {
    Random& game = Random::game();
    game.seed(42);
    EXPECT_TRUE(game.isSeeded());
    std::vector<uint32_t> first = draw(game, 50);
    game.seed(42);
    EXPECT_EQ(draw(game, 50), first);
    game.seed(43);
    EXPECT_NE(draw(game, 50), first);

    // Effects drawing in between must not shift the game's rolls.
    game.seed(42);
    Random::particles().seed(42);
    std::vector<uint32_t> interleaved;
    for (int i = 0; i < 50; ++i) {
        Random::particles().next();
        Random::particles().minusOneToOne();
        interleaved.push_back(game.next());
    }
    EXPECT_EQ(interleaved, first);

    game.useSystem();
    EXPECT_FALSE(game.isSeeded());
    // With no seed between them, these are consecutive stretches of one sequence; four 32-bit
    // values matching by chance is negligible.
    EXPECT_NE(draw(game, 4), draw(game, 4));
}

// Recorded rolls: saved replays and seeded tests depend on a seed giving exactly these.
TEST_F(RandomTest, ASeedGivesTheRecordedRolls) {
    Random& r = Random::game();
    r.seed(42);
    EXPECT_EQ(draw(r, 4), (std::vector<uint32_t>{0x713066eau, 0x3c7a0d56u, 0xf424216au, 0x25c89145u}));
    r.seed(2026);
    std::vector<int> dice;
    for (int i = 0; i < 12; ++i) dice.push_back(r.nextRange(1, 6));
    EXPECT_EQ(dice, (std::vector<int>{1, 4, 5, 2, 6, 1, 6, 3, 4, 5, 2, 3}));
}

TEST_F(RandomTest, UnseededSourcesStartFromTheSystemAndDifferFromEachOther) {
    // Each source takes its own seed from the operating system, so the two never roll in step.
    Random::game().useSystem();
    Random::particles().useSystem();
    EXPECT_NE(draw(Random::game(), 8), draw(Random::particles(), 8));
    Random::game().useSystem();
    const std::vector<uint32_t> a = draw(Random::game(), 8);
    Random::game().useSystem();
    EXPECT_NE(draw(Random::game(), 8), a);
}

TEST_F(RandomTest, RangesStayInBoundsAndCoverEveryValue) {
    Random& r = Random::game();
    r.seed(7);
    std::set<int> seen;
    // About 1000 draws per value, and the fixed seed makes the outcome the same on every run.
    for (int i = 0; i < 7000; ++i) {
        int v = r.nextRange(-3, 3);
        ASSERT_GE(v, -3);
        ASSERT_LE(v, 3);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 7u);
    EXPECT_EQ(r.nextRange(5, 5), 5);
    // Bounds given in the wrong order are accepted and mean the same span, 8 to 10.
    int reversed = r.nextRange(10, 8);
    EXPECT_TRUE(reversed >= 8 && reversed <= 10);
    for (int i = 0; i < 100; ++i) {
        r.nextRange(INT_MIN, INT_MAX);  // full span: no overflow (UBSan watches)
        float f = r.nextFloat01();
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
        float m = r.minusOneToOne();
        ASSERT_GE(m, -1.0f);
        ASSERT_LT(m, 1.0f);
        // The upper end is allowed here, unlike above, because scaling a value just below 1 into 2
        // to 4 can round up to 4.
        float g = r.nextFloat(2.0f, 4.0f);
        ASSERT_GE(g, 2.0f);
        ASSERT_LE(g, 4.0f);
    }
}

}  // namespace
