#pragma once
// Intrusive reference counting shared by every engine object that the scene graph,
// caches or closures hold on to.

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

    /// Shared flag that turns false when this object is destroyed; backs WeakRef. The flags live in a
    /// table beside the objects, so that the many objects nobody watches stay small.
    std::shared_ptr<bool> aliveFlag();

protected:
    Ref() = default;

private:
    void releaseLast();

    uint32_t refCount_ = 1;
    bool watched_ = false;  // aliveFlag() made a flag for this object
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
