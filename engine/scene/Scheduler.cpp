/*
 * Runs per-frame node updates and timed callbacks from a list sorted by id, with an index from
 * target to entry ids beside it. Additions pass through add, while removals pass through drop,
 * which only marks an entry until sweep compacts the lists. While update runs, updating_ sends
 * additions to a pending list and holds back sweeps, so the loop's indices and references stay
 * good. Only the queue of main-thread functions is guarded by a mutex.
 */
#include "engine/scene/Scheduler.h"

#include <algorithm>

#include "engine/scene/Node.h"

namespace engine {

// Ids ascend in both lists, so a binary search in each is enough. Entries marked removed are still
// found until they are swept.
Scheduler::Entry* Scheduler::locate(uint64_t id) {
    for (auto* list : {&entries_, &pending_}) {
        auto it = std::lower_bound(list->begin(), list->end(), id, [](const Entry& e, uint64_t v) { return e.id < v; });
        if (it != list->end() && it->id == id) return &*it;
    }
    return nullptr;
}

// Walks the target's ids in scheduling order. An empty key means the update entry, since schedule
// refuses empty keys. The pointer holds only until the next add or sweep, either of which can move
// entries.
Scheduler::Entry* Scheduler::find(const void* target, const std::string& key) {
    auto it = byTarget_.find(target);
    if (it == byTarget_.end()) return nullptr;
    for (uint64_t id : it->second)
        if (Entry* e = locate(id); e && !e->removed && e->key == key) return e;
    return nullptr;
}

const Scheduler::Entry* Scheduler::find(const void* target, const std::string& key) const {
    return const_cast<Scheduler*>(this)->find(target, key);
}

void Scheduler::add(Entry e) {
    e.id = nextId_++;
    byTarget_[e.target].push_back(e.id);
    (updating_ ? pending_ : entries_).push_back(std::move(e));
}

// unlist is false when the caller discards the target's id list itself, as both bulk removals do.
void Scheduler::drop(Entry& e, bool unlist, std::vector<Callback>& dead) {
    if (e.removed) return;
    e.removed = true;
    // Destroyed by the caller once our lists are consistent: a callback may hold the last reference to
    // a node whose destructor unschedules more.
    // Updates carry no callback: dropping one allocates nothing.
    if (e.callback) {
        dead.push_back(std::move(e.callback));
        e.callback = nullptr;
    }
    ++removed_;
    needsSweep_ = true;
    if (!unlist) return;
    auto it = byTarget_.find(e.target);
    if (it == byTarget_.end()) return;
    auto& ids = it->second;
    ids.erase(std::remove(ids.begin(), ids.end(), e.id), ids.end());
    if (ids.empty()) byTarget_.erase(it);
}

void Scheduler::sweepIfWorthIt() {
    // A sweep passes over both lists, so it waits until removals exceed 32 and half the total: 40
    // of 70 sweeps (80 > 70), 40 of 100 does not.
    if (!updating_ && removed_ > 32 && removed_ * 2 > entries_.size() + pending_.size()) sweep();
}

void Scheduler::scheduleUpdate(Node* target, bool paused) {
    if (find(target, {})) return;
    Entry e;
    e.target = target;
    e.node = target;
    add(std::move(e));
    // Pausing is per target, so this holds its timers too; passing false leaves an existing pause
    // in place.
    if (paused) paused_[target] = true;
}

void Scheduler::unscheduleUpdate(Node* target) { unschedule({}, target); }

bool Scheduler::isUpdateScheduled(const Node* target) const { return find(target, {}) != nullptr; }

void Scheduler::schedule(Callback callback, void* target, float interval, uint32_t repeat, float delay, bool paused,
                         const std::string& key) {
    if (key.empty() || !callback) return;
    if (Entry* old = find(target, key)) {
        // Rescheduling keeps the slot but restarts its timing.
        old->callback = std::move(callback);
        old->interval = interval;
        old->repeat = repeat;
        old->delay = delay;
        // A delay of 0 or less counts as served, and the first call then waits for the interval
        // instead.
        old->delayDone = delay <= 0;
        old->elapsed = 0;
        old->fired = 0;
        return;
    }
    Entry e;
    e.target = target;
    e.key = key;
    e.callback = std::move(callback);
    e.interval = interval;
    e.repeat = repeat;
    e.delay = delay;
    e.delayDone = delay <= 0;
    add(std::move(e));
    if (paused) paused_[target] = true;
}

void Scheduler::unschedule(const std::string& key, void* target) {
    // Declared first so that it is destroyed last, after the sweep, when a dying callback can
    // safely re-enter the scheduler.
    std::vector<Callback> dead;
    if (Entry* e = find(target, key)) drop(*e, true, dead);
    sweepIfWorthIt();
}

void Scheduler::unscheduleAllForTarget(void* target) {
    std::vector<Callback> dead;
    paused_.erase(target);
    auto it = byTarget_.find(target);
    if (it == byTarget_.end()) return;
    // The ids leave the map before the loop, hence drop is told not to look for them there.
    const std::vector<uint64_t> ids = std::move(it->second);
    byTarget_.erase(it);
    for (uint64_t id : ids)
        if (Entry* e = locate(id)) drop(*e, false, dead);
    sweepIfWorthIt();
}

void Scheduler::unscheduleAll() {
    std::vector<Callback> dead;
    for (auto* list : {&entries_, &pending_})
        for (Entry& e : *list) drop(e, false, dead);
    byTarget_.clear();
    paused_.clear();
    if (!updating_) sweep();
}

void Scheduler::pauseTarget(void* target) { paused_[target] = true; }
void Scheduler::resumeTarget(void* target) { paused_.erase(target); }
bool Scheduler::isTargetPaused(void* target) const { return paused_.count(target) != 0; }

void Scheduler::performFunctionInMainThread(std::function<void()> fn) {
    std::lock_guard lock(mainThreadMutex_);
    mainThreadFns_.push_back(std::move(fn));
}

void Scheduler::sweep() {
    if (!needsSweep_) return;
    auto gone = [](const Entry& e) { return e.removed; };
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), gone), entries_.end());
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(), gone), pending_.end());
    needsSweep_ = false;
    removed_ = 0;
}

