#pragma once
// Actions made of actions: sequence, spawn, repeat, repeat forever, reversed time.
//
// A composite is one timeline. Its children are brought to their local times with tick(), so time
// left over when one child ends carries into the next and instants fire in the frame the timeline
// reaches them. Children start when the timeline reaches them (a MoveTo after a delay starts from
// wherever the node is then). A callback that stops the node's actions ends the composite at once.

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/actions/timed/ActionInterval.h"
#include "engine/base/Vector.h"

namespace engine {

/// Runs its actions one after another.
class Sequence : public ActionInterval {
public:
    /// From a list; null when an entry is null. An empty list is a zero-length action.
    static Sequence* createWithList(const std::vector<FiniteTimeAction*>& actions);
    static Sequence* create(const Vector<FiniteTimeAction>& actions) { return createWithList(actions.raw()); }
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions) { return createWithList(actions); }
    /// Sequence::create(a, b, c) for any number of actions; no null terminator.
    template <class... Rest>
    static Sequence* create(FiniteTimeAction* first, Rest*... rest) { return createWithList({first, rest...}); }

    void startWithTarget(Node* target) override;
    void stop() override;
    void tick(double time) override;
    void update(float t) override { tick(t * duration_); }
    void prefetchParts() const override { __builtin_prefetch(current_); }
    Sequence* clone() const override;
    /// The reversed children in reverse order; null when one of them has no reverse.
    Sequence* reverse() const override;
    const Vector<FiniteTimeAction>& getActions() const { return actions_; }

private:
    // What every tick reads first, so that it shares the cache line of the base's timing.
    FiniteTimeAction* current_ = nullptr;  // actions_[index_], kept here so a tick reads no list
    double currentBegin_ = 0;              // its local start time: the sum of the lengths before it
    bool childRunning_ = false;
    size_t index_ = 0;  // the child the timeline is in
    Vector<FiniteTimeAction> actions_;
};

/// Runs its actions at the same time; lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    /// From a list; null when an entry is null.
    static Spawn* createWithList(const std::vector<FiniteTimeAction*>& actions);
    static Spawn* create(const Vector<FiniteTimeAction>& actions) { return createWithList(actions.raw()); }
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions) { return createWithList(actions); }
    /// Spawn::create(a, b, c) for any number of actions.
    template <class... Rest>
    static Spawn* create(FiniteTimeAction* first, Rest*... rest) { return createWithList({first, rest...}); }

    void startWithTarget(Node* target) override;
    void stop() override;
    void tick(double time) override;
    void update(float t) override { tick(t * duration_); }
    Spawn* clone() const override;
    Spawn* reverse() const override;

private:
    Vector<FiniteTimeAction> actions_;
    std::vector<bool> finished_;
    bool childrenRunning_ = false;
};

/// Runs an action a given number of times (up to 2^32 - 1); iterations are counted, so every
/// one runs, instants included, even when the inner action has no length.
class Repeat : public ActionInterval {
public:
    /// Null when action is null.
    static Repeat* create(FiniteTimeAction* action, uint32_t times);

    void startWithTarget(Node* target) override;
    void stop() override;
    void tick(double time) override;
    void update(float t) override { tick(t * duration_); }
    void prefetchParts() const override { __builtin_prefetch(inner_); }
    Repeat* clone() const override;
    Repeat* reverse() const override;
    ~Repeat() override;

    uint32_t getTimes() const { return times_; }
    /// Iterations finished so far.
    uint64_t getCompletedIterations() const { return completed_; }
    FiniteTimeAction* getInnerAction() const { return inner_; }

private:
    FiniteTimeAction* inner_ = nullptr;  // retained
    uint32_t times_ = 0;
    uint64_t completed_ = 0;
    bool innerRunning_ = false;
};

/// Runs an action again and again; never done (stop it, or its node).
class RepeatForever : public Action {
public:
    /// Null when action is null. An inner action without length runs once per frame.
    static RepeatForever* create(FiniteTimeAction* action);

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    void prefetchParts() const override { __builtin_prefetch(inner_); }
    RepeatForever* clone() const override;
    /// Repeats the reversed inner action; null when it has none.
    RepeatForever* reverse() const;
    ~RepeatForever() override;
    FiniteTimeAction* getInnerAction() const { return inner_; }

private:
    FiniteTimeAction* inner_ = nullptr;  // retained
    double local_ = 0;                   // time into the current iteration
};

/// Plays a simple action backwards in time (progress 1 - t). Composites go through their reverse().
class ReverseTime : public ActionInterval {
public:
    /// Null when action is null.
    static ReverseTime* create(ActionInterval* action);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ReverseTime* clone() const override;
    ActionInterval* reverse() const override;
    ~ReverseTime() override;

private:
    ActionInterval* inner_ = nullptr;  // retained
};

}  // namespace engine
