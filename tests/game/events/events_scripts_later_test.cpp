// The story scenes of quests 4 to 10 over stub battle accessors, at a fixed 1/60 s step: each plays to one
// end callback, and the timings the scenes are built on (overlapping balloons, volleys, the healing, the
// hologram, the soul) hold.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Vector.h"
#include "engine/base/WeakRef.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Layer.h"
#include "game/actors/base/Char.h"
#include "game/common/Util.h"
#include "game/common/media/Sound.h"
#include "game/events/EventBattle.h"
#include "game/events/LayerBalloon.h"
#include "game/events/LayerEvent.h"
#include "tests/game/SeenNodes.h"
#include "tests/game/actors/ActorsTestSupport.h"

namespace {

using zr::LayerEvent;

// Plays story scenes of quests 4 to 10 against plain packed records and a stub battle, and
// measures them by counting frames. A test starts a script through the fixture, steps the scene
// until a predicate holds, and compares the returned frame count with the scene's seconds times
// 60. Two vectors collect what the scenes report back: the end callbacks with their skipped flag,
// and the calls that show or hide the battle's characters and items. The frame limit here is
// 54000, fifteen minutes of scene time, so a scene that hangs fails its test instead of blocking
// the run.
constexpr int kLimit = 60 * 900;

// Stages a script without the real battle or sample content. Actors are found through the layer's
// children by record number, tag or type, so the tests need no access to the scene's own steps.
class LaterScenesTest : public actorstest::ActorsFixture {
protected:
    void SetUp() override {
        ActorsFixture::SetUp();
        zrutil::Util::destroyIns();
        battle.getEnvColor = [] { return engine::Color3B(200, 180, 160); };
        // The two view accessors only write to the journal, which lets a test check both that the
        // battle was hidden and in which order.
        battle.viewChar = [this](bool on) { journal.push_back(on ? "char on" : "char off"); };
        battle.viewItem = [this](bool on) { journal.push_back(on ? "item on" : "item off"); };
        // The scenes reach this stub through a global pointer to a fixture member, so TearDown has
        // to reset it before the fixture dies.
        zr::setEventBattle(&battle);
        packPlainEquipment();
        packRecord("hero_no1", "<root no=\"1\"><cm name=\"\" summary=\"\"/><char image=\"spine\" level=\"1\">"
                               "<status hp=\"100\" atk=\"1\" def=\"1\" en=\"0\"/></char><hero levelup=\"1\"/></root>");
        // The enemy numbers the scripts stage. They share one record, with boss x 850 and boss
        // scale 1.5; tests below compare positions with that 850 and check where the 1.5 is not
        // applied.
        for (int no : {71, 91, 100, 140, 150, 160, 170, 180, 190, 210, 220, 221, 290, 310, 1000, 1001, 1010}) {
            const std::string n = std::to_string(no);
            packRecord("enemy_no" + n, "<root no=\"" + n + "\"><cm name=\"\" summary=\"\"/><char image=\"spine\" "
                                       "level=\"1\"><status hp=\"50\" atk=\"1\" def=\"1\" en=\"0\"/></char><enemy>"
                                       "<boss posX=\"850\" scale=\"1.5\"/></enemy></root>");
        }
    }
    void TearDown() override {
        // Lets go of the layers first, while the battle stub and the base fixture they were built
        // on still stand.
        kept.clear();
        zr::setEventBattle(nullptr);
        zrutil::Util::destroyIns();
        ActorsFixture::TearDown();
    }

