#include "engine/text/SystemFonts.h"

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <set>
#include <unordered_map>

#include "engine/base/Log.h"

namespace engine {

namespace {

// Runs a fontconfig match for pattern text; requireJapanese rejects a match that cannot show
// kana (fontconfig always answers with something, even without a single CJK face installed).
std::string match(const std::string& patternText, bool requireJapanese) {
    static bool started = false;
    if (!started) {
        if (!FcInit()) return "";
        started = true;
        // fontconfig keeps its configuration until FcFini; freeing it at exit keeps leak checks meaningful.
        std::atexit([] { FcFini(); });
    }
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(patternText.c_str()));
    if (!pattern) return "";
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(nullptr, pattern, &result);
    std::string path;
    if (found) {
        FcChar8* file = nullptr;
        bool ok = FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch && file;
        if (ok && requireJapanese) {
            FcCharSet* chars = nullptr;
            ok = FcPatternGetCharSet(found, FC_CHARSET, 0, &chars) == FcResultMatch && chars &&
                 FcCharSetHasChar(chars, 0x3042) && FcCharSetHasChar(chars, 0x65E5);
        }
        if (ok) path = reinterpret_cast<const char*>(file);
        FcPatternDestroy(found);
    }
    FcPatternDestroy(pattern);
    return path;
}

}  // namespace

std::string systemFontPath(const std::string& family) {
    static std::unordered_map<std::string, std::string> cache;
    auto it = cache.find(family);
    if (it != cache.end()) return it->second;
    // Family names never carry fontconfig syntax; escape what FcNameParse would read as such.
    std::string escaped;
    for (char c : family) {
        if (c == '-' || c == ':' || c == ',' || c == '\\') escaped += '\\';
        escaped += c;
    }
    std::string path = match(escaped, false);
    if (path.empty()) logError("font", "fontconfig has no font for \"" + family + "\"");
    return cache[family] = path;
}

std::string japaneseFontPath() {
    static bool looked = false;
    static std::string path;
    if (!looked) {
        looked = true;
        path = match(":lang=ja", true);
        if (path.empty()) logWarn("font", "no Japanese font installed; Japanese text draws as missing glyphs");
    }
    return path;
}

void logFontFallbackOnce(const std::string& name, const std::string& message) {
    static std::set<std::string> reported;
    if (reported.insert(name).second) logWarn("font", message);
}

}  // namespace engine
