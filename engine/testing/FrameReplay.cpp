/*
 * Times the same frame drawn two ways. One pass through the director collects the submitted
 * batches; these then go straight to SDL in a loop, while a second loop times the director itself.
 * Both loops end each frame with a flush and share one averaging helper, so their figures can be
 * compared. Recording has to come first, since the replay works only from the batches it is given.
 */
#include "engine/testing/FrameReplay.h"

#include <SDL.h>

#include <chrono>

#include "engine/platform/GLView.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"

namespace engine {
namespace {

SDL_BlendMode sdlBlend(BlendMode mode) {
    // The software renderer has no premultiplied modes; the engine falls back to these there too.
    switch (mode) {
        case BlendMode::Normal:
        case BlendMode::Premultiplied: return SDL_BLENDMODE_BLEND;
        case BlendMode::Additive:
        case BlendMode::PremultipliedAdditive: return SDL_BLENDMODE_ADD;
        case BlendMode::Multiply: return SDL_BLENDMODE_MOD;
        case BlendMode::None: return SDL_BLENDMODE_NONE;
    }
    return SDL_BLENDMODE_BLEND;
}

using Clock = std::chrono::steady_clock;

// A frame count of zero or less divides by 1, so the result is the plain elapsed time and not a
// division by zero.
double msPerFrame(Clock::time_point start, int frames) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / (frames > 0 ? frames : 1);
}

}  // namespace

std::vector<RecordedBatch> recordFrame() {
    std::vector<RecordedBatch> batches;
    Director* d = Director::getInstance();
    Renderer* r = d->getRenderer();
    if (!r) return batches;
    r->setRecording(&batches);
    d->drawScene(false);
    // The renderer was given the address of a local vector, so it must be detached before the
    // return, or later draws would write through a dangling pointer.
    r->setRecording(nullptr);
    return batches;
}

double replayFrame(GLView* view, const std::vector<RecordedBatch>& batches, int frames, ReplayBlend blend) {
    static_assert(sizeof(Vertex) == sizeof(SDL_Vertex), "vertex layouts must agree");
    SDL_Renderer* sdl = view->getRenderer()->sdl();
    std::vector<std::vector<SDL_Vertex>> verts(batches.size());
    // The output buffers get their full size before the clock starts, which keeps allocation out
    // of the measured time.
    for (size_t b = 0; b < batches.size(); ++b) verts[b].resize(batches[b].vertices.size());
    const auto start = Clock::now();
    for (int f = 0; f < frames; ++f) {
        SDL_SetRenderTarget(sdl, nullptr);
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        for (size_t b = 0; b < batches.size(); ++b) {
            const RecordedBatch& batch = batches[b];
            std::vector<SDL_Vertex>& out = verts[b];
            for (size_t i = 0; i < batch.vertices.size(); ++i) {
                const Vertex& v = batch.vertices[i];
                out[i] = SDL_Vertex{{v.position.x, v.position.y}, {v.color.r, v.color.g, v.color.b, v.color.a},
                                    {v.texCoord.x, v.texCoord.y}};
            }
            const SDL_BlendMode mode = sdlBlend(blend == ReplayBlend::AsDrawn ? batch.drawn : batch.requested);
            SDL_Texture* tex = batch.texture ? batch.texture->sdl() : nullptr;
            // SDL_RenderGeometry takes its blend mode from the texture when there is one and from
            // the renderer's draw state otherwise, so the mode is set on whichever applies.
            if (tex) SDL_SetTextureBlendMode(tex, mode);
            else SDL_SetRenderDrawBlendMode(sdl, mode);
            SDL_RenderGeometry(sdl, tex, out.data(), static_cast<int>(out.size()), batch.indices.data(),
                               static_cast<int>(batch.indices.size()));
        }
        // SDL may queue draw commands; flushing inside the loop charges their execution to the
        // frame that issued them.
        SDL_RenderFlush(sdl);
    }
    // Read before the blend modes are put back, so the clean-up is not counted.
    const double ms = msPerFrame(start, frames);
    // Leave every texture as the engine last set it, so that its own cached blend state stays true.
    for (const RecordedBatch& batch : batches)
        if (batch.texture && batch.texture->sdl() && batch.texture->lastSdlBlend >= 0)
            SDL_SetTextureBlendMode(batch.texture->sdl(), static_cast<SDL_BlendMode>(batch.texture->lastSdlBlend));
    return ms;
}

double drawEngineFrames(int frames) {
    Director* d = Director::getInstance();
    Renderer* r = d->getRenderer();
    const auto start = Clock::now();
    for (int f = 0; f < frames; ++f) {
        d->drawScene(false);
        if (r) SDL_RenderFlush(r->sdl());
    }
    return msPerFrame(start, frames);
}

}  // namespace engine
