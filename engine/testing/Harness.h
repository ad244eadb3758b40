#pragma once
// Drives the real director headless for tests: step frames, inject touches through the real
// dispatcher, read pixels and take screenshots, find nodes.

#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vec2.h"

namespace engine {

class GLView;
class Node;
class Scene;

/// One headless director per harness; destroying the harness destroys the director.
class Harness {
public:
    /// A director with a headless view of w x h pixels showing the design area (1136 x 640 by default).
    explicit Harness(int w = 1136, int h = 640, float designW = 1136, float designH = 640);
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    /// Runs scene as the first scene and steps one frame so that it has entered.
    void run(Scene* scene);
    /// Steps n frames (drawing each when draw is set).
    void step(int n = 1, bool draw = false);

    /// A touch that begins in one frame and ends in the next.
    void tap(Vec2 at, int id = 0);
    /// A touch held still for frames frames, then released.
    void hold(Vec2 at, int frames, int id = 0);
    /// A touch moved from from to to in frames steps, then released.
    void drag(Vec2 from, Vec2 to, int frames, int id = 0);
    /// A fast drag: from to to within two frames.
    void flick(Vec2 from, Vec2 to, int id = 0) { drag(from, to, 2, id); }
    /// Two touches that begin, move by the same delta over frames frames and end together.
    void twoTouches(Vec2 a, Vec2 b, Vec2 delta, int frames);
    /// Queues one raw touch event for the next frame (for cases the helpers above do not cover).
    void queueTouch(int phase, int id, Vec2 at);

    /// Draws the current frame and reads the colour at a design point.
    Color4B pixel(float x, float y);
    /// Draws the current frame and writes it as PNG.
    bool screenshot(const std::string& path);
    /// Draws the current frame without stepping logic.
    void draw();

    /// The first node with tag under root (depth first, in draw order), or null.
    static Node* findByTag(Node* root, int tag);
    /// The first node with name under root, or null.
    static Node* findByName(Node* root, const std::string& name);
    /// The running scene.
    Scene* scene() const;
    GLView* view() const { return view_; }

private:
    GLView* view_ = nullptr;
};

}  // namespace engine
