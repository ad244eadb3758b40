/*
 * Sets up layers sized from the director's design area and draws the colour layer as one
 * untextured quad. Each LayerColor initialiser ends in the width and height overload, which runs
 * Layer::init first. Colour and opacity are stored on the node, so parent cascades reach the fill.
 */
#include "engine/scene/Layer.h"

#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace engine {

Layer* Layer::create() { return makeAutoreleased<Layer>(); }

bool Layer::init() {
    if (!Node::init()) return false;
    // Position now places the lower-left corner, while scaling and rotation still pivot on the
    // centre: at position 0, width 1136 and scale 2, the left edge lands at 568 - 2 * 568 = -568.
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

LayerColor* LayerColor::create() { return makeAutoreleased<LayerColor>(); }

LayerColor* LayerColor::create(const Color4B& color) {
    auto* layer = new LayerColor();
    if (layer->initWithColor(color)) return static_cast<LayerColor*>(layer->autorelease());
    delete layer;
    return nullptr;
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new LayerColor();
    if (layer->initWithColor(color, width, height)) return static_cast<LayerColor*>(layer->autorelease());
    delete layer;
    return nullptr;
}

bool LayerColor::init() { return initWithColor(Color4B(0, 0, 0, 0)); }

bool LayerColor::initWithColor(const Color4B& color) {
    Size s = Director::getInstance()->getWinSize();
    return initWithColor(color, s.width, s.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    setColor(Color3B(color));
    setOpacity(color.a);
    // Must follow Layer::init, which sets the full design size.
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::draw(Renderer& renderer, const Mat4& transform) {
    if (displayedOpacity_ == 0) return;
    // Displayed values include the parent's cascade: alpha 128 under a cascading parent at 128
    // draws at 128 * 128 / 255 = 64.
    const Color4B c(displayedColor_, displayedOpacity_);
    const float w = contentSize_.width, h = contentSize_.height;
    Vertex quad[4] = {{transform.transformPoint(Vec2(0, 0)), c, {0, 0}},
                      {transform.transformPoint(Vec2(w, 0)), c, {1, 0}},
                      {transform.transformPoint(Vec2(0, h)), c, {0, 1}},
                      {transform.transformPoint(Vec2(w, h)), c, {1, 1}}};
    renderer.addQuad(getGlobalZOrder(), nullptr, BlendMode::Normal, quad);
}

}  // namespace engine
