#pragma once
// Baselines of the engine benchmark: the exact geometry a frame of the engine submitted (vertices,
// indices, textures, blend modes), replayed through bare SDL_RenderGeometry with no scene graph,
// sorting or batching in between, so that engine and baseline draw the same pixels.

#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

class GLView;

/// Draws the running director's scene once and returns the batches it submitted.
std::vector<RecordedBatch> recordFrame();

/// Which blend mode the replay uses for each batch.
enum class ReplayBlend {
    AsRequested,  ///< the modes the nodes asked for: what a bare loop would naively do
    AsDrawn,      ///< the modes the engine used, blending off where the texture is opaque: the limit
};

/// Replays batches into view's frame frames times (clear, every batch, flush), copying the vertices
/// each frame as a loop that moves its geometry would; returns milliseconds per frame.
double replayFrame(GLView* view, const std::vector<RecordedBatch>& batches, int frames, ReplayBlend blend);

/// Draws the running director's scene frames times (visit, queue, render, flush) without stepping
/// logic; returns milliseconds per frame.
double drawEngineFrames(int frames);

}  // namespace engine
