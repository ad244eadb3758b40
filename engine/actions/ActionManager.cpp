#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/scene/Node.h"

namespace engine {

ActionManager::~ActionManager() { removeAllActions(); sweep(); }

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    action->retain();
    slots_.push_back({action, target, false});
    ++perTarget_[target];
    if (paused) paused_[target] = true;
    action->startWithTarget(target);
}

void ActionManager::removeAt(size_t i) {
    Slot& s = slots_[i];
    if (s.removed) return;
    s.removed = true;
    auto it = perTarget_.find(s.target);
    if (it != perTarget_.end() && --it->second == 0) perTarget_.erase(it);
    needsSweep_ = true;
}

void ActionManager::removeAction(Action* action) {
    for (size_t i = 0; i < slots_.size(); ++i)
        if (!slots_[i].removed && slots_[i].action == action) {
            action->stop();
            removeAt(i);
            break;
        }
    if (!updating_) sweep();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (!perTarget_.count(target)) return;
    for (size_t i = 0; i < slots_.size(); ++i)
        if (!slots_[i].removed && slots_[i].target == target) {
            slots_[i].action->stop();
            removeAt(i);
        }
    if (!updating_) sweep();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    for (size_t i = 0; i < slots_.size(); ++i)
        if (!slots_[i].removed && slots_[i].target == target && slots_[i].action->getTag() == tag) {
            slots_[i].action->stop();
            removeAt(i);
            break;
        }
    if (!updating_) sweep();
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    for (size_t i = 0; i < slots_.size(); ++i)
        if (!slots_[i].removed && slots_[i].target == target && slots_[i].action->getTag() == tag) {
            slots_[i].action->stop();
            removeAt(i);
        }
    if (!updating_) sweep();
}

void ActionManager::removeAllActions() {
    for (size_t i = 0; i < slots_.size(); ++i)
        if (!slots_[i].removed) {
            slots_[i].action->stop();
            removeAt(i);
        }
    if (!updating_) sweep();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    for (const Slot& s : slots_)
        if (!s.removed && s.target == target && s.action->getTag() == tag) return s.action;
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    auto it = perTarget_.find(target);
    return it == perTarget_.end() ? 0 : it->second;
}

size_t ActionManager::getNumberOfRunningActionsByTag(const Node* target, int tag) const {
    size_t n = 0;
    for (const Slot& s : slots_)
        if (!s.removed && s.target == target && s.action->getTag() == tag) ++n;
    return n;
}

size_t ActionManager::getNumberOfRunningActions() const {
    size_t n = 0;
    for (auto& [t, c] : perTarget_) n += c;
    return n;
}

void ActionManager::pauseTarget(Node* target) { paused_[target] = true; }
void ActionManager::resumeTarget(Node* target) { paused_.erase(target); }
bool ActionManager::isTargetPaused(const Node* target) const { return paused_.count(target) != 0; }

void ActionManager::sweep() {
    if (!needsSweep_) return;
    std::vector<Action*> dropped;
    auto out = slots_.begin();
    for (auto& s : slots_) {
        if (s.removed) dropped.push_back(s.action);
        else *out++ = s;
    }
    slots_.erase(out, slots_.end());
    needsSweep_ = false;
    // Released after the list is consistent: an action's destructor may release a node that stops more actions.
    for (Action* a : dropped) a->release();
}

void ActionManager::update(float dt) {
    updating_ = true;
    // Actions started during this pass are appended and step from the next frame on.
    const size_t count = slots_.size();
    for (size_t i = 0; i < count; ++i) {
        if (slots_[i].removed || paused_.count(slots_[i].target)) continue;
        Action* action = slots_[i].action;
        Node* target = slots_[i].target;
        // A step may remove the target from the tree (and so free it); hold both for the call.
        target->retain();
        action->retain();
        action->step(dt);
        if (!slots_[i].removed && action->isDone()) {
            action->stop();
            removeAt(i);
        }
        action->release();
        target->release();
    }
    updating_ = false;
    sweep();
}

}  // namespace engine
