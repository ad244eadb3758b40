#include "game/common/Pool.h"

#include "engine/files/FileUtils.h"

namespace zr {
namespace {
Pool* g_pool = nullptr;
}

Pool* Pool::getIns() {
    if (!g_pool) g_pool = new Pool();
    return g_pool;
}

void Pool::destroyIns() {
    delete g_pool;
    g_pool = nullptr;
}

bool Pool::existIns() { return g_pool != nullptr; }

void Pool::initParticleSystemQuad(const std::string& file, uint32_t count) {
    if (count == 0 || !engine::FileUtils::getInstance()->isFileExist(file)) return;
    engine::Vector<engine::ParticleSystem>& list = pools[file];
    list.clear();
    for (uint32_t i = 0; i < count; ++i) {
        engine::ParticleSystem* system = engine::ParticleSystem::create(file);
        if (!system) continue;  // a malformed file is logged by the loader; the list stays short
        system->setName(file);
        system->stopSystem();
        list.pushBack(system);
    }
}

engine::ParticleSystem* Pool::popParticleSystemQuad(const std::string& file) {
    auto found = pools.find(file);
    if (found == pools.end() || found->second.empty()) return nullptr;
    engine::Vector<engine::ParticleSystem>& list = found->second;
    engine::ParticleSystem* system = list.back();
    // The caller gets this use of it: keep it alive past the list until the caller adds it somewhere.
    system->retain();
    system->autorelease();
    list.erase(list.size() - 1);
    if (!system->isUpdateScheduled()) system->scheduleUpdate();
    system->resetSystem();
    return system;
}

void Pool::pushParticleSystemQuad(engine::ParticleSystem* system) {
    if (!system || system->getName().empty()) return;
    auto found = pools.find(system->getName());
    if (found == pools.end() || found->second.contains(system)) return;
    found->second.pushBack(system);
    // Detached without the cleanup, which would end its per-frame update for good; what the skill ran on
    // it is stopped here instead.
    system->stopAllActions();
    system->removeFromParentAndCleanup(false);
    system->setScale(1.0f);
    system->stopSystem();
}

void Pool::relParticleSystemQuad(const std::string& file) {
    if (file.empty()) pools.clear();
    else pools.erase(file);
}

size_t Pool::getCount(const std::string& file) const {
    auto found = pools.find(file);
    return found == pools.end() ? 0 : found->second.size();
}

}  // namespace zr
