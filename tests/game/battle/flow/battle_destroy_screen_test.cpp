// The planet-destruction screen: the attempt table, the wait for a special attack's camera follow, the
// tap box judged above the tap, a broken point's revival odds with both outcomes, the points that a short
// attempt never shows, the give-up path that saves the lost planet 1.5 s after the start, and a look at the
// screen with its break points.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/actions/Actions.h"
#include "engine/platform/Random.h"
#include "engine/text/Label.h"
#include "game/battle/destroy/DestroyRules.h"
#include "game/common/Util.h"
#include "game/common/ui/LayerGauge.h"
#include "tests/game/battle/flow/BattleDestroySupport.h"

namespace {

using namespace battletest;
using zr::EMngGameState;
using zr::LayerDestory;
using zr::MngGame;

// Checks the rules of the destruction screen as plain functions, then plays the screen itself
// against a scripted clock and scripted dice. play() builds a battle, open() brings up the screen
// and run() moves time on in milliseconds; the screen takes 1 s to rise, and the attempt's time
// counts from there. destoryCnt picks the row of the attempt table and goes up by one when the
// attempt ends. The layer's seq is 0 while taps count and 1 after time-up, and the manager then
// goes from Destroy to Death, or back to Play after a revival. Rolls are taken from percent in
// order.
constexpr uint32_t kDestroyed = static_cast<uint32_t>(zr::EQuestState::Destroy);

TEST(DestroyRules, EachAttemptGivesLessAndTheLastRowHoldsForever) {
    struct Row {
        uint32_t attempt;
        int32_t points;
        float limit;
        int32_t chance;
        int32_t base;
        float low, high;
    };
    // Attempts 3 and 4 differ in base alone, and 9 repeats 4, so higher counts stay on the last
    // row. The limit does not fall steadily: the third attempt has 2 s, the fourth 3 s.
    const Row rows[] = {{0, 10, 10.0f, 50, 50, 0.4f, 0.6f}, {1, 7, 7.0f, 30, 40, 0.2f, 0.4f},
                        {2, 5, 2.0f, 20, 30, 0.1f, 0.2f},   {3, 3, 3.0f, 20, 20, 0.01f, 0.2f},
                        {4, 3, 3.0f, 20, 10, 0.01f, 0.2f},  {9, 3, 3.0f, 20, 10, 0.01f, 0.2f}};
    for (const Row& r : rows) {
        const zr::SDestoryAttempt a = zr::destoryAttempt(r.attempt);
        EXPECT_EQ(a.points, r.points) << "attempt " << r.attempt;
        EXPECT_FLOAT_EQ(a.limit, r.limit) << "attempt " << r.attempt;
        EXPECT_EQ(a.chance, r.chance) << "attempt " << r.attempt;
        EXPECT_EQ(a.base, r.base) << "attempt " << r.attempt;
        EXPECT_FLOAT_EQ(zr::destoryRevivalShare(r.attempt).low, r.low) << "attempt " << r.attempt;
        EXPECT_FLOAT_EQ(zr::destoryRevivalShare(r.attempt).high, r.high) << "attempt " << r.attempt;
    }
    // Each broken point adds 5 to the row's base: 50 + 1 * 5 = 55, 50 + 10 * 5 = 100 and 10 + 3 *
    // 5 = 25.
    EXPECT_EQ(zr::destoryRevivalChance(0, 1), 55);
    EXPECT_EQ(zr::destoryRevivalChance(0, 10), 100);
    EXPECT_EQ(zr::destoryRevivalChance(4, 3), 25);
}

TEST(DestroyRules, TheTapBoxLiesAboveTheTapAndAPointsSquareBelowLeftOfIt) {
    engine::Node* point = engine::Node::create();
    point->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    point->setContentSize(engine::Size(40.0f, 40.0f));
    point->setPosition(568.0f, 320.0f);
    // The square has its upper right corner on the point's position, whatever the centred anchor
    // suggests: 568 - 40 = 528 and 320 - 40 = 280.
    EXPECT_EQ(zr::destoryPointRect(point), engine::Rect(528.0f, 280.0f, 40.0f, 40.0f));
    struct Tap {
        engine::Vec2 at;
        bool touches;
    };
    // The box starts 5 above the tap and reaches 5 to its right, and edges that meet count as
    // touching. A tap at y 315 puts the lower edge on 320, the square's top, and 316 puts it on
    // 321; x 523 puts the right edge on 528, the square's left side, and 522 on 527.
    const Tap taps[] = {{{568, 320}, false},  // on the point itself: the box starts 5 above it
                        {{548, 290}, true},   // 20 left, 30 below
                        {{568, 315}, true},   // the box's lower edge on the square's upper edge
                        {{568, 316}, false},
                        {{523, 290}, true},   // the box's right edge on the square's left edge
                        {{522, 290}, false}};
    for (const Tap& t : taps) {
        EXPECT_EQ(zr::destoryPointRect(point).intersectsRect(zr::destoryTapBox(t.at)), t.touches)
            << t.at.x << ", " << t.at.y;
    }
}

class BattleDestroy : public DestroyFixture {};

TEST_F(BattleDestroy, TheScreenWaitsForTheCameraFollowAndThenRisesOverTheSunkenField) {
    MngGame* mng = play(1, 1);
    mng->mngGameState = EMngGameState::Destroy;
    // The tag is what showDestory() looks for, so a plain delay can play the camera follow. While
    // such an action runs on the root, the call returns false and creates no screen.
    engine::Action* follow = engine::DelayTime::create(5.0f);
    follow->setTag(42029);
    root->runAction(follow);
    EXPECT_FALSE(mng->showDestory());
    EXPECT_EQ(screen(), nullptr);
    root->stopActionByTag(42029);
    ASSERT_TRUE(mng->showDestory());
    LayerDestory* layer = screen();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getPosition(), Vec2(0, 640));
    run(1100);
    EXPECT_EQ(layer->getPosition(), Vec2(0, 0));
    EXPECT_EQ(mng->getGame().layers[0]->getPosition(), Vec2(0, -100));
    EXPECT_EQ(mng->getGame().layers[5]->getPosition(), Vec2(0, 0)) << "the screen's own layer stays";
    EXPECT_EQ(mng->mngGameState, EMngGameState::Destroy);
    EXPECT_NE(layer->getModel(), nullptr) << "the planet model of the built content";
}

