// Actions: timeline boundaries, stacking of relative moves, repeat counts, easing curves, and
// stopping from inside callbacks.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/base/WeakRef.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// Drives a real director by hand, one main loop pass per frame, so results depend on frame counts
// and not on the clock. A frame is worth 1/60 s of action time: 30 frames are half a second.
class ActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        director = Director::getInstance();
        scene = Scene::create();
        director->runWithScene(scene);
        frames(1);  // applies the scene, so nodes added now are running
        node = Node::create();
        scene->addChild(node);
    }
    // Destroying the director here lets the next SetUp start from a new one, with no actions or
    // frames left over from this test.
    void TearDown() override { Director::destroyInstance(); }

    void frames(int n) {
        for (int i = 0; i < n; ++i) director->mainLoop(false);
    }
    // Frames counted from the moment the test started its actions.
    uint64_t frameNow() const { return director->getTotalFrames() - startFrame; }
    // Call this right before or after starting the actions and before running frames. Without it
    // startFrame stays 0, and frameNow() also counts the frame that SetUp ran.
    void markStart() { startFrame = director->getTotalFrames(); }
    // Steps until node has no action left (or limit frames) and returns the frames that ran.
    uint64_t framesUntilIdle(Node* n, int limit = 1000) {
        // The limit turns an action that does not end into a wrong frame count instead of a hang.
        // The result counts from markStart(), not from this call, so frames run in between are
        // included.
        for (int i = 0; i < limit && n->getNumberOfRunningActions() > 0; ++i) frames(1);
        return frameNow();
    }

    Director* director = nullptr;
    Scene* scene = nullptr;
    Node* node = nullptr;
    uint64_t startFrame = 0;
};

// --- Timeline boundaries -------------------------------------------------------------

TEST_F(ActionsTest, SequenceEndsInTheFrameItsSummedTimeIsReachedWithItsFinalCallThere) {
    struct Case {
        std::vector<float> durations;
        uint64_t endFrame;
    };
    // An end frame is the summed time in frames, rounded up, and at least 1: 0.5 + 0.2 s is 42
    // frames exactly, while 121.2 frames end in frame 122. Rounding each 0.505 s move up by itself
    // would give 124.
    const Case cases[] = {
        {{0.5f, 0.2f}, 42},                     // 0.7 s
        {{0.505f, 0.505f, 0.505f, 0.505f}, 122},  // 2.02 s = 121.2 frames: leftovers carry, not 4 x 31
        {{0.f}, 1},                              // a zero-length action completes in its first step
        {{0.f, 0.f, 0.f}, 1},
        {{1.f / 60.f}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "durations " << c.durations.size() << " first " << c.durations[0]);
        Node* n = Node::create();
        scene->addChild(n);
        std::vector<FiniteTimeAction*> steps;
        for (float d : c.durations) steps.push_back(MoveBy::create(d, Vec2(10, 0)));
        // No case expects frame 0, so a callback that does not run fails the comparison below.
        uint64_t calledIn = 0;
        steps.push_back(CallFunc::create([&] { calledIn = frameNow(); }));
        markStart();
        n->runAction(Sequence::createWithList(steps));
        EXPECT_EQ(framesUntilIdle(n), c.endFrame);
        EXPECT_EQ(calledIn, c.endFrame);
        // Moves of no length count too: three of them must add up to 30 within the single frame.
        // The comparison is exact, so a finished move has to leave its whole delta behind.
        EXPECT_EQ(n->getPositionX(), 10.f * static_cast<float>(c.durations.size()));
    }
}

TEST_F(ActionsTest, ZeroLengthSequenceFinishesInTheFirstFrameWithEveryEffect) {
    int calls = 0;
    markStart();
    // The empty sequence at the end checks that a step with nothing in it neither blocks the outer
    // sequence nor keeps it running for another frame.
    node->runAction(Sequence::create(MoveTo::create(0, Vec2(5, 7)), Hide::create(),
                                     CallFunc::create([&] { ++calls; }), Sequence::create({})));
    frames(1);
    EXPECT_EQ(node->getPosition(), Vec2(5, 7));
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, FirstStepCountsItsDelta) {
    // The speed is 60 units a second, so one counted frame gives 60 / 60 = 1. If the first step
    // only started the action, the node would still be at 0.
    auto* move = MoveBy::create(1, Vec2(60, 0));
    node->runAction(move);
    frames(1);
    EXPECT_FLOAT_EQ(move->getElapsed(), Director::kFrameDelta);
    EXPECT_NEAR(node->getPositionX(), 1.f, 1e-4f);
}

