#pragma once
// The baseline of the engine benchmark: the same quads drawn by a bare SDL_RenderGeometry loop,
// with no scene graph, actions or sorting in between.

#include <vector>

#include "engine/render/Vertex.h"

namespace engine {

class GLView;
class Texture2D;

/// Draws quads (4 vertices each, in target pixels, y down) with one texture into view's frame,
/// frames times, clearing and submitting each frame as the engine does; returns milliseconds per frame.
double drawBareQuads(GLView* view, Texture2D* texture, const std::vector<Vertex>& quads, int frames);

}  // namespace engine
