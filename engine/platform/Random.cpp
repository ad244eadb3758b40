#include "engine/platform/Random.h"

#include <cstdlib>
#include <utility>

namespace engine {

Random& Random::game() {
    static Random source;
    return source;
}

Random& Random::particles() {
    static Random source;
    return source;
}

// PCG32 (XSH RR): 64-bit state, 32-bit output, small and of good statistical quality.
uint32_t Random::next() {
    if (!started_) [[unlikely]]
        useSystem();
    uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + increment_;
    uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    uint32_t rot = static_cast<uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

void Random::seed(uint64_t seed) {
    start(seed);
    seeded_ = true;
}

void Random::useSystem() {
    start((static_cast<uint64_t>(arc4random()) << 32) | arc4random());
    seeded_ = false;
}

void Random::start(uint64_t seed) {
    started_ = true;
    // The reference seeding: any odd increment selects a stream; this is PCG's default one.
    increment_ = (0xda3e39cb94b95bdbULL << 1u) | 1u;
    state_ = 0;
    next();
    state_ += seed;
    next();
}

float Random::nextFloat01() {
    // 24 bits fill a float's mantissa exactly, so the result is never rounded up to 1.
    return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f);
}

int Random::nextRange(int lo, int hi) {
    if (lo > hi) std::swap(lo, hi);
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
    if (span > UINT32_MAX) return static_cast<int>(static_cast<int64_t>(lo) + next());
    uint32_t range = static_cast<uint32_t>(span);
    // Reject the few low values that would make some results more likely than others.
    uint32_t threshold = (0u - range) % range;
    uint32_t r = next();
    while (r < threshold) r = next();
    return static_cast<int>(static_cast<int64_t>(lo) + r % range);
}

float Random::nextFloat(float lo, float hi) { return lo + (hi - lo) * nextFloat01(); }

float Random::minusOneToOne() { return nextFloat01() * 2.0f - 1.0f; }

}  // namespace engine
