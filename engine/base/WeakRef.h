#pragma once
// A non-owning handle that reads null once its target is destroyed; closures that may
// outlive what they act on capture one of these.

#include "engine/base/Ref.h"

namespace engine {

/// Weak handle to a Ref-derived object. Copies cost a few words: the handle keeps the target's
/// liveness slot and the slot's generation when it was made, and reads the target only while they agree.
template <class T>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef(T* p) : p_(p) {
        if (p) mark_ = static_cast<Ref*>(p)->lifeMark();
    }

    /// The target, or null once it has been destroyed.
    T* get() const { return mark_.alive() ? p_ : nullptr; }
    /// Whether the target is gone (or was never set).
    bool expired() const { return get() == nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    T* p_ = nullptr;
    Ref::LifeMark mark_;
};

}  // namespace engine
