#pragma once
// Movement along cardinal splines through control points (Catmull-Rom is tension 0.5).

#include <vector>

#include "engine/actions/timed/ActionInterval.h"
#include "engine/actions/timed/StackedPosition.h"
#include "engine/math/Vec2.h"

namespace engine {

/// The point at t (0..1) of the cardinal spline segment from p1 to p2, with neighbours p0 and p3.
/// Tension 0 is the loosest curve, 1 gives straight lines.
Vec2 cardinalSplineAt(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3, float tension, float t);

/// The point at progress t (0..1) along a spline through points, with equal time per segment;
/// t = 1 is exactly the last point.
Vec2 cardinalSplinePath(const std::vector<Vec2>& points, float tension, float t);

/// Moves the node along a spline through absolute points; lands exactly on the last point.
/// Other moves running on the node at the same time add to it.
class CardinalSplineTo : public ActionInterval {
public:
    /// Null when points is empty.
    static CardinalSplineTo* create(float duration, const std::vector<Vec2>& points, float tension);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    CardinalSplineTo* clone() const override;
    /// The same path walked from the last point to the first.
    CardinalSplineTo* reverse() const override;
    const std::vector<Vec2>& getPoints() const { return points_; }
    float getTension() const { return tension_; }

protected:
    bool initWithPoints(float duration, const std::vector<Vec2>& points, float tension);
    /// Where the path puts the node at progress t.
    virtual Vec2 pathAt(float t) const { return cardinalSplinePath(points_, tension_, t); }

    std::vector<Vec2> points_;
    float tension_ = 0;
    StackedPosition position_;
};

/// Moves the node along a spline whose points are relative to where the node starts.
class CardinalSplineBy : public CardinalSplineTo {
public:
    /// Null when points is empty.
    static CardinalSplineBy* create(float duration, const std::vector<Vec2>& points, float tension);
    void startWithTarget(Node* target) override;
    CardinalSplineBy* clone() const override;
    /// Walks back along the same shape to where the forward path started.
    CardinalSplineBy* reverse() const override;

protected:
    Vec2 pathAt(float t) const override { return start_ + cardinalSplinePath(points_, tension_, t); }

private:
    Vec2 start_;
};

/// A Catmull-Rom spline through absolute points (cardinal with tension 0.5).
class CatmullRomTo : public CardinalSplineTo {
public:
    static CatmullRomTo* create(float duration, const std::vector<Vec2>& points);
    CatmullRomTo* clone() const override { return create(getDuration(), points_); }
};

/// A Catmull-Rom spline through points relative to the start (cardinal with tension 0.5).
class CatmullRomBy : public CardinalSplineBy {
public:
    static CatmullRomBy* create(float duration, const std::vector<Vec2>& points);
    CatmullRomBy* clone() const override { return create(getDuration(), points_); }
};

}  // namespace engine
