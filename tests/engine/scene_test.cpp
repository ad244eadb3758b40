// The scene graph and the director's frame: ordering, lifecycle, scene changes, scheduling.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/base/WeakRef.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/sprites/ParallaxNode.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace {

std::vector<std::string> g_log;

// A scene that records its lifecycle calls.
class LoggingScene : public Scene {
public:
    static LoggingScene* create(const std::string& name) {
        auto* s = makeAutoreleased<LoggingScene>();
        s->setName(name);
        return s;
    }
    void onEnter() override { Scene::onEnter(); g_log.push_back(getName() + ".enter"); }
    void onEnterTransitionDidFinish() override { Scene::onEnterTransitionDidFinish(); g_log.push_back(getName() + ".entered"); }
    void onExitTransitionDidStart() override { Scene::onExitTransitionDidStart(); g_log.push_back(getName() + ".exitStart"); }
    void onExit() override { Scene::onExit(); g_log.push_back(getName() + ".exit"); }
    void cleanup() override { Scene::cleanup(); g_log.push_back(getName() + ".cleanup"); }
};

// A node that counts its updates and can run a hook inside one.
class Ticker : public Node {
public:
    static Ticker* create() { return makeAutoreleased<Ticker>(); }
    void update(float dt) override {
        ++ticks;
        lastDt = dt;
        if (hook) hook(this);
    }
    int ticks = 0;
    float lastDt = 0;
    std::function<void(Ticker*)> hook;
};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override { g_log.clear(); }
    void TearDown() override { Director::destroyInstance(); }
    void frames(int n) { for (int i = 0; i < n; ++i) Director::getInstance()->mainLoop(false); }
};

TEST_F(SceneTest, SceneChangesApplyAtTheNextFrameAndPushPopExitAndReenter) {
    Director* d = Director::getInstance();
    d->runWithScene(LoggingScene::create("a"));
    EXPECT_EQ(d->getRunningScene(), nullptr);
    frames(1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.enter", "a.entered"}));

    g_log.clear();
    d->pushScene(LoggingScene::create("b"));
    EXPECT_EQ(d->getRunningScene()->getName(), "a");
    frames(1);
    // The covered scene exits but is not cleaned up: it comes back on pop.
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.exitStart", "a.exit", "b.enter", "b.entered"}));

    g_log.clear();
    d->popScene();
    frames(1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"b.exitStart", "b.exit", "b.cleanup", "a.enter", "a.entered"}));
    EXPECT_EQ(d->getRunningScene()->getName(), "a");

    g_log.clear();
    d->replaceScene(LoggingScene::create("c"));
    frames(1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.exitStart", "a.exit", "a.cleanup", "c.enter", "c.entered"}));
    EXPECT_EQ(d->getSceneCount(), 1u);
}

TEST_F(SceneTest, PopToRootCleansUpTheCoveredScenesAndAReplaceAfterItTakesTheRootsPlace) {
    Director* d = Director::getInstance();
    d->runWithScene(LoggingScene::create("a"));
    frames(1);
    WeakRef<Scene> b(LoggingScene::create("b"));
    d->pushScene(b.get());
    frames(1);
    d->pushScene(LoggingScene::create("c"));
    frames(1);
    g_log.clear();
    d->popToRootScene();
    EXPECT_EQ(d->getSceneCount(), 1u);
    EXPECT_FALSE(b.expired()) << "kept until the change is applied";
    frames(1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"b.cleanup", "c.exitStart", "c.exit", "c.cleanup", "a.enter", "a.entered"}));
    EXPECT_TRUE(b.expired());

    // Over a pushed scene, the root goes with the scene above it and never re-enters.
    WeakRef<Scene> a(d->getRunningScene());
    d->pushScene(LoggingScene::create("e"));
    frames(1);
    g_log.clear();
    d->popToRootScene();
    d->replaceScene(LoggingScene::create("f"));
    frames(1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.cleanup", "e.exitStart", "e.exit", "e.cleanup", "f.enter", "f.entered"}));
    EXPECT_EQ(d->getSceneCount(), 1u);
    EXPECT_EQ(d->getRunningScene()->getName(), "f");
    EXPECT_TRUE(a.expired());
}

