#pragma once
// Images embedded in particle files: base64 text of a gzip (or zlib) compressed PNG.
//
// The bytes come from downloaded files, so every step is bounded: base64 accepts only its alphabet
// (whitespace skipped, padding only at the end), and inflating stops with an error past
// kMaxEmbeddedImageBytes or at a stream that ends early. Decoded bytes that already start with the
// PNG signature are taken as they are (some tools embed the image uncompressed).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The most bytes an embedded image may inflate to (far above any particle texture).
inline constexpr size_t kMaxEmbeddedImageBytes = 16u * 1024u * 1024u;

/// Decodes base64 text; std::nullopt for a character outside the alphabet or misplaced padding.
std::optional<std::vector<uint8_t>> decodeBase64(std::string_view text);

/// Inflates one gzip or zlib stream (told apart by its header); std::nullopt when it is corrupt,
/// truncated or would exceed maxOutput bytes.
std::optional<std::vector<uint8_t>> inflateGzipOrZlib(const std::vector<uint8_t>& packed, size_t maxOutput);

/// The encoded image (PNG bytes) of a particle file's textureImageData; std::nullopt with a reason in
/// error when any step fails.
std::optional<std::vector<uint8_t>> decodeEmbeddedImage(std::string_view base64Text, std::string& error);

}  // namespace engine
