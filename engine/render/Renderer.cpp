#include "engine/render/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"

namespace engine {

// The vertex is handed to SDL without a change of layout; only the position is rewritten.
static_assert(sizeof(Vertex) == sizeof(SDL_Vertex));
static_assert(offsetof(Vertex, position) == offsetof(SDL_Vertex, position));
static_assert(offsetof(Vertex, color) == offsetof(SDL_Vertex, color));
static_assert(offsetof(Vertex, texCoord) == offsetof(SDL_Vertex, tex_coord));

namespace {

enum class CommandKind : uint8_t { Triangles, Custom, PushClip, PopClip, Group };

struct Command {
    float z = 0;
    uint32_t seq = 0;  // queue position, so that sorting by (z, seq) is stable
    CommandKind kind = CommandKind::Triangles;
    BlendMode blend = BlendMode::Normal;      // as drawn
    BlendMode requested = BlendMode::Normal;  // as asked for
    Texture2D* texture = nullptr;
    uint32_t vertexStart = 0, vertexCount = 0;
    uint32_t indexStart = 0, indexCount = 0;  // indices are relative to vertexStart
    uint32_t payload = 0;                     // custom function, clip rect or group index
};

// A buffer refilled every frame: its storage is kept and only grows, so that filling it again
// initialises nothing (a vector's resize would clear every new element first).
template <class T>
class ReuseBuffer {
public:
    size_t size() const { return used_; }
    bool empty() const { return used_ == 0; }
    T* data() { return items_.data(); }
    const T* data() const { return items_.data(); }
    void clear() { used_ = 0; }
    void resize(size_t n) {
        if (n > items_.size()) items_.resize(std::max(n, items_.size() * 2));
        used_ = n;
    }
    /// Room for n more elements at the end; returns where they go.
    T* grow(size_t n) {
        const size_t at = used_;
        resize(used_ + n);
        return items_.data() + at;
    }
    void push_back(const T& v) { *grow(1) = v; }

private:
    std::vector<T> items_;
    size_t used_ = 0;
};

struct GroupHooks {
    std::function<void(Renderer&)> begin, end;
    uint32_t list = 0;
};

}  // namespace

struct Renderer::Impl {
    ReuseBuffer<Vertex> vertices;
    ReuseBuffer<int> indices;
    std::vector<std::vector<Command>> lists{1};  // list 0 is the frame; others are groups
    size_t listsUsed = 1;
    std::vector<uint32_t> openLists{0};  // the list that receives commands is openLists.back()
    std::vector<std::function<void(Renderer&)>> customs;
    std::vector<Rect> clipRects;
    std::vector<GroupHooks> groups;

    // Render-time state.
    bool rendering = false;
    bool software = false;  // SDL's software renderer, with its quad shortcut (see addQuad)
    ReuseBuffer<SDL_Vertex> batchVertices;
    ReuseBuffer<int> batchIndices;
    Texture2D* batchTexture = nullptr;
    BlendMode batchBlend = BlendMode::Normal;
    BlendMode batchRequested = BlendMode::Normal;
    std::vector<SDL_Rect> clipStack;
    bool clipEmpty = false;  // the intersected clip has no area: draw nothing
    SDL_BlendMode sdlBlend[6] = {};
    int drawCalls = 0;
    int vertexTotal = 0;

    // The command that beginQuads opened, until endQuads.
    bool quadsOpen = false;
    int quadsMax = 0;

