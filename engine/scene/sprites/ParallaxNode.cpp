#include "engine/scene/sprites/ParallaxNode.h"

#include <algorithm>

#include "engine/scene/Placement.h"

namespace engine {

ParallaxNode* ParallaxNode::create() { return makeAutoreleased<ParallaxNode>(); }

ParallaxNode::~ParallaxNode() { stopPlacing(this); }

void ParallaxNode::onEnter() {
    // Registered before the children enter, so that this node is placed before any placing node inside it.
    startPlacing(this, [](Node* self) { static_cast<ParallaxNode*>(self)->placeChildren(); });
    Node::onEnter();
    placeChildren();
}

void ParallaxNode::onExit() {
    stopPlacing(this);
    Node::onExit();
}

void ParallaxNode::addChild(Node* child, int z, const Vec2& ratio, const Vec2& offset) {
    if (!child) return;
    entries_.push_back({child, ratio, offset});
    child->setPosition(offset);
    Node::addChild(child, z);
}

void ParallaxNode::removeChild(Node* child, bool cleanup) {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.child.get() == child || e.child.expired(); }),
                   entries_.end());
    Node::removeChild(child, cleanup);
}

void ParallaxNode::placeChildren() {
    const Vec2 pos = getPosition();
    for (const Entry& e : entries_) {
        Node* child = e.child.get();
        if (!child || child->getParent() != this) continue;
        child->setPosition(Vec2(e.offset.x + pos.x * e.ratio.x - pos.x, e.offset.y + pos.y * e.ratio.y - pos.y));
    }
}

void ParallaxNode::visit(Renderer& renderer, const Mat4& parentTransform, bool parentDirty) {
    // A running node was placed in the frame; one drawn outside the scene (into a texture) is placed here.
    if (!isRunning()) placeChildren();
    Node::visit(renderer, parentTransform, parentDirty);
}

}  // namespace engine
