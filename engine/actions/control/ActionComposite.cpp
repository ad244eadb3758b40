/*
 * Builds composite actions that pass one timeline's time on to their children. A create function
 * checks its input and works out the duration, startWithTarget resets the progress, and tick or
 * step turns the composite's time into each child's local time. Sequence, Repeat and RepeatForever
 * take a child through start, tick at its full length and stop before moving on, while Spawn keeps
 * its children started until it is stopped itself. Child calls can run code that stops the
 * composite, so target_ is tested again after them before more work is done.
 */
#include "engine/actions/control/ActionComposite.h"

#include <algorithm>
#include <string>

#include "engine/base/Log.h"

namespace engine {

namespace {

// Runs before the composite is allocated, so a rejected list leaves nothing to clean up. Logs the
// first null entry and stops there; kind names the composite in the message.
bool anyNull(const std::vector<FiniteTimeAction*>& actions, const char* kind) {
    for (FiniteTimeAction* a : actions)
        if (!a) {
            logError("actions", std::string(kind) + ": null action in list");
            return true;
        }
    return false;
}

std::vector<FiniteTimeAction*> clonedAll(const Vector<FiniteTimeAction>& actions) {
    std::vector<FiniteTimeAction*> out;
    for (FiniteTimeAction* a : actions) out.push_back(a->clone());
    return out;
}

}  // namespace

// --- Sequence ------------------------------------------------------------------------

Sequence* Sequence::createWithList(const std::vector<FiniteTimeAction*>& actions) {
    if (anyNull(actions, "Sequence")) return nullptr;
    auto* s = new Sequence();
    double total = 0;
    for (FiniteTimeAction* a : actions) {
        s->actions_.pushBack(a);
        total += a->getDurationExact();
    }
    // Children of 1, 2 and 0.5 seconds give 3.5; an empty list gives 0.
    s->duration_ = total;
    return autoreleased(s);
}

// Starts no child: tick does that on reaching one, and childRunning_ then tells stop whether there
// is a child to stop.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    index_ = 0;
    current_ = actions_.empty() ? nullptr : actions_[0];
    currentBegin_ = 0;
    childRunning_ = false;
}

void Sequence::stop() {
    if (childRunning_ && index_ < actions_.size()) actions_[index_]->stop();
    childRunning_ = false;
    ActionInterval::stop();
}

// Brings the children up to time, crossing as many boundaries as it covers. With children of 1 and
// 2 seconds, tick(1.5) ticks the first at 1 and stops it, moves currentBegin_ to 1, then starts
// the second and ticks it at 0.5. Finished children are not revisited if a later call passes a
// smaller time.
void Sequence::tick(double time) {
    started_ = true;
    elapsed_ = time;
    while (target_ && current_) {
        FiniteTimeAction* child = current_;
        if (!childRunning_) {
            child->startWithTarget(target_);
            childRunning_ = true;
        }
        double local = time - currentBegin_;
        double length = child->getDurationExact();
        if (!timeReached(local, length)) {
            child->tick(std::max(local, 0.0));
            return;
        }
        // The child gets its exact length rather than local, so it ends at its final state however
        // far the frame overshot.
        child->tick(length);
        // A callback may have stopped this sequence (and so the child); then nothing more runs.
        if (!target_) return;
        child->stop();
        childRunning_ = false;
        ++index_;
        // Summed in the same order as the whole length, so the last child ends exactly at it.
        currentBegin_ += length;
        current_ = index_ < actions_.size() ? actions_[index_] : nullptr;
    }
}

Sequence* Sequence::clone() const { return createWithList(clonedAll(actions_)); }

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    // Tests i before lowering it, so the unsigned index visits 2, 1, 0 for three children and an
    // empty list makes no pass.
    for (size_t i = actions_.size(); i-- > 0;) {
        FiniteTimeAction* r = actions_[i]->reverse();
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return createWithList(reversed);
}

// --- Spawn ---------------------------------------------------------------------------

Spawn* Spawn::createWithList(const std::vector<FiniteTimeAction*>& actions) {
    if (anyNull(actions, "Spawn")) return nullptr;
    auto* s = new Spawn();
    double longest = 0;
    for (FiniteTimeAction* a : actions) {
        s->actions_.pushBack(a);
        longest = std::max(longest, a->getDurationExact());
    }
    s->duration_ = longest;
    return autoreleased(s);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    finished_.assign(actions_.size(), false);
    for (FiniteTimeAction* a : actions_) a->startWithTarget(target);
    childrenRunning_ = true;
}

void Spawn::stop() {
    if (childrenRunning_) {
        // Cleared before the children are stopped, so a stop that re-enters from one of them does
        // not stop them all a second time.
        childrenRunning_ = false;
        for (FiniteTimeAction* a : actions_) a->stop();
    }
    ActionInterval::stop();
}

