// artgen: placeholder art from plain text descriptions (see --help).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "host/DefaultSecrets.h"
#include "tools/artgen/ArtDescription.h"
#include "tools/artgen/ArtPainter.h"
#include "tools/artgen/BitmapFont.h"

namespace fs = std::filesystem;

namespace {

constexpr char kUsage[] =
    "usage: artgen sheet DESCRIPTION -o OUT [--font TTF] [--png]\n"
    "       artgen frames DESCRIPTION -o FOLDER [--font TTF]\n"
    "       artgen bmfont --font TTF -o OUT [--size N] [--chars-from FILE]... [--keys KEY,...]\n"
    "\n"
    "sheet   draws every frame of the description and packs them into OUT.plist plus\n"
    "        OUT.pvr.ccz (encrypted with the texture key) or OUT.png with --png\n"
    "frames  draws every frame of the description as its own PNG file in FOLDER\n"
    "bmfont  draws printable ASCII and every character of the given UTF-8 files as the bitmap\n"
    "        font OUT.fnt (AngelCode text format) with its page OUT.png; with --keys only the texts\n"
    "        of those keys of the given localisation tables (\"KEY\"=\"TEXT\"; lines) count\n"
    "\n"
    "A description has one line per frame:\n"
    "  frame NAME WIDTH HEIGHT SHAPE [key=value ...]\n"
    "shapes: rect window button bar icon circle glow\n"
    "keys:   fill fill2 border (#rrggbb or #rrggbbaa), border_width radius caption_size (numbers),\n"
    "        caption caption_color caption_y caption_mirror (0 or 1); \"double quotes\" keep blanks in a value;\n"
    "        # starts a comment line\n"
    "\n"
    "--font TTF   the TrueType file captions and glyphs are drawn with\n"
    "The texture key comes from the environment variable TOLVARN_TEXTURE_KEY (32 hex digits), else\n"
    "the sample content's default key. It is never taken on the command line.\n";

// Exit code 2 is for mistakes on the command line; fail gives 1 for work that went wrong.
int usageError(const std::string& message) {
    std::fprintf(stderr, "artgen: %s\n(see artgen --help)\n", message.c_str());
    return 2;
}

// Returns the exit code so that a run function can report and leave in one statement; drawAll uses
// it for the message alone.
int fail(const std::string& message) {
    std::fprintf(stderr, "artgen: %s\n", message.c_str());
    return 1;
}

// Binary mode keeps the bytes as they are in the file. When the file cannot be opened, out is left
// unchanged.
bool readText(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

std::optional<engine::TextureKey> textureKey() {
    if (const char* env = std::getenv("TOLVARN_TEXTURE_KEY")) {
        // A variable that is set but malformed ends in nullopt instead of falling back to the
        // default key, so a typing mistake cannot quietly encrypt with another key. The message
        // leaves the value out.
        auto key = engine::TextureContainer::keyFromHex(env);
        if (!key) std::fprintf(stderr, "artgen: TOLVARN_TEXTURE_KEY is not 32 hex digits\n");
        return key;
    }
    const auto& k = host::kDefaultTextureKey;
    return engine::TextureContainer::keyFromParts(k[0], k[1], k[2], k[3]);
}

// Filled once by main and only read by the run functions.
struct Arguments {
    std::string command, description, output, font;
    std::vector<std::string> charFiles;
    std::set<std::string> keys;  ///< empty: every character of the char files
    int size = 32;
    bool png = false;
};

// The frames of a description drawn; nullopt after reporting.
std::optional<std::vector<sheetpack::Image>> drawAll(const Arguments& a) {
    std::string text, error;
    if (!readText(a.description, text)) {
        fail("cannot read " + a.description);
        return std::nullopt;
    }
    auto specs = artgen::parseDescription(text, a.description, error);
    if (!specs) {
        fail(error);
        return std::nullopt;
    }
    // Built even when no font was given: nothing is opened until a caption is drawn, so a
    // description without captions works with an empty path.
    artgen::FontFile font(a.font);
    std::vector<sheetpack::Image> images;
    artgen::FrameLibrary library;
    for (const artgen::FrameSpec& frame : *specs) {
        if (!frame.caption.empty() && a.font.empty()) {
            fail(a.description + ":" + std::to_string(frame.line) + ": a caption needs --font");
            return std::nullopt;
        }
        // The library holds only the frames drawn so far, so a part can use a frame only if that
        // frame stands earlier in the description.
        images.push_back(artgen::paintFrame(frame, font, error, &library));
        // The library keeps its own copy, as images may move its elements while it grows. A
        // repeated name replaces the earlier frame here, while both stay in images.
        library[frame.name] = images.back();
        if (!error.empty()) {
            fail(a.description + ":" + std::to_string(frame.line) + ": " + error);
            return std::nullopt;
        }
    }
    return images;
}

int runSheet(const Arguments& a) {
    auto images = drawAll(a);
    if (!images) return 1;
    if (images->empty()) return fail(a.description + " describes no frame");
    // The sheet is given the bare file name of its texture, without the folder, while texturePath
    // below keeps the full path for writing.
    const std::string textureName = fs::path(a.output).filename().string() + (a.png ? ".png" : ".pvr.ccz");
    std::string error;
    sheetpack::PackOptions options;
    auto sheet = sheetpack::packSheet(*images, options, textureName, error);
    if (!sheet) return fail(error);
    std::optional<engine::TextureKey> key;
    // The key is looked up only for the encrypted form, so a malformed variable does not stop a
    // --png run. textureKey has already printed the reason when it gives nothing.
    if (!a.png && !(key = textureKey())) return 1;
    const std::string texturePath = a.output + (a.png ? ".png" : ".pvr.ccz");
    if (!sheetpack::writeSheet(*sheet, a.output + ".plist", texturePath, key ? &*key : nullptr, error))
        return fail(error);
    return 0;
}

int runFrames(const Arguments& a) {
    auto images = drawAll(a);
    if (!images) return 1;
    std::error_code ec;
    // The error code overload keeps a failure from throwing; ec is not looked at, and savePng
    // reports a file it cannot write.
    fs::create_directories(a.output, ec);
    std::string error;
    // The image's name is used as the file name as it stands, with no extension added. The first
    // failure stops the run, and files already written stay.
    for (const sheetpack::Image& image : *images)
        if (!sheetpack::savePng(image, (fs::path(a.output) / image.name).string(), error)) return fail(error);
    return 0;
}

// The texts of the given keys in a localisation table, one a line: a font drawn large carries only the
// characters its labels can show, so that its page stays small.
std::string textsOfKeys(const std::string& table, const std::set<std::string>& keys) {
    std::istringstream lines(table);
    std::string line, out;
    while (std::getline(lines, line)) {
        // For the line "OK"="Yes"; the mark is found at index 3, so the key is the two characters
        // from index 1 and the text starts at index 6. A line without the mark, or not starting
        // with a quote, is passed over.
        const size_t keyEnd = line.find("\"=\"");
        if (line.size() < 2 || line[0] != '"' || keyEnd == std::string::npos) continue;
        if (!keys.count(line.substr(1, keyEnd - 1))) continue;
        // The closing quote and semicolon stay in the text. They do no harm, because runBitmapFont
        // puts all printable ASCII in the set anyway, and the added line break is dropped by
        // collectCodePoints.
        out += line.substr(keyEnd + 3) + "\n";
    }
    return out;
}

int runBitmapFont(const Arguments& a) {
    if (a.font.empty()) return usageError("bmfont needs --font");
    std::set<char32_t> codes;
    // Printable ASCII runs from the space to 0x7E and is included whatever the character files
    // hold; the set removes repeats.
    for (char32_t c = 0x20; c < 0x7F; ++c) codes.insert(c);
    for (const std::string& file : a.charFiles) {
        std::string text;
        if (!readText(file, text)) return fail("cannot read " + file);
        // The key filter applies to every given file, so with --keys a plain text file that has no
        // table lines adds nothing.
        if (a.keys.empty()) artgen::collectCodePoints(text, codes);
        else artgen::collectCodePoints(textsOfKeys(text, a.keys), codes);
    }
    artgen::FontFile font(a.font);
    artgen::BitmapFontOptions options;
    options.size = a.size;
    int skipped = 0;
    std::string error;
    // The face name is the last part of the output path, before the extensions are added.
    const std::string face = fs::path(a.output).filename().string();
    if (!artgen::writeBitmapFont(font, codes, options, face, a.output + ".fnt", a.output + ".png", skipped, error))
        return fail(error);
    // Missing characters are only a warning: the font has been written by then and the exit code
    // stays 0.
    if (skipped > 0) std::fprintf(stderr, "artgen: %d characters are not in %s and were left out\n", skipped, a.font.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Arguments a;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument as the option's value and moves i past it, so the loop does not
        // read it again as an option or a positional. It gives false when the option is the last
        // argument.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "-h" || arg == "--help") {
            // Help ends the run at once, before anything after it is looked at and before the
            // checks for a command and an output.
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "-o" || arg == "--output") {
            if (!value(a.output)) return usageError(arg + " needs a path");
        } else if (arg == "--font") {
            if (!value(a.font)) return usageError("--font needs a file");
        } else if (arg == "--chars-from") {
            if (!value(v)) return usageError("--chars-from needs a file");
            // The option may be repeated, and each use adds a file.
            a.charFiles.push_back(v);
        } else if (arg == "--keys") {
            if (!value(v)) return usageError("--keys needs a list of keys");
            std::stringstream list(v);
            // Empty pieces are skipped, so "A,,B" gives the keys A and B; repeated --keys options
            // add to the same set.
            for (std::string key; std::getline(list, key, ',');)
                if (!key.empty()) a.keys.insert(key);
        } else if (arg == "--size") {
            // Text that does not start with a number reads as 0 and is refused by the lower bound.
            if (!value(v) || std::atoi(v.c_str()) < 4 || std::atoi(v.c_str()) > 256)
                return usageError("--size needs a number from 4 to 256");
            a.size = std::atoi(v.c_str());
        } else if (arg == "--png") {
            a.png = true;
        } else if (!arg.empty() && arg[0] == '-') {
            return usageError("unknown option " + arg);
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.empty()) return usageError("no command");
    a.command = positional[0];
    // Each command writes files, so the output is checked once here, before the command is told
    // apart.
    if (a.output.empty()) return usageError("no output (-o)");
    if (a.command == "bmfont") {
        if (positional.size() != 1) return usageError("bmfont takes no description");
        return runBitmapFont(a);
    }
    // Both remaining commands need exactly the command word and a description. An unknown word is
    // reported only after this count holds.
    if (positional.size() != 2) return usageError(a.command + " takes one description");
    a.description = positional[1];
    if (a.command == "sheet") return runSheet(a);
    if (a.command == "frames") return runFrames(a);
    return usageError("unknown command " + a.command);
}
