#pragma once
// A std::vector of Ref-derived pointers that retains what it holds.

#include <algorithm>
#include <vector>

namespace engine {

/// Ordered container that holds one reference to each element.
template <class T>
class Vector {
public:
    Vector() = default;
    Vector(const Vector& o) : items_(o.items_) { for (T* p : items_) p->retain(); }
    Vector(Vector&& o) noexcept : items_(std::move(o.items_)) { o.items_.clear(); }
    ~Vector() { clear(); }
    Vector& operator=(const Vector& o) {
        if (this != &o) { for (T* p : o.items_) p->retain(); clear(); items_ = o.items_; }
        return *this;
    }
    Vector& operator=(Vector&& o) noexcept {
        if (this != &o) { clear(); items_ = std::move(o.items_); o.items_.clear(); }
        return *this;
    }

    void pushBack(T* p) { if (p) { p->retain(); items_.push_back(p); } }
    void insert(size_t index, T* p) { if (p) { p->retain(); items_.insert(items_.begin() + static_cast<long>(index), p); } }
    /// Removes the element at index.
    void erase(size_t index) { T* p = items_[index]; items_.erase(items_.begin() + static_cast<long>(index)); p->release(); }
    /// Removes the first occurrence of p; false when absent.
    bool eraseObject(T* p) {
        auto it = std::find(items_.begin(), items_.end(), p);
        if (it == items_.end()) return false;
        items_.erase(it);
        p->release();
        return true;
    }
    void clear() { std::vector<T*> old; old.swap(items_); for (T* p : old) p->release(); }
    bool contains(const T* p) const { return std::find(items_.begin(), items_.end(), p) != items_.end(); }
    long indexOf(const T* p) const {
        auto it = std::find(items_.begin(), items_.end(), p);
        return it == items_.end() ? -1 : static_cast<long>(it - items_.begin());
    }

    T* at(size_t i) const { return items_[i]; }
    T* operator[](size_t i) const { return items_[i]; }
    T* front() const { return items_.front(); }
    T* back() const { return items_.back(); }
    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    /// Direct access for in-place reordering (the elements stay retained).
    std::vector<T*>& raw() { return items_; }
    const std::vector<T*>& raw() const { return items_; }

private:
    std::vector<T*> items_;
};

}  // namespace engine
