#pragma once
// Intrusive reference counting shared by every engine object that the scene graph,
// caches or closures hold on to.

#include <atomic>
#include <cstdint>
#include <memory>

namespace engine {

/// Base of every reference-counted engine object; starts with one reference owned by its creator.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    /// Adds one reference.
    void retain() { ++refCount_; }
    /// Drops one reference; the object is deleted when none are left. Inline: actions and nodes are
    /// retained and released around every step.
    void release() {
        if (refCount_ > 1) --refCount_;
        else releaseLast();
    }
    /// Hands the creator's reference to the current autorelease pool (drained once a frame).
    Ref* autorelease();
    /// The number of references held now.
    uint32_t getReferenceCount() const { return refCount_; }

    /// What a weak handle keeps of its target: a liveness slot and the slot's generation at the time.
    /// The slot's generation moves on when the object is destroyed (the slot then serves another).
    struct LifeMark {
        const std::atomic<uint32_t>* slot = nullptr;
        uint32_t generation = 0;
        /// Whether the object this mark was taken from still exists.
        bool alive() const { return slot && slot->load(std::memory_order_acquire) == generation; }
    };
    /// This object's mark; backs WeakRef. The slots live in a table beside the objects, so that the
    /// many objects nobody watches stay small; a watched object holds its slot's number.
    LifeMark lifeMark();

protected:
    Ref() = default;

private:
    void releaseLast();

    uint32_t refCount_ = 1;
    uint32_t lifeSlot_ = 0;  // 1 + the number of this object's liveness slot; 0 while nobody watches it
};

/// Constructs T, runs init(args...), autoreleases; null when init fails. The factory pattern of every engine type.
template <class T, class... Args>
T* makeAutoreleased(Args&&... args) {
    T* obj = new T();
    if (obj->init(std::forward<Args>(args)...)) {
        obj->autorelease();
        return obj;
    }
    delete obj;
    return nullptr;
}

}  // namespace engine
