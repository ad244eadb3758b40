/*
 * Writes and reads the encrypted texture container. encode compresses the pixels, fills in the
 * header and encrypts, while decode undoes this in reverse: header checks, decryption with tag
 * check, then inflation to an exact size. createTextureWithFile finds and reads a file and passes
 * its bytes to createTexture, which decodes them with the installed key and builds the texture.
 * That key and its flag are the only shared state, so setKey has to run before the calls that take
 * no key; encode and the other decode work purely from their arguments.
 */
#include "engine/media/TextureContainer.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <zlib.h>

#include <cctype>
#include <cstring>
#include <memory>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/render/Texture2D.h"

namespace engine {
namespace {

constexpr char kTag[] = "texture";
constexpr uint8_t kMagic[4] = {'T', '3', 'T', 'X'};
constexpr size_t kNonceSize = 12;
constexpr size_t kTagSize = 16;
constexpr size_t kNonceOffset = 28;
// The nonce fills bytes 28..39 and the tag bytes 40..55, which completes the 56-byte header. The
// tag lies outside the associated data because it is known only after everything else has been
// processed.
constexpr size_t kTagOffset = 40;  // also the length of the associated data

// The installed key; set once at launch from the main thread, before any sheet loads.
TextureKey g_key{};
// This flag alone tells whether a key is installed; the key bytes are never inspected for that.
bool g_hasKey = false;

// Shifting instead of copying memory keeps the file little-endian on any processor: 0x0102 is
// stored as 02 01.
void put16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t get16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t get32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

struct CipherDeleter {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using CipherPtr = std::unique_ptr<EVP_CIPHER_CTX, CipherDeleter>;

// With both sides capped at 8192 the pixels take at most 8192 * 8192 * 4 = 268435456 bytes, so the
// size fits the header's 32-bit field and the int lengths that OpenSSL takes.
bool validSize(int width, int height) { return width > 0 && height > 0 && width <= TextureContainer::kMaxSide && height <= TextureContainer::kMaxSide; }

// Returning nullopt_t lets decode log and leave in a single return statement.
std::nullopt_t fail(std::string_view label, const std::string& why) {
    logError(kTag, "cannot open texture container " + std::string(label) + ": " + why);
    return std::nullopt;
}

// Inflates exactly want bytes; anything shorter, longer or malformed is refused.
bool inflateExactly(const std::vector<uint8_t>& in, std::vector<uint8_t>& out, size_t want) {
    out.assign(want, 0);
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return false;
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(want);
    // The output buffer already has its full size, so one Z_FINISH call must reach the end of the
    // stream. A longer stream runs out of room and does not report Z_STREAM_END, a shorter one
    // fails the total_out test, and bytes left after the stream fail the avail_in test.
    const int rc = inflate(&zs, Z_FINISH);
    const bool ok = rc == Z_STREAM_END && zs.total_out == want && zs.avail_in == 0;
    inflateEnd(&zs);
    return ok;
}

}  // namespace

void TextureContainer::setKey(uint32_t k0, uint32_t k1, uint32_t k2, uint32_t k3) {
    g_key = keyFromParts(k0, k1, k2, k3);
    g_hasKey = true;
}

bool TextureContainer::hasKey() { return g_hasKey; }

void TextureContainer::clearKey() {
    g_key.fill(0);
    g_hasKey = false;
}

TextureKey TextureContainer::keyFromParts(uint32_t k0, uint32_t k1, uint32_t k2, uint32_t k3) {
    TextureKey key{};
    const uint32_t parts[4] = {k0, k1, k2, k3};
    // The top byte of a part goes first, unlike the little-endian header integers. For i = 1 and b
    // = 3 the shift is 0, so the lowest byte of k1 lands in key[7].
    for (int i = 0; i < 4; ++i)
        for (int b = 0; b < 4; ++b) key[i * 4 + b] = static_cast<uint8_t>(parts[i] >> (24 - 8 * b));
    return key;
}

std::optional<TextureKey> TextureContainer::keyFromHex(std::string_view hex) {
    while (!hex.empty() && std::isspace(static_cast<unsigned char>(hex.front()))) hex.remove_prefix(1);
    while (!hex.empty() && std::isspace(static_cast<unsigned char>(hex.back()))) hex.remove_suffix(1);
    // The length is tested after trimming, so a key read with a trailing newline passes, while
    // white space between digits fails in nibble.
    if (hex.size() != 32) return std::nullopt;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    TextureKey key{};
    for (size_t i = 0; i < 16; ++i) {
        const int hi = nibble(hex[2 * i]), lo = nibble(hex[2 * i + 1]);
        // This has to precede the merge, as a -1 would otherwise be shifted into the key byte. The
        // pair "7f" gives 7 << 4 | 15 = 127.
        if (hi < 0 || lo < 0) return std::nullopt;
        key[i] = static_cast<uint8_t>(hi << 4 | lo);
    }
    return key;
}

std::vector<uint8_t> TextureContainer::encode(const uint8_t* rgba, int width, int height, const TextureKey& key,
                                              bool premultiplied) {
    if (!rgba || !validSize(width, height)) {
        logError(kTag, "cannot write texture container: bad size " + std::to_string(width) + "x" + std::to_string(height));
        return {};
    }
    const size_t rawSize = size_t(width) * size_t(height) * 4;
    // packedSize goes in as the worst-case capacity and comes back from compress2 as the real
    // length, to which the buffer is then cut.
    uLongf packedSize = compressBound(static_cast<uLong>(rawSize));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, rgba, static_cast<uLong>(rawSize), Z_BEST_COMPRESSION) != Z_OK) {
        logError(kTag, "cannot write texture container: compression failed");
        return {};
    }
    packed.resize(packedSize);

