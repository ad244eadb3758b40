// The battle banner: the least the boss flow and the game over need of it until it lands: no captions, a
// boss banner calls its creator back after 1.5 s and goes away, a game-over banner only waits.

#include "engine/actions/Actions.h"
#include "game/battle/banners/LayerGameTitle.h"

namespace zr {

LayerGameTitle* LayerGameTitle::createLayer(ELayerGameTitle kind, const std::function<void()>& callback) {
    auto* layer = new LayerGameTitle();
    if (!layer->init(kind, callback)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerGameTitle::init(ELayerGameTitle k, const std::function<void()>& cb) {
    if (!LayerBase::init()) return false;
    setTag(kTagLayer);
    kind = k;
    callback = cb;
    if (kind == ELayerGameTitle::Boss) {
        runAction(engine::Sequence::create(engine::DelayTime::create(1.5f), engine::CallFunc::create([this] {
            if (callback) callback();
        }), engine::RemoveSelf::create()));
    }
    return true;
}

void LayerGameTitle::update(float dt) { LayerBase::update(dt); }

}  // namespace zr
