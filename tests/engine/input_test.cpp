// Touch dispatch through the real director: claiming, swallowing, order, pausing and removal
// from inside handlers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace {

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene_ = Scene::create();
        Director::getInstance()->runWithScene(scene_);
        step();
    }
    void TearDown() override { Director::destroyInstance(); }

    static void step() { Director::getInstance()->mainLoop(false); }
    static EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

    // Queues one touch event and runs the frame that delivers it.
    static void touch(TouchPhase phase, int id = 0, Vec2 at = {10, 10}) {
        dispatcher()->queueTouchEvent(phase, id, at);
        step();
    }
    void tap() {
        touch(TouchPhase::Began);
        touch(TouchPhase::Ended);
    }

    Node* addNode(Node* parent, int localZ = 0) {
        Node* n = Node::create();
        parent->addChild(n, localZ);
        return n;
    }

    // A one-by-one listener that logs "name:phase" and claims as told.
    EventListenerTouchOneByOne* recorder(const std::string& name, bool claim, bool swallow = false) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        l->onTouchBegan = [this, name, claim](Touch*) { log_.push_back(name + ":began"); return claim; };
        l->onTouchMoved = [this, name](Touch*) { log_.push_back(name + ":moved"); };
        l->onTouchEnded = [this, name](Touch*) { log_.push_back(name + ":ended"); };
        l->onTouchCancelled = [this, name](Touch*) { log_.push_back(name + ":cancelled"); };
        return l;
    }
    void addRecorder(Node* node, const std::string& name, bool claim = false, bool swallow = false) {
        dispatcher()->addEventListenerWithSceneGraphPriority(recorder(name, claim, swallow), node);
    }

    std::string takeLog() {
        std::string s;
        for (const auto& e : log_) s += (s.empty() ? "" : " ") + e;
        log_.clear();
        return s;
    }

    Scene* scene_ = nullptr;
    std::vector<std::string> log_;
};

