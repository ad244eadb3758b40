/*
 * Holds running actions in one start-ordered array and steps them with update. records_ maps a
 * target to the slot indices of its actions, so removal, pausing and tag lookups go through the
 * record while update walks the slots directly. Removal empties the slot in markRemoved, takes the
 * index off the record's list and leaves the release to finishRemoval. Slots keep their index
 * while update runs, because compact, which renumbers them, waits until the outermost pass has
 * ended.
 */
#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/scene/Node.h"

namespace engine {

ActionManager::~ActionManager() { removeAllActions(); }

// Creates the record when target has none. The map keeps its elements at fixed addresses as it
// grows, so the pointer may be stored in slotRecords_ until the record is erased.
ActionManager::Record* ActionManager::recordFor(const Node* target) { return &records_[target]; }

const ActionManager::Record* ActionManager::findRecord(const Node* target) const {
    auto it = records_.find(target);
    return it == records_.end() ? nullptr : &it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    action->retain();
    Record* record = recordFor(target);
    // A false argument leaves an earlier pause in force: the new slot copies the record's flag
    // below, not the argument.
    if (paused) record->paused = true;
    record->slots.push_back(slots_.size());
    slots_.push_back({action, target});
    slotPaused_.push_back(record->paused ? 1 : 0);
    slotRecords_.push_back(record);
    ++live_;
    // Comes after the bookkeeping, so code run by the start already finds the action in its
    // target's record.
    action->startWithTarget(target);
}

// A slot that is already a hole is passed over, so live_ and holes_ change once per action and
// removeAllActions can run over the whole array. The manager's reference moves to dropped.
void ActionManager::markRemoved(size_t i, Dropped& dropped) {
    Slot& s = slots_[i];
    if (!s.action) return;
    s.action->stop();
    dropped.add(s.action);
    s.action = nullptr;
    --live_;
    ++holes_;
}

void ActionManager::dropRecordIfIdle(const Node* target, Record* record) {
    // A paused record outlives its last action, so the pause still holds for actions added later.
    if (record->slots.empty() && !record->paused) records_.erase(target);
}

void ActionManager::finishRemoval(Dropped& dropped) {
    // Released once the lists are consistent: an action's destructor may release a node that stops
    // more actions, which re-enters here.
    for (size_t k = 0; k < dropped.count && k < Dropped::kInline; ++k) dropped.first[k]->release();
    for (Action* a : dropped.more) a->release();
    // With 129 slots, 65 holes are enough (65 > 64 and 130 > 129); with 130 slots it takes 66.
    // Slot indices read before this call may be out of date after it.
    if (!updating_ && holes_ > 64 && holes_ * 2 > slots_.size()) compact();
}

void ActionManager::compact() {
    // Only records with live actions are touched (each is cleared the first time one of its actions
    // comes by), so closing the holes costs time in proportion to the live actions, not to every target.
    ++compactStamp_;
    // out never runs ahead of i, so copying in place overwrites only slots already read. Slots A,
    // hole, B, C become A, B, C, and a target that owned A and C goes from indices 0, 3 to 0, 2.
    size_t out = 0;
    for (size_t i = 0; i < slots_.size(); ++i) {
        // The record pointer beside a hole may belong to an erased record, so holes are skipped
        // before it is read.
        if (!slots_[i].action) continue;
        Record* record = slotRecords_[i];
        if (record->stamp != compactStamp_) {
            record->stamp = compactStamp_;
            record->slots.clear();
        }
        slots_[out] = slots_[i];
        slotPaused_[out] = slotPaused_[i];
        slotRecords_[out] = record;
        record->slots.push_back(out);
        ++out;
    }
    slots_.resize(out);
    slotPaused_.resize(out);
    slotRecords_.resize(out);
    holes_ = 0;
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Node* target = action->getOriginalTarget();
    auto it = records_.find(target);
    if (it == records_.end()) return;
    Record& record = it->second;
    Dropped dropped;
    for (size_t k = 0; k < record.slots.size(); ++k) {
        const size_t i = record.slots[k];
        if (slots_[i].action != action) continue;
        // Off the list before markRemoved calls stop, so a lookup made from inside stop no longer
        // reaches this action.
        record.slots.eraseAt(k);
        markRemoved(i, dropped);
        dropRecordIfIdle(target, &record);
        break;
    }
    finishRemoval(dropped);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    auto it = records_.find(target);
    if (it == records_.end()) return;
    // Copied because the record may be erased two lines down, before the indices are used.
    const SlotList slots = it->second.slots;
    it->second.slots.clear();
    dropRecordIfIdle(target, &it->second);
    Dropped dropped;
    for (size_t i : slots) markRemoved(i, dropped);
    finishRemoval(dropped);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    auto it = records_.find(target);
    if (it == records_.end()) return;
    Record& record = it->second;
    Dropped dropped;
    for (size_t k = 0; k < record.slots.size(); ++k) {
        const size_t i = record.slots[k];
        if (slots_[i].action->getTag() != tag) continue;
        record.slots.eraseAt(k);
        markRemoved(i, dropped);
        dropRecordIfIdle(target, &record);
        break;
    }
    finishRemoval(dropped);
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    auto it = records_.find(target);
    if (it == records_.end()) return;
    Record& record = it->second;
    Dropped dropped;
    // Survivors are gathered apart, in start order, since erasing from the list would shift the
    // entries being walked.
    SlotList kept;
    for (size_t i : record.slots) {
        if (slots_[i].action->getTag() == tag) markRemoved(i, dropped);
        else kept.push_back(i);
    }
    record.slots = std::move(kept);
    dropRecordIfIdle(target, &record);
    finishRemoval(dropped);
}

void ActionManager::removeAllActions() {
    Dropped dropped;
    for (size_t i = 0; i < slots_.size(); ++i) markRemoved(i, dropped);
    for (auto it = records_.begin(); it != records_.end();) {
        it->second.slots.clear();
        // Paused records stay, with empty lists, so their targets remain paused.
        if (!it->second.paused) it = records_.erase(it);
        else ++it;
    }
    finishRemoval(dropped);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    // The slot needs no null check: between calls a record lists only slots that still hold an
    // action.
    if (const Record* record = findRecord(target))
        for (size_t i : record->slots)
            if (slots_[i].action->getTag() == tag) return slots_[i].action;
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Record* record = findRecord(target);
    return record ? record->slots.size() : 0;
}

size_t ActionManager::getNumberOfRunningActionsByTag(const Node* target, int tag) const {
    const Record* record = findRecord(target);
    if (!record) return 0;
    return static_cast<size_t>(std::count_if(record->slots.begin(), record->slots.end(),
                                             [&](size_t i) { return slots_[i].action->getTag() == tag; }));
}

void ActionManager::pauseTarget(Node* target) {
    if (!target) return;
    // Made even for a target without actions, so that the pause is remembered for later ones.
    Record* record = recordFor(target);
    record->paused = true;
    for (size_t i : record->slots) slotPaused_[i] = 1;
}

void ActionManager::resumeTarget(Node* target) {
    auto it = records_.find(target);
    if (it == records_.end()) return;
    it->second.paused = false;
    for (size_t i : it->second.slots) slotPaused_[i] = 0;
    dropRecordIfIdle(target, &it->second);
}

bool ActionManager::isTargetPaused(const Node* target) const {
    const Record* record = findRecord(target);
    return record && record->paused;
}

void ActionManager::update(float dt) {
    // A nested update sees the flag already set and leaves both the flag and the compaction to the
    // outermost call.
    const bool outer = !updating_;
    updating_ = true;
    // Actions started during this pass are appended and step from the next frame on.
    const size_t count = slots_.size();
    constexpr size_t kAhead = 8;
    for (size_t i = 0; i < count; ++i) {
        // Thousands of nodes and actions outgrow the caches; ask for the ones a few steps on early.
        if (i + kAhead < count) {
            const Slot& next = slots_[i + kAhead];
            if (next.action) {
                const char* a = reinterpret_cast<const char*>(next.action);
                const char* t = reinterpret_cast<const char*>(next.target);
                __builtin_prefetch(a);
                __builtin_prefetch(a + 64);
                // A node's per-frame fields share its first line, so the next line is not asked for.
                __builtin_prefetch(t);
            }
        }
        // Half way there the action itself has arrived; its own parts can be asked for now.
        if (i + kAhead / 2 < count)
            if (const Action* soon = slots_[i + kAhead / 2].action) soon->prefetchParts();
        Action* action = slots_[i].action;
        if (!action || slotPaused_[i]) continue;
        Node* target = slots_[i].target;
        // A step may remove the target from the tree (and so free it); hold both for the call.
        target->retain();
        action->retain();
        action->step(dt);
        // The step may have removed this action itself, leaving a hole here. slots_ is indexed
        // afresh because an action added by the step can move the array.
        if (slots_[i].action == action && action->isDone()) removeAction(action);
        action->release();
        target->release();
    }
    if (outer) {
        updating_ = false;
        // No minimum count here, unlike finishRemoval: of 100 slots, 26 holes are closed and 25
        // are left.
        if (holes_ > 0 && holes_ * 4 > slots_.size()) compact();
    }
}

}  // namespace engine
