#include "engine/scene/Scheduler.h"

#include <algorithm>

#include "engine/scene/Node.h"

namespace engine {

Scheduler::Entry* Scheduler::find(const void* target, const std::string& key) {
    for (auto* list : {&entries_, &pending_})
        for (Entry& e : *list)
            if (!e.removed && e.target == target && e.key == key) return &e;
    return nullptr;
}

const Scheduler::Entry* Scheduler::find(const void* target, const std::string& key) const {
    return const_cast<Scheduler*>(this)->find(target, key);
}

void Scheduler::scheduleUpdate(Node* target, bool paused) {
    if (find(target, {})) return;
    Entry e;
    e.target = target;
    e.node = target;
    (updating_ ? pending_ : entries_).push_back(std::move(e));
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
    (updating_ ? pending_ : entries_).push_back(std::move(e));
    if (paused) paused_[target] = true;
}

void Scheduler::unschedule(const std::string& key, void* target) {
    if (Entry* e = find(target, key)) {
        e->removed = true;
        e->callback = nullptr;
        needsSweep_ = true;
    }
    if (!updating_) sweep();
}

void Scheduler::unscheduleAllForTarget(void* target) {
    for (auto* list : {&entries_, &pending_})
        for (Entry& e : *list)
            if (e.target == target) { e.removed = true; e.callback = nullptr; needsSweep_ = true; }
    paused_.erase(target);
    if (!updating_) sweep();
}

void Scheduler::unscheduleAll() {
    for (auto* list : {&entries_, &pending_})
        for (Entry& e : *list) { e.removed = true; e.callback = nullptr; }
    needsSweep_ = true;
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
}

void Scheduler::update(float dt) {
    dt *= timeScale_;
    {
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
            e.elapsed -= e.delay;
            Callback cb = e.callback;
            cb(e.delay);
            if (entries_[i].removed) continue;
            if (++entries_[i].fired > entries_[i].repeat && entries_[i].repeat != UINT32_MAX) {
                entries_[i].removed = true;
                needsSweep_ = true;
            }
            continue;
        }
        e.elapsed += dt;
        if (e.elapsed < e.interval) continue;
        float passed = e.interval > 0 ? e.interval : e.elapsed;
        e.elapsed = e.interval > 0 ? e.elapsed - e.interval : 0;
        Callback cb = e.callback;  // a copy: the callback may unschedule itself
        cb(passed);
        Entry& after = entries_[i];
        if (after.removed) continue;
        if (after.repeat != UINT32_MAX && ++after.fired > after.repeat) {
            after.removed = true;
            needsSweep_ = true;
        }
    }
    updating_ = false;
    if (!pending_.empty()) {
        for (Entry& e : pending_) entries_.push_back(std::move(e));
        pending_.clear();
    }
    sweep();
}

}  // namespace engine