TEST_F(SceneTest, ChildrenSortStablyByLocalZAndTagLookupTakesTheFirst) {
    Node* parent = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    Node* e = Node::create();
    parent->addChild(a, 1, 7);
    parent->addChild(b, -1, 7);
    parent->addChild(c, 1, 7);
    parent->addChild(e, 0);
    const auto& kids = parent->getChildren();
    ASSERT_EQ(kids.size(), 4u);
    EXPECT_EQ(kids[0], b);
    EXPECT_EQ(kids[1], e);
    EXPECT_EQ(kids[2], a);
    EXPECT_EQ(kids[3], c);
    EXPECT_EQ(parent->getChildByTag(7), b);
    c->setLocalZOrder(-5);
    EXPECT_EQ(parent->getChildren()[0], c);
}

// Many children added, removed (several in a row, with no look in between, as a battle layer drops its
// finished skills), re-tagged and moved in z: the children keep the order a plain list gives (insertion
// order, stably sorted by local z whenever they are looked at), and every tag lookup and count agrees
// with that list searched in full.
TEST_F(SceneTest, MassRemovalKeepsTheStableZOrderAndTagLookups) {
    RefPtr<Node> parent(Node::create());
    struct Entry {
        RefPtr<Node> node;
        int z;
    };
    std::vector<Entry> model;  // the plain list: appended, erased, sorted when looked at
    uint32_t seed = 12345;
    auto roll = [&](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    auto expected = [&] {
        std::stable_sort(model.begin(), model.end(), [](const Entry& a, const Entry& b) { return a.z < b.z; });
        return model;
    };
    for (int round = 0; round < 300; ++round) {
        const uint32_t op = roll(10);
        if (op < 4 || model.empty()) {
            for (uint32_t k = roll(5) + 1; k > 0; --k) {
                Node* n = Node::create();
                const int z = static_cast<int>(roll(3)) - 1;
                parent->addChild(n, z, static_cast<int>(roll(6)));
                model.push_back({RefPtr<Node>(n), z});
            }
        } else if (op < 8) {
            // A burst of removals from anywhere in the list before anything looks at it again.
            for (uint32_t k = roll(6) + 1; k > 0 && !model.empty(); --k) {
                const size_t at = roll(static_cast<uint32_t>(model.size()));
                model[at].node->removeFromParent();
                EXPECT_EQ(model[at].node->getParent(), nullptr);
                model.erase(model.begin() + static_cast<long>(at));
            }
        } else if (op < 9) {
            model[roll(static_cast<uint32_t>(model.size()))].node->setTag(static_cast<int>(roll(6)));
        } else {
            Entry& e = model[roll(static_cast<uint32_t>(model.size()))];
            e.z = static_cast<int>(roll(3)) - 1;
            e.node->setLocalZOrder(e.z);
        }
        ASSERT_EQ(parent->getChildrenCount(), model.size());
        if (round % 5 != 0) continue;  // most bursts meet the next ones before anything is looked up
        for (int tag = -1; tag < 7; ++tag) {
            Node* first = nullptr;
            for (const Entry& e : expected())
                if (e.node->getTag() == tag) {
                    first = e.node.get();
                    break;
                }
            ASSERT_EQ(parent->getChildByTag(tag), first) << "tag " << tag << " after round " << round;
        }
        const std::vector<Entry> want = expected();
        const auto& kids = parent->getChildren();
        ASSERT_EQ(kids.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            ASSERT_EQ(kids[i], want[i].node.get()) << "place " << i << " after round " << round;
        }
    }
    // A removed child can be added again, elsewhere or to the same parent, and arrives anew.
    ASSERT_FALSE(model.empty());
    Node* again = model.front().node.get();
    again->removeFromParent();
    parent->addChild(again, 5, 42);
    EXPECT_EQ(parent->getChildByTag(42), again);
    EXPECT_EQ(parent->getChildren().back(), again);
    parent->removeChildByTag(42);
    EXPECT_EQ(parent->getChildByTag(42), nullptr);
    EXPECT_EQ(again->getParent(), nullptr);
}

TEST_F(SceneTest, ConversionsAndBoundingBoxFollowTheTransform) {
    Node* parent = Node::create();
    parent->setPosition(100, 50);
    parent->setScale(2);
    Node* child = Node::create();
    child->setContentSize(Size(10, 20));
    child->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    child->setPosition(10, 10);
    child->setRotation(90);  // clockwise on screen
    parent->addChild(child);

    Rect box = child->getBoundingBox();
    EXPECT_NEAR(box.getMinX(), 0, 1e-4);
    EXPECT_NEAR(box.getMaxX(), 20, 1e-4);
    EXPECT_NEAR(box.getMinY(), 5, 1e-4);
    EXPECT_NEAR(box.getMaxY(), 15, 1e-4);

    // The child's lower-left corner, after the clockwise turn, sits at the upper left of its box.
    Vec2 world = child->convertToWorldSpace(Vec2(0, 0));
    EXPECT_NEAR(world.x, 100 + 2 * 0, 1e-3);
    EXPECT_NEAR(world.y, 50 + 2 * 15, 1e-3);
    Vec2 back = child->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, 0, 1e-3);
    EXPECT_NEAR(back.y, 0, 1e-3);

    Layer* layer = Layer::create();
    layer->setPosition(30, 40);
    EXPECT_EQ(layer->convertToWorldSpace(Vec2::ZERO), Vec2(30, 40));
}

