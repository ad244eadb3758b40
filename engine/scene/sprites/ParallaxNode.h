#pragma once
// A node whose children move at their own ratio of the node's movement (scrolling backgrounds).

#include <vector>

#include "engine/base/WeakRef.h"
#include "engine/scene/Node.h"

namespace engine {

/// Children are placed at offset + ratio x position - position, so a ratio of 1 moves with the node, 0 stays put.
class ParallaxNode : public Node {
public:
    static ParallaxNode* create();
    /// Adds a plain child, which moves with the node as any child does.
    using Node::addChild;
    /// Adds child with its scroll ratio and offset.
    void addChild(Node* child, int z, const Vec2& ratio, const Vec2& offset);
    void removeChild(Node* child, bool cleanup = true);
    void visit(Renderer& renderer, const Mat4& parentTransform, bool parentDirty) override;

private:
    struct Entry {
        WeakRef<Node> child;  // weak: a child removed through Node's own interface must not dangle
        Vec2 ratio, offset;
    };
    std::vector<Entry> entries_;
};

}  // namespace engine