    std::vector<uint8_t> out(kHeaderSize + packed.size());
    uint8_t* h = out.data();
    std::memcpy(h, kMagic, 4);
    put16(h + 4, kVersion);
    // The flag only records what the caller says about the pixels; they are not converted here.
    put16(h + 6, premultiplied ? kFlagPremultiplied : 0);
    put32(h + 8, static_cast<uint32_t>(width));
    put32(h + 12, static_cast<uint32_t>(height));
    put32(h + 16, kPixelFormatRGBA8888);
    put32(h + 20, static_cast<uint32_t>(rawSize));
    put32(h + 24, static_cast<uint32_t>(packed.size()));
    // GCM loses its protection if a nonce repeats under the same key, so each file draws a new
    // one, and a failed draw abandons the file.
    if (RAND_bytes(h + kNonceOffset, kNonceSize) != 1) {
        logError(kTag, "cannot write texture container: no random nonce");
        return {};
    }

    CipherPtr ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    // The order matters: cipher, nonce length, then key and nonce, then the associated data (null
    // output), then the payload. Header bytes 0..39 must be final by now, because the tag covers
    // them and a later change would make decode refuse the file. GCM output is as long as its
    // input, so the payload exactly fills the space after the header, and the tag can be fetched
    // only after the final call.
    const bool ok = ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_128_gcm(), nullptr, nullptr, nullptr) == 1 &&
                    EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1 &&
                    EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), h + kNonceOffset) == 1 &&
                    EVP_EncryptUpdate(ctx.get(), nullptr, &len, h, kTagOffset) == 1 &&
                    EVP_EncryptUpdate(ctx.get(), h + kHeaderSize, &len, packed.data(), static_cast<int>(packed.size())) == 1 &&
                    EVP_EncryptFinal_ex(ctx.get(), h + kHeaderSize + len, &len) == 1 &&
                    EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, h + kTagOffset) == 1;
    if (!ok) {
        logError(kTag, "cannot write texture container: encryption failed");
        return {};
    }
    return out;
}

