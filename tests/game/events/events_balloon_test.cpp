// The speech balloon: rows and window size from its lines, the typing schedule and its sound, the hold
// before the callback, and closing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "game/events/LayerBalloon.h"
#include "tests/game/actors/ActorsTestSupport.h"

namespace {

using zr::BalloonText;
using zr::LayerBalloon;

struct LayoutCase {
    const char* name;
    std::vector<std::string> lines;
    std::vector<std::string> rows;
    uint32_t total;
    float width;
    float height;
};

TEST(BalloonLayout, RowsTextAndWindowSize) {
    const std::vector<LayoutCase> cases = {
        {"no lines", {}, {}, 0, 60, 60},
        {"empty elements", {"", ""}, {}, 0, 60, 60},
        {"five full-width", {"あいうえお"}, {"あいうえお"}, 5, 260, 100},
        // Both rows have two characters: the first (one-byte) is taken, though the second is wider on screen.
        {"tie goes to the first row", {"ab", "あい"}, {"ab", "あい"}, 6, 100, 140},
        {"two rows of three", {"abc\ndef"}, {"abc", "def"}, 8, 120, 140},
        {"carriage return breaks", {"ab\rcd"}, {"ab", "cd"}, 6, 100, 140},
        {"two breaks give an empty row", {"a\n\nb"}, {"a", "", "b"}, 5, 80, 180},
        {"trailing break adds nothing", {"あい\n"}, {"あい"}, 2, 140, 100},
        {"mixed row counts both widths", {"aあ"}, {"aあ"}, 2, 120, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BalloonText t = zr::layoutBalloon(c.lines);
        EXPECT_EQ(t.rows, c.rows);
        EXPECT_EQ(t.total, c.total);
        EXPECT_FLOAT_EQ(t.width, c.width);
        EXPECT_FLOAT_EQ(t.height, c.height);
    }
    EXPECT_EQ(zr::layoutBalloon({"あい"}).text, "あい");  // one row: no break typed
    EXPECT_EQ(zr::layoutBalloon({"a", "b"}).text, "a\nb\n");
}

class BalloonTest : public actorstest::ActorsFixture {
protected:
    LayerBalloon* open(const std::vector<std::string>& lines, bool bounce = false) {
        LayerBalloon* b = LayerBalloon::createLayer(
            lines, [this] { callbackFrame = frame; ++callbacks; }, engine::Vec2(500, 400), 0.5f, zr::EDirection::Down,
            bounce, 28001);
        EXPECT_NE(b, nullptr);
        scene->addChild(b);
        return b;
    }
    // Steps one frame at a time, noting the frame of every newly shown character.
    std::vector<int> run(LayerBalloon* b, int n) {
        std::vector<int> shownAt;
        for (int i = 0; i < n; ++i) {
            ++frame;
            const uint32_t before = b->getShown();
            frames(1);
            if (b->getShown() != before) shownAt.push_back(frame);
        }
        return shownAt;
    }
    static int count(const std::vector<std::string>& files, const std::string& name) {
        int n = 0;
        for (const auto& f : files) n += f == name;
        return n;
    }

    int frame = 0;
    int callbackFrame = -1;
    int callbacks = 0;
};

TEST_F(BalloonTest, TypesEveryFourthFrameAndCallsBackOnce62FramesAfterTheLast) {
    LayerBalloon* b = open({"あいう"});
    const std::vector<int> shownAt = run(b, 200);
    // Frame 1 opens; typing starts in frame 2, so its fourth frame is frame 5.
    ASSERT_EQ(shownAt, (std::vector<int>{5, 9, 13}));
    EXPECT_EQ(callbackFrame, 13 + 62);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(b->getText(), "あいう");
    EXPECT_EQ(count(playedEffects(), "se_no24.ogg"), 1);
}

TEST_F(BalloonTest, NothingToTypeStillCallsBack62FramesLater) {
    run(open({}), 100);
    EXPECT_EQ(callbackFrame, 2 + 62);  // typing ends in its first frame
    EXPECT_EQ(callbacks, 1);
}

TEST_F(BalloonTest, PausesTypeSilentlyAndTheFirstSoundingCharacterAlwaysClicks) {
    run(open({"・！？!?"}), 100);
    EXPECT_EQ(count(playedEffects(), "se_no38.ogg"), 0);

    engine::AudioEngine::getInstance()->clearJournal();
    // Whatever the random draws, the first sounding character plays the click.
    for (int i = 0; i < 8; ++i) {
        LayerBalloon* b = open({"!?あ"});
        engine::AudioEngine::getInstance()->clearJournal();
        run(b, 14);
        EXPECT_EQ(count(playedEffects(), "se_no38.ogg"), 1) << "balloon " << i;
        b->removeLayer(nullptr, false);
    }
}

TEST_F(BalloonTest, ClosingTwiceRunsDoneOnceAndAnAnimatedCloseKeepsTyping) {
    LayerBalloon* b = open({"あいうえおかきくけこ"});
    run(b, 6);
    const uint32_t before = b->getShown();
    int done = 0;
    b->retain();
    b->removeLayer([&] { ++done; }, true);
    b->removeLayer([&] { ++done; }, true);
    run(b, 20);
    EXPECT_GT(b->getShown(), before);  // still typing while it folds
    run(b, 20);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_EQ(count(playedEffects(), "se_no25.ogg"), 1);
    b->release();

    LayerBalloon* quick = open({"あいう"});
    quick->removeLayer([&] { ++done; }, false);
    EXPECT_EQ(done, 2);  // at once, after leaving the parent
    EXPECT_EQ(scene->getChildByTag(28001), nullptr);
}

TEST_F(BalloonTest, TheWindowOpensWithABounceThenTypes) {
    LayerBalloon* b = open({"あ"}, true);
    run(b, 2);
    EXPECT_LT(b->getWindow()->getScaleX(), 1.0f);
    EXPECT_EQ(b->getShown(), 0u);
    const std::vector<int> shownAt = run(b, 60);
    ASSERT_EQ(shownAt.size(), 1u);
    EXPECT_GT(shownAt[0], 30);  // after the 0.5 s opening
    EXPECT_FLOAT_EQ(b->getWindow()->getScaleX(), 1.0f);
}

}  // namespace
