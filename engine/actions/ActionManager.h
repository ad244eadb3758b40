#pragma once
// Steps every running action once a frame, in the order the actions were started.
// Actions may be added and removed (also their own) from inside a step.
//
// Each target has its own record (its actions in start order and its paused flag), so stopping a
// node's actions costs time in proportion to that node's actions, and a step reads the paused flag
// without a lookup. Removed actions leave a hole in the start-ordered list that is closed later, in
// one pass, once holes make up a large part of it (never during a step).

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;

/// Owns running actions (one reference each) and steps them.
class ActionManager {
public:
    ActionManager() = default;
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    /// Starts action on target; paused actions keep their place but do not step.
    void addAction(Action* action, Node* target, bool paused);
    /// Stops and removes one running action.
    void removeAction(Action* action);
    /// Stops and removes every action of target.
    void removeAllActionsFromTarget(Node* target);
    /// Removes the first action of target with the tag.
    void removeActionByTag(int tag, Node* target);
    /// Removes every action of target with the tag.
    void removeAllActionsByTag(int tag, Node* target);
    /// Stops and removes every action of every target.
    void removeAllActions();
    /// The first running action of target with the tag, in start order, or null.
    Action* getActionByTag(int tag, const Node* target) const;
    /// How many actions target runs.
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    /// How many actions of target carry the tag.
    size_t getNumberOfRunningActionsByTag(const Node* target, int tag) const;
    /// How many actions run in all.
    size_t getNumberOfRunningActions() const { return live_; }

    /// Holds target's actions where they are (also ones started later) until resumeTarget.
    void pauseTarget(Node* target);
    /// Lets target's actions step again.
    void resumeTarget(Node* target);
    /// Whether target is paused.
    bool isTargetPaused(const Node* target) const;

    /// Steps every unpaused action by dt; finished actions are stopped and removed.
    void update(float dt);

private:
    // A target's slot indices in start order: the first few inline (most nodes run one to three
    // actions), so that a record costs no allocation of its own.
    class SlotList {
    public:
        size_t size() const { return size_; }
        bool empty() const { return size_ == 0; }
        const size_t* begin() const { return heap_.empty() ? inline_ : heap_.data(); }
        const size_t* end() const { return begin() + size_; }
        size_t operator[](size_t k) const { return begin()[k]; }
        void push_back(size_t v) {
            if (heap_.empty() && size_ < kInline) {
                inline_[size_++] = v;
                return;
            }
            if (heap_.empty()) heap_.assign(inline_, inline_ + size_);
            heap_.push_back(v);
            ++size_;
        }
        void eraseAt(size_t k) {
            if (!heap_.empty()) {
                heap_.erase(heap_.begin() + static_cast<std::ptrdiff_t>(k));
                if (--size_ == 0) heap_.clear();
                return;
            }
            for (size_t j = k + 1; j < size_; ++j) inline_[j - 1] = inline_[j];
            --size_;
        }
        void clear() {
            size_ = 0;
            heap_.clear();
        }

    private:
        static constexpr size_t kInline = 3;
        size_t inline_[kInline] = {};
        size_t size_ = 0;
        std::vector<size_t> heap_;  // all of them, once there are more than kInline
    };
    struct Record {
        SlotList slots;             // indices into slots_, in start order
        uint64_t stamp = 0;         // the compaction that last rebuilt slots
        bool paused = false;
    };
    // What a step reads of each running action, kept small so that thousands of them stay dense.
    struct Slot {
        Action* action;  // null once removed
        Node* target;
    };

    // The actions one call takes out, released once the lists are consistent; most calls drop a few.
    struct Dropped {
        static constexpr size_t kInline = 8;
        Action* first[kInline];
        size_t count = 0;
        std::vector<Action*> more;
        void add(Action* a) {
            if (count < kInline) first[count] = a;
            else more.push_back(a);
            ++count;
        }
    };

    Record* recordFor(const Node* target);
    const Record* findRecord(const Node* target) const;
    /// Marks slot i removed and queues its action for release; the record keeps its index list.
    void markRemoved(size_t i, Dropped& dropped);
    /// Erases target's record when it holds no action and no pause.
    void dropRecordIfIdle(const Node* target, Record* record);
    /// Releases dropped actions, then closes the holes when enough have built up.
    void finishRemoval(Dropped& dropped);
    void compact();

    std::vector<Slot> slots_;
    // Beside slots_, index for index: a copy of the record's paused flag, so that a step reads no
    // record, and the record itself, which only closing the holes needs.
    std::vector<uint8_t> slotPaused_;
    std::vector<Record*> slotRecords_;
    std::unordered_map<const Node*, Record> records_;
    size_t live_ = 0;
    size_t holes_ = 0;
    uint64_t compactStamp_ = 0;
    bool updating_ = false;
};

}  // namespace engine
