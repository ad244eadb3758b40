#pragma once
// The game's sheet textures (".pvr.ccz" files): RGBA pixels, deflated with zlib, then sealed with
// AES-128-GCM under the 128-bit texture key the game hands over at launch in four 32-bit parts.
//
// File layout (all integers little-endian, 56-byte header, then the payload):
//   offset size  field
//        0    4  magic "T3TX"
//        4    2  version, 1
//        6    2  flags: bit 0 = the pixels are premultiplied; other bits must be 0
//        8    4  width in pixels, 1..8192
//       12    4  height in pixels, 1..8192
//       16    4  pixel format, 1 = RGBA8888 (rows top first, bytes R G B A)
//       20    4  uncompressed size, exactly width * height * 4
//       24    4  payload size, exactly the bytes that follow the header
//       28   12  GCM nonce (random per file)
//       40   16  GCM tag over the payload, with header bytes 0..39 as associated data
//       56    …  payload: the zlib stream of the pixels, encrypted
// The key bytes are the four parts in order, each big-endian: parts {0x00112233, …} give key bytes
// 00 11 22 33 …, the same order as the 32 hex digits the packer reads.
//
// Why GCM: the tag makes a wrong key, a truncated file and a flipped bit all fail the same clean
// check before a single byte is inflated, so a bad file never turns into garbage pixels. Every size
// is checked against the caps and against the file length before anything is allocated.
// The key is a secret: it is never logged.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Texture2D;

/// The 16 bytes of a texture key.
using TextureKey = std::array<uint8_t, 16>;

/// Decoded pixels of a container: width * height RGBA pixels, rows top first.
struct ContainerImage {
    std::vector<uint8_t> pixels;
    int width = 0;
    int height = 0;
    bool premultiplied = false;
};

/// Writer and reader of the encrypted texture container.
class TextureContainer {
public:
    static constexpr uint32_t kVersion = 1;
    static constexpr uint32_t kPixelFormatRGBA8888 = 1;
    static constexpr uint32_t kFlagPremultiplied = 1;
    static constexpr int kMaxSide = 8192;
    static constexpr size_t kHeaderSize = 56;

    /// Installs the process's texture key (the game calls this once at launch, before loading sheets).
    static void setKey(uint32_t k0, uint32_t k1, uint32_t k2, uint32_t k3);
    /// Whether a key has been installed.
    static bool hasKey();
    /// Forgets the installed key (tests).
    static void clearKey();

    /// The key bytes of four 32-bit parts (see the byte order above).
    static TextureKey keyFromParts(uint32_t k0, uint32_t k1, uint32_t k2, uint32_t k3);
    /// The key from exactly 32 hex digits (surrounding white space allowed); nullopt otherwise.
    static std::optional<TextureKey> keyFromHex(std::string_view hex);

    /// Seals width x height RGBA pixels under key; empty (logged) for bad sizes or a crypto failure.
    static std::vector<uint8_t> encode(const uint8_t* rgba, int width, int height, const TextureKey& key,
                                       bool premultiplied = false);

    /// Opens a container with key; nullopt and a log line naming label for any malformed, truncated,
    /// tampered or wrongly keyed input.
    static std::optional<ContainerImage> decode(std::span<const uint8_t> bytes, const TextureKey& key,
                                                std::string_view label);
    /// As decode, with the installed key; fails (logged) when none is installed.
    static std::optional<ContainerImage> decode(std::span<const uint8_t> bytes, std::string_view label);

    /// Whether a file name is a container by its extension (".pvr.ccz", any case).
    static bool isContainerName(std::string_view name);

    /// A texture from container bytes with the installed key; null (logged) on any failure. Autoreleased.
    static Texture2D* createTexture(std::span<const uint8_t> bytes, const std::string& label);
    /// A texture from a container file found through the search paths; its path is the full path. Null (logged)
    /// when missing or undecodable. Autoreleased; not cached (TextureCache keeps the shared copy).
    static Texture2D* createTextureWithFile(const std::string& name);
};

}  // namespace engine
