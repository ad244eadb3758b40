#pragma once
// The nodes a test has seen, told apart by weak handles: a node freed and another made at its address (which
// an optimised build does at once) counts as new, as it is.

#include <cstddef>
#include <vector>

#include "engine/base/WeakRef.h"

namespace gametest {

/// A set of nodes by weak handle; freed ones no longer match anything.
template <class T>
class SeenNodes {
public:
    SeenNodes() = default;
    /// Seen: every node in `nodes`.
    template <class Range>
    explicit SeenNodes(const Range& nodes) {
        for (T* node : nodes) insert(node);
    }
    /// Adds `node`; true when it was not seen yet.
    bool insert(T* node) {
        if (count(node)) return false;
        seen_.emplace_back(node);
        return true;
    }
    /// The place of `node` in the order it was first seen, or -1 when it is no live node seen before.
    std::ptrdiff_t indexOf(const T* node) const {
        for (std::size_t i = 0; i < seen_.size(); ++i)
            if (node && seen_[i].get() == node) return static_cast<std::ptrdiff_t>(i);
        return -1;
    }
    /// 1 when `node` is a live node seen before, else 0.
    std::size_t count(const T* node) const { return indexOf(node) < 0 ? 0 : 1; }
    /// How many nodes were seen, freed ones too.
    std::size_t size() const { return seen_.size(); }
    /// Whether none was seen.
    bool empty() const { return seen_.empty(); }

private:
    std::vector<engine::WeakRef<T>> seen_;
};

}  // namespace gametest
