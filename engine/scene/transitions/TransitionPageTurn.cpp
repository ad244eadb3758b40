/*
 * Renders both scenes into textures, draws one flat and bends the other over it as a grid of
 * textured triangles. drawScenes drives each frame: ensureTargets supplies the textures, buildPage
 * refills the mesh arrays for the current curl, and the renderer then reads those arrays. The
 * direction flag swaps the roles of the two scenes and reverses the curl, so buildPage needs no
 * notion of direction. When the textures cannot be had, the base class draws the frame instead.
 */
#include "engine/scene/transitions/TransitionPageTurn.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Projection.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

constexpr int kColumns = 24, kRows = 14;
constexpr float kPi = 3.14159265f;

}  // namespace

TransitionPageTurn* TransitionPageTurn::create(float duration, Scene* inScene, bool backwards) {
    auto* t = new TransitionPageTurn();
    // The object joins the autorelease pool only once it is initialised, so a failed one can be
    // deleted directly.
    if (t->initWithDuration(duration, inScene, backwards)) {
        t->autorelease();
        return t;
    }
    delete t;
    return nullptr;
}

bool TransitionPageTurn::initWithDuration(float duration, Scene* inScene, bool backwards) {
    if (!TransitionScene::initWithDuration(duration, inScene)) return false;
    backwards_ = backwards;
    return true;
}

bool TransitionPageTurn::ensureTargets(Renderer& renderer) {
    // Once both textures exist they keep their first size; while either is missing, each call
    // tries to create both again. The lower bounds below keep a tiny scale or empty content from
    // asking for a zero-pixel texture.
    if (outImage_ && inImage_) return true;
    const Size s = getContentSize();
    const float scale = std::max(renderer.getViewportScale(), 0.01f);
    const int w = std::max(1, static_cast<int>(std::lround(s.width * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(s.height * scale)));
    outImage_ = RenderTexture::create(w, h, Rect(Vec2::ZERO, s));
    inImage_ = RenderTexture::create(w, h, Rect(Vec2::ZERO, s));
    return outImage_ && inImage_;
}

void TransitionPageTurn::buildPage(float curl) {
    const Size s = getContentSize();
    const float radius = s.width / 10;
    // The fold line runs across the page perpendicular to dir, sweeping from the bottom-right corner
    // (curl 0) until the page has rolled off past the top-left one (curl 1).
    const Vec2 dir = Vec2(1, -0.35f).getNormalized();
    const float sMax = s.width * dir.x;   // bottom-right corner
    const float sMin = s.height * dir.y;  // top-left corner
    // For a 960 x 640 page the radius is 96, sMax about 906 and sMin about -211, so the fold
    // travels from 906 to about -513. The extra half circumference, about 302, brings even the
    // top-left corner right round the cylinder by curl 1.
    const float fold = sMax + (sMin - kPi * radius - sMax) * curl;

    const size_t count = static_cast<size_t>((kColumns + 1) * (kRows + 1));
    vertices_.resize(count);
    depth_.resize(count);
    for (int row = 0; row <= kRows; ++row) {
        for (int col = 0; col <= kColumns; ++col) {
            const float u = static_cast<float>(col) / kColumns, v = static_cast<float>(row) / kRows;
            const Vec2 p(u * s.width, v * s.height);
            const float along = p.dot(dir);
            const float past = along - fold;
            float moved = along, z = 0, shade = 1;
            if (past > 0) {
                // Distance past the fold becomes arc length on the cylinder, so the page bends
                // without stretching. With radius 96, a point 48 past the fold has angle 0.5: it
                // lands 46 past the fold, 11.7 high, with shade 0.92.
                const float angle = past / radius;
                if (angle < kPi) {
                    moved = fold + radius * std::sin(angle);
                    z = radius * (1 - std::cos(angle));
                    shade = angle < kPi / 2 ? 1 - 0.25f * angle / (kPi / 2) : 0.6f;
                } else {
                    // After half a turn the page runs flat back over itself at the cylinder's top.
                    // At angle pi both branches give the fold line and height 2 * radius, so the
                    // surface has no gap.
                    moved = fold - (past - kPi * radius);
                    z = 2 * radius;
                    shade = 0.6f;
                }
            }
            // Points shift only along dir; their position along the fold line stays the same.
            const Vec2 q = p + dir * (moved - along);
            const size_t i = static_cast<size_t>(row * (kColumns + 1) + col);
            const auto level = static_cast<uint8_t>(std::lround(255 * shade));
            // The flat cells are upright rectangles, which a renderer may fill as separately rounded
            // rectangles: whole-point corners keep them edge to edge, so no seam shows the page beneath.
            Vec2 at = projectPoint(Mat4::translation(0, 0, z), q, s);
            at = Vec2(std::round(at.x), std::round(at.y));
            vertices_[i] = {at, Color4B(level, level, level, 255), {u, 1 - v}};
            depth_[i] = z;
        }
    }
    // Painter's order: lower cells first, so the rolled part lies over the flat page.
    cellOrder_.clear();
    for (int row = 0; row < kRows; ++row)
        for (int col = 0; col < kColumns; ++col) {
            const int i = row * (kColumns + 1) + col;
            const float z = depth_[static_cast<size_t>(i)] + depth_[static_cast<size_t>(i + 1)] +
                            depth_[static_cast<size_t>(i + kColumns + 1)] + depth_[static_cast<size_t>(i + kColumns + 2)];
            cellOrder_.emplace_back(z, i);
        }
    // The sum of four corner heights ranks cells as well as their mean would. Flat cells all tie
    // at 0, and the stable sort keeps ties in grid order.
    std::stable_sort(cellOrder_.begin(), cellOrder_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    indices_.clear();
    for (const auto& [z, i] : cellOrder_) {
        const int a = i, b = i + 1, c = i + kColumns + 1, d = i + kColumns + 2;
        indices_.insert(indices_.end(), {a, b, c, c, b, d});
    }
}

void TransitionPageTurn::drawScenes(Renderer& renderer, float t) {
    if (!ensureTargets(renderer)) {
        TransitionScene::drawScenes(renderer, t);
        return;
    }
    // Backwards the in-scene's page uncurls over the out-scene: the same turn run in reverse.
    RenderTexture* page = backwards_ ? inImage_.get() : outImage_.get();
    RenderTexture* under = backwards_ ? outImage_.get() : inImage_.get();
    Scene* pageScene = backwards_ ? in_.get() : out_.get();
    Scene* underScene = backwards_ ? out_.get() : in_.get();
    under->drawSubtree(renderer, 0, underScene, Mat4::IDENTITY, Color4B::BLACK);
    page->drawSubtree(renderer, 0, pageScene, Mat4::IDENTITY, Color4B::BLACK);
    under->drawImage(renderer, 0);
    // The mesh must be rebuilt before addTriangles reads it. Backwards, t = 0.25 gives curl 0.75.
    buildPage(backwards_ ? 1 - t : t);
    renderer.addTriangles(0, page->getTexture(), BlendMode::Normal, vertices_.data(), static_cast<int>(vertices_.size()),
                          indices_.data(), static_cast<int>(indices_.size()));
}

}  // namespace engine
