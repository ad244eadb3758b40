#pragma once
// Easing curves (Robert Penner's): progress 0..1 in, eased progress out. Every curve maps 0 to 0
// and 1 to 1; back and elastic overshoot in between.

namespace engine::tween {

/// t^rate.
float easeIn(float t, float rate);
/// t^(1/rate).
float easeOut(float t, float rate);
/// easeIn for the first half, mirrored for the second.
float easeInOut(float t, float rate);

float sineEaseIn(float t);
float sineEaseOut(float t);
float sineEaseInOut(float t);

float expoEaseIn(float t);
float expoEaseOut(float t);
float expoEaseInOut(float t);

/// Pulls back before moving (overshoot 1.70158).
float backEaseIn(float t);
float backEaseOut(float t);
float backEaseInOut(float t);

float bounceEaseIn(float t);
float bounceEaseOut(float t);
float bounceEaseInOut(float t);

/// A spring that settles with the given period (0.3 is the classic one).
float elasticEaseIn(float t, float period);
float elasticEaseOut(float t, float period);
float elasticEaseInOut(float t, float period);

}  // namespace engine::tween