// Each child gets the same time, held at its own length. With children of 1 and 3 seconds, tick(2)
// ticks the first at 1 and marks it finished, and the second at 2; later ticks skip the first,
// which stays started until stop.
void Spawn::tick(double time) {
    started_ = true;
    elapsed_ = time;
    for (size_t i = 0; i < actions_.size() && target_; ++i) {
        if (finished_[i]) continue;
        double length = actions_[i]->getDurationExact();
        if (timeReached(time, length)) {
            // Set before the tick, so the final tick is not repeated if the child's code leads
            // back here.
            finished_[i] = true;
            actions_[i]->tick(length);
        } else {
            actions_[i]->tick(std::max(time, 0.0));
        }
    }
}

Spawn* Spawn::clone() const { return createWithList(clonedAll(actions_)); }

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (FiniteTimeAction* a : actions_) {
        FiniteTimeAction* r = a->reverse();
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return createWithList(reversed);
}

// --- Repeat --------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, uint32_t times) {
    if (!action) {
        logError("actions", "Repeat: null action");
        return nullptr;
    }
    auto* r = new Repeat();
    action->retain();
    r->inner_ = action;
    r->times_ = times;
    // Kept in double: the length of billions of iterations, never used to count them.
    r->duration_ = action->getDurationExact() * static_cast<double>(times);
    return autoreleased(r);
}

// Gives back the reference taken in create.
Repeat::~Repeat() {
    if (inner_) inner_->release();
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    completed_ = 0;
    innerRunning_ = false;
}

void Repeat::stop() {
    if (innerRunning_) inner_->stop();
    innerRunning_ = false;
    ActionInterval::stop();
}

// Finishes as many iterations as time covers. With a length of 2 and three times, tick(5) sees
// local times of 5 and 3, completes two iterations, then ticks the third at 1. With times_ at 0
// the inner action is not started at all.
void Repeat::tick(double time) {
    started_ = true;
    elapsed_ = time;
    const double length = inner_->getDurationExact();
    while (target_ && completed_ < times_) {
        if (!innerRunning_) {
            inner_->startWithTarget(target_);
            innerRunning_ = true;
        }
        // Worked out from the count instead of by repeated subtraction, so rounding errors do not
        // pile up over many iterations.
        double local = length > 0 ? time - static_cast<double>(completed_) * length : 0;
        // Without a length there is no partial iteration to wait in, so the remaining ones all run
        // within this call.
        if (length > 0 && !timeReached(local, length)) {
            inner_->tick(std::max(local, 0.0));
            return;
        }
        inner_->tick(length);
        if (!target_) return;
        inner_->stop();
        innerRunning_ = false;
        ++completed_;
    }
}

Repeat* Repeat::clone() const { return create(inner_->clone(), times_); }

Repeat* Repeat::reverse() const {
    FiniteTimeAction* r = inner_->reverse();
    return r ? create(r, times_) : nullptr;
}

// --- RepeatForever -------------------------------------------------------------------

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    if (!action) {
        logError("actions", "RepeatForever: null action");
        return nullptr;
    }
    auto* r = new RepeatForever();
    action->retain();
    r->inner_ = action;
    return autoreleased(r);
}

RepeatForever::~RepeatForever() {
    if (inner_) inner_->release();
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    local_ = 0;
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    // target_ serves as the running flag here, so it is tested before the base class stop.
    if (target_) inner_->stop();
    Action::stop();
}

// Keeps its own clock in local_, as there is no total duration to measure against. With a length
// of 1, a local_ of 0.9 and a dt of 1.3, the sum of 2.2 completes two iterations and the third is
// ticked at about 0.2.
void RepeatForever::step(float dt) {
    if (!target_) return;
    const double length = inner_->getDurationExact();
    local_ += dt;
    // Each finished iteration restarts at once with the time left over; a lengthless one runs once a frame.
    while (timeReached(local_, length)) {
        inner_->tick(length);
        if (!target_) return;
        inner_->stop();
        inner_->startWithTarget(target_);
        // Held at zero so that an iteration accepted slightly early would not start the next one
        // at a negative time.
        local_ = std::max(0.0, local_ - length);
        // local_ cannot shrink when the length is zero, so the loop would not end without this
        // return.
        if (length <= 0) return;
    }
    inner_->tick(local_);
}

RepeatForever* RepeatForever::clone() const { return create(inner_->clone()); }

RepeatForever* RepeatForever::reverse() const {
    FiniteTimeAction* r = inner_->reverse();
    return r ? create(r) : nullptr;
}

// --- ReverseTime ---------------------------------------------------------------------

ReverseTime* ReverseTime::create(ActionInterval* action) {
    if (!action) {
        logError("actions", "ReverseTime: null action");
        return nullptr;
    }
    auto* r = new ReverseTime();
    action->retain();
    r->inner_ = action;
    r->duration_ = action->getDurationExact();
    return autoreleased(r);
}

ReverseTime::~ReverseTime() {
    if (inner_) inner_->release();
}

void ReverseTime::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ReverseTime::stop() {
    if (target_) inner_->stop();
    ActionInterval::stop();
}

// Drives the inner action's update directly: at t = 0.25 the inner action shows its state at 0.75.
void ReverseTime::update(float t) { inner_->update(1 - t); }

ReverseTime* ReverseTime::clone() const { return create(inner_->clone()); }

// Reversing twice gives the forward action again, so a copy of the inner one is enough.
ActionInterval* ReverseTime::reverse() const { return inner_->clone(); }

}  // namespace engine
