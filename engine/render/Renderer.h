#pragma once
// The draw queue. Nodes queue commands during visit; render() sorts them by global z (stable,
// so tree order holds within one z) and flushes them as SDL_RenderGeometry batches that merge
// while the texture, blend mode and clip stay the same.
//
// Vertices arrive in world (design) points, y up, and are mapped to target pixels at render time
// with the viewport in force then, so a group drawn into a render target uses that target's mapping.
//
// Blend modes: Normal, Additive, Multiply and None are SDL's BLEND, ADD, MOD and NONE exactly. The
// premultiplied forms use SDL_ComposeCustomBlendMode where the SDL renderer accepts it; SDL's software
// renderer does not, and there they fall back to BLEND and ADD. Textures are always stored with
// straight alpha (premultiplied pixels are converted at load), so the fallback draws them correctly.
//
// Opaque shortcut: triangles of a fully opaque texture asked for with Normal or Premultiplied blending
// and full alpha at every vertex are drawn with blending off. The pixels are the same (the source
// alpha is 1 everywhere) and SDL's software renderer copies them several times faster.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/render/Vertex.h"

struct SDL_Renderer;

namespace engine {

class Texture2D;

/// One SDL_RenderGeometry call as the renderer made it, kept so that benchmarks can replay a frame's
/// exact geometry through bare SDL and tests can see how it was drawn. Clip changes are not kept.
struct RecordedBatch {
    Texture2D* texture = nullptr;             ///< not retained; valid while the scene lives
    BlendMode requested = BlendMode::Normal;  ///< the blend mode the nodes asked for
    BlendMode drawn = BlendMode::Normal;      ///< the one used (None by the opaque shortcut)
    std::vector<Vertex> vertices;             ///< in target pixels, y down
    std::vector<int> indices;
};

/// Queues and draws the frame's triangles.
class Renderer {
public:
    /// Wraps an SDL renderer that draws into a target of pixelWidth x pixelHeight.
    explicit Renderer(SDL_Renderer* sdl);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Maps design points to target pixels: pixel = offset + point * scale, with y flipped.
    void setViewport(float offsetX, float offsetY, float scale, float targetHeightPx);
    /// Queues triangles (indices into the given vertices) with the node's global z.
    void addTriangles(float globalZ, Texture2D* texture, BlendMode blend, const Vertex* vertices, int vertexCount,
                      const int* indices, int indexCount);
    /// Queues one quad given as bottom-left, bottom-right, top-left, top-right.
    void addQuad(float globalZ, Texture2D* texture, BlendMode blend, const Vertex quad[4]);
    /// Starts queuing up to maxQuads quads (each bottom-left, bottom-right, top-left, top-right) that the
    /// caller writes straight into the queue, saving a copy: returns where to write them. endQuads says how
    /// many were written; nothing else may be queued in between.
    Vertex* beginQuads(float globalZ, Texture2D* texture, BlendMode blend, int maxQuads);
    /// Ends beginQuads with the number of quads written (0 to maxQuads).
    void endQuads(int written);
    /// Queues a call made at this point of the sorted order (render targets, custom drawing).
    void addCustom(float globalZ, std::function<void(Renderer&)> fn);
    /// Starts clipping later commands to a world-space rectangle (nested clips intersect).
    void pushClip(float globalZ, const Rect& worldRect);
    /// Ends the innermost clip.
    void popClip(float globalZ);
    /// Starts a group: the commands queued until endGroup are sorted among themselves and drawn as one
    /// unit at globalZ, between begin(renderer) and end(renderer). Render targets use it so that a
    /// subtree's own global z order stays inside its target.
    void beginGroup(float globalZ, std::function<void(Renderer&)> begin, std::function<void(Renderer&)> end);
    /// Ends the innermost group.
    void endGroup();

    /// Sorts and draws everything queued, then empties the queue.
    void render();
    /// Draws what is queued so far at once (used by custom commands that change the target).
    void flushNow();
    /// Appends every batch drawn from now on to out, until called with null (out must outlive that).
    void setRecording(std::vector<RecordedBatch>* out) { recording_ = out; }
    /// Turns the opaque shortcut on (the default) or off; the pixels are the same either way.
    void setOpaqueShortcut(bool on) { opaqueShortcut_ = on; }
    bool isOpaqueShortcut() const { return opaqueShortcut_; }
    /// Number of SDL_RenderGeometry calls of the last render().
    int getDrawCalls() const { return lastDrawCalls_; }
    /// Number of vertices of the last render().
    int getVertexCount() const { return lastVertices_; }
    /// The SDL renderer (engine internals only).
    SDL_Renderer* sdl() const { return sdl_; }

    /// The current mapping (render targets save and restore it).
    float getViewportOffsetX() const { return offsetX_; }
    float getViewportOffsetY() const { return offsetY_; }
    float getViewportScale() const { return scale_; }
    float getViewportTargetHeight() const { return targetHeight_; }
    /// Whether the SDL renderer blends premultiplied colours exactly (false on the software renderer).
    bool supportsPremultipliedBlend() const { return premultipliedBlend_; }
    /// The renderer of the running director's view, or null (textures are created on it).
    static Renderer* current();

    struct Impl;

private:
    void renderList(uint32_t listIndex);

    SDL_Renderer* sdl_;
    std::unique_ptr<Impl> impl_;
    float offsetX_ = 0, offsetY_ = 0, scale_ = 1, targetHeight_ = 0;
    bool premultipliedBlend_ = false;
    bool opaqueShortcut_ = true;
    std::vector<RecordedBatch>* recording_ = nullptr;
    int lastDrawCalls_ = 0;
    int lastVertices_ = 0;
};

}  // namespace engine
