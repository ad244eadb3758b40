#pragma once
// Memory for actions. A node's actions are a handful of small objects (a repeat, a sequence, its
// moves) that every frame reads; from the general heap they land between nodes, textures and
// containers, so thousands of nodes spread what one frame visits over many more cache lines than it
// needs. The pool carves objects of one size side by side from shared blocks and hands freed ones out
// again first, so the actions a frame steps stay dense.
//
// Main thread only, like the autorelease pool. In builds with address sanitising, actions bypass the
// pool and come from the general heap, so that a use after free is still caught.

#include <cstddef>
#include <vector>

namespace engine {

/// Small objects by size: each size (rounded up to 8 bytes) has its own run of slots.
class ActionPool {
public:
    /// Sizes above this come from the general heap.
    static constexpr size_t kLargest = 512;
    /// Bytes carved from the general heap at a time; blocks start on a 64-byte line.
    static constexpr size_t kBlockBytes = 64 * 1024;

    ActionPool() = default;
    /// Returns every block; objects still allocated from it must be gone by then.
    ~ActionPool();
    ActionPool(const ActionPool&) = delete;
    ActionPool& operator=(const ActionPool&) = delete;

    /// Memory for one object of size bytes, aligned as any object of that size needs (up to 64).
    void* allocate(size_t size);
    /// Gives back memory from allocate(size), with the same size.
    void free(void* p, size_t size);

private:
    static constexpr size_t kStep = 8;
    static constexpr size_t kClasses = kLargest / kStep;

    struct FreeSlot {
        FreeSlot* next;
    };
    // One size: freed slots first (the most recently freed, likely still cached), then the unused
    // tail of its newest block.
    struct SizeClass {
        FreeSlot* freed = nullptr;
        char* next = nullptr;
        char* end = nullptr;
    };

    SizeClass classes_[kClasses];
    std::vector<void*> blocks_;
};

/// Memory for one action object (the engine's pool, or the general heap under address sanitising).
void* allocateActionMemory(size_t size);
/// Returns memory from allocateActionMemory(size) with the same size.
void freeActionMemory(void* p, size_t size);
/// Whether actions are pooled in this build (false under address sanitising).
bool actionMemoryIsPooled();

}  // namespace engine
