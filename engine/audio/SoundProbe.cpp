/*
 * Works out how long a sound plays by reading its container headers, and checks separately that
 * the container is intact. probeSound tries WAV first and falls back to Ogg Vorbis. isWholeSound
 * runs the same probes to choose an integrity walk, so a sound whose length cannot be read is not
 * whole either. The helpers work on the caller's bytes by offset and share only the checksum
 * table.
 */
#include "engine/audio/SoundProbe.h"

#include <array>
#include <cstddef>
#include <cstring>

namespace engine {

namespace {

uint32_t readLe32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint64_t readLe64(const uint8_t* p) { return uint64_t(readLe32(p)) | uint64_t(readLe32(p + 4)) << 32; }

// The offset is compared with the size first, so the unsigned subtraction cannot wrap.
bool hasTag(const std::vector<uint8_t>& b, size_t at, const char* tag) {
    size_t n = std::strlen(tag);
    return at <= b.size() && b.size() - at >= n && std::memcmp(b.data() + at, tag, n) == 0;
}

// Whole milliseconds of units at rate units per second, without overflowing for huge counts.
uint64_t toMs(uint64_t units, uint64_t rate) { return units / rate * 1000 + units % rate * 1000 / rate; }

std::optional<SoundProbe> probeWav(const std::vector<uint8_t>& b) {
    if (!hasTag(b, 0, "RIFF") || !hasTag(b, 8, "WAVE")) return std::nullopt;
    uint32_t byteRate = 0;
    size_t at = 12;
    // The loop relies on at never passing b.size(), or the subtraction would wrap to a huge count.
    // The WAVE tag guarantees 12 bytes, and the check after each step keeps it true.
    while (b.size() - at >= 8) {
        uint32_t size = readLe32(b.data() + at + 4);
        size_t body = at + 8;
        size_t available = b.size() - body;
        if (hasTag(b, at, "fmt ")) {
            if (size < 16 || available < 16) return std::nullopt;
            byteRate = readLe32(b.data() + body + 8);
        } else if (hasTag(b, at, "data")) {
            // A data chunk before its format, or one claiming more bytes than the file has, is corrupt.
            if (byteRate == 0 || size > available) return std::nullopt;
            // 100000 bytes at 176400 bytes per second give 0 whole seconds plus 100000000 /
            // 176400, so 566 ms.
            return SoundProbe{toMs(size, byteRate)};
        }
        if (size > available) return std::nullopt;
        at = body + size + (size & 1);  // chunks are padded to an even length
        if (at > b.size()) return std::nullopt;
    }
    return std::nullopt;
}

std::optional<SoundProbe> probeOggVorbis(const std::vector<uint8_t>& b) {
    constexpr size_t kPageHeader = 27;
    if (!hasTag(b, 0, "OggS") || b.size() < kPageHeader) return std::nullopt;
    // Byte 26 counts the entries of the segment table, which lies between the fixed header and the
    // first packet.
    size_t packet = kPageHeader + b[26];
    // The first packet of the stream is the Vorbis identification header: 0x01 "vorbis" version channels rate.
    if (b.size() < packet + 16 || b[packet] != 0x01 || !hasTag(b, packet + 1, "vorbis")) return std::nullopt;
    uint32_t serial = readLe32(b.data() + 14);
    uint32_t rate = readLe32(b.data() + packet + 12);
    if (rate == 0) return std::nullopt;
    // The granule position of the stream's last page is its total sample count.
    for (size_t at = b.size() - kPageHeader + 1; at-- > 0;) {
        // The version byte and serial number filter out chance matches inside packet data and
        // pages of other streams.
        if (!hasTag(b, at, "OggS") || b[at + 4] != 0 || readLe32(b.data() + at + 14) != serial) continue;
        uint64_t granule = readLe64(b.data() + at + 6);
        if (granule == ~uint64_t(0)) continue;  // a page on which no packet ends
        if (at == 0) return std::nullopt;        // only headers, no audio
        return SoundProbe{toMs(granule, rate)};
    }
    return std::nullopt;
}

bool isWholeOgg(const std::vector<uint8_t>& b) {
    constexpr size_t kPageHeader = 27;
    size_t at = 0;
    bool ended = false;
    while (at < b.size()) {
        if (ended || b.size() - at < kPageHeader || !hasTag(b, at, "OggS") || b[at + 4] != 0) return false;
        const size_t segments = b[at + 26];
        if (b.size() - at - kPageHeader < segments) return false;
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i) body += b[at + kPageHeader + i];
        const size_t pageSize = kPageHeader + segments + body;
        if (b.size() - at < pageSize) return false;
        // The checksum covers the page with its own field zeroed, so that is done on a copy.
        std::vector<uint8_t> page(b.begin() + static_cast<std::ptrdiff_t>(at),
                                  b.begin() + static_cast<std::ptrdiff_t>(at + pageSize));
        const uint32_t stated = readLe32(page.data() + 22);
        std::memset(page.data() + 22, 0, 4);
        if (oggChecksum(page.data(), page.size()) != stated) return false;
        ended = (b[at + 5] & 0x04) != 0;
        at += pageSize;
    }
    // False for a file cut exactly between pages, since no end-of-stream page was seen.
    return ended;
}

bool isWholeWav(const std::vector<uint8_t>& b) {
    if (b.size() < 12) return false;
    const uint64_t stated = uint64_t(readLe32(b.data() + 4)) + 8;
    if (stated != b.size() && stated + 1 != b.size()) return false;  // a pad byte may follow an odd length
    size_t at = 12;
    bool data = false;
    while (b.size() - at >= 8) {
        const uint32_t size = readLe32(b.data() + at + 4);
        if (size > b.size() - at - 8) return false;
        data = data || hasTag(b, at, "data");
        at += 8 + size + (size & 1);
        // Only the pad byte can carry at past the end, so a final odd chunk may omit it.
        if (at > b.size()) return (size & 1) != 0 && at == b.size() + 1 && data;
    }
    return data && at == b.size();
}

}  // namespace

uint32_t oggChecksum(const uint8_t* data, size_t size) {
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            // Entry 1 starts as 0x01000000, reaches the top bit after seven shifts, and the eighth
            // leaves 0x04c11db7.
            for (int bit = 0; bit < 8; ++bit) r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i) crc = (crc << 8) ^ table[((crc >> 24) ^ data[i]) & 0xff];
    return crc;
}

bool isWholeSound(const std::vector<uint8_t>& bytes) {
    // isWholeWav checks neither the RIFF and WAVE tags nor the format chunk, so the probe must
    // pass first.
    if (probeWav(bytes)) return isWholeWav(bytes);
    if (probeOggVorbis(bytes)) return isWholeOgg(bytes);
    return false;
}

std::optional<SoundProbe> probeSound(const std::vector<uint8_t>& bytes) {
    if (auto wav = probeWav(bytes)) return wav;
    return probeOggVorbis(bytes);
}

}  // namespace engine
