/*
 * Finds the battle's nodes by layer number and tag at each call instead of keeping pointers, so
 * one that is gone reads as null. Characters are sought in layer 1 and gauges in layer 4, through
 * one bounds-checked helper. The gauge and HP setters do nothing without their node, while the
 * bonus and support setters store a tool and raise a request flag.
 */
#include "engine/base/RefPtr.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Layer.h"
#include "game/actors/skills/Skill.h"
#include "game/battle/manager/MngGame.h"
#include "game/common/ui/LayerGauge.h"

namespace zr {

engine::Node* MngGame::layerChild(int n, int tag) const {
    if (n < 0 || n > 5 || !game.layers[static_cast<size_t>(n)]) return nullptr;
    return game.layers[static_cast<size_t>(n)]->getChildByTag(tag);
}

engine::Node* MngGame::attachMark(engine::Node* parent, const char* file, const engine::Vec2& at, int z, int tag) {
    engine::Node* mark = engine::ParticleSystem::create(file);
    // Falls back to an empty node when the particle file gives nothing, so the tag is still
    // attached and the caller gets a node either way.
    if (!mark) mark = engine::Node::create();
    mark->setPosition(at);
    parent->addChild(mark, z, tag);
    return mark;
}

LayerGauge* MngGame::gauge(int tag) const { return dynamic_cast<LayerGauge*>(layerChild(4, tag)); }

Hero* MngGame::getHero() const {
    const int tag = heroForm == 3 ? kTagWildHero : heroForm == 2 ? kTagSuperHero : kTagHero;
    return dynamic_cast<Hero*>(layerChild(1, tag));
}

Enemy* MngGame::getBonus() const { return dynamic_cast<Enemy*>(layerChild(1, kTagBonus)); }

Char* MngGame::getSupport() const { return dynamic_cast<Char*>(layerChild(1, kTagSupport)); }

uint32_t MngGame::getStamina() const {
    LayerGauge* g = gauge(kTagStamina);
    // 0 stands for a missing gauge as well as an empty one.
    return g ? g->getGauge() : 0;
}

void MngGame::setBonus(uint32_t tool) {
    bonusTool = tool;
    bonusRequest = true;
}

// A pending request counts too, so the answer is already true between setBonus and the node's
// arrival in the layer.
bool MngGame::existBonus() const { return layerChild(1, kTagBonus) != nullptr || bonusRequest; }

void MngGame::setSupport(uint32_t tool) {
    supportTool = tool;
    supportRequest = true;
}

bool MngGame::existSupport() const { return layerChild(1, kTagSupport) != nullptr || supportRequest; }

void MngGame::setEN(uint32_t value) {
    if (LayerGauge* g = gauge(kTagEnGauge)) g->setGauge(value, false, false);
}

void MngGame::setHP(uint32_t value) {
    if (Hero* hero = getHero()) hero->setHP(value);
}

void MngGame::setStamina(uint32_t value) {
    if (LayerGauge* g = gauge(kTagStamina)) g->setGauge(value, false, false);
}


}  // namespace zr