TEST_F(SceneTest, RectIntersectionCountsSharedEdges) {
    EXPECT_TRUE(Rect(0, 0, 10, 10).intersectsRect(Rect(10, 0, 5, 5)));
    EXPECT_TRUE(Rect(0, 0, 10, 10).intersectsRect(Rect(0, 10, 5, 5)));
    EXPECT_FALSE(Rect(0, 0, 10, 10).intersectsRect(Rect(10.01f, 0, 5, 5)));
}

TEST_F(SceneTest, UpdatesRunInSchedulingOrderOnlyInsideTheRunningScene) {
    Director* d = Director::getInstance();
    RefPtr<Scene> scene(Scene::create());  // kept alive across frames before it runs
    std::vector<int> order;
    Ticker* first = Ticker::create();
    Ticker* second = Ticker::create();
    second->hook = [&](Ticker*) { order.push_back(2); };
    first->hook = [&](Ticker*) { order.push_back(1); };
    second->scheduleUpdate();
    first->scheduleUpdate();
    scene->addChild(first);
    scene->addChild(second);
    frames(3);
    EXPECT_EQ(second->ticks, 0);  // not running yet
    d->runWithScene(scene);
    frames(2);
    EXPECT_EQ(order, (std::vector<int>{2, 1, 2, 1}));
    EXPECT_FLOAT_EQ(first->lastDt, 1.0f / 60.0f);

    first->setVisible(false);  // hidden nodes still update
    first->retain();
    first->removeFromParentAndCleanup(false);
    frames(1);
    EXPECT_EQ(first->ticks, 2);  // outside the scene: paused
    scene->addChild(first);
    frames(1);
    EXPECT_EQ(first->ticks, 3);
    first->release();
}