TEST_F(ActionsTest, SpawnLastsAsLongAsItsLongestChildAndFiresInstantsOnce) {
    int calls = 0;
    markStart();
    // The rotation is the longest child at 60 frames. The move ends at frame 30 and must then hold
    // at 50, and the callback must not fire again during the frames that the spawn still runs.
    node->runAction(Spawn::create(MoveBy::create(0.5f, Vec2(50, 0)), RotateBy::create(1, 90),
                                  CallFunc::create([&] { ++calls; })));
    EXPECT_EQ(framesUntilIdle(node), 60u);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node->getPositionX(), 50.f);
    EXPECT_FLOAT_EQ(node->getRotation(), 90.f);
}

// --- Relative movement ---------------------------------------------------------------

TEST_F(ActionsTest, RelativeMovesOnOneNodeAddTheirDeltas) {
    // After 30 frames x is 10 + 50 + 20 = 80: half of the long move and all of the jump. y is 10 +
    // 50 = 60, as the jump has landed. This works only if an action adds its own change; one that
    // wrote start plus progress would wipe out the others.
    node->setPosition(10, 10);
    node->runAction(MoveBy::create(1, Vec2(100, 0)));
    node->runAction(MoveBy::create(0.5f, Vec2(0, 50)));
    node->runAction(JumpBy::create(0.5f, Vec2(20, 0), 30, 2));
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 10 + 50 + 20, 1e-3f);
    EXPECT_NEAR(node->getPositionY(), 60, 1e-3f);
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 130, 1e-3f);
    EXPECT_NEAR(node->getPositionY(), 60, 1e-3f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, JumpPeaksAtItsHeightHalfWayThroughEachHop) {
    struct Case {
        int jumps;
        int frame;
        float x, y;
    };
    // Two jumps in one second take 30 frames each, so frame 15 is the top of the first hop at x =
    // 25, y = 40, and frame 30 is the landing between the hops at x = 50, y = 0.
    const Case cases[] = {{1, 30, 50, 40}, {2, 15, 25, 40}, {2, 30, 50, 0}, {1, 60, 100, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.jumps << " jumps, frame " << c.frame);
        Node* n = Node::create();
        scene->addChild(n);
        n->runAction(JumpBy::create(1, Vec2(100, 0), 40, c.jumps));
        frames(c.frame);
        EXPECT_NEAR(n->getPositionX(), c.x, 1e-3f);
        EXPECT_NEAR(n->getPositionY(), c.y, 1e-3f);
    }
}

TEST_F(ActionsTest, SplinesLandExactlyOnTheirLastPoint) {
    const std::vector<Vec2> points{{0, 0}, {100.3f, 50.7f}, {200.1f, -30.9f}, {333.3f, 77.7f}};
    // The start is away from the first control point on purpose: the "To" spline must end at the
    // listed point whatever the start was, while the "By" spline below adds its last point to its
    // start.
    node->setPosition(3, 4);
    node->runAction(CardinalSplineTo::create(1, points, 0.3f));
    Node* relative = Node::create();
    scene->addChild(relative);
    const Vec2 start(10.1f, 20.2f);
    relative->setPosition(start);
    relative->runAction(CardinalSplineBy::create(0.7f, points, 0.3f));
    frames(20);
    // Control points are passed at the segment boundaries (one third of the time each here).
    EXPECT_TRUE(node->getPosition().fuzzyEquals(points[1], 1e-2f));
    // Both splines are over by now, at 60 and 42 frames. The end is compared exactly, unlike the
    // point on the way, so rounding in the curve must not reach the final position.
    frames(40);
    EXPECT_EQ(node->getPosition(), points.back());
    EXPECT_EQ(relative->getPosition(), start + points.back());
}

// --- Repeats -------------------------------------------------------------------------

