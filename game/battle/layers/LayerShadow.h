#pragma once
// The ground shadows of a field: a flat, translucent black ellipse on the ground line under every
// registered character that is visible. It knows nothing of the battle; its owner adds it at z -1 of the
// layer that holds the characters (so the shadows share their space and lie beneath them), registers
// characters as they appear and removes them as they leave. Positions, scales, sizes and visibility are
// read at draw time, so the shadows follow their characters every frame.

#include <vector>

#include "engine/math/Mat4.h"
#include "engine/render/Vertex.h"
#include "game/app/LayerBase.h"

namespace engine {
class Renderer;
}

namespace zr {

class Char;

/// The ground-shadow layer; other code finds it by its tag among the children of the characters' layer.
class LayerShadow : public LayerBase {
public:
    static constexpr int kTagLayer = 29001;  ///< the layer's own tag

    /// A shadow layer with an empty list (autoreleased); null when the layer cannot be made.
    static LayerShadow* createLayer();
    /// Releases every listed character.
    ~LayerShadow() override;
    /// The base layer, then the tag; the base's result.
    bool init() override;

    /// Appends the character and retains it; a character added twice is listed (and drawn) twice. Null is ignored.
    void add(Char* chr);
    /// Removes the first entry of the character and releases it; nothing when it is not listed or null.
    void del(Char* chr);
    /// Whether the character is listed at least once.
    bool has(const Char* chr) const;
    /// The listed characters in order, duplicates included.
    const std::vector<Char*>& getChars() const { return chars; }

    /// The base's behaviour: starts the per-frame update.
    void onEnter() override;
    /// The base's behaviour: stops the per-frame update.
    void onExit() override;
    /// The base machine only; the layer has no sequences of its own.
    void update(float dt) override;
    /// Draws the layer as its base does, then queues the shadows at global z 0.
    void draw(engine::Renderer& renderer, const engine::Mat4& transform) override;

private:
    /// Builds one ellipse per visible listed character in the layer's space and queues them through transform.
    /// Queued as triangles right behind the layer's own fill rather than as a deferred call: what a deferred
    /// call queues is drawn after the whole list, which would put the shadows over the characters.
    void onDraw(engine::Renderer& renderer, const engine::Mat4& transform);

    std::vector<Char*> chars;               // each entry holds one reference
    std::vector<engine::Vertex> vertices;   // refilled each draw, kept for its capacity
    std::vector<int> indices;
};

}  // namespace zr
