/*
 * Keeps a list of weak handles to characters and, on each update while the layer is entered,
 * redraws one flat ellipse per living, visible character into a single draw node. add, del and has
 * work on that list, and getChars filters it for drawing.
 */
#include "game/battle/LayerShadow.h"

#include <algorithm>
#include <cmath>

#include "engine/draw/DrawNode.h"
#include "engine/math/Color.h"
#include "game/actors/base/Char.h"

namespace zr {

LayerShadow* LayerShadow::createLayer() {
    auto* layer = new LayerShadow();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerShadow::init() {
    if (!engine::Layer::init()) return false;
    setTag(kTagLayer);
    shapes = engine::DrawNode::create();
    addChild(shapes);
    return true;
}

void LayerShadow::add(Char* chr) {
    if (!chr || has(chr)) return;
    chars.emplace_back(chr);
}

void LayerShadow::del(Char* chr) {
    if (!chr) return;
    // Handles of characters that have died are swept out in the same pass; until a del call they
    // stay in the list and are merely skipped.
    chars.erase(std::remove_if(chars.begin(), chars.end(),
                               [chr](const engine::WeakRef<Char>& w) { return w.get() == chr || w.expired(); }),
                chars.end());
}

bool LayerShadow::has(const Char* chr) const {
    // The null test matters: an expired handle yields null and would otherwise match a null
    // argument.
    return chr && std::any_of(chars.begin(), chars.end(), [chr](const engine::WeakRef<Char>& w) { return w.get() == chr; });
}

std::vector<Char*> LayerShadow::getChars() const {
    std::vector<Char*> out;
    for (const auto& w : chars)
        if (Char* c = w.get()) out.push_back(c);
    return out;
}

void LayerShadow::onEnter() {
    engine::Layer::onEnter();
    scheduleUpdate();
}

void LayerShadow::onExit() {
    unscheduleUpdate();
    engine::Layer::onExit();
}

void LayerShadow::update(float) {
    // A draw node keeps its shapes until cleared, so without this the old ellipses would pile up
    // behind a moving character.
    shapes->clear();
    for (Char* c : getChars()) {
        // The parent is needed below to convert the position, so a character off the tree gets no
        // shadow.
        if (!c->isVisible() || !c->getParent()) continue;
        // The ellipse is as wide as the character's body at its scale, and flat.
        const float width = std::max(20.0f, c->getContentSize().width * std::abs(c->getScaleX()));
        const engine::Vec2 at = convertToNodeSpace(c->getParent()->convertToWorldSpace(c->getPosition()));
        // A body 80 wide at scale -1.5 (mirrored, hence the abs) gives width 120: radius 60 across
        // and, at a quarter of the height, 15 up and down. The floor of 20 gives at least 10.
        shapes->drawSolidCircle(at, width * 0.5f, 0.0f, 24, 1.0f, 0.25f, engine::Color4F(0, 0, 0, 0.35f));
    }
}

}  // namespace zr
