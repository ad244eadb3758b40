/*
 * Places a node at absolute positions computed from the start point captured in startWithTarget(),
 * so rounding does not build up from frame to frame. Writes go through StackedPosition, which
 * keeps whatever displacement other movers caused. The variants with a fixed destination run the
 * relative start first, then replace delta and end.
 */
#include "engine/actions/timed/ActionMove.h"

#include <cmath>

namespace engine {

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* a = new MoveBy();
    a->initWithDuration(duration);
    a->delta_ = delta;
    return autoreleased(a);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
    end_ = start_ + delta_;
    position_.start(target);
}

void MoveBy::update(float t) {
    // The delta is scaled linearly, so an eased t outside 0..1 carries the node beyond either end
    // of the line.
    if (target_) position_.apply(target_, t == 1.f ? end_ : start_ + delta_ * t);
}

MoveBy* MoveBy::clone() const { return create(getDuration(), delta_); }

MoveBy* MoveBy::reverse() const { return create(getDuration(), -delta_); }

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* a = new MoveTo();
    a->initWithDuration(duration);
    a->destination_ = position;
    return autoreleased(a);
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // The base call built end_ from whatever delta_ held, on a rerun the previous run's value, so
    // both must be overwritten after it.
    delta_ = destination_ - start_;
    end_ = destination_;
}

MoveTo* MoveTo::clone() const { return create(getDuration(), destination_); }

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    auto* a = new JumpBy();
    a->initWithDuration(duration);
    a->delta_ = delta;
    a->height_ = height;
    // With a count of 0 the hop phase in update() would stay 0 and no arc would appear.
    a->jumps_ = jumps > 0 ? jumps : 1;
    return autoreleased(a);
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
    end_ = start_ + delta_;
    position_.start(target);
}

void JumpBy::update(float t) {
    if (!target_) return;
    if (t == 1.f) {
        position_.apply(target_, end_);
        return;
    }
    // Each hop is the parabola 4h·f·(1 - f) over its share of the time; it is 0 where hops meet.
    float hop = std::fmod(t * static_cast<float>(jumps_), 1.f);
    // With 2 jumps of height 50, t = 0.25 gives hop 0.5 and lift 50; t = 0.5 gives hop 0 and lift
    // 0.
    float lift = height_ * 4.f * hop * (1.f - hop);
    position_.apply(target_, start_ + Vec2(delta_.x * t, delta_.y * t + lift));
}

JumpBy* JumpBy::clone() const { return create(getDuration(), delta_, height_, jumps_); }

// Only the delta is negated; the height keeps its sign, so the way back arcs to the same side.
JumpBy* JumpBy::reverse() const { return create(getDuration(), -delta_, height_, jumps_); }

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    auto* a = new JumpTo();
    a->initWithDuration(duration);
    a->destination_ = position;
    a->height_ = height;
    a->jumps_ = jumps > 0 ? jumps : 1;
    return autoreleased(a);
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    delta_ = destination_ - start_;
    end_ = destination_;
}

JumpTo* JumpTo::clone() const { return create(getDuration(), destination_, height_, jumps_); }

}  // namespace engine
