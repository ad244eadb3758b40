#include "engine/base/Ref.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace engine {

namespace {

// The liveness slots of watched objects, in chunks that never move or go away, so that a weak handle
// may read its slot after its target (and even the table's owner) is gone. A slot's generation moves on
// when its object is destroyed and the slot is handed to the next object watched. Guarded because weak
// handles may be made where listeners run on other threads.
class LifeSlots {
public:
    static constexpr uint32_t kChunk = 4096, kChunks = 16384;  // room for 67 million watched at once

    // 1 + the number of owner's slot, handed out now if it has none; 0 when every slot is taken. Two
    // threads that watch one object at once agree on its slot.
    uint32_t slotOf(uint32_t& owner) {
        std::lock_guard<std::mutex> lock(mutex_);
        std::atomic_ref<uint32_t> held(owner);
        if (const uint32_t n = held.load(std::memory_order_relaxed)) return n;
        const uint32_t n = take();
        if (n != kChunk * kChunks) held.store(n + 1, std::memory_order_release);
        return n != kChunk * kChunks ? n + 1 : 0;
    }
    // The slot's current generation marks the living object; the next one belongs to no one yet.
    void give(uint32_t n) {
        at(n).fetch_add(1, std::memory_order_release);
        std::lock_guard<std::mutex> lock(mutex_);
        free_.push_back(n);
    }
    // Chunks are only ever added, so a slot already handed out is found without the lock.
    std::atomic<uint32_t>& at(uint32_t n) { return chunks_[n / kChunk].load(std::memory_order_acquire)[n % kChunk]; }

private:
    // A free slot's number, or kChunk * kChunks when every slot is taken; under the lock.
    uint32_t take() {
        if (!free_.empty()) {
            const uint32_t n = free_.back();
            free_.pop_back();
            return n;
        }
        if (used_ == kChunk * kChunks) return used_;
        if (used_ % kChunk == 0) chunks_[used_ / kChunk].store(new std::atomic<uint32_t>[kChunk](), std::memory_order_release);
        return used_++;
    }

    std::mutex mutex_;
    std::atomic<std::atomic<uint32_t>*> chunks_[kChunks] = {};
    std::vector<uint32_t> free_;
    uint32_t used_ = 0;
};

LifeSlots& lifeSlots() {
    static LifeSlots* table = new LifeSlots();  // never destroyed: objects freed during exit still find it
    return *table;
}

}  // namespace

Ref::~Ref() {
    if (lifeSlot_ != 0) lifeSlots().give(lifeSlot_ - 1);
}

void Ref::releaseLast() {
    if (refCount_ == 0) {
        logError("engine", "release() on an object with no references");
        return;
    }
    refCount_ = 0;
    delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::current().add(this);
    return this;
}

Ref::LifeMark Ref::lifeMark() {
    LifeSlots& slots = lifeSlots();
    uint32_t held = std::atomic_ref<uint32_t>(lifeSlot_).load(std::memory_order_acquire);
    if (held == 0 && (held = slots.slotOf(lifeSlot_)) == 0) {
        logError("engine", "too many objects watched by weak handles at once");
        return {};
    }
    std::atomic<uint32_t>& slot = slots.at(held - 1);
    return {&slot, slot.load(std::memory_order_acquire)};
}

}  // namespace engine
