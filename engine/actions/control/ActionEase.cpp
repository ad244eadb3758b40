/*
 * Bends the progress of a wrapped interval action. Each wrapper retains one inner action, takes
 * over its duration and forwards start, stop and update to it; update() first sends t through the
 * subclass's ease(), a thin call into the tween functions. The inner action has to be started
 * before it is updated, and startWithTarget() sees to that. Objects are built through makeEase,
 * which turns a null action into a null wrapper. The reverse() methods wrap the inner action's own
 * reverse, with the opposite curve, the same one or a changed rate.
 */
#include "engine/actions/control/ActionEase.h"

#include "engine/actions/timed/Tween.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

// Shared body of the create functions: builds the wrapper, lets initWithAction take the inner
// action, and returns null if that fails. Rates and periods are set by the callers afterwards, so
// they must test the result before using it.
template <class E>
E* makeEase(ActionInterval* action) {
    auto* e = new E();
    if (!e->initWithAction(action)) {
        // A refused init leaves inner_ null, so the destructor has nothing to release here.
        delete e;
        return nullptr;
    }
    return autoreleased(e);
}

}  // namespace

// Expects a fresh object whose inner_ is still null, as makeEase supplies it.
bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) {
        logError("actions", "easing: null action");
        return false;
    }
    // This reference is paired with the release in the destructor and keeps the inner action alive
    // as long as the wrapper.
    action->retain();
    inner_ = action;
    // The duration is read once, at wrapping. From then on the wrapper keeps the time, because the
    // inner action gets only update() calls with finished progress and is not ticked itself.
    duration_ = action->getDurationExact();
    return true;
}

ActionEase::~ActionEase() {
    if (inner_) inner_->release();
}

// Both actions get the same node, so the inner one can read its start values from it before the
// first update() arrives.
void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

// Passing the stop on matters for inner actions that clean up after themselves: Blink, for
// instance, puts the node's visibility back in its stop(). The inner stop runs before the base
// one, and only if this wrapper has a target.
void ActionEase::stop() {
    if (target_) inner_->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    // The ends are pinned so that an eased move lands exactly, whatever rounding the curve has.
    inner_->update(t <= 0 ? 0.f : t >= 1 ? 1.f : ease(t));
}

EaseSineIn* EaseSineIn::create(ActionInterval* action) { return makeEase<EaseSineIn>(action); }
// A slow start played backwards is a slow end, so the reversed action gets the Out curve. With the
// standard sine curves, In gives about 0.076 at t = 0.25 and Out gives about 0.924 at t = 0.75,
// which is the same spot seen from the other end. A null inner reverse is returned as null
// directly, so create does not log an error for it.
ActionInterval* EaseSineIn::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? EaseSineOut::create(r) : nullptr;
}
float EaseSineIn::ease(float t) const { return tween::sineEaseIn(t); }

EaseSineOut* EaseSineOut::create(ActionInterval* action) { return makeEase<EaseSineOut>(action); }
ActionInterval* EaseSineOut::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? EaseSineIn::create(r) : nullptr;
}
float EaseSineOut::ease(float t) const { return tween::sineEaseOut(t); }

EaseSineInOut* EaseSineInOut::create(ActionInterval* action) { return makeEase<EaseSineInOut>(action); }
// An in-out curve is its own mirror image: the standard sine one gives about 0.146 at 0.25 and
// 0.854 at 0.75, which add up to 1. The reverse can therefore keep the same type.
ActionInterval* EaseSineInOut::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? EaseSineInOut::create(r) : nullptr;
}
float EaseSineInOut::ease(float t) const { return tween::sineEaseInOut(t); }

EaseExponentialIn* EaseExponentialIn::create(ActionInterval* action) { return makeEase<EaseExponentialIn>(action); }
ActionInterval* EaseExponentialIn::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? EaseExponentialOut::create(r) : nullptr;
}
// The usual exponential curve 2^(10(t-1)) is 1/1024 at t = 0 rather than 0; update() never calls
// ease() there, so that remainder does not reach the inner action.
float EaseExponentialIn::ease(float t) const { return tween::expoEaseIn(t); }

EaseExponentialOut* EaseExponentialOut::create(ActionInterval* action) { return makeEase<EaseExponentialOut>(action); }
ActionInterval* EaseExponentialOut::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? EaseExponentialIn::create(r) : nullptr;
}
float EaseExponentialOut::ease(float t) const { return tween::expoEaseOut(t); }

EaseExponentialInOut* EaseExponentialInOut::create(ActionInterval* action) { return makeEase<EaseExponentialInOut>(action); }
ActionInterval* EaseExponentialInOut::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? EaseExponentialInOut::create(r) : nullptr;
}
float EaseExponentialInOut::ease(float t) const { return tween::expoEaseInOut(t); }

