#pragma once
// A non-owning handle that reads null once its target is destroyed; closures that may
// outlive what they act on capture one of these.

#include <memory>

#include "engine/base/Ref.h"

namespace engine {

/// Weak handle to a Ref-derived object.
template <class T>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef(T* p) : p_(p) { if (p) alive_ = static_cast<Ref*>(p)->aliveFlag(); }

    /// The target, or null once it has been destroyed.
    T* get() const { return (alive_ && *alive_) ? p_ : nullptr; }
    /// Whether the target is gone (or was never set).
    bool expired() const { return get() == nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    T* p_ = nullptr;
    std::shared_ptr<bool> alive_;
};

}  // namespace engine
