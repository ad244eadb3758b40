// The pool that action objects come from: reuse of freed slots, density, alignment, no overlap
// across blocks; and the weak handles whose flags live beside the objects.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "engine/actions/ActionPool.h"
#include "engine/base/WeakRef.h"

using namespace engine;

namespace {

uintptr_t addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

TEST(ActionPool, FreedSlotsComeBackFirstAndOnlyForTheirOwnSize) {
    ActionPool pool;
    void* a = pool.allocate(72);
    void* b = pool.allocate(72);
    void* other = pool.allocate(104);
    pool.free(a, 72);
    EXPECT_NE(pool.allocate(104), a);        // another size never takes the slot
    EXPECT_EQ(pool.allocate(70), a);         // 70 rounds up to the same slot size as 72
    pool.free(b, 72);
    pool.free(a, 72);
    EXPECT_EQ(pool.allocate(72), a);         // most recently freed first
    EXPECT_EQ(pool.allocate(72), b);
    EXPECT_NE(pool.allocate(72), other);
}

TEST(ActionPool, OneSizeLiesSideBySideAlignedAndNeverOverlapsAcrossBlocks) {
    struct Case {
        size_t size;
        size_t align;
    };
    for (const Case c : {Case{56, 8}, Case{64, 64}, Case{80, 16}, Case{120, 8}, Case{512, 64}}) {
        SCOPED_TRACE(c.size);
        ActionPool pool;
        const size_t count = 3 * ActionPool::kBlockBytes / c.size + 7;  // runs into a fourth block
        std::vector<char*> slots;
        for (size_t i = 0; i < count; ++i) {
            auto* p = static_cast<char*>(pool.allocate(c.size));
            std::memset(p, static_cast<int>(i & 0xff), c.size);
            slots.push_back(p);
        }
        EXPECT_EQ(addr(slots[1]) - addr(slots[0]), c.size);  // dense: no header between neighbours
        for (char* p : slots) ASSERT_EQ(addr(p) % c.align, 0u);
        for (size_t i = 0; i < count; ++i) ASSERT_EQ(slots[i][c.size - 1], static_cast<char>(i & 0xff));
        std::sort(slots.begin(), slots.end());
        for (size_t i = 1; i < count; ++i) ASSERT_GE(addr(slots[i]) - addr(slots[i - 1]), c.size);
        for (char* p : slots) pool.free(p, c.size);
    }
}

TEST(ActionPool, LargeObjectsComeFromTheGeneralHeap) {
    ActionPool pool;
    void* big = pool.allocate(ActionPool::kLargest + 1);
    std::memset(big, 1, ActionPool::kLargest + 1);
    pool.free(big, ActionPool::kLargest + 1);
    void* small = pool.allocate(ActionPool::kLargest);
    pool.free(small, ActionPool::kLargest);
}

// A weak handle's flag is keyed by the object's address; a new object at a freed one's address must
// not revive the handles of the old one.
struct Probe : Ref {};

TEST(WeakFlags, AHandleStaysNullWhenANewObjectTakesTheFreedAddress) {
    alignas(Probe) unsigned char room[sizeof(Probe)];
    Probe* first = new (room) Probe();
    WeakRef<Probe> old(first);
    WeakRef<Probe> again(first);
    EXPECT_EQ(old.get(), first);
    first->~Probe();
    EXPECT_TRUE(old.expired());
    EXPECT_TRUE(again.expired());

    Probe* second = new (room) Probe();
    EXPECT_TRUE(old.expired());
    WeakRef<Probe> fresh(second);
    EXPECT_EQ(fresh.get(), second);
    EXPECT_TRUE(old.expired());
    second->~Probe();
    EXPECT_TRUE(fresh.expired());
}

}  // namespace
