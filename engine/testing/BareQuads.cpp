/*
 * Times the drawing of a quad list straight through SDL, without the engine's own draw queue, and
 * returns the mean milliseconds per frame.
 */
#include "engine/testing/BareQuads.h"

#include <SDL.h>

#include <chrono>

#include "engine/platform/GLView.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace engine {

double drawBareQuads(GLView* view, Texture2D* texture, const std::vector<Vertex>& quads, int frames) {
    static_assert(sizeof(Vertex) == sizeof(SDL_Vertex), "vertex layouts must agree");
    SDL_Renderer* sdl = view->getRenderer()->sdl();
    // Rounds down, so leftover vertices that do not fill a quad get no indices.
    const int quadCount = static_cast<int>(quads.size() / 4);
    std::vector<int> indices;
    indices.reserve(static_cast<size_t>(quadCount) * 6);
    for (int q = 0; q < quadCount; ++q) {
        const int b = q * 4;
        // Two triangles share the edge from b + 1 to b + 2; the first quad gives 0, 1, 2 and 2, 1,
        // 3.
        for (int i : {b, b + 1, b + 2, b + 2, b + 1, b + 3}) indices.push_back(i);
    }
    std::vector<SDL_Vertex> verts(quads.size());
    const auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < frames; ++f) {
        // Copy per frame, as any loop that moves its quads would.
        for (size_t i = 0; i < quads.size(); ++i) {
            const Vertex& v = quads[i];
            verts[i] = SDL_Vertex{{v.position.x, v.position.y}, {v.color.r, v.color.g, v.color.b, v.color.a},
                                  {v.texCoord.x, v.texCoord.y}};
        }
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        SDL_RenderGeometry(sdl, texture ? texture->sdl() : nullptr, verts.data(), static_cast<int>(verts.size()),
                           indices.data(), static_cast<int>(indices.size()));
        // SDL may batch its commands, so the flush brings their submission inside the timed span.
        // Nothing is presented, which keeps display sync out of the figure.
        SDL_RenderFlush(sdl);
    }
    const auto end = std::chrono::steady_clock::now();
    // frames must be above zero for the mean to make sense.
    return std::chrono::duration<double, std::milli>(end - start).count() / frames;
}

}  // namespace engine
