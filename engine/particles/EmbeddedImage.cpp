/*
 * Turns the base64 text of an embedded image into the bytes of an image file. decodeEmbeddedImage
 * runs the steps: decodeBase64 first, then a signature test that returns an uncompressed PNG at
 * once, otherwise inflateGzipOrZlib with the size cap. The two helpers report failure only as
 * nullopt; decodeEmbeddedImage adds the reason text. No state is kept between calls.
 */
#include "engine/particles/EmbeddedImage.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace engine {

namespace {

constexpr std::array<int8_t, 256> makeBase64Table() {
    std::array<int8_t, 256> t{};
    // The marker -1 stands for characters outside the alphabet, as 0 is the valid value of 'A'.
    // 'a' maps to 26 and '/' to 63.
    for (auto& v : t) v = -1;
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i) t[static_cast<uint8_t>(alphabet[i])] = static_cast<int8_t>(i);
    return t;
}
constexpr std::array<int8_t, 256> kBase64 = makeBase64Table();

bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

}  // namespace

std::optional<std::vector<uint8_t>> decodeBase64(std::string_view text) {
    std::vector<uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    uint32_t acc = 0;
    int bits = 0;
    int padding = 0;
    for (char c : text) {
        if (isSpace(c)) continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        // Data after padding is not base64 any more.
        if (padding > 0) return std::nullopt;
        const int8_t v = kBase64[static_cast<uint8_t>(c)];
        if (v < 0) return std::nullopt;
        // Each character adds six bits and a byte leaves as soon as eight are waiting. For "TWFu",
        // T (19) and W (22) make 1238 with 12 bits; shifting by 4 gives 77, 'M', and four bits
        // stay for the next byte. Older bits stay in acc until they shift out, hence the mask.
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>((acc >> bits) & 0xff));
        }
    }
    // Padding is counted but not required, so "TQ" and "TQ==" both give 'M'. The two or four bits
    // left over in such endings are dropped.
    if (padding > 2) return std::nullopt;
    // A lone sextet cannot make a byte: the text was cut.
    if (bits >= 6) return std::nullopt;
    return out;
}

std::optional<std::vector<uint8_t>> inflateGzipOrZlib(const std::vector<uint8_t>& packed, size_t maxOutput) {
    if (packed.empty()) return std::nullopt;
    z_stream zs;
    // Zeroed allocator fields make zlib use its own allocation functions.
    std::memset(&zs, 0, sizeof zs);
    // 15 + 32: the largest window, and detect the gzip or zlib header by itself.
    if (inflateInit2(&zs, 15 + 32) != Z_OK) return std::nullopt;
    std::vector<uint8_t> out;
    std::array<uint8_t, 64 * 1024> chunk;
    zs.next_in = const_cast<Bytef*>(packed.data());
    zs.avail_in = static_cast<uInt>(std::min<size_t>(packed.size(), UINT32_MAX));
    int rc = Z_OK;
    while (rc == Z_OK) {
        zs.next_out = chunk.data();
        zs.avail_out = static_cast<uInt>(chunk.size());
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        const size_t produced = chunk.size() - zs.avail_out;
        // The limit is tested before the append, so out never grows past maxOutput however far the
        // stream would expand.
        if (out.size() + produced > maxOutput) {
            rc = Z_MEM_ERROR;
            break;
        }
        out.insert(out.end(), chunk.data(), chunk.data() + produced);
        // No input left and no progress: the stream was cut short.
        if (rc == Z_OK && zs.avail_in == 0 && produced == 0) {
            rc = Z_BUF_ERROR;
            break;
        }
    }
    inflateEnd(&zs);
    // Z_STREAM_END is the only success. The limit and cut-off cases above set an error code so
    // that they leave through here, after inflateEnd has released the stream.
    if (rc != Z_STREAM_END) return std::nullopt;
    return out;
}

std::optional<std::vector<uint8_t>> decodeEmbeddedImage(std::string_view base64Text, std::string& error) {
    std::optional<std::vector<uint8_t>> packed = decodeBase64(base64Text);
    if (!packed || packed->empty()) {
        error = "embedded image is not valid base64";
        return std::nullopt;
    }
    // The length test comes first so that the comparison never reads past a short buffer.
    if (packed->size() >= sizeof kPngSignature && std::memcmp(packed->data(), kPngSignature, sizeof kPngSignature) == 0)
        return packed;
    std::optional<std::vector<uint8_t>> image = inflateGzipOrZlib(*packed, kMaxEmbeddedImageBytes);
    if (!image || image->empty()) {
        error = "embedded image is not a valid gzip or zlib stream (or inflates past the size limit)";
        return std::nullopt;
    }
    return image;
}

}  // namespace engine
