#pragma once
// The sound list: one line per music track or sound effect, "bgm N ..." or "se N ...", followed by
// the sox effects that synthesise it (sox reads them from an empty input, "-n"). Generated at build
// time, so no audio file sits in the repository.

#include <optional>
#include <string>
#include <vector>

namespace contentbuild {

/// One line of the list.
struct SoundSpec {
    std::string kind;                 ///< "bgm" or "se"
    unsigned number = 0;
    std::vector<std::string> effects; ///< sox effect tokens, in order
    int line = 0;
};

/// Parses the list; "#" starts a comment line. Errors ("origin:line: why") for malformed lines,
/// numbers outside 1..14 (bgm) or 1..73 (se) and numbers given twice.
std::vector<SoundSpec> parseSoundList(const std::string& text, const std::string& origin, std::vector<std::string>& errors);

/// Synthesises one sound: sox to a temporary WAV beside out, oggenc to out (Vorbis). False with error set.
bool renderSound(const SoundSpec& sound, const std::string& outPath, std::string& error);

}  // namespace contentbuild
