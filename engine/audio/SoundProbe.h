#pragma once
// Reads the length of a sound from its header without decoding it.
// The silent audio engine has no mixer to decode with, yet must let sounds end when they would
// have ended and must refuse files the mixer would refuse, so it looks at the headers itself.
// Known: RIFF WAVE (any PCM layout) and Ogg Vorbis. Everything is bounds-checked.

#include <cstddef>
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

/// Whether a sound the probe reads is whole: a WAV's chunks fill the file exactly as its RIFF header says;
/// an Ogg file is a run of pages, each with a matching checksum, up to the end-of-stream page that ends the
/// file. A file cut short or with a flipped bit fails (what a download must pass before it is installed).
bool isWholeSound(const std::vector<uint8_t>& bytes);

/// The checksum of an Ogg page whose checksum field holds zeros: CRC-32 with the polynomial 0x04c11db7,
/// not reflected, starting from 0.
uint32_t oggChecksum(const uint8_t* data, size_t size);

}  // namespace engine