std::optional<ContainerImage> TextureContainer::decode(std::span<const uint8_t> bytes, const TextureKey& key,
                                                       std::string_view label) {
    // Every fixed offset read below relies on this test, as does the subtraction in the payload
    // check, which could otherwise wrap around.
    if (bytes.size() < kHeaderSize) return fail(label, "shorter than its header");
    const uint8_t* h = bytes.data();
    if (std::memcmp(h, kMagic, 4) != 0) return fail(label, "not a texture container");
    if (get16(h + 4) != kVersion) return fail(label, "unsupported version " + std::to_string(get16(h + 4)));
    const uint32_t flags = get16(h + 6);
    if (flags & ~kFlagPremultiplied) return fail(label, "unknown flags");
    const uint32_t w = get32(h + 8), hgt = get32(h + 12);
    if (w == 0 || hgt == 0 || w > uint32_t(kMaxSide) || hgt > uint32_t(kMaxSide))
        return fail(label, "bad size " + std::to_string(w) + "x" + std::to_string(hgt));
    if (get32(h + 16) != kPixelFormatRGBA8888) return fail(label, "unsupported pixel format");
    // Both sides are already within the cap, so the product is bounded before it is used as an
    // allocation size. A 2 x 2 image must state exactly 16 bytes.
    const size_t rawSize = size_t(w) * size_t(hgt) * 4;
    if (get32(h + 20) != rawSize) return fail(label, "pixel size does not match the image size");
    const size_t payloadSize = get32(h + 24);
    if (payloadSize == 0 || payloadSize != bytes.size() - kHeaderSize)
        return fail(label, "truncated or padded (payload size does not match the file)");

    std::vector<uint8_t> packed(payloadSize);
    uint8_t tag[kTagSize];
    // The tag is copied because the OpenSSL control call takes a non-const pointer and the input
    // is read-only.
    std::memcpy(tag, h + kTagOffset, kTagSize);
    CipherPtr ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    // The same sequence as in encode, except that the expected tag is set before the final call,
    // which compares it.
    bool ok = ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_128_gcm(), nullptr, nullptr, nullptr) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1 &&
              EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), h + kNonceOffset) == 1 &&
              EVP_DecryptUpdate(ctx.get(), nullptr, &len, h, kTagOffset) == 1 &&
              EVP_DecryptUpdate(ctx.get(), packed.data(), &len, h + kHeaderSize, static_cast<int>(payloadSize)) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag) == 1;
    // Final checks the tag: a wrong key and any changed byte both end here.
    if (!ok || EVP_DecryptFinal_ex(ctx.get(), packed.data() + len, &len) != 1)
        return fail(label, "wrong texture key or corrupt file");

    // From here the payload is authenticated, so an inflate failure means the stream was sealed
    // with a size or content that does not match its header.
    ContainerImage image;
    if (!inflateExactly(packed, image.pixels, rawSize)) return fail(label, "corrupt pixel stream");
    image.width = static_cast<int>(w);
    image.height = static_cast<int>(hgt);
    image.premultiplied = (flags & kFlagPremultiplied) != 0;
    return image;
}

std::optional<ContainerImage> TextureContainer::decode(std::span<const uint8_t> bytes, std::string_view label) {
    if (!g_hasKey) return fail(label, "no texture key installed");
    return decode(bytes, g_key, label);
}

bool TextureContainer::isContainerName(std::string_view name) {
    constexpr std::string_view ext = ".pvr.ccz";
    if (name.size() < ext.size()) return false;
    // Only the tail is compared, lowered character by character against the lower-case extension,
    // so "UI.PVR.CCZ" matches. The length test above keeps the subtraction from wrapping.
    const std::string_view tail = name.substr(name.size() - ext.size());
    for (size_t i = 0; i < ext.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(tail[i])) != ext[i]) return false;
    return true;
}

Texture2D* TextureContainer::createTexture(std::span<const uint8_t> bytes, const std::string& label) {
    std::optional<ContainerImage> image = decode(bytes, label);
    if (!image) return nullptr;
    Texture2D* t = Texture2D::createWithPixels(image->pixels.data(), image->width, image->height, image->premultiplied);
    if (!t) logError(kTag, "cannot make a texture of " + label);
    return t;
}

Texture2D* TextureContainer::createTextureWithFile(const std::string& name) {
    FileUtils* fu = FileUtils::getInstance();
    const std::string full = fu->fullPathForFilename(name);
    if (full.empty()) {
        logError(kTag, "cannot find texture container " + name);
        return nullptr;
    }
    // If the read yields no bytes, decode refuses them as shorter than the header, so no separate
    // check is needed here.
    const std::vector<uint8_t> bytes = fu->getDataFromFile(full);
    Texture2D* t = createTexture(bytes, full);
    if (t) t->setPath(full);
    return t;
}

}  // namespace engine
