#include "engine/skeleton/SkeletonAnimation.h"

#include <algorithm>

namespace engine {

namespace {

float cubic(float p0, float p1, float p2, float p3, float s) {
    const float u = 1 - s;
    return u * u * u * p0 + 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s * p3;
}

// The curve's value at time t: find the parameter whose time is t (the time polynomial is monotone
// because the control times are kept between the keys), then read the value there.
float bezierAt(float t0, float v0, const float* c, float t1, float v1, float t) {
    const float cx1 = std::clamp(c[0], t0, t1), cx2 = std::clamp(c[2], t0, t1);
    float lo = 0, hi = 1;
    for (int i = 0; i < 24; ++i) {
        const float mid = (lo + hi) * 0.5f;
        if (cubic(t0, cx1, cx2, t1, mid) < t) lo = mid; else hi = mid;
    }
    return cubic(v0, c[1], c[3], v1, (lo + hi) * 0.5f);
}

}  // namespace

bool CurveTimeline::evaluate(float time, float* out) const {
    const size_t n = times.size();
    if (n == 0 || time < times[0]) return false;
    const size_t ch = static_cast<size_t>(channels);
    if (time >= times[n - 1]) {
        for (size_t c = 0; c < ch; ++c) out[c] = values[(n - 1) * ch + c];
        return true;
    }
    // The last key at or before time.
    const size_t i = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), time) - times.begin()) - 1;
    const float t0 = times[i], t1 = times[i + 1];
    const float span = t1 - t0;
    for (size_t c = 0; c < ch; ++c) {
        const float v0 = values[i * ch + c], v1 = values[(i + 1) * ch + c];
        switch (kinds[i * ch + c]) {
            case CurveKind::Stepped: out[c] = v0; break;
            case CurveKind::Linear: out[c] = span > 0 ? v0 + (v1 - v0) * (time - t0) / span : v0; break;
            case CurveKind::Bezier: out[c] = bezierAt(t0, v0, &beziers[(i * ch + c) * 4], t1, v1, time); break;
        }
    }
    return true;
}

}  // namespace engine
