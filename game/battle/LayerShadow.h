#pragma once
// The ground shadows of the field: a translucent ellipse under every registered character while it is
// visible, redrawn each frame so that it follows the character. It keeps weak handles only: a character
// that leaves the field drops out by itself.

#include <vector>

#include "engine/base/WeakRef.h"
#include "engine/scene/Layer.h"

namespace engine {
class DrawNode;
}

namespace zr {

class Char;

/// The ground-shadow layer (tag 29001).
class LayerShadow : public engine::Layer {
public:
    static constexpr int kTagLayer = 29001;  ///< the layer's own tag

    /// A shadow layer with no characters; null when the layer cannot be made.
    static LayerShadow* createLayer();
    /// Tags the layer and makes its drawing node; false only when the layer fails.
    bool init() override;

    /// Registers a character (once); null is ignored.
    void add(Char* chr);
    /// Unregisters a character; null is ignored.
    void del(Char* chr);
    /// Whether the character is registered.
    bool has(const Char* chr) const;
    /// The characters registered and still alive.
    std::vector<Char*> getChars() const;

    void onEnter() override;
    void onExit() override;
    /// Redraws the ellipses.
    void update(float dt) override;

private:
    std::vector<engine::WeakRef<Char>> chars;
    engine::DrawNode* shapes = nullptr;
};

}  // namespace zr