    std::vector<Command>& current() { return lists[openLists.back()]; }
};

Renderer* Renderer::current() {
    Director* d = Director::peekInstance();
    return d ? d->getRenderer() : nullptr;
}

Renderer::Renderer(SDL_Renderer* sdl) : sdl_(sdl), impl_(std::make_unique<Impl>()) {
    Impl& m = *impl_;
    m.sdlBlend[int(BlendMode::Normal)] = SDL_BLENDMODE_BLEND;
    m.sdlBlend[int(BlendMode::Additive)] = SDL_BLENDMODE_ADD;
    m.sdlBlend[int(BlendMode::Multiply)] = SDL_BLENDMODE_MOD;
    m.sdlBlend[int(BlendMode::None)] = SDL_BLENDMODE_NONE;
    const SDL_BlendMode pre = SDL_ComposeCustomBlendMode(
        SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
        SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    const SDL_BlendMode preAdd = SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE,
                                                            SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                                            SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
    // The software renderer refuses custom modes; ask once and fall back to the nearest fixed modes.
    premultipliedBlend_ = sdl_ && SDL_SetRenderDrawBlendMode(sdl_, pre) == 0;
    m.sdlBlend[int(BlendMode::Premultiplied)] = premultipliedBlend_ ? pre : SDL_BLENDMODE_BLEND;
    m.sdlBlend[int(BlendMode::PremultipliedAdditive)] = premultipliedBlend_ ? preAdd : SDL_BLENDMODE_ADD;
    if (sdl_) SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info;
    m.software = sdl_ && SDL_GetRendererInfo(sdl_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // The purge is registered with the director that exists while this view does.
    Director::getInstance()->addPurgeHandler([] {
        if (TextureCache* cache = TextureCache::peekInstance()) cache->removeUnusedTextures();
    });
}

Renderer::~Renderer() {
    // Textures die with the SDL renderer; free ours first and let the cache forget them.
    if (TextureCache* cache = TextureCache::peekInstance()) cache->removeAllTextures();
    Texture2D::detachAll(sdl_);
}

void Renderer::setViewport(float offsetX, float offsetY, float scale, float targetHeightPx) {
    offsetX_ = offsetX;
    offsetY_ = offsetY;
    scale_ = scale;
    targetHeight_ = targetHeightPx;
}

void Renderer::addTriangles(float globalZ, Texture2D* texture, BlendMode blend, const Vertex* vertices, int vertexCount,
                            const int* indices, int indexCount) {
    if (!vertices || vertexCount <= 0 || !indices || indexCount <= 0) return;
    Impl& m = *impl_;
    auto& list = m.current();
    const auto vStart = static_cast<uint32_t>(m.vertices.size());
    const auto iStart = static_cast<uint32_t>(m.indices.size());
    const BlendMode requested = blend;
    if (opaqueShortcut_ && texture && texture->isOpaque() &&
        (blend == BlendMode::Normal || blend == BlendMode::Premultiplied)) {
        bool fullAlpha = true;
        for (int v = 0; v < vertexCount && fullAlpha; ++v) fullAlpha = vertices[v].color.a == 255;
        if (fullAlpha) blend = BlendMode::None;
    }
    // Extend the last command when it draws the same way and its data ends where ours starts.
    Command* last = list.empty() ? nullptr : &list.back();
    const bool extend = last && last->kind == CommandKind::Triangles && last->z == globalZ && last->texture == texture &&
                        last->blend == blend && last->requested == requested && last->vertexStart + last->vertexCount == vStart &&
                        last->indexStart + last->indexCount == iStart;
    const int base = extend ? static_cast<int>(last->vertexCount) : 0;
    std::copy(vertices, vertices + vertexCount, m.vertices.grow(static_cast<size_t>(vertexCount)));
    for (int i = 0; i < indexCount; ++i) {
        const int idx = indices[i];
        // An index outside the given vertices would read another command's data; drop the triangle list.
        if (idx < 0 || idx >= vertexCount) {
            m.vertices.resize(vStart);
            m.indices.resize(iStart);
            logError("render", "triangle index out of range; triangles dropped");
            return;
        }
        m.indices.push_back(idx + base);
    }
    if (extend) {
        last->vertexCount += static_cast<uint32_t>(vertexCount);
        last->indexCount += static_cast<uint32_t>(indexCount);
        return;
    }
    Command c;
    c.z = globalZ;
    c.seq = static_cast<uint32_t>(list.size());
    c.texture = texture;
    c.blend = blend;
    c.requested = requested;
    c.vertexStart = vStart;
    c.vertexCount = static_cast<uint32_t>(vertexCount);
    c.indexStart = iStart;
    c.indexCount = static_cast<uint32_t>(indexCount);
    list.push_back(c);
}

namespace {

// SDL's software renderer copies a screen-aligned, evenly coloured quad as a rectangle, assuming the
// texture's u runs along the screen's x. A screen-aligned quad whose image is turned a quarter (a rotated
// sheet frame, or a sprite turned 90 degrees) would come out mirrored; one colour step on one corner
// keeps such a quad on the triangle path. Quads at any other angle are drawn as triangles anyway and
// keep their colour.
void keepOffTheRectPath(Vertex quad[4]) {
    const Vec2 edge = quad[1].position - quad[0].position;
    const Vec2 side = quad[2].position - quad[0].position;
    constexpr float kAligned = 1e-3f;
    const bool screenAligned = (std::fabs(edge.x) < kAligned || std::fabs(edge.y) < kAligned) &&
                               (std::fabs(side.x) < kAligned || std::fabs(side.y) < kAligned);
    if (!screenAligned) return;
    const Vec2 uv = quad[1].texCoord - quad[0].texCoord;
    const bool alongX = std::fabs(edge.x) >= std::fabs(edge.y);
    const bool uAlongEdge = std::fabs(uv.x) >= std::fabs(uv.y);
    if (alongX == uAlongEdge) return;
    Color4B& c = quad[3].color;
    c.r = c.r == 255 ? 254 : static_cast<uint8_t>(c.r + 1);
}

}  // namespace

void Renderer::addQuad(float globalZ, Texture2D* texture, BlendMode blend, const Vertex quad[4]) {
    static constexpr int kQuadIndices[6] = {0, 1, 2, 2, 1, 3};
    if (texture && impl_->software) {
        Vertex copy[4] = {quad[0], quad[1], quad[2], quad[3]};
        keepOffTheRectPath(copy);
        addTriangles(globalZ, texture, blend, copy, 4, kQuadIndices, 6);
        return;
    }
    addTriangles(globalZ, texture, blend, quad, 4, kQuadIndices, 6);
}

Vertex* Renderer::beginQuads(float globalZ, Texture2D* texture, BlendMode blend, int maxQuads) {
    Impl& m = *impl_;
    if (m.quadsOpen) endQuads(0);
    if (maxQuads < 0) maxQuads = 0;
    auto& list = m.current();
    Command c;
    c.z = globalZ;
    c.seq = static_cast<uint32_t>(list.size());
    c.texture = texture;
    c.blend = c.requested = blend;
    c.vertexStart = static_cast<uint32_t>(m.vertices.size());
    c.indexStart = static_cast<uint32_t>(m.indices.size());
    list.push_back(c);
    m.quadsOpen = true;
    m.quadsMax = maxQuads;
    m.vertices.resize(m.vertices.size() + static_cast<size_t>(maxQuads) * 4);
    return m.vertices.data() + c.vertexStart;
}

void Renderer::endQuads(int written) {
    Impl& m = *impl_;
    if (!m.quadsOpen) return;
    m.quadsOpen = false;
    auto& list = m.current();
    Command& c = list.back();
    written = std::clamp(written, 0, m.quadsMax);
    m.vertices.resize(c.vertexStart + static_cast<size_t>(written) * 4);
    if (written == 0) {
        list.pop_back();
        return;
    }
    c.vertexCount = static_cast<uint32_t>(written) * 4;
    c.indexCount = static_cast<uint32_t>(written) * 6;
    if (c.texture && m.software)
        for (int q = 0; q < written; ++q) keepOffTheRectPath(m.vertices.data() + c.vertexStart + q * 4);
    int* idx = m.indices.grow(c.indexCount);
    for (int q = 0; q < written; ++q, idx += 6) {
        const int b = q * 4;
        idx[0] = b, idx[1] = b + 1, idx[2] = b + 2, idx[3] = b + 2, idx[4] = b + 1, idx[5] = b + 3;
    }
    if (opaqueShortcut_ && c.texture && c.texture->isOpaque() &&
        (c.blend == BlendMode::Normal || c.blend == BlendMode::Premultiplied)) {
        const Vertex* v = m.vertices.data() + c.vertexStart;
        bool fullAlpha = true;
        for (uint32_t i = 0; i < c.vertexCount && fullAlpha; ++i) fullAlpha = v[i].color.a == 255;
        if (fullAlpha) c.blend = BlendMode::None;
    }
}

void Renderer::addCustom(float globalZ, std::function<void(Renderer&)> fn) {
    if (!fn) return;
    Impl& m = *impl_;
    auto& list = m.current();
    Command c;
    c.z = globalZ;
    c.seq = static_cast<uint32_t>(list.size());
    c.kind = CommandKind::Custom;
    c.payload = static_cast<uint32_t>(m.customs.size());
    m.customs.push_back(std::move(fn));
    list.push_back(c);
}

void Renderer::pushClip(float globalZ, const Rect& worldRect) {
    Impl& m = *impl_;
    auto& list = m.current();
    Command c;
    c.z = globalZ;
    c.seq = static_cast<uint32_t>(list.size());
    c.kind = CommandKind::PushClip;
    c.payload = static_cast<uint32_t>(m.clipRects.size());
    m.clipRects.push_back(worldRect);
    list.push_back(c);
}

void Renderer::popClip(float globalZ) {
    auto& list = impl_->current();
    Command c;
    c.z = globalZ;
    c.seq = static_cast<uint32_t>(list.size());
    c.kind = CommandKind::PopClip;
    list.push_back(c);
}

void Renderer::beginGroup(float globalZ, std::function<void(Renderer&)> begin, std::function<void(Renderer&)> end) {
    Impl& m = *impl_;
    if (m.listsUsed == m.lists.size()) m.lists.emplace_back();
    const auto listIndex = static_cast<uint32_t>(m.listsUsed++);
    m.lists[listIndex].clear();
    auto& list = m.current();
    Command c;
    c.z = globalZ;
    c.seq = static_cast<uint32_t>(list.size());
    c.kind = CommandKind::Group;
    c.payload = static_cast<uint32_t>(m.groups.size());
    m.groups.push_back({std::move(begin), std::move(end), listIndex});
    list.push_back(c);
    m.openLists.push_back(listIndex);
}

void Renderer::endGroup() {
    Impl& m = *impl_;
    if (m.openLists.size() > 1) m.openLists.pop_back();
    else logWarn("render", "endGroup without beginGroup");
}

namespace {

// Sets the SDL clip for the innermost rectangle of the stack (from base up), or none.
void applyClip(SDL_Renderer* sdl, const std::vector<SDL_Rect>& stack, size_t base, bool& empty) {
    if (stack.size() <= base) {
        empty = false;
        SDL_RenderSetClipRect(sdl, nullptr);
        return;
    }
    const SDL_Rect& r = stack.back();
    // SDL reads a rectangle without area as "no clipping", so an empty clip is handled by drawing nothing.
    empty = r.w <= 0 || r.h <= 0;
    if (!empty) SDL_RenderSetClipRect(sdl, &r);
}

}  // namespace

void Renderer::flushNow() {
    Impl& m = *impl_;
    if (!m.rendering) {
        // Outside render(): draw everything queued so far.
        render();
        return;
    }
    if (m.batchIndices.empty()) return;
    SDL_Texture* tex = m.batchTexture ? m.batchTexture->sdl() : nullptr;
    const SDL_BlendMode mode = m.sdlBlend[static_cast<int>(m.batchBlend)];
    if (tex) {
        if (m.batchTexture->lastSdlBlend != static_cast<int>(mode)) {
            SDL_SetTextureBlendMode(tex, mode);
            m.batchTexture->lastSdlBlend = static_cast<int>(mode);
        }
    } else {
        SDL_SetRenderDrawBlendMode(sdl_, mode);
    }
    SDL_RenderGeometry(sdl_, tex, m.batchVertices.data(), static_cast<int>(m.batchVertices.size()),
                       m.batchIndices.data(), static_cast<int>(m.batchIndices.size()));
    if (recording_) {
        RecordedBatch& b = recording_->emplace_back();
        b.texture = m.batchTexture;
        b.requested = m.batchRequested;
        b.drawn = m.batchBlend;
        const auto* first = reinterpret_cast<const Vertex*>(m.batchVertices.data());
        b.vertices.assign(first, first + m.batchVertices.size());
        b.indices.assign(m.batchIndices.data(), m.batchIndices.data() + m.batchIndices.size());
    }
    ++m.drawCalls;
    m.vertexTotal += static_cast<int>(m.batchVertices.size());
    m.batchVertices.clear();
    m.batchIndices.clear();
}

void Renderer::render() {
    Impl& m = *impl_;
    if (m.rendering) return;  // a custom command asked for a render inside one: the outer one draws it
    m.rendering = true;
    m.openLists.resize(1);
    m.drawCalls = 0;
    m.vertexTotal = 0;
    m.clipStack.clear();
    m.clipEmpty = false;
    m.batchVertices.clear();
    m.batchIndices.clear();
    if (sdl_) {
        SDL_RenderSetClipRect(sdl_, nullptr);
        renderList(0);
        flushNow();
        if (!m.clipStack.empty()) SDL_RenderSetClipRect(sdl_, nullptr);
    }
    lastDrawCalls_ = m.drawCalls;
    lastVertices_ = m.vertexTotal;
    // Empty the queue, keeping every buffer's capacity for the next frame.
    m.vertices.clear();
    m.indices.clear();
    for (size_t i = 0; i < m.listsUsed; ++i) m.lists[i].clear();
    m.listsUsed = 1;
    m.openLists.resize(1);
    m.customs.clear();
    m.clipRects.clear();
    m.groups.clear();
    m.rendering = false;
}

void Renderer::renderList(uint32_t listIndex) {
    Impl& m = *impl_;
    {
        auto& list = m.lists[listIndex];
        auto before = [](const Command& a, const Command& b) { return a.z < b.z || (a.z == b.z && a.seq < b.seq); };
        // Usually every command shares one z and the queue is already in order.
        if (!std::is_sorted(list.begin(), list.end(), before)) std::sort(list.begin(), list.end(), before);
    }
    const size_t clipBase = m.clipStack.size();
    // Commands may be queued while rendering (by custom calls); index access stays valid as the list grows.
    for (size_t i = 0; i < m.lists[listIndex].size(); ++i) {
        const Command c = m.lists[listIndex][i];
        switch (c.kind) {
            case CommandKind::Triangles: {
                if (m.clipEmpty) break;
                Texture2D* tex = c.texture;
                // A texture without an SDL texture (no view, or its renderer went away) draws nothing.
                if (tex && (!tex->sdl() || tex->owner() != sdl_)) break;
                if (!m.batchIndices.empty() &&
                    (tex != m.batchTexture || c.blend != m.batchBlend || c.requested != m.batchRequested))
                    flushNow();
                m.batchTexture = tex;
                m.batchBlend = c.blend;
                m.batchRequested = c.requested;
                const int base = static_cast<int>(m.batchVertices.size());
                const Vertex* src = m.vertices.data() + c.vertexStart;
                m.batchVertices.resize(m.batchVertices.size() + c.vertexCount);
                SDL_Vertex* dst = m.batchVertices.data() + base;
                const float ox = offsetX_, oy = offsetY_, s = scale_, h = targetHeight_;
                for (uint32_t v = 0; v < c.vertexCount; ++v) {
                    dst[v].position.x = ox + src[v].position.x * s;
                    dst[v].position.y = h - (oy + src[v].position.y * s);
                    dst[v].color = SDL_Color{src[v].color.r, src[v].color.g, src[v].color.b, src[v].color.a};
                    dst[v].tex_coord.x = src[v].texCoord.x;
                    dst[v].tex_coord.y = src[v].texCoord.y;
                }
                const int* idx = m.indices.data() + c.indexStart;
                const size_t iBase = m.batchIndices.size();
                m.batchIndices.resize(iBase + c.indexCount);
                int* out = m.batchIndices.data() + iBase;
                for (uint32_t k = 0; k < c.indexCount; ++k) out[k] = idx[k] + base;
                break;
            }
            case CommandKind::Custom:
                flushNow();
                // Moved out first: the call may queue commands, which can grow the function list.
                {
                    auto fn = std::move(m.customs[c.payload]);
                    fn(*this);
                }
                break;
            case CommandKind::PushClip: {
                flushNow();
                const Rect& w = m.clipRects[c.payload];
                const float left = offsetX_ + w.getMinX() * scale_, right = offsetX_ + w.getMaxX() * scale_;
                const float top = targetHeight_ - (offsetY_ + w.getMaxY() * scale_);
                const float bottom = targetHeight_ - (offsetY_ + w.getMinY() * scale_);
                SDL_Rect r{static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)), 0, 0};
                r.w = static_cast<int>(std::lround(right)) - r.x;
                r.h = static_cast<int>(std::lround(bottom)) - r.y;
                if (r.w < 0) r.w = 0;
                if (r.h < 0) r.h = 0;
                if (m.clipStack.size() > clipBase) {
                    SDL_Rect outer = m.clipStack.back(), both{0, 0, 0, 0};
                    if (!SDL_IntersectRect(&outer, &r, &both)) both = SDL_Rect{0, 0, 0, 0};
                    r = both;
                }
                m.clipStack.push_back(r);
                applyClip(sdl_, m.clipStack, clipBase, m.clipEmpty);
                break;
            }
            case CommandKind::PopClip:
                flushNow();
                if (m.clipStack.size() > clipBase) m.clipStack.pop_back();
                applyClip(sdl_, m.clipStack, clipBase, m.clipEmpty);
                break;
            case CommandKind::Group: {
                flushNow();
                GroupHooks hooks = std::move(m.groups[c.payload]);
                if (hooks.begin) hooks.begin(*this);
                // A group starts unclipped (its target may be a new surface) and restores the outer clip after.
                const size_t outerClips = m.clipStack.size();
                const bool outerEmpty = m.clipEmpty;
                m.clipEmpty = false;
                SDL_RenderSetClipRect(sdl_, nullptr);
                renderList(hooks.list);
                flushNow();
                m.clipStack.resize(outerClips);
                if (hooks.end) hooks.end(*this);
                m.clipEmpty = outerEmpty;
                bool ignored = false;
                applyClip(sdl_, m.clipStack, clipBase, ignored);
                break;
            }
        }
    }
    // Clips left open by an unbalanced subtree end with the list.
    if (m.clipStack.size() > clipBase) {
        flushNow();
        m.clipStack.resize(clipBase);
        applyClip(sdl_, m.clipStack, clipBase, m.clipEmpty);
    }
}

}  // namespace engine
