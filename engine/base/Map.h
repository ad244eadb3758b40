#pragma once
// A std::map from keys to Ref-derived pointers that retains its values.

#include <map>

namespace engine {

/// Key-ordered container that holds one reference to each value.
template <class K, class T>
class Map {
public:
    Map() = default;
    Map(const Map& o) : items_(o.items_) { for (auto& [k, v] : items_) v->retain(); }
    ~Map() { clear(); }
    Map& operator=(const Map& o) {
        if (this != &o) { for (auto& [k, v] : o.items_) v->retain(); clear(); items_ = o.items_; }
        return *this;
    }

    /// Stores value under key, replacing (and releasing) an older value.
    void insert(const K& key, T* value) {
        if (!value) return;
        value->retain();
        auto it = items_.find(key);
        if (it != items_.end()) { T* old = it->second; it->second = value; old->release(); }
        else items_.emplace(key, value);
    }
    /// The value under key, or null.
    T* at(const K& key) const { auto it = items_.find(key); return it == items_.end() ? nullptr : it->second; }
    bool contains(const K& key) const { return items_.count(key) != 0; }
    /// Removes key; false when absent.
    bool erase(const K& key) {
        auto it = items_.find(key);
        if (it == items_.end()) return false;
        T* old = it->second;
        items_.erase(it);
        old->release();
        return true;
    }
    void clear() { std::map<K, T*> old; old.swap(items_); for (auto& [k, v] : old) v->release(); }
    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::map<K, T*> items_;
};

}  // namespace engine