    /// Texts for the dialogue keys, so that speeches take the time the test needs.
    void writeTexts(const std::vector<std::pair<std::string, std::string>>& texts) {
        std::string table;
        // Builds one line of a strings table per pair: key a with value b gives "a"="b"; and a
        // line break. Quotes inside a value are not escaped, so the texts must not contain any.
        for (const auto& [key, value] : texts) table += "\"" + key + "\"=\"" + value + "\";\n";
        writeText(records / "Localizable.strings", table);
        // The table has just changed on disk, so entries cached from before must not answer for
        // it.
        engine::FileUtils::getInstance()->purgeCachedEntries();
    }
    LayerEvent* start(int script, bool skippable = false) {
        // The callback captures the fixture and appends the skipped flag, so one false in ends
        // means the scene ended once and was played through.
        LayerEvent* layer = LayerEvent::createLayer(
            zr::ESeqLayerEvent(script), [this](bool skipped) { ends.push_back(skipped); }, skippable);
        EXPECT_NE(layer, nullptr);
        scene->addChild(layer, 100);
        kept.pushBack(layer);  // a start scene removes itself; the tests still read it
        return layer;
    }
    /// Frames stepped until pred holds (at most kLimit).
    int until(const std::function<bool()>& pred) {
        int n = 0;
        // The predicate is tested before a frame is stepped, so a condition that already holds
        // returns 0. It runs once per frame, which lets tests put counters and watchers inside it.
        while (!pred() && n < kLimit) {
            frames(1);
            ++n;
        }
        // A timeout leaves n at the limit and fails here, but the test goes on; tests that need
        // the awaited object assert it themselves.
        EXPECT_LT(n, kLimit);
        return n;
    }
    /// The balloons with that tag, oldest first.
    static std::vector<zr::LayerBalloon*> balloons(LayerEvent* layer, int tag) {
        std::vector<zr::LayerBalloon*> out;
        for (engine::Node* child : layer->getChildren())
            if (auto* b = dynamic_cast<zr::LayerBalloon*>(child); b && b->getTag() == tag) out.push_back(b);
        return out;
    }
    /// Waits for a balloon tagged tag that is not in seen; adds it to seen.
    int untilNewBalloon(LayerEvent* layer, gametest::SeenNodes<zr::LayerBalloon>& seen, int tag = LayerEvent::kTagBalloon) {
        zr::LayerBalloon* found = nullptr;
        const int n = until([&] {
            // The loop does not stop at the first match: if several unseen balloons are open on
            // one frame, the last in child order is taken and the others stay unseen for the next
            // call.
            for (zr::LayerBalloon* b : balloons(layer, tag))
                if (!seen.count(b)) found = b;
            return found != nullptr;
        });
        seen.insert(found);
        return n;
    }
    // Finds an actor by its record number rather than its tag, since two actors of a scene can
    // carry the same tag. The first match in child order wins, and null means that none is on the
    // layer now.
    static zr::Char* actorNo(LayerEvent* layer, unsigned no) {
        for (engine::Node* child : layer->getChildren())
            if (auto* c = dynamic_cast<zr::Char*>(child); c && c->getData().no == no) return c;
        return nullptr;
    }
    // Tells beams from the scene's other particle effects by their relative position type, and
    // looks at direct children of the layer only.
    static std::vector<engine::ParticleSystem*> beams(LayerEvent* layer) {
        std::vector<engine::ParticleSystem*> out;
        for (engine::Node* child : layer->getChildren())
            if (auto* ps = dynamic_cast<engine::ParticleSystem*>(child);
                ps && ps->getPositionType() == engine::ParticleSystem::PositionType::Relative)
                out.push_back(ps);
        return out;
    }
    // The cover is recognised by its z order of 100 within the layer. The last such child is
    // returned, or null while there is none.
    static engine::Node* black(LayerEvent* layer) {
        engine::Node* last = nullptr;
        for (engine::Node* child : layer->getChildren())
            if (child->getLocalZOrder() == 100) last = child;
        return last;
    }

