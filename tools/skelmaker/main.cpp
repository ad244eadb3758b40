// skelmaker LIST FILE OUTDIR: stamps body FILE of the body list LIST as OUTDIR/FILE.json, .atlas and .art.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/skelmaker/BodyList.h"

namespace {

// Binary mode keeps newlines as given on Windows. A failed open sets the stream's fail state,
// which the insertion leaves set, so the one test at the end covers opening too.
bool writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    // argc counts the program name, so three arguments give 4. Wrong usage exits with 2, later
    // failures with 1.
    if (argc != 4) {
        std::cerr << "usage: skelmaker LIST FILE OUTDIR\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "skelmaker: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::stringstream text;
    // An empty LIST sets failbit on text, but str() still returns an empty string, leaving the
    // verdict to parseBodyList.
    text << in.rdbuf();
    skelmaker::BodyList list;
    std::string error;
    if (!skelmaker::parseBodyList(text.str(), list, error)) {
        std::cerr << "skelmaker: " << argv[1] << ": " << error << "\n";
        return 1;
    }
    const skelmaker::Body* body = list.findBody(argv[2]);
    if (!body) {
        std::cerr << "skelmaker: no body " << argv[2] << " in " << argv[1] << "\n";
        return 1;
    }
    const std::filesystem::path dir(argv[3]);
    std::error_code ec;
    // ec keeps this from throwing; a directory that could not be made shows up as a failed write
    // below.
    std::filesystem::create_directories(dir, ec);
    const std::string file = body->file;
    const skelmaker::Kind& kind = *list.findKind(body->kind);
    // Stops at the first failure: if .atlas fails, .json stays on disk and .art is not attempted.
    if (!writeFile(dir / (file + ".json"), skelmaker::makeJson(*body, kind)) ||
        !writeFile(dir / (file + ".atlas"), skelmaker::makeAtlas(*body, kind)) ||
        !writeFile(dir / (file + ".art"), skelmaker::makeArt(*body, kind))) {
        std::cerr << "skelmaker: cannot write into " << dir << "\n";
        return 1;
    }
    return 0;
}
