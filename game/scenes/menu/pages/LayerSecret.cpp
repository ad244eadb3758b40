/*
 * Opens an empty square window under a tag chosen by the caller and closes it again by that tag.
 */
#include "game/scenes/menu/pages/LayerSecret.h"

#include "engine/scene/sprites/Scale9Sprite.h"
#include "game/scenes/menu/MenuPage.h"

namespace zr {

LayerSecret* LayerSecret::createLayer(bool animate, const engine::Vec2& position, int tag) {
    auto* layer = new LayerSecret();
    if (!layer->init(animate, position, tag)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerSecret::init(bool animated, const engine::Vec2& position, int tag) {
    if (!LayerBase::init()) return false;
    animate = animated;
    engine::Scale9Sprite* window = menupage::addWindow(this, tag, engine::Size(kSize, kSize), position);
    if (animate) menupage::runOpen(window);
    return true;
}

void LayerSecret::removeLayer(const std::function<void()>& done, bool animated) {
    // The window's tag is derived from the layer's current one, so a layer made with tag 500 looks
    // for window 501; giving the layer another tag after init would break the lookup.
    menupage::close(this, getTag() + 1, done, animated);
}

void LayerSecret::seqInit(float) {
    if (step == 0) step = -1;
}

void LayerSecret::update(float dt) {
    LayerBase::update(dt);
    if (seq == 0) seqInit(dt);
}

}  // namespace zr
