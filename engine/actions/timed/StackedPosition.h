#pragma once
// Position bookkeeping shared by the moving actions, so that several of them on one node add up.

#include "engine/math/Vec2.h"
#include "engine/scene/Node.h"

namespace engine {

/// Remembers where an action last put its node. Whatever moved the node since (another move, a
/// jump, game code) is kept as drift and added on top, so moves stack; alone, the action sets its
/// own positions exactly and lands on its end point without rounding.
struct StackedPosition {
    Vec2 lastSet;
    Vec2 drift;

    /// Called when the action starts on node.
    void start(const Node* node) {
        lastSet = node->getPosition();
        drift = Vec2::ZERO;
    }
    /// Moves node to where the action wants it (absolute), plus the drift from other movers.
    void apply(Node* node, const Vec2& wanted) {
        const Vec2& current = node->getPosition();
        if (current != lastSet) drift += current - lastSet;
        node->setPosition(drift.isZero() ? wanted : wanted + drift);
        // Read back: a node that adjusts what it is given (snapping) must not count that as drift.
        lastSet = node->getPosition();
    }
};

}  // namespace engine
