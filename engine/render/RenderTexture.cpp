/*
 * Draws a node's subtree into a texture and later draws that texture as a quad. drawSubtree and
 * drawImage only queue work; begin and end run while the Renderer works through its queue, with
 * the subtree's commands between them.
 */
#include "engine/render/RenderTexture.h"

#include <SDL.h>

#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

namespace engine {

RenderTexture* RenderTexture::create(int pixelWidth, int pixelHeight, const Rect& area) {
    return makeAutoreleased<RenderTexture>(pixelWidth, pixelHeight, area);
}

bool RenderTexture::init(int pixelWidth, int pixelHeight, const Rect& area) {
    texture_ = Texture2D::createRenderTarget(pixelWidth, pixelHeight);
    if (!texture_) return false;
    area_ = area;
    // An empty area becomes the whole design area, which also keeps the division by its width in
    // begin valid.
    if (area_.size.width <= 0 || area_.size.height <= 0) area_ = Rect(Vec2::ZERO, Director::getInstance()->getWinSize());
    return true;
}

// The hooks hold a plain this and clear_ is read when they run, so the object must live, and the
// colour stay unchanged, until the queue has been rendered.
void RenderTexture::drawSubtree(Renderer& renderer, float globalZ, Node* node, const Mat4& parentTransform,
                                const Color4B& clearColor) {
    if (!node) return;
    clear_ = clearColor;
    // Small captures keep the hooks inside std::function's own storage: no allocation per frame.
    renderer.beginGroup(globalZ, [this](Renderer& r) { begin(r); }, [this](Renderer& r) { end(r); });
    node->visit(renderer, parentTransform, true);
    renderer.endGroup();
}

void RenderTexture::begin(Renderer& r) {
    SDL_Renderer* sdl = r.sdl();
    // Saved before the early return below, so end has valid values to restore even when the target
    // was not switched.
    savedTarget_ = SDL_GetRenderTarget(sdl);
    savedOffsetX_ = r.getViewportOffsetX();
    savedOffsetY_ = r.getViewportOffsetY();
    savedScale_ = r.getViewportScale();
    savedHeight_ = r.getViewportTargetHeight();
    SDL_Texture* target = texture_->sdl();
    if (!target || texture_->owner() != sdl) return;
    SDL_SetRenderTarget(sdl, target);
    SDL_SetRenderDrawColor(sdl, clear_.r, clear_.g, clear_.b, clear_.a);
    SDL_RenderClear(sdl);
    const float scale = static_cast<float>(texture_->getPixelsWide()) / area_.size.width;
    // Moves the area's lower left corner to the target's. An area at (100, 50), 568 wide, on a
    // 1136 pixel target gives scale 2 and offsets -200 and -100.
    r.setViewport(-area_.origin.x * scale, -area_.origin.y * scale, scale,
                  static_cast<float>(texture_->getPixelsHigh()));
}

void RenderTexture::end(Renderer& r) {
    SDL_SetRenderTarget(r.sdl(), savedTarget_);
    r.setViewport(savedOffsetX_, savedOffsetY_, savedScale_, savedHeight_);
}

void RenderTexture::drawImage(Renderer& renderer, float globalZ, const Color4B& color) const {
    const float x0 = area_.getMinX(), x1 = area_.getMaxX(), y0 = area_.getMinY(), y1 = area_.getMaxY();
    // Row 0 of the target is the top of the area.
    const Vertex quad[4] = {{{x0, y0}, color, {0, 1}},
                            {{x1, y0}, color, {1, 1}},
                            {{x0, y1}, color, {0, 0}},
                            {{x1, y1}, color, {1, 0}}};
    renderer.addQuad(globalZ, texture_.get(), BlendMode::Normal, quad);
}

}  // namespace engine