TEST_F(ActionsTest, RepeatRunsItsInnerActionExactlyNTimes) {
    struct Case {
        uint32_t times;
        bool zeroLength;
        uint64_t endFrame;
    };
    // With no length, all 1000 rounds fit into one step. Three rounds of 0.1 s take 3 * 6 = 18
    // frames. Zero rounds still take one frame to finish, without a call.
    const Case cases[] = {{5, true, 1}, {1000, true, 1}, {3, false, 18}, {0, true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.times << " times");
        Node* n = Node::create();
        scene->addChild(n);
        int calls = 0;
        FiniteTimeAction* inner = CallFunc::create([&] { ++calls; });
        if (!c.zeroLength) inner = Sequence::create(DelayTime::create(0.1f), inner);
        markStart();
        n->runAction(Repeat::create(inner, c.times));
        EXPECT_EQ(framesUntilIdle(n), c.endFrame);
        EXPECT_EQ(calls, static_cast<int>(c.times));
    }
}

TEST_F(ActionsTest, RepeatOfTheLargestCountIsCountedNotScaledInFloat) {
    int calls = 0;
    // The inner sequence lasts 15 frames, so the 60 frames below complete exactly 4 rounds.
    // Progress worked out as a share of the whole length would be far too small for a float to
    // place those rounds.
    auto* repeat = Repeat::create(Sequence::create(DelayTime::create(0.25f), CallFunc::create([&] { ++calls; })),
                                  UINT32_MAX);
    // A float has 24 significant bits and would round 4294967295 up to 4294967296. Exact equality
    // therefore needs the product to be held in double.
    EXPECT_EQ(repeat->getDurationExact(), 0.25 * 4294967295.0);
    node->runAction(repeat);
    frames(60);
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(repeat->getCompletedIterations(), 4u);
    EXPECT_FALSE(repeat->isDone());
}

TEST_F(ActionsTest, RepeatForeverNeverFinishes) {
    int calls = 0, instantCalls = 0;
    node->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++calls; }))));
    node->runAction(RepeatForever::create(CallFunc::create([&] { ++instantCalls; })));
    // Ten seconds hold 100 rounds of 0.1 s. Losing a frame at the turn of each round would stretch
    // 6 frames to 7 and give only 85 calls.
    frames(600);
    EXPECT_EQ(calls, 100);
    EXPECT_EQ(instantCalls, 600);  // a lengthless inner action runs once a frame
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
}

// --- Stopping from inside a callback -------------------------------------------------

