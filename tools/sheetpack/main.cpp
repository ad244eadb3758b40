// sheetpack: packs PNG frames into a sheet property list and its texture (see --help).
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "host/DefaultSecrets.h"
#include "tools/sheetpack/SheetPacker.h"

namespace fs = std::filesystem;

namespace {

// Printed to stdout by --help alone; usageError merely points to it. The defaults quoted here
// repeat those of PackOptions and the initial output name in main, so a changed default has to be
// changed in both places.
constexpr char kUsage[] =
    "usage: sheetpack [options] INPUT...\n"
    "Packs PNG frames (files, or folders searched recursively for .png) into a sprite sheet:\n"
    "OUT.plist plus OUT.pvr.ccz (encrypted with the texture key) or OUT.png.\n"
    "Frame names are file names (relative to the folder for folder inputs).\n"
    "\n"
    "options:\n"
    "  -o, --output OUT    output path without extension (default: sheet)\n"
    "  --png               write a plain PNG texture instead of the encrypted container\n"
    "  --trim              cut transparent borders, recording offset and source size\n"
    "  --rotate            allow frames to be stored turned 90 degrees for tighter packing\n"
    "  --padding N         pixels between frames (default: 2)\n"
    "  --max-size N        largest texture side (default: 2048, at most 8192)\n"
    "  --key-file FILE     file holding the texture key as 32 hex digits\n"
    "  -h, --help          this text\n"
    "\n"
    "The texture key comes from --key-file, else from the environment variable TOLVARN_TEXTURE_KEY\n"
    "(32 hex digits), else the sample content's default key. It is never taken on the command line.\n";

// Returns the exit status so that main can write return usageError(...). A bad command line ends
// with 2, a failure with the key, the frames or the output with 1.
int usageError(const std::string& message) {
    std::fprintf(stderr, "sheetpack: %s\n(see sheetpack --help)\n", message.c_str());
    return 2;
}

// Accepts a string that is wholly one decimal number from 0 to 1048576 and leaves out untouched
// otherwise. "12" gives 12; "12px" stops at the p and fails; "-1" fails the range.
bool parseInt(const std::string& text, int& out) {
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    // The empty test is needed because strtol reads nothing from an empty string and leaves end on
    // the terminator, which would pass as 0. The upper bound also makes the cast to int lossless.
    if (text.empty() || *end != '\0' || v < 0 || v > 1 << 20) return false;
    out = static_cast<int>(v);
    return true;
}

bool isPng(const fs::path& p) {
    std::string ext = p.extension().string();
    // The character goes through unsigned char because tolower is undefined for negative values.
    // FRAME.PNG therefore counts as a PNG.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".png";
}

// The key from a file, the environment or the sample default; nullopt (reported) when one given is malformed.
std::optional<engine::TextureKey> chooseKey(const std::string& keyFile) {
    // A named file decides alone: when it is missing or malformed the result is nullopt, and
    // neither the environment nor the default is tried.
    if (!keyFile.empty()) {
        std::ifstream in(keyFile);
        std::stringstream text;
        text << in.rdbuf();
        auto key = in ? engine::TextureContainer::keyFromHex(text.str()) : std::nullopt;
        if (!key) std::fprintf(stderr, "sheetpack: %s does not hold a key of 32 hex digits\n", keyFile.c_str());
        return key;
    }
    // A variable that is set but malformed ends the run instead of falling back to the default
    // key, so a mistyped key cannot go unnoticed.
    if (const char* env = std::getenv("TOLVARN_TEXTURE_KEY")) {
        auto key = engine::TextureContainer::keyFromHex(env);
        if (!key) std::fprintf(stderr, "sheetpack: TOLVARN_TEXTURE_KEY is not 32 hex digits\n");
        return key;
    }
    const auto& k = host::kDefaultTextureKey;
    return engine::TextureContainer::keyFromParts(k[0], k[1], k[2], k[3]);
}

}  // namespace

int main(int argc, char** argv) {
    std::string output = "sheet", keyFile;
    bool png = false;
    sheetpack::PackOptions options;
    std::vector<std::string> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the following argument as the option's value and moves i past it, so the loop does
        // not read it again as an input. It is taken whatever it looks like: "-o --png" names the
        // output "--png".
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "-h" || arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "-o" || arg == "--output") {
            if (!value(output)) return usageError(arg + " needs a path");
        } else if (arg == "--png") {
            png = true;
        } else if (arg == "--trim") {
            options.trim = true;
        } else if (arg == "--rotate") {
            options.allowRotation = true;
        } else if (arg == "--padding") {
            if (!value(v) || !parseInt(v, options.padding)) return usageError("--padding needs a number");
        } else if (arg == "--max-size") {
            if (!value(v) || !parseInt(v, options.maxSize)) return usageError("--max-size needs a number");
        } else if (arg == "--key-file") {
            if (!value(keyFile)) return usageError("--key-file needs a file");
        } else if (!arg.empty() && arg[0] == '-') {
            return usageError("unknown option " + arg);
        } else {
            inputs.push_back(arg);
        }
    }
    if (inputs.empty()) return usageError("no input frames");

    std::optional<engine::TextureKey> key;
    // With --png no key is looked up, so a malformed one does not matter. The key then stays empty
    // and reaches writeSheet as null, which selects the PNG texture.
    if (!png && !(key = chooseKey(keyFile))) return 1;

    std::vector<sheetpack::Image> images;
    std::string error;
    auto add = [&](const fs::path& file, const std::string& name) {
        auto image = sheetpack::loadImage(file.string(), name, error);
        if (image) images.push_back(std::move(*image));
        return image.has_value();
    };
    for (const std::string& input : inputs) {
        std::error_code ec;
        // With the error code a missing path does not throw: it counts as no folder and goes to
        // the single-file branch, where loadImage reports it.
        if (fs::is_directory(input, ec)) {
            std::vector<fs::path> files;
            for (const auto& entry : fs::recursive_directory_iterator(input, ec))
                if (entry.is_regular_file() && isPng(entry.path())) files.push_back(entry.path());
            // Directory iteration has no defined order; sorting makes the loading order, and so
            // the first failure reported, the same on every run.
            std::sort(files.begin(), files.end());
            // For the folder "art" the file "art/hero/a.png" becomes the frame "hero/a.png", with
            // forward slashes on each platform. The first failure stops the loop and keeps its
            // message.
            for (const fs::path& f : files)
                if (!add(f, fs::relative(f, input).generic_string())) break;
        } else {
            add(input, fs::path(input).filename().string());
        }
        // The message itself is the failure signal for both branches, since the single-file branch
        // ignores what add returns. It must stay empty until something fails.
        if (!error.empty()) {
            std::fprintf(stderr, "sheetpack: %s\n", error.c_str());
            return 1;
        }
    }

    std::error_code ec;
    if (fs::path folder = fs::path(output).parent_path(); !folder.empty()) fs::create_directories(folder, ec);
    const std::string texturePath = output + (png ? ".png" : ".pvr.ccz");
    const std::string textureName = fs::path(texturePath).filename().string();
    auto sheet = sheetpack::packSheet(images, options, textureName, error);
    if (!sheet || !sheetpack::writeSheet(*sheet, output + ".plist", texturePath, key ? &*key : nullptr, error)) {
        std::fprintf(stderr, "sheetpack: %s\n", error.c_str());
        return 1;
    }
    std::printf("sheetpack: %zu frames -> %s.plist, %s (%d x %d)\n", images.size(), output.c_str(), texturePath.c_str(),
                sheet->texture.width, sheet->texture.height);
    return 0;
}
