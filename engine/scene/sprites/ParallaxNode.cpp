#include "engine/scene/sprites/ParallaxNode.h"

#include <algorithm>

namespace engine {

ParallaxNode* ParallaxNode::create() { return makeAutoreleased<ParallaxNode>(); }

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

void ParallaxNode::visit(Renderer& renderer, const Mat4& parentTransform, bool parentDirty) {
    const Vec2 pos = getPosition();
    for (const Entry& e : entries_) {
        Node* child = e.child.get();
        if (!child || child->getParent() != this) continue;
        child->setPosition(Vec2(e.offset.x + pos.x * e.ratio.x - pos.x, e.offset.y + pos.y * e.ratio.y - pos.y));
    }
    Node::visit(renderer, parentTransform, parentDirty);
}

}  // namespace engine