EaseBackIn* EaseBackIn::create(ActionInterval* action) { return makeEase<EaseBackIn>(action); }
// The pull-back at the start turns into an overshoot at the end when played backwards, hence the
// Out type.
ActionInterval* EaseBackIn::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? EaseBackOut::create(r) : nullptr;
}
float EaseBackIn::ease(float t) const { return tween::backEaseIn(t); }

EaseBackOut* EaseBackOut::create(ActionInterval* action) { return makeEase<EaseBackOut>(action); }
ActionInterval* EaseBackOut::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? EaseBackIn::create(r) : nullptr;
}
float EaseBackOut::ease(float t) const { return tween::backEaseOut(t); }

EaseBackInOut* EaseBackInOut::create(ActionInterval* action) { return makeEase<EaseBackInOut>(action); }
ActionInterval* EaseBackInOut::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? EaseBackInOut::create(r) : nullptr;
}
float EaseBackInOut::ease(float t) const { return tween::backEaseInOut(t); }

EaseBounceIn* EaseBounceIn::create(ActionInterval* action) { return makeEase<EaseBounceIn>(action); }
// Swapping In for Out keeps the bounces at the same place on the path, near where the forward
// action began.
ActionInterval* EaseBounceIn::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? EaseBounceOut::create(r) : nullptr;
}
float EaseBounceIn::ease(float t) const { return tween::bounceEaseIn(t); }

EaseBounceOut* EaseBounceOut::create(ActionInterval* action) { return makeEase<EaseBounceOut>(action); }
ActionInterval* EaseBounceOut::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? EaseBounceIn::create(r) : nullptr;
}
float EaseBounceOut::ease(float t) const { return tween::bounceEaseOut(t); }

EaseBounceInOut* EaseBounceInOut::create(ActionInterval* action) { return makeEase<EaseBounceInOut>(action); }
ActionInterval* EaseBounceInOut::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? EaseBounceInOut::create(r) : nullptr;
}
float EaseBounceInOut::ease(float t) const { return tween::bounceEaseInOut(t); }

// The rate is stored as given. It must not be 0 if reverse() is to be used, since that divides by
// it.
EaseIn* EaseIn::create(ActionInterval* action, float rate) {
    auto* e = makeEase<EaseIn>(action);
    if (e) e->setRate(rate);
    return e;
}
// Keeps the type and inverts the rate instead of switching to EaseOut. Rate 2 becomes 0.5, so at t
// = 0.25 the forward action is at 0.0625 and the reversed one at 0.5: quick at first, slow at the
// end. Reversing twice restores the rate, up to rounding.
ActionInterval* EaseIn::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? EaseIn::create(r, 1.f / rate_) : nullptr;
}
float EaseIn::ease(float t) const { return tween::easeIn(t, rate_); }

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
    auto* e = makeEase<EaseOut>(action);
    if (e) e->setRate(rate);
    return e;
}
ActionInterval* EaseOut::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? EaseOut::create(r, 1.f / rate_) : nullptr;
}
float EaseOut::ease(float t) const { return tween::easeOut(t, rate_); }

EaseInOut* EaseInOut::create(ActionInterval* action, float rate) {
    auto* e = makeEase<EaseInOut>(action);
    if (e) e->setRate(rate);
    return e;
}
// The rate is passed on unchanged, because both ends are slowed alike and there is nothing to
// swap.
ActionInterval* EaseInOut::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? EaseInOut::create(r, rate_) : nullptr;
}
float EaseInOut::ease(float t) const { return tween::easeInOut(t, rate_); }

// setPeriod replaces a period of 0 or less, so create(action, -1) ends up with 0.3. Clones and
// reverses pass on that corrected value, not the original argument.
EaseElasticIn* EaseElasticIn::create(ActionInterval* action, float period) {
    auto* e = makeEase<EaseElasticIn>(action);
    if (e) e->setPeriod(period);
    return e;
}
// In and Out trade places, but the period stays, so the spring swings at the same pace both ways.
ActionInterval* EaseElasticIn::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? EaseElasticOut::create(r, period_) : nullptr;
}
float EaseElasticIn::ease(float t) const { return tween::elasticEaseIn(t, period_); }

EaseElasticOut* EaseElasticOut::create(ActionInterval* action, float period) {
    auto* e = makeEase<EaseElasticOut>(action);
    if (e) e->setPeriod(period);
    return e;
}
ActionInterval* EaseElasticOut::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? EaseElasticIn::create(r, period_) : nullptr;
}
float EaseElasticOut::ease(float t) const { return tween::elasticEaseOut(t, period_); }

EaseElasticInOut* EaseElasticInOut::create(ActionInterval* action, float period) {
    auto* e = makeEase<EaseElasticInOut>(action);
    if (e) e->setPeriod(period);
    return e;
}
ActionInterval* EaseElasticInOut::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? EaseElasticInOut::create(r, period_) : nullptr;
}
float EaseElasticInOut::ease(float t) const { return tween::elasticEaseInOut(t, period_); }

}  // namespace engine
