/*
 * Runs the engine from a test, one explicit frame at a time. Touch helpers queue events on the
 * director's dispatcher and then step the main loop, so each gesture plays out over a known number
 * of frames. Reading a pixel or saving an image redraws the scene first. The director is a shared
 * singleton, and the view pointer stays null if no headless view could be created.
 */
#include "engine/testing/Harness.h"

#include <cstdlib>

#include "engine/base/AutoreleasePool.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/platform/Clock.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace engine {

Harness::Harness(int w, int h, float designW, float designH) {
    // The last argument 0 keeps a value already in the environment, so a run can still choose
    // another driver. SDL reads these variables when its subsystems start, hence they are set
    // before the view is created.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Clock::setMode(ClockMode::Frames);
    Director* d = Director::getInstance();
    view_ = GLView::createHeadless("test", w, h);
    if (view_) {
        view_->setDesignResolutionSize(designW, designH, ResolutionPolicy::ShowAll);
        d->setOpenGLView(view_);
    }
}

Harness::~Harness() {
    Director::destroyInstance();
    // Drained after the director is gone, so that objects autoreleased during its teardown are let
    // go as well.
    AutoreleasePool::current().drain();
}

void Harness::run(Scene* scene) {
    Director::getInstance()->runWithScene(scene);
    step(1);
}

void Harness::step(int n, bool drawEach) {
    for (int i = 0; i < n; ++i) Director::getInstance()->mainLoop(drawEach);
}

void Harness::queueTouch(int phase, int id, Vec2 at) {
    Director::getInstance()->getEventDispatcher()->queueTouchEvent(static_cast<TouchPhase>(phase), id, at);
}

void Harness::tap(Vec2 at, int id) { hold(at, 1, id); }

// Takes frames + 1 steps: with frames = 3, one step delivers the begin, two more pass without
// events and a fourth delivers the end. Counts below 1 behave like 1.
void Harness::hold(Vec2 at, int frames, int id) {
    auto* d = Director::getInstance()->getEventDispatcher();
    d->queueTouchEvent(TouchPhase::Began, id, at);
    step(1);
    for (int i = 1; i < frames; ++i) step(1);
    d->queueTouchEvent(TouchPhase::Ended, id, at);
    step(1);
}

void Harness::drag(Vec2 from, Vec2 to, int frames, int id) {
    auto* d = Director::getInstance()->getEventDispatcher();
    if (frames < 1) frames = 1;
    d->queueTouchEvent(TouchPhase::Began, id, from);
    step(1);
    for (int i = 1; i <= frames; ++i) {
        // Each position is computed from the start point, so rounding does not add up and the last
        // move has factor 1. With frames = 2, a drag from x = 0 to x = 100 moves to 50, then 100.
        d->queueTouchEvent(TouchPhase::Moved, id, from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames)));
        step(1);
    }
    d->queueTouchEvent(TouchPhase::Ended, id, to);
    step(1);
}

void Harness::twoTouches(Vec2 a, Vec2 b, Vec2 delta, int frames) {
    auto* d = Director::getInstance()->getEventDispatcher();
    if (frames < 1) frames = 1;
    d->queueTouchEvent(TouchPhase::Began, 0, a);
    // Both events are queued before the step, so the two touches reach the same frame; the moves
    // and ends below are paired likewise.
    d->queueTouchEvent(TouchPhase::Began, 1, b);
    step(1);
    for (int i = 1; i <= frames; ++i) {
        const Vec2 off = delta * (static_cast<float>(i) / static_cast<float>(frames));
        d->queueTouchEvent(TouchPhase::Moved, 0, a + off);
        d->queueTouchEvent(TouchPhase::Moved, 1, b + off);
        step(1);
    }
    d->queueTouchEvent(TouchPhase::Ended, 0, a + delta);
    d->queueTouchEvent(TouchPhase::Ended, 1, b + delta);
    step(1);
}

void Harness::draw() { Director::getInstance()->drawScene(false); }

Color4B Harness::pixel(float x, float y) {
    // Drawn first so that the pixel reflects changes made since the last frame. Without a view the
    // result is a default Color4B.
    draw();
    return view_ ? view_->readPixel(x, y) : Color4B();
}

bool Harness::screenshot(const std::string& path) {
    draw();
    return view_ && view_->saveScreenshot(path);
}

// Tests a node before its children and finishes one child's subtree before the next, so root
// itself can be the match and a null root gives null.
Node* Harness::findByTag(Node* root, int tag) {
    if (!root) return nullptr;
    if (root->getTag() == tag) return root;
    for (Node* child : root->getChildren())
        if (Node* hit = findByTag(child, tag)) return hit;
    return nullptr;
}

Node* Harness::findByName(Node* root, const std::string& name) {
    if (!root) return nullptr;
    if (root->getName() == name) return root;
    for (Node* child : root->getChildren())
        if (Node* hit = findByName(child, name)) return hit;
    return nullptr;
}

Scene* Harness::scene() const { return Director::getInstance()->getRunningScene(); }

}  // namespace engine
