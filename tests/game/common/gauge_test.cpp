// The bar gauge: the stepped animation and its queue, set and add at once, the sound rules (sound 0 is none)
// and the overlay lines.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"
#include "engine/scene/sprites/Scale9Sprite.h"
#include "engine/testing/Harness.h"
#include "game/common/media/Sound.h"
#include "game/common/ui/LayerGauge.h"

namespace {
using zr::EDirection;
using zr::ESoundSe;
using zr::LayerGauge;

// Two different numbers, so that a file name in the journal tells the direction: a rise shows up
// as se_no5.ogg, a fall as se_no6.ogg.
constexpr ESoundSe kRise = ESoundSe(5), kFall = ESoundSe(6);

// The overlay test's numbers come from this placement. With the anchor at the middle of the lower
// edge, the sprite covers x 150 to 250 and y 100 to 400, so a change here moves the expected line
// ends too.
engine::Scale9Sprite* plainSprite() {
    engine::Scale9Sprite* s = engine::makeAutoreleased<engine::Scale9Sprite>();
    s->setContentSize(engine::Size(100, 300));
    s->setAnchorPoint(engine::Vec2(0.5f, 0));
    s->setPosition(engine::Vec2(200, 100));
    return s;
}

// Reads the player's journal in the order the effects were started. With loopsOnly set, one-shot
// sounds are left out, which lets a test tell an animation's loop from the single sound of a
// change at once.
std::vector<std::string> playedFiles(bool loopsOnly = false) {
    std::vector<std::string> out;
    for (const auto& play : engine::AudioEngine::getInstance()->getPlayedEffects())
        if (!loopsOnly || play.loop) out.push_back(play.file);
    return out;
}

class GaugeTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::setLogLevel(engine::LogLevel::Error);
        harness = std::make_unique<engine::Harness>();
        scene = engine::Scene::create();
        harness->run(scene);
        // The player is shared by the tests of this binary, so without this the exact lists
        // compared below would also hold what an earlier test played.
        engine::AudioEngine::getInstance()->clearJournal();
    }
    void TearDown() override {
        // The sound object keeps player ids under effect numbers. It goes after each test so that
        // getSeId cannot report a loop of the test before.
        zr::Sound::destroyIns();
        harness.reset();
        engine::setLogLevel(engine::LogLevel::Debug);
    }
    // Gives back null, and leaves the scene alone, when createLayer refuses its arguments.
    // Otherwise the scene holds the gauge, and the tests use the bare pointer only as long as
    // something holds it.
    LayerGauge* make(uint32_t value, uint32_t maximum, EDirection direction = EDirection::Up,
                     ESoundSe rise = kRise, ESoundSe fall = kFall) {
        LayerGauge* g = LayerGauge::createLayer(plainSprite(), plainSprite(), value, maximum, direction, rise, fall,
                                                17001);
        if (g) scene->addChild(g);
        return g;
    }
    // Child 0 is the bar, and its scale is the shown value as a share of the maximum. Reading Y
    // suits an upward gauge; the test with a right-growing one reads X itself.
    float barScale(LayerGauge* g) {
        auto* bar = g->getChildren().at(0);
        return bar->getScaleY();
    }

    std::unique_ptr<engine::Harness> harness;
    engine::Scene* scene = nullptr;
};

// The listed steps need not add up to the change: for 100, thirty steps of 3.33 make 100 and the
// remainder step makes 101. That the gauge still ends exactly on its value is checked by the next
// test, on a live gauge.
TEST(GaugeSteps, ThirtyEqualStepsAndTheRemainderOfARise) {
    struct Case {
        int32_t d;
        size_t count;
        float step, last;
    };
    const Case cases[] = {
        {100, 31, 100.0f / 30, 1.0f},  // whole part 3: 100 mod 3 is one more step
        {-100, 30, -100.0f / 30, -100.0f / 30},
        {29, 30, 29.0f / 30, 29.0f / 30},  // a rise below 30 has no remainder step
        {60, 30, 2.0f, 2.0f},              // 60 mod 2 is 0
        {1000, 31, 1000.0f / 30, 10.0f},   // whole part 33: 1000 mod 33 = 10
    };
    for (const Case& c : cases) {
        const std::vector<float> steps = LayerGauge::makeSteps(c.d);
        // An assert, because front and back on an empty vector are undefined.
        ASSERT_EQ(steps.size(), c.count) << c.d;
        EXPECT_FLOAT_EQ(steps.front(), c.step) << c.d;
        EXPECT_FLOAT_EQ(steps.back(), c.last) << c.d;
    }
}