TEST_F(BattleDestroy, NoTapInTheFirstAttemptBlowsThePlanetUpWithoutWritingTheSave) {
    MngGame* mng = play(1, 1);
    LayerDestory* layer = open(mng);
    ASSERT_NE(layer, nullptr);
    // 1 s of rising and 9.9 s of the 10 s limit. The points come 0.8 s apart, so the tenth is due
    // after 9 * 0.8 = 7.2 s and all ten are there.
    run(1000 + 9900);
    EXPECT_EQ(layer->seq, 0) << "still tapping just before the 10 s";
    EXPECT_EQ(layer->getBreakPoints().size(), 10u);
    run(200);
    EXPECT_EQ(layer->seq, 1);
    EXPECT_EQ(layer->getBreakPoints().size(), 0u) << "the points go with the planet";
    EXPECT_EQ(mng->mngGameState, EMngGameState::Destroy);
    run(2100);
    EXPECT_EQ(mng->mngGameState, EMngGameState::Death);
    EXPECT_EQ(mng->destoryCnt, 1u);
    EXPECT_NE(zr::Playdata::getIns()->getQuestState(1), kDestroyed) << "the game-over banner marks it later";
    EXPECT_NE(layer->getChildByTag(LayerDestory::kTagFigure), nullptr) << "the figure rises";
}