void Scheduler::update(float dt) {
    dt *= timeScale_;
    {
        // The queue is swapped out under the lock and run without it, so a function may queue
        // another without deadlock; that one waits for the next update. Timers scheduled here go
        // straight into entries_ and are visited in this same frame.
        std::vector<std::function<void()>> fns;
        {
            std::lock_guard lock(mainThreadMutex_);
            fns.swap(mainThreadFns_);
        }
        for (auto& fn : fns) fn();
    }

    updating_ = true;
    // Index loop: callbacks may append to pending_, never to entries_, so indices stay valid.
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        // A paused entry gains no elapsed time, so after resuming it waits out what was left.
        if (e.removed || paused_.count(e.target)) continue;
        if (e.node) {
            Node* node = e.node;
            // Keep the node alive through its own update even if it removes itself.
            node->retain();
            node->update(dt);
            node->release();
            continue;
        }
        if (!e.delayDone) {
            e.elapsed += dt;
            if (e.elapsed < e.delay) continue;
            e.delayDone = true;
            // The excess counts towards the next interval: a delay of 1 reached at 1.05 leaves
            // 0.05.
            e.elapsed -= e.delay;
            Callback cb = e.callback;
            cb(e.delay);
            if (entries_[i].removed) continue;
            // repeat counts the calls after the first: with 2, the third call makes fired 3 and
            // drops the entry.
            if (++entries_[i].fired > entries_[i].repeat && entries_[i].repeat != UINT32_MAX) {
                std::vector<Callback> dead;
                drop(entries_[i], true, dead);
            }
            continue;
        }
        e.elapsed += dt;
        if (e.elapsed < e.interval) continue;
        // There is at most one call per frame: with interval 0.1 and 0.25 elapsed, the callback
        // gets 0.1 and 0.15 is kept for later frames. Interval 0 passes on the whole elapsed time.
        float passed = e.interval > 0 ? e.interval : e.elapsed;
        e.elapsed = e.interval > 0 ? e.elapsed - e.interval : 0;
        Callback cb = e.callback;  // a copy: the callback may unschedule itself
        cb(passed);
        Entry& after = entries_[i];
        if (after.removed) continue;
        if (after.repeat != UINT32_MAX && ++after.fired > after.repeat) {
            std::vector<Callback> dead;
            drop(after, true, dead);
        }
    }
    updating_ = false;
    if (!pending_.empty()) {
        // Pending ids are higher than those already in entries_, so appending keeps the order that
        // locate searches by.
        for (Entry& e : pending_) entries_.push_back(std::move(e));
        pending_.clear();
    }
    if (removed_ * 4 > entries_.size()) sweep();
}

}  // namespace engine
