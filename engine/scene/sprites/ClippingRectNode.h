#pragma once
// A node that clips its children to a rectangle of its own space (scroll and page views use it).
// The clip is the screen-aligned bounds of that rectangle in the world; it applies to the commands
// drawn between its start and end, so children with a different global z draw outside it.

#include "engine/math/Rect.h"
#include "engine/scene/Node.h"

namespace engine {

/// Clips the subtree to a rectangle.
class ClippingRectNode : public Node {
public:
    /// A node that clips nothing until given a region.
    static ClippingRectNode* create();
    /// Clips to region, in the node's own space.
    static ClippingRectNode* create(const Rect& region);
    bool init() override;

    void setClippingRegion(const Rect& region) { region_ = region; }
    const Rect& getClippingRegion() const { return region_; }
    /// Turns clipping off without removing the node.
    void setClippingEnabled(bool on) { enabled_ = on; }
    bool isClippingEnabled() const { return enabled_; }

    void visit(Renderer& renderer, const Mat4& parentTransform, bool parentDirty) override;

private:
    Rect region_;
    bool enabled_ = true;
};

}  // namespace engine
