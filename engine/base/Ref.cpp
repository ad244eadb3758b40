#include "engine/base/Ref.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"

#include <mutex>
#include <unordered_map>

namespace engine {

namespace {

// The alive flags of watched objects. Never destroyed, so that objects freed during exit still find it;
// guarded because weak handles may be made where listeners run on other threads.
struct AliveFlags {
    std::mutex mutex;
    std::unordered_map<const Ref*, std::shared_ptr<bool>> flags;
};

AliveFlags& aliveFlags() {
    static AliveFlags* table = new AliveFlags();
    return *table;
}

}  // namespace

Ref::~Ref() {
    if (!watched_) return;
    AliveFlags& table = aliveFlags();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto it = table.flags.find(this);
    if (it == table.flags.end()) return;
    *it->second = false;
    table.flags.erase(it);
}

void Ref::releaseLast() {
    if (refCount_ == 0) {
        logError("engine", "release() on an object with no references");
        return;
    }
    refCount_ = 0;
    delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::current().add(this);
    return this;
}

std::shared_ptr<bool> Ref::aliveFlag() {
    AliveFlags& table = aliveFlags();
    std::lock_guard<std::mutex> lock(table.mutex);
    std::shared_ptr<bool>& flag = table.flags[this];
    if (!flag) flag = std::make_shared<bool>(true);
    watched_ = true;
    return flag;
}

}  // namespace engine
