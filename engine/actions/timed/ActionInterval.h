#pragma once
// Actions that run over a span of time, and the plain delay.

#include "engine/actions/Action.h"

namespace engine {

/// An action spread over its duration; update(t) receives the progress 0..1 (eased when wrapped).
class ActionInterval : public FiniteTimeAction {
public:
    /// Seconds since the action started.
    float getElapsed() const { return static_cast<float>(elapsed_); }
    /// Progress 0..1 at the current elapsed time (before easing).
    float getProgress() const;

    void startWithTarget(Node* target) override;
    /// The first step already counts dt: after it, elapsed is dt, not 0.
    void step(float dt) override;
    /// A zero-length action is done after its first step.
    bool isDone() const override;
    /// Maps local time to progress and calls update.
    void tick(double time) override;
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override { return nullptr; }

protected:
    void initWithDuration(float seconds) { setDuration(seconds); }

    double elapsed_ = 0;
    bool started_ = false;
};

/// Waits; useful between the actions of a sequence.
class DelayTime : public ActionInterval {
public:
    /// A pause of seconds.
    static DelayTime* create(float seconds);
    DelayTime* clone() const override;
    DelayTime* reverse() const override;
};

}  // namespace engine
