#pragma once
// Random sources. By default they draw from the C library's arc4random; seed() swaps in a
// deterministic PCG32 generator so tests (and replays) get the same rolls every run.
// The game and the particle effects draw from separate sources, so how many particles are on
// screen never changes what the game rolls. Frame thread only.

#include <cstdint>

namespace engine {

/// One source of random numbers.
class Random {
public:
    /// The game's source.
    static Random& game();
    /// The source for visual effects (particles).
    static Random& particles();

    /// 32 uniformly random bits.
    uint32_t next();
    /// Switches to a deterministic generator started from seed; the same seed gives the same sequence.
    void seed(uint64_t seed);
    /// Goes back to arc4random.
    void useSystem();
    /// Whether a seeded generator is in use.
    bool isSeeded() const { return seeded_; }

    /// A float in [0, 1).
    float nextFloat01();
    /// An integer in [lo, hi], both included, each equally likely (bounds are swapped if reversed).
    int nextRange(int lo, int hi);
    /// A float from lo up to (about) hi.
    float nextFloat(float lo, float hi);
    /// A float in [-1, 1), for particle variances.
    float minusOneToOne();

private:
    bool seeded_ = false;
    uint64_t state_ = 0;
    uint64_t increment_ = 0;
};

}  // namespace engine
