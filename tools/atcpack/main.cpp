// atcpack: writes, lists and extracts the game's encrypted archives (see --help).
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "game/data/archive/ATCUnlocker.h"
#include "tools/atcpack/ArchiveListing.h"
#include "tools/atcpack/ArchiveSecrets.h"
#include "tools/atcpack/ArchiveWriter.h"

namespace fs = std::filesystem;

namespace {

// The defaults named here (version 105, tail end, 200 junk bytes) are repeated by hand in main's
// initial values, so a change to one needs the same change to the other.
constexpr char kUsage[] =
    "usage: atcpack [--version 105|103] [--tail KIND] [--junk BYTES] -o OUT.atc FILE...\n"
    "       atcpack --list IN.atc\n"
    "       atcpack --extract ENTRY IN.atc [-o OUT]\n"
    "Writes an encrypted archive of the files (entry names are the file names, in the order given),\n"
    "lists an archive's entries, or extracts one entry (by number or name; to standard output without -o).\n"
    "Listing and extracting go through the game's own archive reader; listing reads every entry, and fails\n"
    "on an archive that does not read whole.\n"
    "\n"
    "options:\n"
    "  --version N         data version to write: 105 (Rijndael, default) or 103 (the old Blowfish format,\n"
    "                      laid out as its own writers leave it)\n"
    "  --tail KIND         how the compressed data ends: end (default), no-end (stops after the last entry),\n"
    "                      junk (bytes past the last entry, then the end) or junk-no-end, the last two as the\n"
    "                      format's own writer leaves them\n"
    "  --junk BYTES        how many bytes past the last entry the junk tails write (default 200)\n"
    "  -o, --output PATH   the archive to write, or the file an extracted entry goes to\n"
    "  --settings FILE     the game's JSON settings file to take the secrets from\n"
    "  -h, --help          this text\n"
    "\n"
    "The pass phrase comes from the settings key \"archivePassPhrase\", else the environment variable\n"
    "TOLVARN_ARCHIVE_PASSPHRASE, else the sample content's default; the old format's key suffix likewise from\n"
    "\"archiveKeySuffix\" / TOLVARN_ARCHIVE_KEY_SUFFIX. Neither is ever taken on the command line.\n";

// Returns 2 for the caller to pass on as the exit status, where fail and the writing steps give 1.
// An input archive that cannot be opened and secrets that cannot be loaded also end here.
int usageError(const std::string& message) {
    std::fprintf(stderr, "atcpack: %s\n(see atcpack --help)\n", message.c_str());
    return 2;
}

// Takes an ATCUnlocker result code and prints it both in words and as a number; the exit status is
// 1 whatever the code.
int fail(const std::string& what, int code) {
    std::fprintf(stderr, "atcpack: %s: %s (code %d)\n", what.c_str(), atcpack::describeResult(code), code);
    return 1;
}

// Returns false, with *out untouched, when the file cannot be opened.
bool readFile(const std::string& path, std::string* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream bytes;
    // For an empty file this insertion sets the failbit of `bytes`, but str() still gives an empty
    // string, so the file is packed as an entry of no bytes.
    bytes << in.rdbuf();
    *out = std::move(bytes).str();
    return true;
}

// 0, or 1 with a message when the file cannot be written.
int writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so an error such as a full disk may show only now;
    // the test has to come after it. A file that never opened also fails that test.
    out.close();
    if (!out) {
        std::fprintf(stderr, "atcpack: cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}

// Gives 0 when stat fails, the same value PackEntry starts with, so a missing time does not stop
// the packing.
int64_t modifiedTime(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? static_cast<int64_t>(info.st_mtime) : 0;
}

// Holds all files in memory and opens the output only once the archive is complete, so an
// unreadable input leaves an existing output file as it was. The entries keep the order of the
// command line, which is also the numbering, from 0, that extract accepts.
int pack(const std::vector<std::string>& files, const std::string& output, int version, atcpack::StreamTail tail,
         std::size_t junkBytes, const atcpack::ArchiveSecrets& secrets) {
    std::vector<atcpack::PackEntry> entries;
    for (const std::string& path : files) {
        atcpack::PackEntry entry;
        if (!readFile(path, &entry.data)) {
            std::fprintf(stderr, "atcpack: cannot read %s\n", path.c_str());
            return 1;
        }
        // Only the last part of the path is kept: "art/hero.png" becomes "hero.png". Files of the
        // same name from two folders become two entries of one name, and extract's search by name
        // stops at the first.
        entry.name = fs::path(path).filename().string();
        // stat has no portable creation time, so the modification time stands in for both.
        entry.modified = entry.created = modifiedTime(path);
        entries.push_back(std::move(entry));
    }
    atcpack::PackOptions options;
    options.dataVersion = version;
    options.passPhrase = secrets.passPhrase;
    options.keySuffix = secrets.keySuffix;
    options.tail = tail;
    options.junkBytes = junkBytes;
    if (version <= 103) {
        // That format's own layout: no filler, and the last part under 8 bytes left unencrypted.
        options.padding = atcpack::Padding::None;
        options.plainTail = true;
    }
    const std::string archive = atcpack::packArchive(entries, options);
    // packArchive reports failure by an empty string. It must be caught before writeFile, which
    // would cut an existing output down to zero bytes.
    if (archive.empty()) {
        std::fprintf(stderr, "atcpack: cannot set up the cipher\n");
        return 1;
    }
    return writeFile(output, archive);
}

int list(const std::string& input, const atcpack::ArchiveSecrets& secrets) {
    std::ifstream in(input, std::ios::binary);
    if (!in) return usageError("cannot read " + input);
    std::string problem;
    const std::string listing = atcpack::listArchive(in, secrets, &problem);
    // The listing is built whole before any of it is printed, so an archive that fails partway
    // puts nothing on standard output, only the reason on standard error.
    if (listing.empty()) {
        std::fprintf(stderr, "atcpack: %s: %s\n", input.c_str(), problem.c_str());
        return 1;
    }
    std::fputs(listing.c_str(), stdout);
    return 0;
}

int extract(const std::string& wanted, const std::string& input, const std::string& output,
            const atcpack::ArchiveSecrets& secrets) {
    // Declared before the reader, which is given its address in open, so that the stream is
    // destroyed after the reader.
    std::ifstream in(input, std::ios::binary);
    if (!in) return usageError("cannot read " + input);
    ATCUnlocker reader;
    reader.setKeySuffix(secrets.keySuffix);
    int result = reader.open(&in, secrets.passPhrase.c_str());
    if (result != ATCUnlocker::kOk) return fail(input, result);

    // The entries are one stream in order: the ones before the wanted one are read and dropped.
    const std::vector<ATCFileEntry> entries = atcpack::entriesOf(reader);
    // entries.size() stands for "not found"; the loop runs only while index still has that value,
    // so the first match wins.
    std::size_t index = entries.size();
    for (std::size_t i = 0; i < entries.size() && index == entries.size(); ++i) {
        // Name and position are tested together, entry by entry. With entries a, b and "1", asking
        // for 1 gives b, since position 1 comes before the entry of that name. "01" matches no
        // position, because the number is compared as text.
        if (entries[i].name == wanted || entries[i].nameUtf8 == wanted || std::to_string(i) == wanted) index = i;
    }
    if (index == entries.size()) return fail(input + ": " + wanted, ATCUnlocker::kNoSuchEntry);
    std::string data;
    result = atcpack::readEntriesUpTo(reader, in, entries, index, &data);
    if (result != ATCUnlocker::kOk) return fail(input, result);
    // Reached only after the whole entry was read with kOk, so a damaged archive neither truncates
    // an existing file nor prints part of an entry.
    if (output.empty()) {
        std::cout.write(data.data(), static_cast<std::streamsize>(data.size()));
        std::cout.flush();
    } else {
        if (const int written = writeFile(output, data); written != 0) return written;
    }
    reader.close();
    return 0;
}

}  // namespace

// Parses the whole command line first, then loads the secrets, then runs one of the three modes;
// packing is what remains when neither --list nor --extract was given. Options may stand in any
// order, and a repeated one takes its last value. Listing and extracting accept --version, --tail
// and --junk but do not use them.
int main(int argc, char** argv) {
    std::string output, settingsFile, listInput, extractEntry;
    bool listing = false, extracting = false;
    int version = 105;
    atcpack::StreamTail tail = atcpack::StreamTail::End;
    std::size_t junkBytes = 200;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument whatever it looks like and moves i past it, so "-o --list" names
        // an output file "--list". It fails only when no argument is left.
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
        } else if (arg == "--tail") {
            std::string text;
            if (!value(&text)) return usageError("--tail needs end, no-end, junk or junk-no-end");
            if (text == "end") {
                tail = atcpack::StreamTail::End;
            } else if (text == "no-end") {
                tail = atcpack::StreamTail::NoEnd;
            } else if (text == "junk") {
                tail = atcpack::StreamTail::JunkEnd;
            } else if (text == "junk-no-end") {
                tail = atcpack::StreamTail::JunkNoEnd;
            } else {
                return usageError("--tail is end, no-end, junk or junk-no-end");
            }
        } else if (arg == "--junk") {
            std::string text;
            if (!value(&text)) return usageError("--junk needs a byte count");
            char* end = nullptr;
            const unsigned long long count = std::strtoull(text.c_str(), &end, 10);
            // The end test refuses "200x", and the empty test is needed because strtoull leaves
            // end on the terminator for "" too. "-1" wraps round to the largest value and is
            // refused by the upper limit.
            if (text.empty() || *end != '\0' || count > (1u << 20)) return usageError("--junk is 0 to 1048576 bytes");
            junkBytes = static_cast<std::size_t>(count);
        } else if (arg == "--list") {
            if (!value(&listInput)) return usageError("--list needs an archive");
            listing = true;
        } else if (arg == "--extract") {
            if (!value(&extractEntry)) return usageError("--extract needs an entry");
            extracting = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            // A lone "-" is too short for this branch and counts as a file name.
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
        // The entry was the option's own value, so the archive is the one bare argument, whereas
        // --list takes the archive as its value and allows no bare ones.
        if (files.size() != 1) return usageError("--extract takes one archive");
        return extract(extractEntry, files[0], output, *secrets);
    }
    if (output.empty()) return usageError("-o OUT.atc is needed to write an archive");
    if (files.empty()) return usageError("no files to pack");
    return pack(files, output, version, tail, junkBytes, *secrets);
}
