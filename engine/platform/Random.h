#pragma once
// Random sources: a PCG32 generator each, seeded once from the operating system (arc4random) when
// first used, so a roll costs a few instructions rather than a system call. seed() restarts a source
// from a given seed so tests (and replays) get the same rolls every run.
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
    /// Goes back to a generator seeded from the operating system.
    void useSystem();
    /// Whether a seed given by seed() is in use.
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
    void start(uint64_t seed);

    bool started_ = false;
    bool seeded_ = false;
    uint64_t state_ = 0;
    uint64_t increment_ = 0;
};

}  // namespace engine
