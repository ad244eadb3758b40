#include "engine/actions/ActionPool.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define TOLVARN_POOL_ACTIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOLVARN_POOL_ACTIONS 0
#endif
#endif
#ifndef TOLVARN_POOL_ACTIONS
#define TOLVARN_POOL_ACTIONS 1
#endif

namespace engine {

namespace {

constexpr std::align_val_t kBlockAlign{64};

}  // namespace

ActionPool::~ActionPool() {
    for (void* block : blocks_) ::operator delete(block, kBlockAlign);
}

void* ActionPool::allocate(size_t size) {
    if (size == 0) size = 1;
    if (size > kLargest) return ::operator new(size);
    const size_t index = (size + kStep - 1) / kStep - 1;
    SizeClass& c = classes_[index];
    if (FreeSlot* slot = c.freed) {
        c.freed = slot->next;
        return slot;
    }
    // Slots sit at multiples of their size from a line-aligned start, and a size is always a multiple
    // of its type's alignment, so every slot is aligned for the objects of that size.
    const size_t slotBytes = (index + 1) * kStep;
    if (static_cast<size_t>(c.end - c.next) < slotBytes) {
        blocks_.reserve(blocks_.size() + 1);
        c.next = static_cast<char*>(::operator new(kBlockBytes, kBlockAlign));
        c.end = c.next + kBlockBytes;
        blocks_.push_back(c.next);
    }
    void* p = c.next;
    c.next += slotBytes;
    return p;
}

void ActionPool::free(void* p, size_t size) {
    if (!p) return;
    if (size == 0) size = 1;
    if (size > kLargest) {
        ::operator delete(p);
        return;
    }
    SizeClass& c = classes_[(size + kStep - 1) / kStep - 1];
    auto* slot = static_cast<FreeSlot*>(p);
    slot->next = c.freed;
    c.freed = slot;
}

#if TOLVARN_POOL_ACTIONS

namespace {

// Never destroyed: actions may still be freed while the process exits.
ActionPool& enginePool() {
    static ActionPool* pool = new ActionPool();
    return *pool;
}

}  // namespace

void* allocateActionMemory(size_t size) { return enginePool().allocate(size); }

void freeActionMemory(void* p, size_t size) { enginePool().free(p, size); }

bool actionMemoryIsPooled() { return true; }

#else

void* allocateActionMemory(size_t size) { return ::operator new(size); }

void freeActionMemory(void* p, size_t) { ::operator delete(p); }

bool actionMemoryIsPooled() { return false; }

#endif

}  // namespace engine