TEST_F(BattleDestroy, OneBrokenPointGivesFiftyFivePercent) {
    struct Case {
        int revivalRoll;
        bool revived;
    };
    // A roll wins when it is not above the chance: with one point broken that is 55, so 55 revives
    // and 56 does not.
    for (const Case c : {Case{55, true}, Case{56, false}}) {
        SCOPED_TRACE(c.revivalRoll);
        MngGame* mng = play(1, 1);
        // The save starts as not destroyed, so the checks at the end speak of this run.
        zr::Playdata::getIns()->setQuestState(1, zr::EQuestState::Enable);
        LayerDestory* layer = open(mng);
        ASSERT_NE(layer, nullptr);
        run(1100);  // the first point has come, the second comes at 1.8 s
        ASSERT_EQ(layer->getBreakPoints().size(), 1u);
        const Vec2 at = layer->getBreakPoints()[0].node->getPosition();
        // The first roll is for the tap, which breaks the point at 50 or less; the second is for
        // the revival at time-up.
        percent = {1, c.revivalRoll};
        harness->tap(at);  // on the point itself: misses without a roll
        EXPECT_EQ(percent.size(), 2u);
        // 20 left and 30 below puts the tap box well inside the point's square.
        harness->tap(at + Vec2(-20, -30));
        EXPECT_TRUE(layer->getBreakPoints()[0].hit);
        EXPECT_FALSE(layer->getBreakPoints()[0].node->isVisible());
        run(10000);
        EXPECT_TRUE(percent.empty()) << "the revival roll was drawn";
        run(6000);  // the white-out, then the screen slides away
        EXPECT_EQ(mng->destoryCnt, 1u);
        if (c.revived) {
            EXPECT_EQ(mng->mngGameState, EMngGameState::Play);
            EXPECT_EQ(screen(), nullptr) << "the screen has gone";
            // The revived planet gets a random share of its full stamina, between 0.4 and 0.6 for
            // the first attempt.
            const uint32_t stamina = mng->getStamina();
            EXPECT_GE(stamina, 80u) << "40 % of 200";
            EXPECT_LE(stamina, 120u) << "60 % of 200";
            EXPECT_EQ(mng->getGame().layers[0]->getPosition(), Vec2(0, 0));
            EXPECT_NE(zr::Playdata::getIns()->getQuestState(1), kDestroyed);
        } else {
            EXPECT_EQ(mng->mngGameState, EMngGameState::Death);
            EXPECT_EQ(zr::Playdata::getIns()->getQuestState(1), kDestroyed) << "a lost roll saves the loss at once";
        }
        // The manager and the scene are taken down so that the next case can build its own.
        zr::MngGame::destroyIns();
        root->removeFromParent();
    }
}

TEST_F(BattleDestroy, ATapThatLosesItsRollLeavesThePointStanding) {
    MngGame* mng = play(1, 1);
    mng->destoryCnt = 4;  // every tap breaks at 20 %
    LayerDestory* layer = open(mng);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getAttempt().points, 3);
    run(1100);
    ASSERT_EQ(layer->getBreakPoints().size(), 1u);
    const Vec2 at = layer->getBreakPoints()[0].node->getPosition() + Vec2(-20, -30);
    // At 20 %, 21 loses and 20 wins. The same spot serves both taps, as a point that withstood one
    // can be tapped again.
    percent = {21};
    harness->tap(at);
    EXPECT_FALSE(layer->getBreakPoints()[0].hit);
    percent = {20};
    harness->tap(at);
    EXPECT_TRUE(layer->getBreakPoints()[0].hit);
}

TEST_F(BattleDestroy, TheThirdAttemptShowsOnlyThePointsDueWithinItsTwoSeconds) {
    MngGame* mng = play(1, 1);
    // Set before the screen opens, as the count decides which row it plays: the third attempt has
    // 5 points and 2 s.
    mng->destoryCnt = 2;
    LayerDestory* layer = open(mng);
    ASSERT_NE(layer, nullptr);
    run(1000 + 1900);  // delays 0, 0.8 and 1.6 come in time; 2.4 and 3.2 would come after it
    EXPECT_EQ(layer->getBreakPoints().size(), 3u);
    // Points that are not due yet wait as tagged actions on the layer. They have to go at time-up,
    // or they would still appear on the lost planet.
    EXPECT_EQ(layer->getNumberOfRunningActionsByTag(LayerDestory::kTagPendingPoint), 2u);
    run(200);
    EXPECT_EQ(layer->seq, 1);
    EXPECT_EQ(layer->getNumberOfRunningActionsByTag(LayerDestory::kTagPendingPoint), 0u) << "dropped at time-up";
    run(2100);
    EXPECT_EQ(mng->mngGameState, EMngGameState::Death);
    EXPECT_EQ(mng->destoryCnt, 3u);
}