    // Holds a reference to each started layer, so its pointer stays valid after the scene has
    // taken itself out of the tree.
    engine::Vector<LayerEvent> kept;
    zr::EventBattle battle;
    std::vector<std::string> journal;
    // One entry per end callback, true when the scene was skipped. Comparing the whole vector also
    // catches a second callback.
    std::vector<bool> ends;
};

struct SceneCase {
    int script;
    bool endScene;  // an end scene hides the battle and stays under its black
};

// Runs thirteen scripts one after another in a single fixture, so the recorded state is cleared
// and the layer has to be gone before the next one starts.
TEST_F(LaterScenesTest, EveryScenePlaysToOneEndCallbackWithItsFinish) {
    for (const SceneCase c : {SceneCase{7, false}, SceneCase{8, true}, SceneCase{9, false}, SceneCase{10, true},
                              SceneCase{11, false}, SceneCase{12, true}, SceneCase{13, false}, SceneCase{14, true},
                              SceneCase{15, false}, SceneCase{16, true}, SceneCase{18, true}, SceneCase{19, false},
                              SceneCase{20, true}}) {
        SCOPED_TRACE("script " + std::to_string(c.script));
        ends.clear();
        journal.clear();
        LayerEvent* layer = start(c.script);
        layer->retain();
        bool heroStaged = false;
        // Notes whether the hero is on the layer at the moment the scene reports its dimming; the
        // result is checked for end scenes only.
        layer->setDimListener([&] { heroStaged = layer->getChildByTag(LayerEvent::kTagHero) != nullptr; });
        until([&] { return !ends.empty(); });
        // Four more seconds give a start scene time to fade back and remove itself, and would
        // bring a repeated end callback to light.
        frames(240);
        EXPECT_EQ(ends, std::vector<bool>{false});
        if (c.endScene) {
            EXPECT_TRUE(heroStaged);
            EXPECT_EQ(journal, (std::vector<std::string>{"char off", "item off"}));
            EXPECT_NE(layer->getParent(), nullptr);  // left under an opaque black for the result screen
            EXPECT_EQ(black(layer)->getOpacity(), 255);
            // An end scene stays in the tree by design, so it is taken out by hand before the next
            // script begins.
            layer->removeFromParent();
        } else {
            EXPECT_TRUE(journal.empty());
            EXPECT_EQ(layer->getParent(), nullptr);  // faded back and gone
        }
        if (!c.endScene) {
            // The actors a start scene staged must be hidden once it is over.
            for (engine::Node* staged : layer->getStagedNodes()) EXPECT_FALSE(staged->isVisible());
        }
        layer->release();
    }
}

TEST_F(LaterScenesTest, QuestFourStartsSecondBalloonsOnTheirOwnClockAndEachClosesItself) {
    // One-character speeches close soon, while the long line lasts longer, so balloons from
    // different steps overlap in a known way.
    writeTexts({{"serif_q4_s_enemy2_1", "短"}, {"serif_q4_s_enemy2_2", "短"},
                {"serif_q4_s_enemy3_1", "とても長い言葉がゆっくりと続いていく"},
                {"serif_q4_s_enemy3_4", "二つ目"}, {"serif_q4_s_enemy4_4", "三つ目"}});
    LayerEvent* layer = start(7);
    gametest::SeenNodes<zr::LayerBalloon> seen;
    untilNewBalloon(layer, seen);                   // step 1
    untilNewBalloon(layer, seen);                   // step 2 opens
    const int toSecond = untilNewBalloon(layer, seen, 27012);
    // The balloon with tag 27012 runs on a clock of its own: 3.75 s times 60 frames is 225.
    EXPECT_NEAR(toSecond, 225, 2);                  // 3.75 s after step 2 began
    // The step's own short speech has long closed: step 3's balloon is the one open beside it.
    EXPECT_EQ(balloons(layer, LayerEvent::kTagBalloon).size(), 1u);
    // The open balloon must be one not met before; otherwise step 2's speech would still be up and
    // the count of one would prove nothing.
    EXPECT_FALSE(seen.count(balloons(layer, LayerEvent::kTagBalloon).front()));
    // Each second balloon closes itself; the scene still ends once.
    until([&] { return !ends.empty(); });
    frames(60);
    EXPECT_TRUE(balloons(layer, 27012).empty());
    EXPECT_EQ(ends, std::vector<bool>{false});
}

// Follows two actors: the ally 1001, who grows from scale 0 to 1 before the next speech, and the
// enemy 150, who later moves by its own width.
TEST_F(LaterScenesTest, QuestFiveEndHealsThenMovesTheStandingEnemyByItsWidth) {
    LayerEvent* layer = start(10);
    zr::Char* ally = nullptr;
    until([&] { return (ally = actorNo(layer, 1001)) != nullptr; });  // step 2 begins
    EXPECT_FLOAT_EQ(ally->getScaleX(), 0.0f);
    // Starts from the balloons already open, so the wait ends at the next speech and not at the
    // current one. The expected 66 frames are 1.1 s times 60.
    gametest::SeenNodes<zr::LayerBalloon> seen(balloons(layer, LayerEvent::kTagBalloon));
    EXPECT_NEAR(untilNewBalloon(layer, seen), 66, 2);  // 1.1 s later
    EXPECT_FLOAT_EQ(ally->getScaleX(), 1.0f);

    zr::Char* lying = actorNo(layer, 150);
    ASSERT_NE(lying, nullptr);
    EXPECT_FLOAT_EQ(lying->getPositionX(), 850.0f);  // the boss x, at its own scale
    EXPECT_FLOAT_EQ(lying->getScaleY(), 1.0f);
    const float x0 = lying->getPositionX();
    float width = 0;
    until([&] {
        // Read again on each check until the enemy's x changes, so the value kept is the width
        // from about the frame on which the move began.
        width = lying->getContentSize().width;
        return lying->getPositionX() != x0;
    });
    // The emptiness test has to come first, because taking the last element of an empty vector is
    // undefined.
    const int moving = until([&] { return balloons(layer, LayerEvent::kTagBalloon).size() > 0 &&
                                          !seen.count(balloons(layer, LayerEvent::kTagBalloon).back()); });
    EXPECT_NEAR(moving, 120, 3);  // step 5 speaks as the 2 s move ends
    // The width the step read as it began; the skeleton's bounds breathe a little with its idle.
    EXPECT_NEAR(lying->getPositionX() - x0, width, 0.05f * width);
    // Without a real width the comparison above would pass trivially, as a distance of 0 equals a
    // width of 0.
    EXPECT_GT(width, 50.0f);
}

// Logs the frame on which each new beam turns up, then checks the gaps between shots and the two
// events that follow the second volley.
TEST_F(LaterScenesTest, QuestSixStartsVolleysOnTheirIntervalsAndTheGunnerOutlivesItsTarget) {
    LayerEvent* layer = start(11);
    std::vector<int> shotFrames;
    gametest::SeenNodes<engine::ParticleSystem> known;
    int frame = 0;
    auto watch = [&] {
        // A beam counts once, when its insertion into the known set succeeds, so later frames of
        // the same beam add nothing.
        for (engine::ParticleSystem* ps : beams(layer))
            if (known.insert(ps)) shotFrames.push_back(frame);
    };
    until([&] {
        ++frame;
        watch();
        return !shotFrames.empty();
    });
    const int first = frame;
    zr::Char* deserter = actorNo(layer, 170);
    ASSERT_NE(deserter, nullptr);
    // Minus one means not seen yet, so each event keeps the first frame on which it was noticed.
    int deathAt = -1, barrierGoneAt = -1;
    until([&] {
        ++frame;
        watch();
        if (deathAt < 0 && deserter->getStatusNow().hp == 0) deathAt = frame;
        // The barrier's absence counts only after the fourth shot, when the second volley has
        // begun; before that the tag may simply not be there yet.
        if (barrierGoneAt < 0 && shotFrames.size() > 3 && !layer->getChildByTag(27010)) barrierGoneAt = frame;
        return barrierGoneAt >= 0;
    });
    // Three shots of the first volley plus ten of the second. It is an assertion because the loops
    // below index up to shotFrames[12].
    ASSERT_EQ(shotFrames.size(), 13u);
    // Shots 12 frames apart are 0.2 s apart, so the first volley falls on frames 0, 12 and 24 from
    // its first shot.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(shotFrames[i] - first, 12 * i, 1) << "first volley, shot " << i;
    const int second = shotFrames[3];
    // The second volley is twice as fast, one shot per 6 frames, with its last at frame 54.
    for (int i = 0; i < 10; ++i) EXPECT_NEAR(shotFrames[3 + i] - second, 6 * i, 1) << "second volley, shot " << i;
    // The target's hp reaches 0 half a second into the volley, while shots are still due; the
    // barrier then stands until 2 s after the volley's first shot.
    EXPECT_NEAR(deathAt - second, 30, 1);
    EXPECT_NEAR(barrierGoneAt - second, 120, 2);
    // The beams have all flown and removed themselves.
    frames(60);
    EXPECT_TRUE(beams(layer).empty());
}

TEST_F(LaterScenesTest, QuestSixEndLeavesTheShrunkenBarrierPicture) {
    LayerEvent* layer = start(12);
    layer->retain();
    until([&] { return layer->getChildByTag(27010) != nullptr; });
    engine::Node* picture = layer->getChildByTag(27010);
    frames(30);
    EXPECT_NE(picture->getRotation(), 0.0f);  // spinning while it grows
    until([&] { return !ends.empty(); });
    // The same node must still carry the tag: the picture is shrunk to nothing and made
    // transparent, not removed.
    ASSERT_EQ(layer->getChildByTag(27010), picture);
    EXPECT_FLOAT_EQ(picture->getScaleX(), 0.0f);
    EXPECT_EQ(picture->getOpacity(), 0);
    layer->removeFromParent();
    layer->release();
}

TEST_F(LaterScenesTest, QuestEightStartJumpsTheFirstLookoutWhileTheSecondWithItsTagWalksIn) {
    LayerEvent* layer = start(15);
    std::vector<zr::Char*> lookouts;
    until([&] {
        // The list is rebuilt on each check so that it matches the children of that frame.
        lookouts.clear();
        for (engine::Node* child : layer->getChildren())
            if (auto* c = dynamic_cast<zr::Char*>(child); c && c->getData().no == 71) lookouts.push_back(c);
        return lookouts.size() == 2;
    });
    ASSERT_EQ(lookouts.size(), 2u);
    EXPECT_EQ(lookouts[0]->getTag(), 27006);
    EXPECT_EQ(lookouts[1]->getTag(), 27006);
    EXPECT_EQ(layer->getChildByTag(27006), lookouts[0]);  // a lookup finds the first
    float highest = 0, secondHighest = 0;
    for (int i = 0; i < 60; ++i) {
        frames(1);
        // Heights are measured from the ground line, so an actor that never leaves the ground
        // keeps a highest value of exactly 0.
        highest = std::max(highest, lookouts[0]->getPositionY() - LayerEvent::kGroundY);
        secondHighest = std::max(secondHighest, lookouts[1]->getPositionY() - LayerEvent::kGroundY);
    }
    EXPECT_GT(highest, 40.0f);  // the first one jumps
    EXPECT_FLOAT_EQ(secondHighest, 0.0f);
    EXPECT_FLOAT_EQ(lookouts[1]->getPositionX(), 1050.0f);  // the newcomer has walked in
    until([&] { return !ends.empty(); });
    EXPECT_EQ(ends, std::vector<bool>{false});
}

TEST_F(LaterScenesTest, QuestEightEndReplacesTheFallenAllyAndLeavesTheHologramSpent) {
    LayerEvent* layer = start(16);
    layer->retain();
    zr::Char* first = nullptr;
    until([&] { return (first = actorNo(layer, 1001)) != nullptr; });
    // A weak reference does not keep the ally alive, so it turns empty once the layer and the
    // staged list have both let go.
    engine::WeakRef<zr::Char> fallen(first);
    until([&] { return actorNo(layer, 1000) != nullptr; });
    zr::Char* newcomer = actorNo(layer, 1000);
    EXPECT_FALSE(fallen);  // out of the layer and the staged list, so released
    EXPECT_EQ(newcomer->getTag(), 27005);
    EXPECT_EQ(newcomer->getLocalZOrder(), -1);  // behind the other actors
    EXPECT_EQ(layer->getChildByTag(27005), newcomer);
    EXPECT_TRUE(layer->getStagedNodes().contains(newcomer));
    EXPECT_EQ(layer->getChildByTag(27010), nullptr);
    until([&] { return !ends.empty(); });
    EXPECT_EQ(layer->getChildByTag(27006), nullptr);  // the hologram lord has gone
    int spent = 0;
    for (engine::Node* child : layer->getChildren())
        if (auto* ps = dynamic_cast<engine::ParticleSystem*>(child); ps && ps->getDuration() == 1.0f)
            spent += !ps->isActive();
    EXPECT_EQ(spent, 2);  // the hologram's light at its coming and its going, both left on the layer
    layer->removeFromParent();
    layer->release();
}

TEST_F(LaterScenesTest, QuestEightEndSkippedDuringTheHologramStartsNoMusic) {
    LayerEvent* layer = start(16, true);
    until([&] { return layer->getChildByTag(27006) != nullptr; });
    harness->tap(engine::Vec2(568, 320));
    // Five seconds after the tap, a step that had survived the skip would have had time to start
    // the music or open a balloon.
    frames(300);
    EXPECT_EQ(ends, std::vector<bool>{true});
    EXPECT_FALSE(zr::Sound::getIns()->isPlaying(zr::ESoundBgm(10)));
    EXPECT_EQ(layer->getChildByTag(LayerEvent::kTagBalloon), nullptr);
}

TEST_F(LaterScenesTest, QuestTenStartEndsTwoSecondsIntoTheEnvoysWalk) {
    LayerEvent* layer = start(19);
    zr::Char* envoy = nullptr;
    until([&] { return (envoy = actorNo(layer, 220)) != nullptr; });
    EXPECT_FLOAT_EQ(envoy->getPositionX(), 850.0f);
    zr::Char* second = nullptr;
    until([&] { return (second = actorNo(layer, 290)) != nullptr; });
    // Waits for the exact end position, which the walk must land on without rounding.
    until([&] { return second->getPositionX() == 1000.0f; });
    EXPECT_FLOAT_EQ(second->getPositionY(), 200.0f);  // the walk keeps its own height
    const float x0 = envoy->getPositionX();
    until([&] { return envoy->getPositionX() != x0; });
    const float width = envoy->getContentSize().width;
    // Counted from the first frame on which the envoy's x changes: 2 s times 60 is 120 frames
    // until the black cover appears.
    EXPECT_NEAR(until([&] { return black(layer) != nullptr; }), 120, 2);
    EXPECT_LT(envoy->getPositionX(), x0 + width - 1.0f);  // the walk is not waited for
    // Together with the upper bound this places the envoy between half its width and its full
    // width along, so the walk was under way but unfinished.
    EXPECT_GT(envoy->getPositionX(), x0 + 0.5f * width);
}

TEST_F(LaterScenesTest, QuestTenEndsSoulReachesTheHeroAboutSevenSecondsAfterTheBossFades) {
    LayerEvent* layer = start(20);
    layer->retain();
    zr::Char* boss = nullptr;
    until([&] { return (boss = dynamic_cast<zr::Char*>(layer->getChildByTag(LayerEvent::kTagBoss))) != nullptr; });
    const float scaleX = boss->getScaleX();
    // The first change of the boss's x scale marks the start of the step, and the count to the
    // next speech begins there: 7 s times 60 is 420 frames.
    until([&] { return boss->getScaleX() != scaleX; });  // step 12 begins
    gametest::SeenNodes<zr::LayerBalloon> seen(balloons(layer, LayerEvent::kTagBalloon));
    EXPECT_NEAR(untilNewBalloon(layer, seen), 420, 4);
    zr::Char* hero = dynamic_cast<zr::Char*>(layer->getChildByTag(LayerEvent::kTagHero));
    ASSERT_NE(hero, nullptr);
    zr::Char* support = dynamic_cast<zr::Char*>(layer->getChildByTag(LayerEvent::kTagSupport));
    ASSERT_NE(support, nullptr);
    EXPECT_EQ(support->getDirection(), zr::EDirection::Left);  // turned as the soul reached the hero
    until([&] { return !ends.empty(); });
    layer->removeFromParent();
    layer->release();
}

}  // namespace