TEST_F(ActionsTest, StoppingOrRemovingFromInsideOwnCallbackIsSafe) {
    struct Case {
        const char* name;
        std::function<void(Node*)> fromCallback;
        bool nodeSurvives;
    };
    // The three ways to end the running actions from within. The last one also drops the scene's
    // hold on the node, so the node must be gone afterwards, which the weak handle shows.
    const Case cases[] = {
        {"stopAllActions", [](Node* n) { n->stopAllActions(); }, true},
        {"stopAllActionsByTag", [](Node* n) { n->stopAllActionsByTag(7); }, true},
        {"removeFromParent", [](Node* n) { n->removeFromParent(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = Node::create();
        scene->addChild(n);
        WeakRef<Node> weak(n);
        int after = 0;
        // The delay is 3 frames, so the stopping call comes in frame 3 and the other 7 frames
        // would reveal a sequence that went on: after would become 2 and the move would shift x.
        auto* seq = Sequence::create(DelayTime::create(0.05f), CallFuncN::create(c.fromCallback),
                                     CallFunc::create([&] { ++after; }), MoveBy::create(1, Vec2(100, 0)));
        seq->setTag(7);
        // Both actions started on the node carry tag 7, so stopping by tag has to clear the
        // endless rotation as well. That is why the count below must be 0 in the cases where the
        // node lives.
        n->runAction(Spawn::create(seq, Repeat::create(CallFunc::create([&] { ++after; }), 1)))->setTag(7);
        n->runAction(RepeatForever::create(RotateBy::create(1, 360)))->setTag(7);
        frames(10);  // the scene is then the node's only owner, so removal frees it mid-step
        EXPECT_EQ(after, 1);  // only the spawn's first-frame call; nothing after the stopping callback ran
        EXPECT_EQ(weak.expired(), !c.nodeSurvives);
        if (Node* alive = weak.get()) {
            EXPECT_EQ(alive->getNumberOfRunningActions(), 0u);
            EXPECT_EQ(alive->getPositionX(), 0.f);
        }
    }
}

TEST_F(ActionsTest, TagsFindAndStopActions) {
    node->runAction(MoveBy::create(1, Vec2(10, 0)))->setTag(1);
    node->runAction(FadeOut::create(1))->setTag(2);
    node->runAction(RotateBy::create(1, 10))->setTag(2);
    // More actions than a node keeps inline.
    Action* firstOf3 = node->runAction(DelayTime::create(1));
    firstOf3->setTag(3);
    node->runAction(DelayTime::create(1))->setTag(3);
    // Two actions share tag 3, and the lookup must give the one started first.
    EXPECT_EQ(node->getActionByTag(3), firstOf3);
    EXPECT_NE(node->getActionByTag(2), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActionsByTag(2), 2u);
    // Takes away one of the two actions with tag 2; stopAllActionsByTag then clears the other.
    // From five actions that leaves three, and stopping firstOf3 leaves two: the move and the
    // second delay.
    node->stopActionByTag(2);
    EXPECT_EQ(node->getNumberOfRunningActionsByTag(2), 1u);
    node->stopAllActionsByTag(2);
    EXPECT_EQ(node->getActionByTag(2), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 3u);
    node->stopAction(firstOf3);
    EXPECT_NE(node->getActionByTag(3), nullptr);
    EXPECT_NE(node->getActionByTag(3), firstOf3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
}

// Stopping many nodes' actions closes up the start-ordered list behind the scenes; what is left must
// keep its order, its tags, its pauses and its counts.
TEST_F(ActionsTest, ManyTargetsKeepStartOrderThroughMassRemovalAndPauses) {
    std::vector<Node*> nodes;
    for (int i = 0; i < 300; ++i) {
        nodes.push_back(Node::create());
        scene->addChild(nodes.back());
        // The tag equals the node's index, so a lookup further down can tell whether a surviving
        // action still belongs to its own node.
        nodes.back()->runAction(MoveBy::create(10, Vec2(60, 0)))->setTag(i);
    }
    // Keeps the multiples of 3, which is 100 of the 300 moves, and leaves gaps of two between
    // them.
    for (int i = 0; i < 300; ++i)
        if (i % 3 != 0) nodes[static_cast<size_t>(i)]->stopAllActions();
    // Paused before the callbacks are added, so the call given to this node has to wait although
    // it starts after the pause.
    nodes[3]->pause();
    std::vector<int> order;
    // Started from the last node to the first, against the order in which the nodes were made. The
    // recorded order thus shows that actions run by their own start, not by the age of their node.
    for (int i = 297; i >= 0; i -= 3)
        nodes[static_cast<size_t>(i)]->runAction(CallFunc::create([&order, i] { order.push_back(i); }));
    frames(1);

    std::vector<int> expected;
    for (int i = 297; i >= 0; i -= 3)
        if (i != 3) expected.push_back(i);
    EXPECT_EQ(order, expected);
    for (int i = 0; i < 300; i += 3) {
        Node* n = nodes[static_cast<size_t>(i)];
        ASSERT_NE(n->getActionByTag(i), nullptr) << i;
        // Node 3 holds its move and its waiting call. On the others the call has run and gone, and
        // the move remains.
        EXPECT_EQ(n->getNumberOfRunningActions(), i == 3 ? 2u : 1u) << i;
    }
    EXPECT_EQ(nodes[1]->getActionByTag(1), nullptr);
    EXPECT_GT(nodes[6]->getPositionX(), 0.f);
    EXPECT_EQ(nodes[3]->getPositionX(), 0.f);
    // 100 moves and the one waiting call make 101. After the resume that call runs as well, which
    // brings the total to 100.
    EXPECT_EQ(director->getActionManager()->getNumberOfRunningActions(), 101u);
    nodes[3]->resume();
    frames(1);
    EXPECT_EQ(order.back(), 3);
    EXPECT_EQ(director->getActionManager()->getNumberOfRunningActions(), 100u);
}

TEST_F(ActionsTest, PausesMoveWithTheirActionsWhenRemovalClosesTheHoles) {
    // Every fourth node paused, then most others stopped, so that the survivors' actions move down.
    std::vector<Node*> nodes;
    for (int i = 0; i < 200; ++i) {
        nodes.push_back(Node::create());
        scene->addChild(nodes.back());
        nodes.back()->runAction(MoveBy::create(10, Vec2(60, 0)));
        if (i % 4 == 0) nodes.back()->pause();
    }
    // Of 200 nodes, 120 are stopped. The 50 paused ones stay, and so do the 30 multiples of 5 that
    // are not multiples of 4, so paused and running actions are mixed when the list closes up.
    for (int i = 0; i < 200; ++i)
        if (i % 4 != 0 && i % 5 != 0) nodes[static_cast<size_t>(i)]->stopAllActions();
    frames(2);
    for (int i = 0; i < 200; ++i) {
        SCOPED_TRACE(i);
        const float x = nodes[static_cast<size_t>(i)]->getPositionX();
        // Stopped nodes stand at 0 because no frame had run before the stop. If a pause stayed
        // with a list position instead of its action, a multiple of 4 would move, or a running
        // neighbour would stand still.
        if (i % 4 == 0) EXPECT_EQ(x, 0.f);
        else if (i % 5 == 0) EXPECT_GT(x, 0.f);
        else EXPECT_EQ(x, 0.f);
    }
    // Resuming one node must not wake another: node 4 was paused in the same way and stays where
    // it is.
    nodes[0]->resume();
    frames(1);
    EXPECT_GT(nodes[0]->getPositionX(), 0.f);
    EXPECT_EQ(nodes[4]->getPositionX(), 0.f);
}

// --- Values of the simple actions ----------------------------------------------------

TEST_F(ActionsTest, FadeAndTintValuesAtKnownProgress) {
    struct Case {
        const char* name;
        std::function<ActionInterval*()> make;
        uint8_t startOpacity;
        Color3B startColor;
        float t;
        uint8_t opacity;
        Color3B color;
    };
    const Color3B grey(200, 200, 200);
    // Values are start plus change times progress. FadeTo at 0.25 gives 255 - 200 * 0.25 = 205;
    // TintTo at 0.2 gives red 255 - 51 = 204 and blue 255 - 31 = 224. In the last case 200 + 100
    // and 200 - 250 leave the byte's range and must stop at 255 and 0, not wrap.
    const Case cases[] = {
        {"FadeTo", [] { return FadeTo::create(1, 55); }, 255, grey, 0.25f, 205, grey},
        {"FadeTo end", [] { return FadeTo::create(1, 55); }, 255, grey, 1, 55, grey},
        {"FadeOut", [] { return FadeOut::create(1); }, 200, grey, 0.5f, 100, grey},
        {"FadeIn", [] { return FadeIn::create(1); }, 0, grey, 0.2f, 51, grey},
        {"TintTo", [] { return TintTo::create(1, 0, 255, 100); }, 255, Color3B::WHITE, 0.2f, 255, {204, 255, 224}},
        {"TintBy", [] { return TintBy::create(1, -100, 50, 0); }, 255, grey, 0.5f, 255, {150, 225, 200}},
        {"TintBy clamps", [] { return TintBy::create(1, 100, -250, 0); }, 255, grey, 1, 255, {255, 0, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The node is shared by all cases, so both values are reset before the action starts; the
        // expected results are worked out from these starting values.
        node->setOpacity(c.startOpacity);
        node->setColor(c.startColor);
        ActionInterval* a = c.make();
        // The action is driven by hand and no frame runs: update() takes the progress from 0 to 1,
        // which hits the wanted point without frame rounding.
        a->startWithTarget(node);
        a->update(c.t);
        EXPECT_EQ(node->getOpacity(), c.opacity);
        EXPECT_EQ(node->getColor(), c.color);
        a->stop();
    }
}

TEST_F(ActionsTest, RotateToTurnsTheShortWayAndBlinkRestoresVisibility) {
    node->setRotation(350);
    // From 350 to 10 the short way is 20 degrees forward, so half way is 360. At the end the angle
    // must read exactly 10, not 370.
    node->runAction(RotateTo::create(0.5f, 10));
    Node* tilted = Node::create();
    scene->addChild(tilted);
    tilted->setRotation3D(Vec3(10, 0, 350));
    tilted->runAction(RotateBy3D::create(0.5f, Vec3(30, -60, 0)));
    auto* blink = Blink::create(1, 3);
    node->runAction(blink);
    frames(15);
    EXPECT_NEAR(node->getRotation(), 360, 1e-3f);  // forward through 360, not back through 180
    frames(15);
    EXPECT_EQ(node->getRotation(), 10.f);
    EXPECT_NEAR(tilted->getRotation3D().x, 40, 1e-3f);
    EXPECT_NEAR(tilted->getRotation3D().y, -60, 1e-3f);
    EXPECT_NEAR(tilted->getRotation3D().z, 350, 1e-3f);
    // The blink lasts 60 frames and is cut off at 30, so it is the stop, not a normal end, that
    // must leave the node visible.
    node->stopAction(blink);
    EXPECT_TRUE(node->isVisible());
}

TEST_F(ActionsTest, SpeedScalesTimeAndReverseUndoesAMove) {
    node->setPosition(5, 5);
    // One second there and one second back make two, and double speed brings that down to the 60
    // frames expected below. The node must come back to its start at (5, 5).
    auto* there = Sequence::create(MoveBy::create(0.5f, Vec2(100, 0)), JumpBy::create(0.5f, Vec2(0, 40), 10, 1));
    node->runAction(Speed::create(Sequence::create(there, there->reverse()), 2));
    markStart();
    EXPECT_EQ(framesUntilIdle(node), 60u);
    EXPECT_TRUE(node->getPosition().fuzzyEquals(Vec2(5, 5), 1e-3f));
    // A move to a fixed point does not say where it came from, so it has no reverse, and the
    // sequence around it must then give null as a whole.
    EXPECT_EQ(Sequence::create(MoveTo::create(1, Vec2::ZERO))->reverse(), nullptr);
}

TEST_F(ActionsTest, FollowCentresTheFollowedNodeWithinBounds) {
    const Size screen = director->getVisibleSize();
    Node* player = Node::create();
    node->addChild(player);
    Node* free = Node::create();
    scene->addChild(free);
    // The bounds are 800 wider and 400 taller than the screen, so the followed position may range
    // from 0 down to -800 and -400.
    node->runAction(Follow::create(player, Rect(0, 0, screen.width + 800, screen.height + 400)));
    free->runAction(Follow::create(player));
    struct Case {
        Vec2 player, bounded;
    };
    // Centring puts the target at the screen's middle minus the player. For a player 300 right of
    // and 150 above the middle, that is (-300, -150). The node called free has no bounds and must
    // follow this sum in all three cases.
    const Case cases[] = {
        {{100, 100}, {0, 0}},                            // near the world's corner: held at the edge
        {{screen.width / 2 + 300, screen.height / 2 + 150}, {-300, -150}},  // inside: centred
        {{5000, 5000}, {-800, -400}},                    // past the far edge: held there
    };
    for (const Case& c : cases) {
        player->setPosition(c.player);
        frames(1);
        EXPECT_TRUE(node->getPosition().fuzzyEquals(c.bounded, 1e-3f));
        EXPECT_TRUE(free->getPosition().fuzzyEquals(Vec2(screen.width / 2, screen.height / 2) - c.player, 1e-3f));
    }
    player->removeFromParent();
    frames(1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);  // the followed node left the scene
}

TEST_F(ActionsTest, FollowKeepsTheFollowedNodeInTheMiddleThroughTheTargetsZoom) {
    // A battle's camera: the scene zooms about its middle while following a hero two levels down.
    const Size screen = director->getVisibleSize();
    const Vec2 middle(screen.width / 2, screen.height / 2);
    Scene* camera = Scene::create();  // ignores its anchor for position, anchor in the middle
    camera->setContentSize(screen);
    scene->addChild(camera);
    Node* layer = Node::create();
    // The offset makes the layer count: a camera that used the hero's position within its parent
    // alone would miss by (15, -10) times the scale.
    layer->setPosition(15, -10);
    camera->addChild(layer);
    Node* hero = Node::create();
    layer->addChild(hero);
    camera->runAction(Follow::create(hero));
    struct Case {
        float scale;
        Vec2 hero;
    };
    // At scale 1 the zoom has no effect, so the other cases carry the test: a camera that ignored
    // the scale would misplace the hero by the zoom's stretch about the middle. Scale and hero
    // change before the frame, and one frame must be enough to catch up.
    for (const Case& c : {Case{1.0f, {200, 150}}, Case{2.8f, {200, 150}}, Case{2.8f, {900, 500}}, Case{0.5f, {40, 600}}}) {
        camera->setScale(c.scale);
        hero->setPosition(c.hero);
        frames(1);
        // Measures where the hero's own origin ends up in the world instead of checking the
        // camera's position, so the test does not repeat the formula it is testing.
        const Vec2 seen = hero->convertToWorldSpace(Vec2::ZERO);
        EXPECT_TRUE(seen.fuzzyEquals(middle, 1e-2f)) << "scale " << c.scale << ": the hero at " << seen.x << ", " << seen.y;
    }
}

// --- Easing --------------------------------------------------------------------------

TEST(Tween, CurvesAtKnownPoints) {
    struct Case {
        const char* name;
        std::function<float(float)> f;
        float t, expected;
    };
    // The first four use rate 2: 0.5 squared is 0.25, the square root of 0.25 is 0.5, and the two
    // halves of easeInOut mirror each other, as 0.125 and 0.875 add up to 1. The back and elastic
    // curves are probed where they leave the range from 0 to 1.
    const Case cases[] = {
        {"easeIn", [](float t) { return tween::easeIn(t, 2); }, 0.5f, 0.25f},
        {"easeOut", [](float t) { return tween::easeOut(t, 2); }, 0.25f, 0.5f},
        {"easeInOut low", [](float t) { return tween::easeInOut(t, 2); }, 0.25f, 0.125f},
        {"easeInOut high", [](float t) { return tween::easeInOut(t, 2); }, 0.75f, 0.875f},
        {"sineIn", tween::sineEaseIn, 0.5f, 0.2928932f},
        {"sineOut", tween::sineEaseOut, 0.5f, 0.7071068f},
        {"sineInOut", tween::sineEaseInOut, 0.25f, 0.1464466f},
        {"expoIn", tween::expoEaseIn, 0.5f, 0.03125f},
        {"expoOut", tween::expoEaseOut, 0.5f, 0.96875f},
        {"expoInOut", tween::expoEaseInOut, 0.25f, 0.015625f},
        {"backIn", tween::backEaseIn, 0.5f, -0.0876975f},
        {"backOut", tween::backEaseOut, 0.5f, 1.0876975f},
        {"backInOut", tween::backEaseInOut, 0.25f, -0.0996818f},
        {"bounceOut first arc", tween::bounceEaseOut, 0.2f, 0.3025f},
        {"bounceOut", tween::bounceEaseOut, 0.5f, 0.765625f},
        {"bounceIn", tween::bounceEaseIn, 0.5f, 0.234375f},
        {"bounceInOut", tween::bounceEaseInOut, 0.25f, 0.1171875f},
        {"elasticIn", [](float t) { return tween::elasticEaseIn(t, 0.3f); }, 0.5f, -0.015625f},
        {"elasticOut", [](float t) { return tween::elasticEaseOut(t, 0.3f); }, 0.5f, 1.015625f},
        {"elasticInOut", [](float t) { return tween::elasticEaseInOut(t, 0.3f); }, 0.75f, 1.0078125f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.f(c.t), c.expected, 1e-5f);
        // Whatever a curve does in between, it must start at 0 and end at 1, or an eased action
        // would jump at its start or miss its end.
        EXPECT_NEAR(c.f(0), 0.f, 1e-5f);
        EXPECT_NEAR(c.f(1), 1.f, 1e-5f);
    }
}

TEST_F(ActionsTest, EasingReshapesLeavesAndCompositesAndLandsExactly) {
    Node* composite = Node::create();
    scene->addChild(composite);
    node->runAction(EaseIn::create(MoveBy::create(1, Vec2(100, 0)), 2));
    // The easing bends the time of the whole sequence, not of each move. At frame 30 the eased
    // progress is 0.5 squared, 0.25, which is 0.25 s into the sequence; easing the moves
    // separately would have the first one finished at x = 100.
    composite->runAction(EaseIn::create(
        Sequence::create(MoveBy::create(0.5f, Vec2(100, 0)), MoveBy::create(0.5f, Vec2(0, 100))), 2));
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 25, 1e-3f);
    EXPECT_NEAR(composite->getPositionX(), 50, 1e-3f);  // eased 0.25 is half of the first move
    EXPECT_EQ(composite->getPositionY(), 0.f);
    frames(30);
    EXPECT_EQ(node->getPositionX(), 100.f);
    EXPECT_EQ(composite->getPosition(), Vec2(100, 100));

    // Overshooting curves still end on the target.
    Node* springy = Node::create();
    scene->addChild(springy);
    // Two actions on one node at once, which do not disturb each other because one writes the
    // position and the other the scale.
    springy->runAction(EaseElasticOut::create(MoveTo::create(1, Vec2(33.3f, 0))));
    springy->runAction(EaseBackIn::create(ScaleTo::create(1, 0.7f)));
    frames(60);
    // Compared exactly, although the curves themselves are checked to 1e-5 at their end. The last
    // step must therefore put the target value in place, free of rounding in the curve.
    EXPECT_EQ(springy->getPositionX(), 33.3f);
    EXPECT_EQ(springy->getScale(), 0.7f);
}

}  // namespace
