/*
 * Moves a node along a curve through control points. Each update turns progress into a segment and
 * a local position within it, blends four neighbouring points, and applies the result through
 * StackedPosition. The absolute and relative variants share all of this and differ in pathAt(),
 * where the relative one adds the start position.
 */
#include "engine/actions/timed/ActionSpline.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

Vec2 cardinalSplineAt(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3, float tension, float t) {
    float t2 = t * t;
    float t3 = t2 * t;
    float s = (1 - tension) / 2;
    // Hermite basis with tangents s·(p2 - p0) and s·(p3 - p1); at t = 1 the weights are exactly 0, 0, 1, 0.
    float b1 = s * ((-t3 + 2 * t2) - t);
    float b2 = s * (-t3 + t2) + (2 * t3 - 3 * t2 + 1);
    float b3 = s * (t3 - 2 * t2 + t) + (-2 * t3 + 3 * t2);
    float b4 = s * (t3 - t2);
    return {p0.x * b1 + p1.x * b2 + p2.x * b3 + p3.x * b4, p0.y * b1 + p1.y * b2 + p2.y * b3 + p3.y * b4};
}

Vec2 cardinalSplinePath(const std::vector<Vec2>& points, float tension, float t) {
    if (points.empty()) return Vec2::ZERO;
    const size_t n = points.size();
    // Returning early for a single point also keeps n - 1 from being a zero divisor below. Eased
    // progress above 1 stays on the last point.
    if (n == 1 || t >= 1.f) return points.back();
    t = std::max(t, 0.f);
    const float segment = 1.f / static_cast<float>(n - 1);
    // With 5 points a segment is 0.25, so t = 0.6 gives p = 2 and local = 0.4. The cap at n - 2
    // keeps rounding just below t = 1 from selecting a segment past the last.
    size_t p = std::min(static_cast<size_t>(t / segment), n - 2);
    float local = (t - segment * static_cast<float>(p)) / segment;
    // The index is signed so that -1 can be clamped: the first and last segments repeat the end
    // point as their missing neighbour.
    auto at = [&](long i) { return points[static_cast<size_t>(std::clamp(i, 0L, static_cast<long>(n) - 1))]; };
    long i = static_cast<long>(p);
    return cardinalSplineAt(at(i - 1), at(i), at(i + 1), at(i + 2), tension, std::min(local, 1.f));
}

// --- CardinalSplineTo ----------------------------------------------------------------

bool CardinalSplineTo::initWithPoints(float duration, const std::vector<Vec2>& points, float tension) {
    if (points.empty()) {
        logError("actions", "cardinal spline: no control points");
        return false;
    }
    initWithDuration(duration);
    points_ = points;
    tension_ = tension;
    return true;
}

CardinalSplineTo* CardinalSplineTo::create(float duration, const std::vector<Vec2>& points, float tension) {
    auto* a = new CardinalSplineTo();
    if (!a->initWithPoints(duration, points, tension)) {
        delete a;
        return nullptr;
    }
    return autoreleased(a);
}

void CardinalSplineTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    position_.start(target);
}

void CardinalSplineTo::update(float t) {
    // The points are absolute, so the first update puts the node on the path wherever it stood
    // before.
    if (target_) position_.apply(target_, pathAt(t));
}

CardinalSplineTo* CardinalSplineTo::clone() const { return create(getDuration(), points_, tension_); }

CardinalSplineTo* CardinalSplineTo::reverse() const {
    std::vector<Vec2> backwards(points_.rbegin(), points_.rend());
    return create(getDuration(), backwards, tension_);
}

// --- CardinalSplineBy ----------------------------------------------------------------

CardinalSplineBy* CardinalSplineBy::create(float duration, const std::vector<Vec2>& points, float tension) {
    auto* a = new CardinalSplineBy();
    if (!a->initWithPoints(duration, points, tension)) {
        delete a;
        return nullptr;
    }
    return autoreleased(a);
}

void CardinalSplineBy::startWithTarget(Node* target) {
    CardinalSplineTo::startWithTarget(target);
    // The base start does not call pathAt(), so start_ is still set in time for the first update.
    start_ = target->getPosition();
}

CardinalSplineBy* CardinalSplineBy::clone() const { return create(getDuration(), points_, tension_); }

CardinalSplineBy* CardinalSplineBy::reverse() const {
    // The same shape walked backwards, relative to where the forward path ends.
    const Vec2 last = points_.back();
    std::vector<Vec2> backwards;
    // Points 0, 10, 30 become 0, -20, -30. A node that went from 100 to 130 thus returns to 100.
    // Reading back() above relies on create() refusing empty lists.
    for (auto it = points_.rbegin(); it != points_.rend(); ++it) backwards.push_back(*it - last);
    return create(getDuration(), backwards, tension_);
}

// --- Catmull-Rom ---------------------------------------------------------------------

CatmullRomTo* CatmullRomTo::create(float duration, const std::vector<Vec2>& points) {
    auto* a = new CatmullRomTo();
    // The tension is stored in the base class, so the inherited reverse() returns a plain cardinal
    // spline that keeps it.
    if (!a->initWithPoints(duration, points, 0.5f)) {
        delete a;
        return nullptr;
    }
    return autoreleased(a);
}

CatmullRomBy* CatmullRomBy::create(float duration, const std::vector<Vec2>& points) {
    auto* a = new CatmullRomBy();
    if (!a->initWithPoints(duration, points, 0.5f)) {
        delete a;
        return nullptr;
    }
    return autoreleased(a);
}

}  // namespace engine

