// atcpack: writes, lists and extracts the game's encrypted archives (see --help).
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "game/data/archive/ATCUnlocker.h"
#include "tools/atcpack/ArchiveSecrets.h"
#include "tools/atcpack/ArchiveWriter.h"

namespace fs = std::filesystem;

namespace {

constexpr char kUsage[] =
    "usage: atcpack [--version 105|103] -o OUT.atc FILE...\n"
    "       atcpack --list IN.atc\n"
    "       atcpack --extract ENTRY IN.atc [-o OUT]\n"
    "Writes an encrypted archive of the files (entry names are the file names, in the order given),\n"
    "lists an archive's entries, or extracts one entry (by number or name; to standard output without -o).\n"
    "Listing and extracting go through the game's own archive reader.\n"
    "\n"
    "options:\n"
    "  --version N         data version to write: 105 (Rijndael, default) or 103 (the old Blowfish format,\n"
    "                      laid out as its own writers leave it)\n"
    "  -o, --output PATH   the archive to write, or the file an extracted entry goes to\n"
    "  --settings FILE     the game's JSON settings file to take the secrets from\n"
    "  -h, --help          this text\n"
    "\n"
    "The pass phrase comes from the settings key \"archivePassPhrase\", else the environment variable\n"
    "TOLVARN_ARCHIVE_PASSPHRASE, else the sample content's default; the old format's key suffix likewise from\n"
    "\"archiveKeySuffix\" / TOLVARN_ARCHIVE_KEY_SUFFIX. Neither is ever taken on the command line.\n";

int usageError(const std::string& message) {
    std::fprintf(stderr, "atcpack: %s\n(see atcpack --help)\n", message.c_str());
    return 2;
}

const char* describe(int code) {
    switch (code) {
        case ATCUnlocker::kNoSignature: return "not an archive";
        case ATCUnlocker::kWrongPassPhrase: return "wrong pass phrase";
        case ATCUnlocker::kBrokenData: return "the archive is marked as destroyed";
        case ATCUnlocker::kBadHeader: return "unreadable entry list";
        case ATCUnlocker::kUnsupportedVersion: return "unsupported data version";
        case ATCUnlocker::kNoSuchEntry: return "no such entry";
        case ATCUnlocker::kDecompressError: return "the data cannot be decompressed";
        default: return "unknown failure";
    }
}

int fail(const std::string& what, int code) {
    std::fprintf(stderr, "atcpack: %s: %s (code %d)\n", what.c_str(), describe(code), code);
    return 1;
}

bool readFile(const std::string& path, std::string* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    *out = std::move(bytes).str();
    return true;
}

int64_t modifiedTime(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? static_cast<int64_t>(info.st_mtime) : 0;
}

int pack(const std::vector<std::string>& files, const std::string& output, int version,
         const atcpack::ArchiveSecrets& secrets) {
    std::vector<atcpack::PackEntry> entries;
    for (const std::string& path : files) {
        atcpack::PackEntry entry;
        if (!readFile(path, &entry.data)) {
            std::fprintf(stderr, "atcpack: cannot read %s\n", path.c_str());
            return 1;
        }
        entry.name = fs::path(path).filename().string();
        entry.modified = entry.created = modifiedTime(path);
        entries.push_back(std::move(entry));
    }
    atcpack::PackOptions options;
    options.dataVersion = version;
    options.passPhrase = secrets.passPhrase;
    options.keySuffix = secrets.keySuffix;
    if (version <= 103) {
        // That format's own layout: no filler, and the last part under 8 bytes left unencrypted.
        options.padding = atcpack::Padding::None;
        options.plainTail = true;
    }
    const std::string archive = atcpack::packArchive(entries, options);
    if (archive.empty()) {
        std::fprintf(stderr, "atcpack: cannot set up the cipher\n");
        return 1;
    }
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out.write(archive.data(), static_cast<std::streamsize>(archive.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "atcpack: cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}

std::string formatTime(int32_t seconds) {
    const std::time_t t = seconds;
    std::tm parts{};
    gmtime_r(&t, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

int list(const std::string& input, const atcpack::ArchiveSecrets& secrets) {
    std::ifstream in(input, std::ios::binary);
    if (!in) return usageError("cannot read " + input);
    ATCUnlocker reader;
    reader.setKeySuffix(secrets.keySuffix);
    const int result = reader.open(&in, secrets.passPhrase.c_str());
    if (result != ATCUnlocker::kOk) return fail(input, result);
    std::printf("data version %d, %u entries\n", reader.data_version(), reader.getEntryLength());
    for (unsigned i = 0; i < reader.getEntryLength(); ++i) {
        ATCFileEntry entry;
        reader.getEntry(&entry, i);
        const std::string& name = entry.nameUtf8.empty() ? entry.name : entry.nameUtf8;
        std::printf("%4u %10lld  %s  %s\n", i, static_cast<long long>(entry.size), formatTime(entry.time1).c_str(),
                    name.c_str());
    }
    reader.close();
    return 0;
}

int extract(const std::string& wanted, const std::string& input, const std::string& output,
            const atcpack::ArchiveSecrets& secrets) {
    std::ifstream in(input, std::ios::binary);
    if (!in) return usageError("cannot read " + input);
    ATCUnlocker reader;
    reader.setKeySuffix(secrets.keySuffix);
    int result = reader.open(&in, secrets.passPhrase.c_str());
    if (result != ATCUnlocker::kOk) return fail(input, result);

    // The entries are one stream in order: skip the ones before the wanted one.
    std::vector<ATCFileEntry> entries(reader.getEntryLength());
    int index = -1;
    for (unsigned i = 0; i < entries.size(); ++i) {
        reader.getEntry(&entries[i], i);
        if (entries[i].name == wanted || entries[i].nameUtf8 == wanted || std::to_string(i) == wanted) {
            index = static_cast<int>(i);
            break;
        }
    }
    if (index < 0) return fail(input + ": " + wanted, ATCUnlocker::kNoSuchEntry);
    for (int i = 0; i <= index; ++i) {
        const int64_t size = entries[static_cast<std::size_t>(i)].size;
        if (size < 0 || size > 0xffffffffLL) return fail(input, ATCUnlocker::kBadHeader);
        std::ostringstream bytes;
        result = reader.extractFileData(&bytes, &in, static_cast<unsigned>(size));
        if (result != ATCUnlocker::kOk) return fail(input, result);
        if (i < index) continue;
        const std::string data = std::move(bytes).str();
        if (static_cast<int64_t>(data.size()) != size) return fail(input, ATCUnlocker::kDecompressError);
        if (output.empty()) {
            std::cout.write(data.data(), static_cast<std::streamsize>(data.size()));
            std::cout.flush();
        } else {
            std::ofstream out(output, std::ios::binary | std::ios::trunc);
            out.write(data.data(), static_cast<std::streamsize>(data.size()));
            out.close();
            if (!out) {
                std::fprintf(stderr, "atcpack: cannot write %s\n", output.c_str());
                return 1;
            }
        }
    }
    reader.close();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string output, settingsFile, listInput, extractEntry;
    bool listing = false, extracting = false;
    int version = 105;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string* into) {
            if (i + 1 >= argc) return false;
            *into = argv[++i];
            return true;
        };
        if (arg == "-h" || arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "-o" || arg == "--output") {
            if (!value(&output)) return usageError(arg + " needs a path");
        } else if (arg == "--settings") {
            if (!value(&settingsFile)) return usageError("--settings needs a file");
        } else if (arg == "--version") {
            std::string text;
            if (!value(&text)) return usageError("--version needs 105 or 103");
            if (text != "105" && text != "103") return usageError("--version is 105 or 103");
            version = std::atoi(text.c_str());
        } else if (arg == "--list") {
            if (!value(&listInput)) return usageError("--list needs an archive");
            listing = true;
        } else if (arg == "--extract") {
            if (!value(&extractEntry)) return usageError("--extract needs an entry");
            extracting = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return usageError("unknown option " + arg);
        } else {
            files.push_back(arg);
        }
    }
    if (listing + extracting > 1) return usageError("--list and --extract cannot go together");

    std::string error;
    const std::optional<atcpack::ArchiveSecrets> secrets = atcpack::loadSecrets(settingsFile, &error);
    if (!secrets) return usageError(error);

    if (listing) {
        if (!files.empty()) return usageError("--list takes one archive");
        return list(listInput, *secrets);
    }
    if (extracting) {
        if (files.size() != 1) return usageError("--extract takes one archive");
        return extract(extractEntry, files[0], output, *secrets);
    }
    if (output.empty()) return usageError("-o OUT.atc is needed to write an archive");
    if (files.empty()) return usageError("no files to pack");
    return pack(files, output, version, *secrets);
}