// Frame by frame: 1 takes the target, 2 to 31 play the thirty equal steps, 32 plays the remainder
// step and lands on 100, and 33 puts seq back to 0. getGauge has the new value from the start,
// while getGaugeAnime follows the bar.
TEST_F(GaugeTest, AnimatedAddTakesOneFrameToStartThenThirtyOneStepsAndEndsExactly) {
    LayerGauge* g = make(0, 1000);
    ASSERT_NE(g, nullptr);
    g->addGauge(100, true, true);
    EXPECT_EQ(g->getGauge(), 100u);
    harness->step();  // takes the target
    EXPECT_FLOAT_EQ(barScale(g), 0.0f);
    harness->step(15);
    EXPECT_NEAR(g->getGaugeParAnime(), 0.05f, 0.001f) << "linear: half way after 15 of 30 steps";
    EXPECT_EQ(playedFiles(true), std::vector<std::string>{"se_no5.ogg"}) << "the rising sound loops";
    harness->step(15);
    EXPECT_EQ(g->seq, 1) << "the remainder step is still to come";
    harness->step();
    EXPECT_FLOAT_EQ(barScale(g), 0.1f);
    EXPECT_EQ(g->getGaugeAnime(), 100u);
    EXPECT_EQ(zr::Sound::getIns()->getSeId(kRise), 0u) << "the loop stops at the end";
    harness->step();
    EXPECT_EQ(g->seq, 0);
}

// Each fall of 100 needs 31 frames, one to start and thirty steps, as a fall has no remainder
// step. The second change is asked for after frame 5 but must wait, so the bar stands at 0.4 after
// frame 31 and at 0.3 after frame 62.
TEST_F(GaugeTest, ChangesDuringAnAnimationPlayOneAfterAnother) {
    LayerGauge* g = make(500, 1000);
    ASSERT_NE(g, nullptr);
    // The false as last argument does not silence an animated change: the list at the end of the
    // test still holds one falling loop for each of the two.
    g->addGauge(-100, true, false);
    harness->step(5);
    g->addGauge(-100, true, false);
    EXPECT_EQ(g->getGauge(), 300u);
    harness->step(26);  // the first change: 1 + 30 frames
    EXPECT_FLOAT_EQ(barScale(g), 0.4f);
    harness->step(31);
    EXPECT_FLOAT_EQ(barScale(g), 0.3f);
    EXPECT_EQ(playedFiles(true), (std::vector<std::string>{"se_no6.ogg", "se_no6.ogg"}));
}

// A loop counts as playing while the sound keeps its player id under the effect's number (stopping drops it).
TEST_F(GaugeTest, TheLoopingSoundEndsWhenTheChangeIsCutShortOrTheGaugeLeaves) {
    auto looping = [](ESoundSe se) { return zr::Sound::getIns()->getSeId(se) != 0; };
    // Cut short by a change at once, either way.
    for (int32_t cut : {50, -50}) {
        LayerGauge* g = make(500, 1000);
        ASSERT_NE(g, nullptr);
        g->addGauge(300, true, true);
        harness->step(10);
        ASSERT_TRUE(looping(kRise));
        g->addGauge(cut, false, false);
        EXPECT_FALSE(looping(kRise)) << cut;
        // Longer than a whole animation of 33 frames, so a leftover step of the rise to 800 would
        // have shown itself by pulling the bar away from 850 or 750.
        harness->step(40);
        EXPECT_EQ(g->getGaugeAnime(), g->getGauge()) << cut;
        g->removeFromParent();
    }

    // Off screen: silent; back on screen in the middle of the change: the loop again, until the end.
    LayerGauge* g = make(1000, 1000);
    // The scene holds the only lasting reference, so removeFromParent would destroy the gauge
    // without this one. It is given back once the scene holds the gauge again.
    g->retain();
    g->addGauge(-600, true, true);
    harness->step(10);
    ASSERT_TRUE(looping(kFall));
    g->removeFromParent();
    EXPECT_FALSE(looping(kFall));
    // The fall needs 31 frames and has had 10. These 40 would finish it if the gauge ran off
    // screen, yet the loop starts again afterwards, so the change was waiting.
    harness->step(40);
    scene->addChild(g);
    g->release();
    EXPECT_TRUE(looping(kFall));
    // One rising loop for each of the two cuts, then the falling loop twice: at the start of the
    // change and on the return to the scene.
    EXPECT_EQ(playedFiles(true), (std::vector<std::string>{"se_no5.ogg", "se_no5.ogg", "se_no6.ogg", "se_no6.ogg"}));
    harness->step(30);
    EXPECT_EQ(g->getGaugeAnime(), 400u);
    EXPECT_FALSE(looping(kFall)) << "and it ends with the change";
}

