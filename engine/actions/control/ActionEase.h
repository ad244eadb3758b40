#pragma once
// Easing: wrappers that reshape the progress of any interval action, composites included.
// The wrapped action keeps its duration; the curve maps 0 to 0 and 1 to 1 exactly, so the action
// still lands where it would have. Back and elastic overshoot in between (a leaf follows the
// overshoot; a composite holds its children at their ends). A wrapper created on null is null.

#include "engine/actions/timed/ActionInterval.h"

namespace engine {

/// Base of the easing wrappers: steps the inner action with eased progress.
class ActionEase : public ActionInterval {
public:
    /// Wraps action (retained) and takes its duration; false when action is null.
    bool initWithAction(ActionInterval* action);
    ActionInterval* getInnerAction() const { return inner_; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void prefetchParts() const override { __builtin_prefetch(inner_); }
    ~ActionEase() override;

protected:
    /// The curve: progress in, eased progress out.
    virtual float ease(float t) const = 0;

    ActionInterval* inner_ = nullptr;
};

/// An easing with a rate (the power of the curve).
class EaseRateAction : public ActionEase {
public:
    void setRate(float rate) { rate_ = rate; }
    float getRate() const { return rate_; }

protected:
    float rate_ = 2;
};

/// An elastic easing with a period (default 0.3; a period of 0 or less falls back to it).
class EaseElastic : public ActionEase {
public:
    void setPeriod(float period) { period_ = period > 0 ? period : 0.3f; }
    float getPeriod() const { return period_; }

protected:
    float period_ = 0.3f;
};

/// Sine-shaped start.
class EaseSineIn : public ActionEase {
public:
    static EaseSineIn* create(ActionInterval* action);
    EaseSineIn* clone() const override { return create(inner_->clone()); }
    ActionInterval* reverse() const override;

protected:
    float ease(float t) const override;
};

/// Sine-shaped end.
class EaseSineOut : public ActionEase {
public:
    static EaseSineOut* create(ActionInterval* action);
    EaseSineOut* clone() const override { return create(inner_->clone()); }
    ActionInterval* reverse() const override;

protected:
    float ease(float t) const override;
};

/// Sine-shaped at both ends.
class EaseSineInOut : public ActionEase {
public:
    static EaseSineInOut* create(ActionInterval* action);
    EaseSineInOut* clone() const override { return create(inner_->clone()); }
    ActionInterval* reverse() const override;

protected:
    float ease(float t) const override;
};

/// Exponential start.
class EaseExponentialIn : public ActionEase {
public:
    static EaseExponentialIn* create(ActionInterval* action);
    EaseExponentialIn* clone() const override { return create(inner_->clone()); }
    ActionInterval* reverse() const override;

protected:
    float ease(float t) const override;
};

/// Exponential end.
class EaseExponentialOut : public ActionEase {
public:
    static EaseExponentialOut* create(ActionInterval* action);
    EaseExponentialOut* clone() const override { return create(inner_->clone()); }
    ActionInterval* reverse() const override;

protected:
    float ease(float t) const override;
};

/// Exponential at both ends.
class EaseExponentialInOut : public ActionEase {
public:
    static EaseExponentialInOut* create(ActionInterval* action);
    EaseExponentialInOut* clone() const override { return create(inner_->clone()); }
    ActionInterval* reverse() const override;

protected:
    float ease(float t) const override;
};

/// Pulls back before it starts.
class EaseBackIn : public ActionEase {
public:
    static EaseBackIn* create(ActionInterval* action);
    EaseBackIn* clone() const override { return create(inner_->clone()); }
    ActionInterval* reverse() const override;

protected:
    float ease(float t) const override;
};

/// Overshoots the end and comes back.
class EaseBackOut : public ActionEase {
public:
    static EaseBackOut* create(ActionInterval* action);
    EaseBackOut* clone() const override { return create(inner_->clone()); }
    ActionInterval* reverse() const override;

protected:
    float ease(float t) const override;
};

/// Pulls back and overshoots.
class EaseBackInOut : public ActionEase {
public:
    static EaseBackInOut* create(ActionInterval* action);
    EaseBackInOut* clone() const override { return create(inner_->clone()); }
    ActionInterval* reverse() const override;

protected:
    float ease(float t) const override;
};

/// Bounces at the start.
class EaseBounceIn : public ActionEase {
public:
    static EaseBounceIn* create(ActionInterval* action);
    EaseBounceIn* clone() const override { return create(inner_->clone()); }
    ActionInterval* reverse() const override;

protected:
    float ease(float t) const override;
};

/// Bounces into the end.
class EaseBounceOut : public ActionEase {
public:
    static EaseBounceOut* create(ActionInterval* action);
    EaseBounceOut* clone() const override { return create(inner_->clone()); }
    ActionInterval* reverse() const override;

protected:
    float ease(float t) const override;
};

/// Bounces at both ends.
class EaseBounceInOut : public ActionEase {
public:
    static EaseBounceInOut* create(ActionInterval* action);
    EaseBounceInOut* clone() const override { return create(inner_->clone()); }
    ActionInterval* reverse() const override;

protected:
    float ease(float t) const override;
};

/// Starts slow: progress^rate.
class EaseIn : public EaseRateAction {
public:
    static EaseIn* create(ActionInterval* action, float rate);
    EaseIn* clone() const override { return create(inner_->clone(), rate_); }
    ActionInterval* reverse() const override;

protected:
    float ease(float t) const override;
};

/// Ends slow: progress^(1/rate).
class EaseOut : public EaseRateAction {
public:
    static EaseOut* create(ActionInterval* action, float rate);
    EaseOut* clone() const override { return create(inner_->clone(), rate_); }
    ActionInterval* reverse() const override;

protected:
    float ease(float t) const override;
};

/// Slow at both ends with the given rate.
class EaseInOut : public EaseRateAction {
public:
    static EaseInOut* create(ActionInterval* action, float rate);
    EaseInOut* clone() const override { return create(inner_->clone(), rate_); }
    ActionInterval* reverse() const override;

protected:
    float ease(float t) const override;
};

/// Springs out of the start.
class EaseElasticIn : public EaseElastic {
public:
    static EaseElasticIn* create(ActionInterval* action, float period = 0.3f);
    EaseElasticIn* clone() const override { return create(inner_->clone(), period_); }
    ActionInterval* reverse() const override;

protected:
    float ease(float t) const override;
};

/// Springs into the end.
class EaseElasticOut : public EaseElastic {
public:
    static EaseElasticOut* create(ActionInterval* action, float period = 0.3f);
    EaseElasticOut* clone() const override { return create(inner_->clone(), period_); }
    ActionInterval* reverse() const override;

protected:
    float ease(float t) const override;
};

/// Springs at both ends.
class EaseElasticInOut : public EaseElastic {
public:
    static EaseElasticInOut* create(ActionInterval* action, float period = 0.3f);
    EaseElasticInOut* clone() const override { return create(inner_->clone(), period_); }
    ActionInterval* reverse() const override;

protected:
    float ease(float t) const override;
};

}  // namespace engine