TEST_F(InputTest, ClaimSwallowAndClaimantOnlyDelivery) {
    struct Case {
        bool frontClaims, frontSwallows;
        const char* expected;
    };
    const Case cases[] = {
        // A claiming swallower hides the touch from the listener behind it and from all-at-once listeners.
        {true, true, "front:began front:moved front:ended"},
        // A claimant that does not swallow lets the touch through; both claimants follow it.
        {true, false,
         "front:began back:began all:began front:moved back:moved all:moved front:ended back:ended all:ended"},
        // Swallowing only applies to claimed touches; moved and ended skip the non-claimant.
        {false, true, "front:began back:began all:began back:moved all:moved back:ended all:ended"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        scene_->removeAllChildren();
        Node* back = addNode(scene_, 0);
        Node* front = addNode(scene_, 1);
        addRecorder(front, "front", c.frontClaims, c.frontSwallows);
        addRecorder(back, "back", true);
        auto* all = EventListenerTouchAllAtOnce::create();
        all->onTouchesBegan = [this](const std::vector<Touch*>&) { log_.push_back("all:began"); };
        all->onTouchesMoved = [this](const std::vector<Touch*>&) { log_.push_back("all:moved"); };
        all->onTouchesEnded = [this](const std::vector<Touch*>&) { log_.push_back("all:ended"); };
        dispatcher()->addEventListenerWithSceneGraphPriority(all, back);

        touch(TouchPhase::Began);
        touch(TouchPhase::Moved, 0, {20, 20});
        touch(TouchPhase::Ended, 0, {20, 20});
        EXPECT_EQ(takeLog(), c.expected);
    }
}

TEST_F(InputTest, OrderFollowsGlobalZThenTreeAndFixedPrioritiesBracketTheSceneGraph) {
    // Draw order: low, under, parent, over, later. Touch order is the reverse.
    Node* parent = addNode(scene_, 0);
    Node* later = addNode(scene_, 0);
    Node* low = addNode(scene_, -1);
    Node* under = addNode(parent, -1);
    Node* over = addNode(parent, 1);
    addRecorder(parent, "parent");
    addRecorder(later, "later");
    addRecorder(low, "low");
    addRecorder(under, "under");
    addRecorder(over, "over");
    dispatcher()->addEventListenerWithFixedPriority(recorder("pos", false), 5);
    dispatcher()->addEventListenerWithFixedPriority(recorder("neg2", false), -2);
    dispatcher()->addEventListenerWithFixedPriority(recorder("neg1", false), -1);

    touch(TouchPhase::Began);
    EXPECT_EQ(takeLog(), "neg2:began neg1:began later:began over:began parent:began under:began low:began pos:began");
    touch(TouchPhase::Ended);

    // Changes of z after the listeners were added count at the next touch.
    low->setGlobalZOrder(1);
    later->setLocalZOrder(-2);
    touch(TouchPhase::Began);
    EXPECT_EQ(takeLog(), "neg2:began neg1:began low:began over:began parent:began under:began later:began pos:began");
    touch(TouchPhase::Ended);

    // So do moves to another parent and new nodes, however the order was kept between touches.
    low->retain();
    low->removeFromParentAndCleanup(false);
    low->setGlobalZOrder(0);
    over->addChild(low, 0);
    low->release();
    addRecorder(addNode(scene_, 5), "top");
    touch(TouchPhase::Began);
    EXPECT_EQ(takeLog(), "neg2:began neg1:began top:began low:began over:began parent:began under:began later:began pos:began");
    touch(TouchPhase::Ended);
}

TEST_F(InputTest, PausedTargetsAndTheirChildrenDoNotFire) {
    Node* parent = addNode(scene_);
    Node* child = addNode(parent);
    addRecorder(parent, "parent");
    addRecorder(child, "child");

    dispatcher()->pauseEventListenersForTarget(parent, true);
    tap();
    EXPECT_EQ(takeLog(), "");

    dispatcher()->resumeEventListenersForTarget(parent);  // not recursive: the child stays paused
    tap();
    EXPECT_EQ(takeLog(), "parent:began");

    dispatcher()->resumeEventListenersForTarget(parent, true);
    dispatcher()->pauseEventListenersForTarget(parent);
    tap();
    EXPECT_EQ(takeLog(), "child:began");
}

TEST_F(InputTest, ListenersOfNodesOutsideTheRunningSceneDoNotFire) {
    RefPtr<Node> loose(Node::create());
    addRecorder(loose, "loose");
    RefPtr<Scene> other(Scene::create());
    addRecorder(addNode(other), "other");
    tap();
    EXPECT_EQ(takeLog(), "");

    // Entering resumes; leaving without cleanup pauses; entering again resumes.
    scene_->addChild(loose);
    tap();
    EXPECT_EQ(takeLog(), "loose:began");
    loose->removeFromParentAndCleanup(false);
    tap();
    EXPECT_EQ(takeLog(), "");
    scene_->addChild(loose);
    tap();
    EXPECT_EQ(takeLog(), "loose:began");

    // Removal with cleanup takes the listeners away for good.
    loose->removeFromParent();
    scene_->addChild(loose);
    tap();
    EXPECT_EQ(takeLog(), "");
}

TEST_F(InputTest, NodeRemovingItselfAndItsParentFromItsOwnHandlerIsSafe) {
    Node* parent = addNode(scene_, 1);
    Node* self = addNode(parent, 1);
    Node* sibling = addNode(parent, 0);
    self->setTag(7);
    addRecorder(scene_, "scene", true);
    addRecorder(sibling, "sibling", true);
    RefPtr<EventListenerTouchOneByOne> l(EventListenerTouchOneByOne::create());
    l->onTouchBegan = [this, self, parent](Touch*) {
        // The parent goes first and is freed with it; self lives on because the dispatch holds it.
        parent->removeFromParent();
        self->removeFromParent();
        log_.push_back("self:began tag " + std::to_string(self->getTag()) + " parent " +
                       std::to_string(self->getParent() != nullptr));
        return true;
    };
    l->onTouchEnded = [this](Touch*) { log_.push_back("self:ended"); };
    dispatcher()->addEventListenerWithSceneGraphPriority(l, self);
    step();  // drain the pool: only the tree holds the nodes now, so removal would free them

    tap();
    // The sibling went with its parent mid-dispatch and hears nothing; the scene behind still does.
    EXPECT_EQ(takeLog(), "self:began tag 7 parent 0 scene:began scene:ended");
    EXPECT_FALSE(l->isRegistered());
}

TEST_F(InputTest, ListenerAddedOrRemovedDuringDispatch) {
    Node* front = addNode(scene_, 1);
    Node* back = addNode(scene_, 0);
    addRecorder(back, "back", true);
    RefPtr<EventListenerTouchOneByOne> added(recorder("added", false));
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [this, &added, back](Touch*) {
        if (!added->isRegistered()) dispatcher()->addEventListenerWithFixedPriority(added, 1);
        // Removing the back listener stops it hearing the rest of this very event.
        dispatcher()->removeEventListenersForTarget(back);
        log_.push_back("front:began");
        return false;
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(l, front);

    touch(TouchPhase::Began);
    EXPECT_EQ(takeLog(), "front:began");
    touch(TouchPhase::Ended);
    touch(TouchPhase::Began);
    EXPECT_EQ(takeLog(), "front:began added:began");
}

TEST_F(InputTest, TwoTouchesAtOnceReachAllAtOnceTogether) {
    std::vector<std::string> batches;
    auto record = [&](const char* phase) {
        return [&batches, phase](const std::vector<Touch*>& ts) {
            std::string s = phase;
            for (Touch* t : ts) {
                const Vec2 p = t->getLocation(), d = t->getDelta(), st = t->getStartLocation();
                // Appended piece by piece: " " + text draws a false overlap warning from GCC 12 at -O2.
                s.append(" ").append(std::to_string(t->getId())).append("@").append(std::to_string(int(p.x)));
                s.append(",").append(std::to_string(int(p.y))).append(" d").append(std::to_string(int(d.x)));
                s.append(" s").append(std::to_string(int(st.x)));
            }
            batches.push_back(s);
        };
    };
    auto* all = EventListenerTouchAllAtOnce::create();
    all->onTouchesBegan = record("began");
    all->onTouchesMoved = record("moved");
    all->onTouchesEnded = record("ended");
    dispatcher()->addEventListenerWithSceneGraphPriority(all, scene_);

    dispatcher()->queueTouchEvent(TouchPhase::Began, 0, {100, 10});
    dispatcher()->queueTouchEvent(TouchPhase::Began, 1, {200, 10});
    step();
    // Two moves of one touch in a frame stay two steps; the second touch joins the second step.
    dispatcher()->queueTouchEvent(TouchPhase::Moved, 0, {110, 10});
    dispatcher()->queueTouchEvent(TouchPhase::Moved, 0, {130, 10});
    dispatcher()->queueTouchEvent(TouchPhase::Moved, 1, {205, 10});
    step();
    dispatcher()->queueTouchEvent(TouchPhase::Ended, 0, {130, 10});
    dispatcher()->queueTouchEvent(TouchPhase::Ended, 1, {205, 10});
    step();
    EXPECT_EQ(batches, (std::vector<std::string>{
                           "began 0@100,10 d0 s100 1@200,10 d0 s200",
                           "moved 0@110,10 d10 s100",
                           "moved 0@130,10 d20 s100 1@205,10 d5 s200",
                           "ended 0@130,10 d0 s100 1@205,10 d0 s200",
                       }));
    EXPECT_TRUE(dispatcher()->getActiveTouches().empty());

    // A swallowed touch leaves the batch; the other one still arrives.
    batches.clear();
    Node* button = addNode(scene_, 1);
    auto* swallower = EventListenerTouchOneByOne::create();
    swallower->setSwallowTouches(true);
    swallower->onTouchBegan = [](Touch* t) { return t->getId() == 0; };
    dispatcher()->addEventListenerWithSceneGraphPriority(swallower, button);
    dispatcher()->queueTouchEvent(TouchPhase::Began, 0, {100, 10});
    dispatcher()->queueTouchEvent(TouchPhase::Began, 1, {200, 10});
    step();
    EXPECT_EQ(batches, (std::vector<std::string>{"began 1@200,10 d0 s200"}));
}

TEST_F(InputTest, QueueKeepsTouchIdsConsistent) {
    addRecorder(scene_, "scene", true);
    touch(TouchPhase::Moved, 3);  // never began: dropped
    touch(TouchPhase::Began, 3);
    touch(TouchPhase::Began, 3);  // the release was lost: the old touch is cancelled first
    touch(TouchPhase::Ended, 3);
    touch(TouchPhase::Ended, 3);  // already gone: dropped
    EXPECT_EQ(takeLog(), "scene:began scene:cancelled scene:began scene:ended");
}

TEST_F(InputTest, MouseScrollReachesMouseListeners) {
    float sy = 0;
    Vec2 at;
    auto* mouse = EventListenerMouse::create();
    mouse->onMouseScroll = [&](const MouseEvent& e) { sy = e.scrollY; at = e.location; };
    dispatcher()->addEventListenerWithFixedPriority(mouse, 1);
    dispatcher()->queueMouseScroll(0, -2.5f, {30, 40});
    step();
    EXPECT_EQ(sy, -2.5f);
    EXPECT_EQ(at, Vec2(30, 40));
}

}  // namespace

namespace {

// Keys and typed text reach keyboard listeners in queue order, and only while the node runs.
TEST(KeyboardInput, KeysAndTextReachActiveListenersInOrder) {
    engine::Harness h(64, 64);
    engine::Scene* scene = engine::Scene::create();
    h.run(scene);
    std::vector<std::string> got;
    auto* listener = engine::EventListenerKeyboard::create();
    listener->onKeyPressed = [&](engine::KeyCode k) { got.push_back(k == engine::KeyCode::Backspace ? "bs" : "key"); };
    listener->onTextInput = [&](const std::string& t) { got.push_back(t); };
    engine::Node* owner = engine::Node::create();
    scene->addChild(owner);
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    dispatcher->addEventListenerWithSceneGraphPriority(listener, owner);

    engine::KeyEvent text{engine::KeyEvent::Kind::Text, engine::KeyCode::Unknown, "星a"};
    engine::KeyEvent bs{engine::KeyEvent::Kind::Pressed, engine::KeyCode::Backspace, {}};
    dispatcher->queueKeyEvent(text);
    dispatcher->queueKeyEvent(bs);
    h.step(1);
    EXPECT_EQ(got, (std::vector<std::string>{"星a", "bs"}));

    owner->retain();
    owner->removeFromParentAndCleanup(false);
    dispatcher->queueKeyEvent(text);
    h.step(1);
    EXPECT_EQ(got.size(), 2u);  // outside the running scene: paused
    owner->release();
}

}  // namespace
