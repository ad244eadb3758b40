#pragma once
// The secrets the bundled sample content is made with. The content tools include this header too,
// so the archives and textures they write open with the host's defaults. A real release sets its own
// values in the settings file; these are never logged.

#include <array>
#include <cstdint>
#include <string_view>

namespace host {

/// The 128-bit texture key of the sample content, in the four 32-bit parts the engine takes.
inline constexpr std::array<std::uint32_t, 4> kDefaultTextureKey = {0x17bbaeb6u, 0x5729072au, 0xa10f8654u,
                                                                   0xce2b402du};

/// The 32-character pass phrase that opens every archive of the sample content.
inline constexpr std::string_view kDefaultArchivePassPhrase = "iq4lpbDyZWeAdPStD1PZOwkHebyIfKHD";

}  // namespace host

namespace host {

/// The 21-character key suffix of the old (Blowfish) archive format in the sample content.
inline constexpr std::string_view kDefaultArchiveKeySuffix = "q8ZsN2vTkR5mWx1LcH7pD";

}  // namespace host
