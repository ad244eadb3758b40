#pragma once
// Nodes that place their children (layouts, parallax nodes) do so every frame while they run, after the
// scene change and again after the updates, whether or not the frame is drawn: touches, the game's lookups
// and the drawing all see the children in the same places. A node registers when it enters the running
// scene and leaves when it exits or is destroyed.

namespace engine {

class Node;

/// Places node's children with place(node) every frame from now on; entry order puts parents first.
void startPlacing(Node* node, void (*place)(Node*));
/// Stops placing node's children (nothing when it is not registered).
void stopPlacing(Node* node);
/// Places the children of every registered node now (the director's frame does this).
void placeRunningNodes();

}  // namespace engine
