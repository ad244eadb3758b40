#pragma once
// A texture that a subtree, or a whole scene, is drawn into: the transitions draw the two scenes
// into these and then draw the images. The drawing is queued like any other: drawSubtree puts the
// subtree's commands in a renderer group that switches the SDL target and the point-to-pixel
// mapping at the group's place in the frame, and restores both after it.

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/math/Color.h"
#include "engine/math/Mat4.h"
#include "engine/math/Rect.h"
#include "engine/render/Texture2D.h"

struct SDL_Texture;

namespace engine {

class Node;
class Renderer;

/// An offscreen image of part of the design area.
class RenderTexture : public Ref {
public:
    /// A pixelWidth x pixelHeight target showing the world rectangle area (the design area when area is empty).
    static RenderTexture* create(int pixelWidth, int pixelHeight, const Rect& area = Rect::ZERO);
    bool init(int pixelWidth, int pixelHeight, const Rect& area);

    /// Queues, at globalZ, clearing the target to clearColor and drawing node's subtree into it; parentTransform is
    /// what node's parent would pass (identity for a scene). The subtree's global z order holds inside the target.
    void drawSubtree(Renderer& renderer, float globalZ, Node* node, const Mat4& parentTransform,
                     const Color4B& clearColor = Color4B(0, 0, 0, 0));
    /// Queues the image as a quad covering its world area, tinted by color.
    void drawImage(Renderer& renderer, float globalZ, const Color4B& color = Color4B::WHITE) const;

    Texture2D* getTexture() const { return texture_.get(); }
    /// The world rectangle the image shows.
    const Rect& getArea() const { return area_; }

private:
    void begin(Renderer& renderer);
    void end(Renderer& renderer);

    RefPtr<Texture2D> texture_;
    Rect area_;
    Color4B clear_;
    // What begin replaced, for end to put back.
    SDL_Texture* savedTarget_ = nullptr;
    float savedOffsetX_ = 0, savedOffsetY_ = 0, savedScale_ = 1, savedHeight_ = 0;
};

}  // namespace engine