TEST_F(GaugeTest, SetAtOnceClampsPlaysOnceAndStopsARunningAnimation) {
    LayerGauge* g = make(100, 1000);
    ASSERT_NE(g, nullptr);
    g->setGauge(100, false, true);
    EXPECT_TRUE(playedFiles().empty()) << "an unchanged value does nothing, not even the sound";

    g->setGauge(400, false, true);
    EXPECT_FLOAT_EQ(barScale(g), 0.4f);
    g->setGauge(5000, false, true);
    EXPECT_EQ(g->getGauge(), 1000u);
    EXPECT_EQ(playedFiles(), (std::vector<std::string>{"se_no5.ogg", "se_no5.ogg"}));
    EXPECT_TRUE(playedFiles(true).empty());

    g->setGauge(50, true, false);  // a change of 900 or more animates
    // One frame to start and two steps of 950 / 30 bring the bar from 1000 to about 937, well
    // short of 50.
    harness->step(3);
    EXPECT_GT(g->getGaugeAnime(), 50u);
    g->setGauge(60, true, false);  // a small one shows at once and ends the animation
    EXPECT_FLOAT_EQ(barScale(g), 0.06f);
    harness->step(40);
    EXPECT_FLOAT_EQ(barScale(g), 0.06f);
    EXPECT_EQ(g->seq, 0);
}

// Sound::stop with number 0 stops every effect and forgets the kept ids, so a gauge without sounds
// must not pass its 0 on. The loop of number 7 keeping its id is the proof. The value runs 50, 80,
// 70 out of 100.
TEST_F(GaugeTest, SoundZeroLeavesTheGamesOtherEffectsAlone) {
    const unsigned other = zr::Sound::getIns()->play(ESoundSe(7), true);
    LayerGauge* g = make(0, 100, EDirection::Right, zr::ESoundSeNone, zr::ESoundSeNone);
    ASSERT_NE(g, nullptr);
    g->setGauge(50, false, true);
    g->addGauge(30, true, true);
    harness->step(40);
    g->addGauge(-10, false, true);
    EXPECT_EQ(zr::Sound::getIns()->getSeId(ESoundSe(7)), other);
    EXPECT_EQ(playedFiles(), std::vector<std::string>{"se_no7.ogg"});
    EXPECT_FLOAT_EQ(g->getChildren().at(0)->getScaleX(), 0.7f) << "a right-growing gauge scales across";
}

// With a maximum of 0 the starting value 10 is clamped to 0 and the share is given as 0 instead of
// a division by zero.
TEST_F(GaugeTest, MaximumZeroDrawsAnEmptyBarAndSetMaxWaitsForTheRedraw) {
    LayerGauge* zero = make(10, 0);
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(zero->getGauge(), 0u);
    EXPECT_FLOAT_EQ(barScale(zero), 0.0f);
    EXPECT_FLOAT_EQ(zero->getGaugePar(), 0.0f);
    zero->addGauge(5, true, false);
    harness->step(5);
    EXPECT_FLOAT_EQ(barScale(zero), 0.0f);

    LayerGauge* g = make(50, 100);
    g->setGaugeMax(200);
    EXPECT_FLOAT_EQ(barScale(g), 0.5f);
    // Called without arguments it redraws with the value held: 50 of the new maximum 200 is 0.25.
    g->setGauge();
    EXPECT_FLOAT_EQ(barScale(g), 0.25f);

    EXPECT_EQ(LayerGauge::createLayer(nullptr, plainSprite(), 0, 10, EDirection::Up, kRise, kFall, 17001), nullptr);
}

TEST_F(GaugeTest, StripesAndBorderlineOnAnUpwardGaugeOnly) {
    LayerGauge* g = make(50, 100);
    ASSERT_NE(g, nullptr);
    g->setStriped(true);
    std::vector<zr::SGaugeLine> lines = g->getOverlayLines();
    // The stripes stand at each tenth of the height of 300, 30 apart from y 130 to 370. The two
    // ends get none, and the middle one, index 4 at y 250, is grey.
    ASSERT_EQ(lines.size(), 9u);
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_FLOAT_EQ(lines[i].from.y, 100 + 30.0f * static_cast<float>(i + 1));
        EXPECT_FLOAT_EQ(lines[i].from.x, 155);  // frame x 200 - 50 + 5
        EXPECT_FLOAT_EQ(lines[i].to.x, 245);
        EXPECT_EQ(lines[i].color, i == 4 ? engine::Color4B(200, 200, 200, 255) : engine::Color4B::WHITE);
    }
    // A quarter of the height above the lower edge: 100 + 0.25 * 300 = 175. The line is added
    // after the stripes, so back() finds it.
    g->setBorderline(0.25f);
    lines = g->getOverlayLines();
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_FLOAT_EQ(lines.back().from.y, 175);
    EXPECT_EQ(lines.back().color, engine::Color4B(255, 0, 0, 255));
    EXPECT_FLOAT_EQ(lines.back().width, 5);
    // A borderline at the full height draws nothing, which leaves the nine stripes.
    g->setBorderline(1.0f);
    EXPECT_EQ(g->getOverlayLines().size(), 9u);
    g->setViewLine(false);
    EXPECT_TRUE(g->getOverlayLines().empty());

    LayerGauge* across = make(50, 100, EDirection::Right);
    across->setStriped(true);
    across->setBorderline(0.5f);
    EXPECT_TRUE(across->getOverlayLines().empty());
    harness->step(1, true);  // drawing with lines queued must hold up
}

}  // namespace
