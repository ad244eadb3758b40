/*
 * Reads whole files into strings, replaces files through a temporary one and a rename, and turns
 * bytes into a hash text of fixed width, with no state kept between calls.
 */
#include "tools/contentbuild/Files.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace contentbuild {

bool readWholeFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return !in.bad();
}

bool writeFileAtomically(const std::string& path, const std::string& data, std::string& error) {
    std::error_code ec;
    const fs::path target(path);
    // A failure here is not reported by itself: the stream below then cannot open, and its flush
    // check sets the error.
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    // The suffix keeps the temporary file in the target's own folder, so the rename stays within
    // one file system.
    const std::string temp = path + ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
        if (!out.flush()) {
            error = "cannot write " + temp;
            std::remove(temp.c_str());
            return false;
        }
    }
    fs::rename(temp, target, ec);
    if (ec) {
        error = "cannot move " + temp + " to " + path + ": " + ec.message();
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

std::string contentHash(const std::string& bytes) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    // Sixteen digits and the closing zero; %016 keeps leading zeros, so hashes have equal length.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

}  // namespace contentbuild
