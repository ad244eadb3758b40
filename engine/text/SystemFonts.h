#pragma once
// System fonts through fontconfig: the file behind a family name ("arial" resolves to a
// metric-compatible face or DejaVu on Debian) and a face for Japanese, used for glyphs that the
// chosen font lacks. Lookups are cached for the process; main thread only.

#include <string>

namespace engine {

/// The font file fontconfig picks for family, or "" when it has none at all.
std::string systemFontPath(const std::string& family);
/// A font file that covers Japanese (fontconfig's best match for lang "ja"), or "" when none covers it.
std::string japaneseFontPath();
/// Writes a warning the first time name is reported, and nothing afterwards.
void logFontFallbackOnce(const std::string& name, const std::string& message);

}  // namespace engine
