/*
 * Wraps the normal node visit in a clip. The region's corners are taken into world space, their
 * bounds are pushed to the renderer, the subtree is visited, and the clip is popped again.
 */
#include "engine/scene/sprites/ClippingRectNode.h"

#include <algorithm>

#include "engine/render/Renderer.h"

namespace engine {

ClippingRectNode* ClippingRectNode::create() { return makeAutoreleased<ClippingRectNode>(); }

ClippingRectNode* ClippingRectNode::create(const Rect& region) {
    ClippingRectNode* n = create();
    if (n) n->setClippingRegion(region);
    return n;
}

bool ClippingRectNode::init() { return Node::init(); }

void ClippingRectNode::visit(Renderer& renderer, const Mat4& parentTransform, bool parentDirty) {
    if (!isVisible()) {
        Node::visit(renderer, parentTransform, parentDirty);  // hidden: only remembers a moved parent
        return;
    }
    if (!enabled_) {
        Node::visit(renderer, parentTransform, parentDirty);
        return;
    }
    // Computed here because the clip must be pushed before Node::visit runs.
    const Mat4 world = parentTransform * getNodeToParentTransform();
    const Vec2 corners[4] = {world.transformPoint(region_.origin),
                             world.transformPoint(Vec2(region_.getMaxX(), region_.getMinY())),
                             world.transformPoint(Vec2(region_.getMinX(), region_.getMaxY())),
                             world.transformPoint(Vec2(region_.getMaxX(), region_.getMaxY()))};
    // The bounds grow when the node is turned: a 100 x 100 region at 45 degrees clips to about 141
    // x 141.
    float x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
    for (const Vec2& c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    // Push and pop must carry the same z, so that they enclose the commands queued at that order
    // in between.
    const float z = getGlobalZOrder();
    renderer.pushClip(z, Rect(x0, y0, x1 - x0, y1 - y0));
    Node::visit(renderer, parentTransform, parentDirty);
    renderer.popClip(z);
}

}  // namespace engine
