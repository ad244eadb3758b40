/*
 * Maps linear progress to eased progress with stateless functions that run from 0 to 1, up to
 * rounding. The back and elastic curves leave that range on the way, so users of the result must
 * accept values below 0 or above 1.
 */
#include "engine/actions/timed/Tween.h"

#include <cmath>
#include <numbers>

namespace engine::tween {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBackOvershoot = 1.70158f;
}  // namespace

float easeIn(float t, float rate) { return std::pow(t, rate); }

// This is the inverse of easeIn, not its mirror image: at rate 2, t = 0.5 gives about 0.71 where
// easeIn gives 0.25. The rate must not be 0.
float easeOut(float t, float rate) { return std::pow(t, 1.f / rate); }

float easeInOut(float t, float rate) {
    t *= 2;
    // At rate 2, t = 0.25 gives 0.125 and t = 0.75 gives 0.875; the halves meet at 0.5.
    if (t < 1) return 0.5f * std::pow(t, rate);
    return 1.f - 0.5f * std::pow(2.f - t, rate);
}

float sineEaseIn(float t) { return 1.f - std::cos(t * kPi / 2); }

float sineEaseOut(float t) { return std::sin(t * kPi / 2); }

float sineEaseInOut(float t) { return -0.5f * (std::cos(kPi * t) - 1.f); }

// The power is still about 0.001 at t = 0, so that end is returned explicitly.
float expoEaseIn(float t) { return t == 0 ? 0.f : std::pow(2.f, 10.f * (t - 1.f)); }

float expoEaseOut(float t) { return t == 1 ? 1.f : 1.f - std::pow(2.f, -10.f * t); }

float expoEaseInOut(float t) {
    if (t == 0 || t == 1) return t;
    t *= 2;
    if (t < 1) return 0.5f * std::pow(2.f, 10.f * (t - 1.f));
    return 0.5f * (2.f - std::pow(2.f, -10.f * (t - 1.f)));
}

float backEaseIn(float t) {
    const float s = kBackOvershoot;
    // The result is negative early on, about -0.088 at t = 0.5.
    return t * t * ((s + 1) * t - s);
}

float backEaseOut(float t) {
    const float s = kBackOvershoot;
    t -= 1;
    return t * t * ((s + 1) * t + s) + 1;
}

float backEaseInOut(float t) {
    const float s = kBackOvershoot * 1.525f;
    t *= 2;
    if (t < 1) return 0.5f * (t * t * ((s + 1) * t - s));
    t -= 2;
    return 0.5f * (t * t * ((s + 1) * t + s) + 2);
}

float bounceEaseOut(float t) {
    // 7.5625 is 2.75 squared, so this arc reaches 1 at t = 1 / 2.75. The later arcs dip to 0.75,
    // 0.9375 and 0.984375 and meet at 1.
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

float bounceEaseIn(float t) { return 1.f - bounceEaseOut(1.f - t); }

float bounceEaseInOut(float t) {
    if (t < 0.5f) return 0.5f * bounceEaseIn(t * 2);
    return 0.5f * bounceEaseOut(t * 2 - 1) + 0.5f;
}

float elasticEaseIn(float t, float period) {
    if (t == 0 || t == 1) return t;
    const float s = period / 4;
    t -= 1;
    return -std::pow(2.f, 10.f * t) * std::sin((t - s) * 2 * kPi / period);
}

float elasticEaseOut(float t, float period) {
    if (t == 0 || t == 1) return t;
    // The quarter-period shift makes the sine -1 at t = 0, so the curve starts at 0. The period
    // must not be 0.
    const float s = period / 4;
    return std::pow(2.f, -10.f * t) * std::sin((t - s) * 2 * kPi / period) + 1;
}

float elasticEaseInOut(float t, float period) {
    if (t == 0 || t == 1) return t;
    const float s = period / 4;
    t = t * 2 - 1;
    // Both halves give 0.5 at the middle, where the shifted sine is -1.
    if (t < 0) return -0.5f * std::pow(2.f, 10.f * t) * std::sin((t - s) * 2 * kPi / period);
    return 0.5f * std::pow(2.f, -10.f * t) * std::sin((t - s) * 2 * kPi / period) + 1;
}

}  // namespace engine::tween
