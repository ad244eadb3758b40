#pragma once
// Objects handed out by factories stay alive until the end of the frame unless someone retains them.

#include <cstddef>
#include <vector>

namespace engine {

class Ref;

/// The per-frame pool of pending releases; the director drains it once each frame.
class AutoreleasePool {
public:
    /// The pool that autorelease() adds to.
    static AutoreleasePool& current();

    /// Queues one release of obj.
    void add(Ref* obj);
    /// Releases everything queued, including objects queued while draining.
    void drain();
    /// Whether obj is queued (for tests and debugging).
    bool contains(const Ref* obj) const;
    /// Number of queued releases.
    size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
};

}  // namespace engine
