#pragma once
// The root of a tree that the director runs; its size is the design resolution.

#include "engine/scene/Node.h"

namespace engine {

/// A scene: the root node that the director runs, replaces, pushes and pops.
class Scene : public Node {
public:
    /// A new scene the size of the design area (autoreleased).
    static Scene* create();
    bool init() override;
    /// Whether this scene is a transition between two others (the director treats those apart).
    virtual bool isTransition() const { return false; }
};

}  // namespace engine
