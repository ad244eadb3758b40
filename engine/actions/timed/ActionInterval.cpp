/*
 * Accumulates the frame time given to step() into elapsed seconds and passes the resulting
 * progress to update(), which subclasses override. Both step() and tick() set the started flag
 * that isDone() requires, so even a zero-length interval gets one update, at progress 1.
 */
#include "engine/actions/timed/ActionInterval.h"

#include <algorithm>

namespace engine {

float ActionInterval::getProgress() const {
    if (duration_ <= 0 || timeReached(elapsed_, duration_)) return started_ ? 1.f : 0.f;
    return static_cast<float>(std::clamp(elapsed_ / duration_, 0.0, 1.0));
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
    started_ = false;
}

void ActionInterval::step(float dt) {
    started_ = true;
    // The addition must come before isDone(), which reads the new elapsed_ to choose the final
    // time.
    elapsed_ += dt;
    // At the end the timeline lands exactly on the duration, so the last update is progress 1.
    tick(isDone() ? duration_ : elapsed_);
}

bool ActionInterval::isDone() const { return started_ && timeReached(elapsed_, duration_); }

// With duration 2, time 0.5 gives progress 0.25; negative times give 0.
void ActionInterval::tick(double time) {
    started_ = true;
    elapsed_ = time;
    float t = 1.f;
    if (duration_ > 0 && !timeReached(time, duration_)) t = static_cast<float>(std::max(0.0, time / duration_));
    update(t);
}

DelayTime* DelayTime::create(float seconds) {
    auto* a = new DelayTime();
    a->initWithDuration(seconds);
    return autoreleased(a);
}

DelayTime* DelayTime::clone() const { return create(getDuration()); }

DelayTime* DelayTime::reverse() const { return clone(); }

}  // namespace engine
