/*
 * Turns a text list of sounds into Ogg Vorbis files by running sox and oggenc. parseSoundList
 * checks kind, number and repeats, and keeps the remaining words as they are; renderSound hands
 * those words to sox as arguments. A mistake in an effect therefore shows up only when the sound
 * is rendered.
 */
#include "tools/contentbuild/writers/SoundList.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>

#include "tools/contentbuild/Process.h"

namespace contentbuild {

std::vector<SoundSpec> parseSoundList(const std::string& text, const std::string& origin, std::vector<std::string>& errors) {
    std::vector<SoundSpec> sounds;
    std::set<std::string> seen;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::istringstream words(line);
        SoundSpec s;
        std::string n;
        if (!(words >> s.kind) || s.kind[0] == '#') continue;
        auto fail = [&](const std::string& why) { errors.push_back(origin + ":" + std::to_string(number) + ": " + why); };
        // The limit doubles as the kind check: 0 marks a word that is neither bgm nor se.
        const unsigned limit = s.kind == "bgm" ? 14 : s.kind == "se" ? 73 : 0;
        if (limit == 0) {
            fail("a line starts with bgm or se");
            continue;
        }
        char* end = nullptr;
        words >> n;
        const unsigned long v = std::strtoul(n.c_str(), &end, 10);
        // *end catches trailing characters as in "3x". "-1" wraps to a huge value in strtoul and
        // so fails the upper limit.
        if (n.empty() || *end != '\0' || v < 1 || v > limit) {
            fail(s.kind + " numbers run from 1 to " + std::to_string(limit));
            continue;
        }
        s.number = static_cast<unsigned>(v);
        for (std::string w; words >> w;) {
            // A word starting with "#" ends the effects, so a comment may follow them on the same
            // line.
            if (w[0] == '#') break;
            s.effects.push_back(w);
        }
        if (s.effects.empty()) {
            fail("no sox effects (for example: synth 0.2 sine 440)");
            continue;
        }
        // Checked last, so a line rejected earlier does not claim its number. The parsed value is
        // compared, which makes "se 3" and "se 03" the same sound.
        if (!seen.insert(s.kind + " " + std::to_string(s.number)).second) {
            fail(s.kind + " " + std::to_string(s.number) + " is listed twice");
            continue;
        }
        s.line = number;
        sounds.push_back(std::move(s));
    }
    return sounds;
}

bool renderSound(const SoundSpec& sound, const std::string& outPath, std::string& error) {
    const std::string wav = outPath + ".tmp.wav";
    // 16-bit PCM is what oggenc reads; a final mix-down to mono lets a line stack several tones.
    std::vector<std::string> sox = {"sox", "-q", "-n", "-r", "22050", "-b", "16", "-e", "signed-integer", wav};
    sox.insert(sox.end(), sound.effects.begin(), sound.effects.end());
    sox.insert(sox.end(), {"channels", "1"});
    bool ok = runProgram(sox, error);
    // oggenc runs only after sox succeeded, so error keeps the message of the step that failed.
    if (ok) ok = runProgram({"oggenc", "-Q", "-q", "1", "-o", outPath, wav}, error);
    std::remove(wav.c_str());
    // A failed run must not leave a partial file that could pass for a finished sound.
    if (!ok) std::remove(outPath.c_str());
    return ok;
}

}  // namespace contentbuild