// Mass removal sweeps the update list behind the scenes; the rest keep their order and each target
// keeps one update however often it asks.
TEST_F(SceneTest, ManyUpdatesKeepSchedulingOrderThroughMassRemoval) {
    Director* d = Director::getInstance();
    Scene* scene = Scene::create();
    d->runWithScene(scene);
    frames(1);
    std::vector<int> order;
    std::vector<Ticker*> tickers;
    for (int i = 0; i < 200; ++i) {
        Ticker* t = Ticker::create();
        t->hook = [&order, i](Ticker*) { order.push_back(i); };
        scene->addChild(t);
        t->scheduleUpdate();
        tickers.push_back(t);
    }
    for (int i = 0; i < 200; ++i)
        if (i % 4 != 0) tickers[static_cast<size_t>(i)]->removeFromParent();
    tickers[0]->scheduleUpdate();  // already scheduled: still one update
    Ticker* last = Ticker::create();
    last->hook = [&order](Ticker*) { order.push_back(1000); };
    scene->addChild(last);
    last->scheduleUpdate();
    frames(1);
    std::vector<int> expected;
    for (int i = 0; i < 200; i += 4) expected.push_back(i);
    expected.push_back(1000);
    EXPECT_EQ(order, expected);
    EXPECT_EQ(tickers[0]->ticks, 1);
}

// A node taken out of the scene with nothing running keeps no pause of its own, yet what it starts
// while outside waits until it is back; an explicit pause inside the scene still holds.
TEST_F(SceneTest, WhatANodeStartsOutsideTheSceneWaitsForItsReturn) {
    Director* d = Director::getInstance();
    Scene* scene = Scene::create();
    d->runWithScene(scene);
    frames(1);
    Ticker* t = Ticker::create();
    RefPtr<Ticker> keep(t);
    scene->addChild(t);
    frames(1);
    t->removeFromParentAndCleanup(false);
    t->scheduleUpdate();
    t->runAction(MoveBy::create(1, Vec2(60, 0)));
    frames(2);
    EXPECT_EQ(t->ticks, 0);
    EXPECT_EQ(t->getPositionX(), 0.f);
    scene->addChild(t);
    frames(2);
    EXPECT_EQ(t->ticks, 2);
    EXPECT_GT(t->getPositionX(), 0.f);

    Ticker* idle = Ticker::create();
    scene->addChild(idle);
    frames(1);
    idle->pause();
    idle->scheduleUpdate();
    idle->runAction(MoveBy::create(1, Vec2(60, 0)));
    frames(2);
    EXPECT_EQ(idle->ticks, 0);
    EXPECT_EQ(idle->getPositionX(), 0.f);
}

TEST_F(SceneTest, NodeMayRemoveItselfAndScheduleOthersFromItsUpdate) {
    Director* d = Director::getInstance();
    Scene* scene = Scene::create();
    d->runWithScene(scene);
    frames(1);
    Ticker* doomed = Ticker::create();
    WeakRef<Ticker> weak(doomed);
    Ticker* late = Ticker::create();
    late->retain();
    doomed->hook = [&](Ticker* self) {
        scene->addChild(late);
        late->scheduleUpdate();
        self->removeFromParent();
    };
    scene->addChild(doomed);
    doomed->scheduleUpdate();
    frames(1);
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(late->ticks, 0);  // added during the pass: starts next frame
    frames(1);
    EXPECT_EQ(late->ticks, 1);
    late->release();
}

TEST_F(SceneTest, TimersFireOnIntervalAndOnceAfterDelay) {
    Director* d = Director::getInstance();
    Scene* scene = Scene::create();
    d->runWithScene(scene);
    int every = 0, once = 0;
    scene->schedule([&](float) { ++every; }, 0.5f, "every");
    scene->scheduleOnce([&](float) { ++once; }, 0.25f, "once");
    frames(61);  // one frame to enter, then 60 frames = 1 s
    EXPECT_EQ(every, 2);
    EXPECT_EQ(once, 1);
    scene->unschedule("every");
    frames(60);
    EXPECT_EQ(every, 2);
}

TEST_F(SceneTest, CascadedOpacityAndColourMultiplyDown) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setCascadeOpacityEnabled(true);
    parent->setOpacity(128);
    child->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    parent->setCascadeColorEnabled(true);
    parent->setColor(Color3B(255, 0, 128));
    EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 0, 128));
    Node* free = Node::create();
    parent->addChild(free);
    parent->setCascadeOpacityEnabled(false);
    EXPECT_EQ(free->getDisplayedOpacity(), 255);
}

