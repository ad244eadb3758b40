#pragma once
// Scrolls a node (usually a layer) so that a followed node stays in the middle of the screen.

#include "engine/actions/Action.h"
#include "engine/math/Rect.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"

namespace engine {

/// Keeps the followed node at the screen's centre (plus an offset) by moving the target, through the
/// target's scale, rotation and anchor when the followed node lies inside the target; with
/// bounds (a world rectangle, not empty) the target never scrolls past them. Runs until stopped
/// or until the followed node leaves the running scene.
class Follow : public Action {
public:
    /// Null when followed is null; the followed node is retained while the action lives.
    static Follow* create(Node* followed, const Rect& bounds = Rect::ZERO);
    /// As create, with the followed node held offset from the centre by (xOffset, yOffset).
    static Follow* createWithOffset(Node* followed, float xOffset, float yOffset, const Rect& bounds = Rect::ZERO);
    void step(float dt) override;
    bool isDone() const override;
    Follow* clone() const override;
    ~Follow() override;

    bool isBoundarySet() const { return boundarySet_; }

private:
    Node* followed_ = nullptr;  // retained
    Vec2 offset_;
    Rect bounds_;
    bool boundarySet_ = false;
    Vec2 center_;               // half the screen plus the offset
    float minX_ = 0, maxX_ = 0, minY_ = 0, maxY_ = 0;  // allowed target positions
};

}  // namespace engine
