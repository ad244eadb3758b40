/*
 * Turns shapes into coloured triangles once and submits them again on each draw. The drawing calls
 * append vertices in the node's own space to local_ and index triples to indices_, nearly all
 * through two helpers, a thick line and a fan. Shapes pile up in call order until clear(). draw()
 * leaves local_ as it is and writes transformed, tinted copies to world_, so moving or fading the
 * node does not require its shapes to be drawn again.
 */
#include "engine/draw/DrawNode.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/timed/ActionSpline.h"
#include "engine/render/Projection.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr unsigned kMaxSegments = 4096;

// Three is the fewest segments that enclose an area, and a nonzero count keeps the callers'
// divisions valid: 0 becomes 3 and 10000 becomes 4096.
unsigned circleSegments(unsigned segments) { return std::clamp(segments, 3u, kMaxSegments); }

}  // namespace

DrawNode* DrawNode::create() { return makeAutoreleased<DrawNode>(); }

bool DrawNode::init() { return Node::init(); }

int DrawNode::addVertex(const Vec2& p, const Color4F& color) {
    local_.push_back({p, color});
    return static_cast<int>(local_.size() - 1);
}

void DrawNode::addQuadLine(const Vec2& from, const Vec2& to, float halfWidth, const Color4F& color) {
    const Vec2 along = to - from;
    // A zero-length line has no direction to take a normal from, so it adds nothing.
    if (along.isZero() || halfWidth <= 0) return;
    // The normal, scaled to half the width, pushes both ends sideways. From (0,0) to (10,0) with
    // halfWidth 1, n is (0,1) and the corners are (0,-1), (10,-1), (0,1) and (10,1). The two
    // triangles share the edge b-c.
    const Vec2 n = Vec2(-along.y, along.x).getNormalized() * halfWidth;
    const int a = addVertex(from - n, color), b = addVertex(to - n, color);
    const int c = addVertex(from + n, color), d = addVertex(to + n, color);
    addTriangle(a, b, c);
    addTriangle(c, b, d);
}

void DrawNode::addFan(const Vec2& center, float radiusX, float radiusY, float startAngle, float sweep,
                      unsigned segments, const Color4F& color) {
    // The rim takes segments + 1 vertices, both ends of the sweep included, so a full circle
    // repeats its first point to close. With 24 segments that makes 26 vertices and 24 triangles.
    // segments must not be 0, as it divides the angle.
    const int mid = addVertex(center, color);
    int prev = -1;
    for (unsigned i = 0; i <= segments; ++i) {
        const float a = startAngle + sweep * static_cast<float>(i) / static_cast<float>(segments);
        const int v = addVertex(center + Vec2(std::cos(a) * radiusX, std::sin(a) * radiusY), color);
        if (prev >= 0) addTriangle(mid, prev, v);
        prev = v;
    }
}

void DrawNode::drawDot(const Vec2& center, float radius, const Color4F& color) {
    if (radius <= 0) return;
    addFan(center, radius, radius, 0, 2 * kPi, 24, color);
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) {
    if (radius <= 0) return;
    addQuadLine(from, to, radius, color);
    // Half discs on the ends; a zero-length segment is one dot.
    const Vec2 along = to - from;
    const float heading = along.isZero() ? 0 : along.getAngle();
    // Each cap starts a quarter turn from the heading and sweeps half a turn. With heading 0 the
    // cap at to runs from -90 to 90 degrees and the one at from from 90 to 270, so at zero length
    // the two make a full disc.
    addFan(to, radius, radius, heading - kPi / 2, kPi, 12, color);
    addFan(from, radius, radius, heading + kPi / 2, kPi, 12, color);
}

void DrawNode::drawLine(const Vec2& from, const Vec2& to, const Color4F& color) {
    addQuadLine(from, to, lineWidth_ / 2, color);
}

void DrawNode::drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    drawPoly({origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)}, true, color);
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    drawSolidPoly({origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)}, color);
}

void DrawNode::drawTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color) {
    // C++ does not fix the order in which these three vertices are appended, but each index still
    // belongs to its own corner.
    addTriangle(addVertex(a, color), addVertex(b, color), addVertex(c, color));
}

void DrawNode::drawSolidPoly(const std::vector<Vec2>& points, const Color4F& color) {
    // Fans out from the first point, so n points give n - 2 triangles. The outline should be
    // convex, since a fan may reach outside a concave one.
    if (points.size() < 3) return;
    const int first = addVertex(points[0], color);
    int prev = addVertex(points[1], color);
    for (size_t i = 2; i < points.size(); ++i) {
        const int v = addVertex(points[i], color);
        addTriangle(first, prev, v);
        prev = v;
    }
}

