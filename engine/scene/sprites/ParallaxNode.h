#pragma once
// A node whose children move at their own ratio of the node's movement (scrolling backgrounds). The
// children are placed every frame while the node runs (and when it is drawn outside the running scene).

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
    /// Moves the children to their places for the node's position now.
    void placeChildren();
    /// Entering, the children are placed at once and then every frame until the node exits.
    void onEnter() override;
    void onExit() override;
    void visit(Renderer& renderer, const Mat4& parentTransform, bool parentDirty) override;

    /// Prefer create().
    ParallaxNode() = default;
    ~ParallaxNode() override;

private:
    struct Entry {
        WeakRef<Node> child;  // weak: a child removed through Node's own interface must not dangle
        Vec2 ratio, offset;
    };
    std::vector<Entry> entries_;
};

}  // namespace engine
