#pragma once
// A node that draws shapes queued by code: dots, segments and lines with a width, rectangles,
// polygons, circles and cardinal splines, in RGBA colours with alpha blending.
//
// Shapes are kept as coloured triangles in the node's space until clear(); each frame they are
// transformed into world coordinates and queued as one batch at the node's global z. Lines are
// quads, so their width is honoured on every renderer: drawSegment's radius is half the width and
// its ends are round; drawLine, drawRect, drawCircle, drawPoly and drawCardinalSpline use the node's
// line width. Node colour and opacity multiply into the shape colours. Polygons are filled as fans,
// so a filled polygon must be convex. Segment counts are clamped to 3..4096 (circles) and 1..4096 (splines).

#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vec2.h"
#include "engine/render/Vertex.h"
#include "engine/scene/Node.h"

namespace engine {

/// Immediate-style vector drawing kept on a node.
class DrawNode : public Node {
public:
    /// An empty draw node (autoreleased).
    static DrawNode* create();
    bool init() override;

    /// A filled disc.
    void drawDot(const Vec2& center, float radius, const Color4F& color);
    /// A segment radius wide on each side, with round ends.
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
    /// A straight line of the node's line width, square ends.
    void drawLine(const Vec2& from, const Vec2& to, const Color4F& color);
    /// The outline of the axis-aligned rectangle with corners origin and destination.
    void drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    /// The filled axis-aligned rectangle with corners origin and destination.
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    /// A filled triangle.
    void drawTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color);
    /// A convex polygon, filled with fill (skipped when its alpha is 0) and outlined borderWidth wide.
    void drawPolygon(const std::vector<Vec2>& points, const Color4F& fill, float borderWidth, const Color4F& border);
    /// A filled convex polygon.
    void drawSolidPoly(const std::vector<Vec2>& points, const Color4F& color);
    /// An open (or closed) polyline of the node's line width.
    void drawPoly(const std::vector<Vec2>& points, bool closed, const Color4F& color);
    /// A filled circle (an ellipse when scaled) of segments sides, turned by angle radians counter-clockwise.
    void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned segments, float scaleX, float scaleY,
                         const Color4F& color);
    /// A filled circle without scale.
    void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned segments, const Color4F& color) {
        drawSolidCircle(center, radius, angle, segments, 1, 1, color);
    }
    /// A circle outline of the node's line width, optionally with a line from the centre to the start angle.
    void drawCircle(const Vec2& center, float radius, float angle, unsigned segments, bool lineToCenter, float scaleX,
                    float scaleY, const Color4F& color);
    /// A cardinal spline through points (tension 0 loosest, 1 straight), as segments straight pieces.
    void drawCardinalSpline(const std::vector<Vec2>& points, float tension, unsigned segments, const Color4F& color);
    /// A Catmull-Rom spline (a cardinal spline of tension 0.5).
    void drawCatmullRom(const std::vector<Vec2>& points, unsigned segments, const Color4F& color) {
        drawCardinalSpline(points, 0.5f, segments, color);
    }
    /// Forgets every shape.
    void clear();

    /// Width in points of lines drawn with drawLine, drawRect, drawPoly, drawCircle and splines (default 1).
    void setLineWidth(float width) { lineWidth_ = width > 0 ? width : 0; }
    float getLineWidth() const { return lineWidth_; }
    /// How the shapes mix with what lies below (alpha blending by default).
    void setBlendMode(BlendMode mode) { blend_ = mode; }
    BlendMode getBlendMode() const { return blend_; }
    /// Number of triangles queued (tests and tools).
    size_t getTriangleCount() const { return indices_.size() / 3; }

    void draw(Renderer& renderer, const Mat4& transform) override;

private:
    int addVertex(const Vec2& p, const Color4F& color);
    void addTriangle(int a, int b, int c) { indices_.insert(indices_.end(), {a, b, c}); }
    void addQuadLine(const Vec2& from, const Vec2& to, float halfWidth, const Color4F& color);
    void addFan(const Vec2& center, float radiusX, float radiusY, float startAngle, float sweep, unsigned segments,
                const Color4F& color);

    struct LocalVertex {
        Vec2 position;
        Color4F color;
    };
    std::vector<LocalVertex> local_;
    std::vector<int> indices_;
    std::vector<Vertex> world_;  // refilled each draw, kept for its capacity
    float lineWidth_ = 1;
    BlendMode blend_ = BlendMode::Normal;
};

}  // namespace engine