TEST_F(BattleDestroy, GivingUpShowsTheYearsLeftAndSavesTheLossAfterOneAndAHalfSeconds) {
    zrutil::Util::getIns()->localized["word_after_years"] = "years later";
    MngGame* mng = play(1, 1);
    mng->setStamina(120);
    mng->setGiveUp(true);
    LayerDestory* layer = open(mng);
    ASSERT_NE(layer, nullptr);
    run(1100);
    std::string shown;
    // The countdown is a label too, so it is left out by its tag; what remains is the line with
    // the years, whose number is the stamina.
    for (engine::Node* child : layer->getChildren())
        if (auto* label = dynamic_cast<engine::Label*>(child); label && label->getTag() != LayerDestory::kTagCountdown)
            shown = label->getString();
    EXPECT_EQ(shown, "120 years later") << "half-width digits and a blank outside Japanese";
    EXPECT_TRUE(layer->getBreakPoints().empty());
    // The loss is saved 1.5 s after the screen has risen, 2.5 s after opening: not yet at 2.4 s,
    // done at 2.6 s.
    run(1300);  // 2.4 s after opening
    EXPECT_NE(zr::Playdata::getIns()->getQuestState(1), kDestroyed);
    run(200);
    EXPECT_EQ(zr::Playdata::getIns()->getQuestState(1), kDestroyed);
    run(2100);
    EXPECT_EQ(mng->mngGameState, EMngGameState::Death);
}

TEST_F(BattleDestroy, GivingUpOnAJapaneseDeviceWritesFullWidthDigitsWithoutABlank) {
    zrutil::Util::setDeviceJapanese(true);
    zrutil::Util::getIns()->localized["word_after_years"] = "Y";
    MngGame* mng = play(1, 1);
    mng->setStamina(120);
    mng->setGiveUp(true);
    LayerDestory* layer = open(mng);
    ASSERT_NE(layer, nullptr);
    run(1100);
    std::string shown;
    for (engine::Node* child : layer->getChildren())
        if (auto* label = dynamic_cast<engine::Label*>(child); label && label->getTag() != LayerDestory::kTagCountdown)
            shown = label->getString();
    // The language setting is static and would carry over into later tests, so it goes back before
    // the text is compared.
    zrutil::Util::setDeviceJapanese(false);
    // Each full-width digit takes three bytes in UTF-8. Y is not a hex digit and so ends the last
    // escape; a word starting with a to f would be read as part of it.
    EXPECT_EQ(shown, "\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x90Y");
}

TEST_F(BattleDestroy, AHeroThatIsDeadLosesThePlanetAtOnceWithoutStamina) {
    MngGame* mng = play(1, 1);
    mng->setStamina(0);
    mng->getHero()->setDeathFlag(true);
    LayerDestory* layer = open(mng);
    ASSERT_NE(layer, nullptr);
    run(1100);
    // 1.1 s after opening is well before the 2.5 s at which giving up would save the loss.
    EXPECT_EQ(zr::Playdata::getIns()->getQuestState(1), kDestroyed) << "no label, no wait";
    EXPECT_TRUE(layer->getBreakPoints().empty());
}

TEST_F(BattleDestroy, AScreenshotOfThePlanetWithItsBreakPoints) {
    // A fixed seed, set before the battle is built, makes the random draws repeat from run to run.
    // The generator is shared, so the end of the test hands it back to the system source.
    engine::Random::game().seed(7);
    MngGame* mng = play(1, 1);
    mng->mngGameState = EMngGameState::Destroy;
    ASSERT_TRUE(mng->showDestory());
    LayerDestory* layer = screen();
    ASSERT_NE(layer, nullptr);
    run(1000 + 6000);
    EXPECT_GE(layer->getBreakPoints().size(), 3u);
    const std::filesystem::path shot = std::filesystem::path(TOLVARN_TEST_OUTPUT_DIR) / "battle_destroy.png";
    EXPECT_TRUE(harness->screenshot(shot.string()));
    engine::Random::game().useSystem();
}

}  // namespace