TEST_F(SceneTest, ParallaxChildMovesByItsRatioInFramesThatAreNotDrawn) {
    ParallaxNode* p = ParallaxNode::create();
    Node* far = Node::create();
    p->addChild(far, 0, Vec2(0.5f, 0), Vec2(10, 20));
    p->setPosition(100, 40);
    Harness h(64, 64);
    Scene* scene = Scene::create();
    scene->addChild(p);
    h.run(scene);
    EXPECT_EQ(far->getPosition(), Vec2(10 + 100 * 0.5f - 100, 20 + 40 * 0 - 40));
    // Moved by an action, the child is in its place at the end of the frame, before anything is drawn.
    p->runAction(MoveTo::create(0, Vec2(300, 0)));
    h.step();
    EXPECT_EQ(far->getPosition(), Vec2(10 + 300 * 0.5f - 300, 20));
}

TEST_F(SceneTest, AutoreleasedObjectsLiveUntilTheEndOfTheFrame) {
    WeakRef<Node> weak(Node::create());
    EXPECT_FALSE(weak.expired());
    AutoreleasePool::current().drain();
    EXPECT_TRUE(weak.expired());
    RefPtr<Node> kept(Node::create());
    AutoreleasePool::current().drain();
    EXPECT_EQ(kept->getReferenceCount(), 1u);
}

}  // namespace

TEST_F(SceneTest, ANodeTurnedToZeroIsPlacedAsOneNeverTurned) {
    // An unturned node takes a shortcut past sine and cosine; a node turned back to 0 (or -0) must land
    // where the full turn would put it, mirrored, scaled and anchored.
    for (float rotation : {0.0f, -0.0f, 360.0f}) {
        Node* n = Node::create();
        n->setContentSize(Size(40, 20));
        n->setAnchorPoint(Vec2(0.25f, 0.75f));
        n->setPosition(Vec2(11.5f, -4.25f));
        n->setScale(-1.5f, 2);
        n->setRotation(rotation);
        const Mat4& m = n->getNodeToParentTransform();
        EXPECT_NEAR(m.m[0], -1.5f, 1e-5f);
        EXPECT_NEAR(m.m[5], 2.0f, 1e-5f);
        EXPECT_NEAR(m.m[1], 0.0f, 1e-5f);
        EXPECT_NEAR(m.m[4], 0.0f, 1e-5f);
        EXPECT_NEAR(m.m[12], 11.5f + 1.5f * 10, 1e-4f);
        EXPECT_NEAR(m.m[13], -4.25f - 2 * 15, 1e-4f);
        EXPECT_TRUE(m.isAffine2D());
        const Vec2 anchor = n->convertToWorldSpace(Vec2(10, 15));
        EXPECT_NEAR(anchor.x, 11.5f, 1e-4f);
        EXPECT_NEAR(anchor.y, -4.25f, 1e-4f);
    }
}

TEST_F(SceneTest, AWeakHandleStaysNullWhenItsTargetsRoomServesTheNextWatchedNode) {
    // Freed objects hand their liveness slot on: a handle to the first node must not come back to life
    // when another node takes the slot, while every handle to the living node reads it, copies included.
    std::vector<WeakRef<Node>> gone;
    for (int i = 0; i < 3; ++i) {
        Node* n = new Node();
        gone.emplace_back(n);
        WeakRef<Node> copy = gone.back();
        EXPECT_EQ(copy.get(), n);
        n->release();
        EXPECT_TRUE(copy.expired());
    }
    RefPtr<Node> alive(Node::create());
    WeakRef<Node> watch(alive.get()), second(alive.get());
    for (const WeakRef<Node>& w : gone) EXPECT_EQ(w.get(), nullptr);
    EXPECT_EQ(watch.get(), alive.get());
    EXPECT_EQ(second.get(), alive.get());
}
