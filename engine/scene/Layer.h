#pragma once
// Layers: full-screen containers; the colour layer also fills its rectangle.

#include "engine/math/Color.h"
#include "engine/scene/Node.h"

namespace engine {

/// A plain layer the size of the design area, positioned by its lower-left corner.
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
};

/// A layer filled with one colour (transparent black by default).
class LayerColor : public Layer {
public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init() override;
    /// Fills the design area with color.
    virtual bool initWithColor(const Color4B& color);
    /// Fills a width x height rectangle with color.
    virtual bool initWithColor(const Color4B& color, float width, float height);

    /// Changes the size of the filled rectangle.
    void changeWidthAndHeight(float w, float h) { setContentSize(Size(w, h)); }
    void draw(Renderer& renderer, const Mat4& transform) override;
};

}  // namespace engine
