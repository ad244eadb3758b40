#pragma once
// Steps every running action once a frame, in the order the actions were started.
// Actions may be added and removed (also their own) from inside a step: removal marks the slot
// and the sweep happens after the pass.

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;

/// Owns running actions (one reference each) and steps them.
class ActionManager {
public:
    ~ActionManager();

    /// Starts action on target; paused actions keep their place but do not step.
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    /// Removes the first action of target with the tag.
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getNumberOfRunningActionsByTag(const Node* target, int tag) const;
    size_t getNumberOfRunningActions() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    /// Steps every unpaused action by dt; finished actions are stopped and removed.
    void update(float dt);

private:
    struct Slot {
        Action* action;
        Node* target;
        bool removed;
    };
    void removeAt(size_t i);
    void sweep();

    std::vector<Slot> slots_;
    std::unordered_map<const Node*, size_t> perTarget_;  // live count per target
    std::unordered_map<const Node*, bool> paused_;
    bool updating_ = false;
    bool needsSweep_ = false;
};

}  // namespace engine
