#pragma once
// Per-frame updates and timed callbacks, run in the order they were scheduled.
// Adding or removing during a run takes effect without disturbing the iteration: additions
// start next frame, removals are skipped at once and swept afterwards. Each target keeps the ids of
// its entries, so finding or removing a target's entries costs time in proportion to that target's
// entries, and removed entries are swept in one pass once they make up a large part of the list.

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Node;

/// Runs updates and timers on the frame thread.
class Scheduler {
public:
    using Callback = std::function<void(float)>;

    /// Calls target->update(dt) every frame.
    void scheduleUpdate(Node* target, bool paused);
    void unscheduleUpdate(Node* target);
    bool isUpdateScheduled(const Node* target) const;

    /// Calls callback every interval seconds (0 = every frame), repeat extra times after the first
    /// (UINT32_MAX = for ever), the first after delay; one entry per (target, key), replaced on reschedule.
    void schedule(Callback callback, void* target, float interval, uint32_t repeat, float delay, bool paused,
                  const std::string& key);
    void unschedule(const std::string& key, void* target);
    /// Removes updates and timers of target.
    void unscheduleAllForTarget(void* target);
    void unscheduleAll();

    /// Pauses updates and timers of target.
    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;
    /// Whether target has any update or timer scheduled.
    bool hasEntries(const void* target) const { return byTarget_.count(target) != 0; }

    /// Queues fn to run on the frame thread at the start of the next update (safe from any thread).
    void performFunctionInMainThread(std::function<void()> fn);

    /// Runs one frame of updates and timers.
    void update(float dt);

    /// Scales dt for everything scheduled (1 = normal).
    void setTimeScale(float s) { timeScale_ = s; }
    float getTimeScale() const { return timeScale_; }

private:
    struct Entry {
        void* target = nullptr;
        Node* node = nullptr;  // set for update entries
        std::string key;       // empty for update entries
        Callback callback;
        float interval = 0, elapsed = 0, delay = 0;
        uint32_t repeat = 0, fired = 0;
        bool delayDone = true;
        bool removed = false;
        uint64_t id = 0;  // increasing in scheduling order, so entries_ and pending_ stay sorted by it
    };

    Entry* find(const void* target, const std::string& key);
    const Entry* find(const void* target, const std::string& key) const;
    Entry* locate(uint64_t id);
    void add(Entry e);
    /// Marks e removed and forgets it in its target's list (when unlist); the callback goes to dead.
    void drop(Entry& e, bool unlist, std::vector<Callback>& dead);
    void sweepIfWorthIt();
    void sweep();

    std::vector<Entry> entries_;
    std::vector<Entry> pending_;  // added during update(); appended after it
    std::unordered_map<const void*, bool> paused_;
    std::unordered_map<const void*, std::vector<uint64_t>> byTarget_;  // live entry ids, in order
    uint64_t nextId_ = 1;
    size_t removed_ = 0;  // removed entries not swept yet
    bool updating_ = false;
    bool needsSweep_ = false;
    float timeScale_ = 1;
    std::mutex mainThreadMutex_;
    std::vector<std::function<void()>> mainThreadFns_;
};

}  // namespace engine
