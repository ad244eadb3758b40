#include "engine/scene/Placement.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace engine {
namespace {

// Not retained: a node leaves on exit or destruction. In entry order, and a parent enters before its
// children, so an outer layout is placed before the ones inside it.
std::vector<std::pair<Node*, void (*)(Node*)>>& placing() {
    static std::vector<std::pair<Node*, void (*)(Node*)>> nodes;
    return nodes;
}

}  // namespace

void startPlacing(Node* node, void (*place)(Node*)) {
    auto& nodes = placing();
    if (!node || !place) return;
    if (std::any_of(nodes.begin(), nodes.end(), [node](const auto& e) { return e.first == node; })) return;
    nodes.emplace_back(node, place);
}

void stopPlacing(Node* node) {
    auto& nodes = placing();
    auto it = std::find_if(nodes.begin(), nodes.end(), [node](const auto& e) { return e.first == node; });
    if (it != nodes.end()) nodes.erase(it);
}

void placeRunningNodes() {
    // Placing only moves children; an index keeps the walk safe should a node leave meanwhile.
    auto& nodes = placing();
    for (size_t i = 0; i < nodes.size(); ++i) nodes[i].second(nodes[i].first);
}

}  // namespace engine
