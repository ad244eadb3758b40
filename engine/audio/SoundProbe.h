#pragma once
// Reads the length of a sound from its header without decoding it.
// The silent audio engine has no mixer to decode with, yet must let sounds end when they would
// have ended and must refuse files the mixer would refuse, so it looks at the headers itself.
// Known: RIFF WAVE (any PCM layout) and Ogg Vorbis. Everything is bounds-checked.

#include <cstdint>
#include <optional>
#include <vector>

namespace engine {

/// What the header of a sound file tells.
struct SoundProbe {
    uint64_t durationMs = 0;  ///< Playing time of one pass, rounded down.
};

/// The sound's length, or nothing when the bytes are not a WAV or Ogg Vorbis file we can read.
std::optional<SoundProbe> probeSound(const std::vector<uint8_t>& bytes);

}  // namespace engine
