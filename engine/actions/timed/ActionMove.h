#pragma once
// Moving actions: straight moves and jumps. Relative ones stack: several on one node add their deltas.

#include "engine/actions/timed/ActionInterval.h"
#include "engine/actions/timed/StackedPosition.h"
#include "engine/math/Vec2.h"

namespace engine {

/// Moves the node by a delta over the duration.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveBy* clone() const override;
    MoveBy* reverse() const override;

protected:
    Vec2 delta_;
    Vec2 start_;
    Vec2 end_;  // named exactly, so that the last frame lands on it without rounding
    StackedPosition position_;
};

/// Moves the node to a position; the delta is taken when the action starts.
class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    MoveTo* clone() const override;
    /// A move to a point has no reverse.
    MoveTo* reverse() const override { return nullptr; }

private:
    Vec2 destination_;
};

/// Moves the node by a delta in a number of parabolic hops of the given height.
class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    JumpBy* clone() const override;
    JumpBy* reverse() const override;

protected:
    Vec2 delta_;
    float height_ = 0;
    int jumps_ = 1;
    Vec2 start_;
    Vec2 end_;
    StackedPosition position_;
};

/// Jumps the node to a position; the delta is taken when the action starts.
class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);
    void startWithTarget(Node* target) override;
    JumpTo* clone() const override;
    JumpTo* reverse() const override { return nullptr; }

private:
    Vec2 destination_;
};

}  // namespace engine