void DrawNode::drawPolygon(const std::vector<Vec2>& points, const Color4F& fill, float borderWidth,
                           const Color4F& border) {
    // The fill goes in first so that the border's triangles follow it in the index list.
    if (fill.a > 0) drawSolidPoly(points, fill);
    if (borderWidth <= 0 || points.size() < 2) return;
    const float saved = lineWidth_;
    // drawPoly takes its width from lineWidth_, so the border width is lent to it for this call
    // and the node's own width is put back afterwards.
    lineWidth_ = borderWidth;
    drawPoly(points, true, border);
    lineWidth_ = saved;
}

void DrawNode::drawPoly(const std::vector<Vec2>& points, bool closed, const Color4F& color) {
    if (points.size() < 2 || lineWidth_ <= 0) return;
    const float half = lineWidth_ / 2;
    // A closed outline has one more piece, from the last point back to the first through the
    // modulo below. Four points give 4 pieces closed and 3 open.
    const size_t pieces = closed ? points.size() : points.size() - 1;
    for (size_t i = 0; i < pieces; ++i) addQuadLine(points[i], points[(i + 1) % points.size()], half, color);
    // Wide lines get round joins so their corners have no notches.
    if (lineWidth_ > 2) {
        // The ends of an open line are not corners and get no join: with four points only points 1
        // and 2 do.
        const size_t first = closed ? 0 : 1, last = closed ? points.size() : points.size() - 1;
        for (size_t i = first; i < last; ++i) addFan(points[i], half, half, 0, 2 * kPi, 12, color);
    }
}

void DrawNode::drawSolidCircle(const Vec2& center, float radius, float angle, unsigned segments, float scaleX,
                               float scaleY, const Color4F& color) {
    if (radius <= 0) return;
    addFan(center, radius * scaleX, radius * scaleY, angle, 2 * kPi, circleSegments(segments), color);
}

void DrawNode::drawCircle(const Vec2& center, float radius, float angle, unsigned segments, bool lineToCenter,
                          float scaleX, float scaleY, const Color4F& color) {
    if (radius <= 0) return;
    const unsigned n = circleSegments(segments);
    std::vector<Vec2> ring;
    ring.reserve(n + 1);
    // The ring leaves out the point at a full turn, because drawPoly closes it back to ring[0].
    // That first point lies at angle, which is where the line to the center goes.
    for (unsigned i = 0; i < n; ++i) {
        const float a = angle + 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
        ring.push_back(center + Vec2(std::cos(a) * radius * scaleX, std::sin(a) * radius * scaleY));
    }
    drawPoly(ring, true, color);
    if (lineToCenter) drawLine(center, ring[0], color);
}

void DrawNode::drawCardinalSpline(const std::vector<Vec2>& points, float tension, unsigned segments,
                                  const Color4F& color) {
    if (points.size() < 2) return;
    const unsigned n = std::clamp(segments, 1u, kMaxSegments);
    std::vector<Vec2> path;
    path.reserve(n + 1);
    // i runs through n so that the samples include both 0 and 1: n pieces need n + 1 points.
    for (unsigned i = 0; i <= n; ++i)
        path.push_back(cardinalSplinePath(points, tension, static_cast<float>(i) / static_cast<float>(n)));
    drawPoly(path, false, color);
}

void DrawNode::clear() {
    // Both lists must be emptied together, since the indices refer to positions in local_. The
    // line width is kept.
    local_.clear();
    indices_.clear();
}

void DrawNode::draw(Renderer& renderer, const Mat4& transform) {
    if (indices_.empty() || displayedOpacity_ == 0) return;
    // The node's displayed color and opacity are scaled to 0..1 and multiply each vertex color: a
    // vertex alpha of 0.5 at opacity 128 comes out near 0.25.
    const float cr = displayedColor_.r / 255.f, cg = displayedColor_.g / 255.f, cb = displayedColor_.b / 255.f;
    const float ca = displayedOpacity_ / 255.f;
    world_.resize(local_.size());
    const bool affine = transform.isAffine2D();
    // The window size is needed only for projecting, so the director is not asked for it when the
    // transform is affine.
    const Size design = affine ? Size() : Director::getInstance()->getWinSize();
    for (size_t i = 0; i < local_.size(); ++i) {
        const LocalVertex& v = local_[i];
        const Vec2 p = affine ? transform.transformPoint(v.position) : projectPoint(transform, v.position, design);
        world_[i] = {p, Color4B(Color4F(v.color.r * cr, v.color.g * cg, v.color.b * cb, v.color.a * ca)), Vec2()};
    }
    renderer.addTriangles(getGlobalZOrder(), nullptr, blend_, world_.data(), static_cast<int>(world_.size()),
                          indices_.data(), static_cast<int>(indices_.size()));
}

}  // namespace engine
