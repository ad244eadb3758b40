#pragma once
// The battle set-up record: what the stage map (or the developer start) hands the battle scene, and what
// the scene adds before the battle manager keeps its own copy.

#include <array>
#include <cstdint>

namespace engine {
class Layer;
class Node;
}  // namespace engine

namespace zr {

/// What a battle is set up from (copied by value).
struct SGame {
    uint32_t stageNo = 0;  ///< the quest of the planet that holds the played quest
    uint32_t questNo = 0;  ///< the quest to play; 0 means that no quest is set
    engine::Node* sceneNode = nullptr;          ///< the battle scene's own layer (not owned)
    std::array<engine::Layer*, 6> layers{};     ///< the six battle layers (children of sceneNode, not owned)
};

}  // namespace zr
