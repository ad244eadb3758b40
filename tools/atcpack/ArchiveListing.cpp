/*
 * Turns an archive into a text listing, or a reader's result code into words, by driving
 * ATCUnlocker. listArchive opens the reader, checks the version and the names, and then has
 * readEntriesUpTo extract every entry before any text is built, so damage found late still gives
 * no partial listing. The reader and the stream carry the read position between extractions, so
 * entries must be read in order, from the first, straight after opening.
 */
#include "tools/atcpack/ArchiveListing.h"

#include <cstdio>
#include <ctime>
#include <istream>

#include "engine/text/Utf.h"

namespace atcpack {

namespace {

// Uses UTC, so the listing of an archive is the same in every time zone. The text is 19 characters
// long, well inside the buffer.
std::string formatTime(int32_t seconds) {
    const std::time_t t = seconds;
    std::tm parts{};
    gmtime_r(&t, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

// A name fit to print: well-formed UTF-8 without control characters. Damage turns names into other bytes.
bool printableName(const std::string& name) {
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) return false;
    }
    // The round trip catches what the byte test cannot: malformed bytes do not come back the same
    // after decoding and encoding.
    return engine::utf32ToUtf8(engine::utf8ToUtf32(name)) == name;
}

std::string withCode(int code) { return std::string(describeResult(code)) + " (code " + std::to_string(code) + ")"; }

}  // namespace

const char* describeResult(int code) {
    switch (code) {
        case ATCUnlocker::kNoSignature: return "not an archive";
        case ATCUnlocker::kWrongPassPhrase: return "wrong pass phrase";
        case ATCUnlocker::kBrokenData: return "the archive is marked as destroyed";
        case ATCUnlocker::kBadHeader: return "unreadable entry list";
        case ATCUnlocker::kUnsupportedVersion: return "unsupported data version";
        case ATCUnlocker::kNoSuchEntry: return "no such entry";
        case ATCUnlocker::kDecompressError: return "the data cannot be decompressed";
        // The success code ends up here too, so this is meant for failures only; withCode adds the
        // number, which keeps an unlisted code recognisable.
        default: return "unknown failure";
    }
}

std::vector<ATCFileEntry> entriesOf(ATCUnlocker& reader) {
    std::vector<ATCFileEntry> entries(reader.getEntryLength());
    for (unsigned i = 0; i < entries.size(); ++i) reader.getEntry(&entries[i], i);
    return entries;
}

int readEntriesUpTo(ATCUnlocker& reader, std::istream& in, const std::vector<ATCFileEntry>& entries,
                    std::size_t last, std::string* lastData) {
    // Reading always starts at entry 0, since only the sizes tell where an entry begins. With last
    // 2 three entries are extracted; with last equal to the entry count all are, and none is kept.
    for (std::size_t i = 0; i <= last && i < entries.size(); ++i) {
        const int64_t size = entries[i].size;
        // The size comes from the archive, so it is checked before it is narrowed to unsigned:
        // 4294967296 would otherwise become 0 and pass as an empty entry.
        if (size < 0 || size > 0xffffffffLL) return ATCUnlocker::kBadHeader;
        std::string bytes;
        const int result = reader.extractFileData(&bytes, &in, static_cast<unsigned>(size));
        if (result != ATCUnlocker::kOk) return result;
        // A success code with fewer or more bytes than listed still counts as a failure.
        if (static_cast<int64_t>(bytes.size()) != size) return ATCUnlocker::kDecompressError;
        if (i == last && lastData) *lastData = std::move(bytes);
    }
    return ATCUnlocker::kOk;
}

std::string listArchive(std::istream& in, const ArchiveSecrets& secrets, std::string* problem) {
    ATCUnlocker reader;
    // The suffix is set before open, which needs the keys to read the entry list.
    reader.setKeySuffix(secrets.keySuffix);
    if (const int result = reader.open(&in, secrets.passPhrase.c_str()); result != ATCUnlocker::kOk) {
        *problem = withCode(result);
        return {};
    }
    // The reader takes any version above the old format's for the new cipher; none above 105 was ever
    // written, so a larger one is a damaged archive that happens to decrypt.
    const int version = reader.data_version();
    if (version < 1 || version > kNewestDataVersion) {
        *problem = "data version " + std::to_string(version) + " is none the format has (1 to " +
                   std::to_string(kNewestDataVersion) + "); the archive is damaged";
        return {};
    }
    const std::vector<ATCFileEntry> entries = entriesOf(reader);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!printableName(entries[i].name) || !printableName(entries[i].nameUtf8)) {
            *problem = "the name of entry " + std::to_string(i) + " is damaged";
            return {};
        }
    }
    // The listing stands for the whole archive: every entry must read, and the data's end check must hold.
    if (const int result = readEntriesUpTo(reader, in, entries, entries.size(), nullptr); result != ATCUnlocker::kOk) {
        *problem = withCode(result);
        return {};
    }
    reader.close();
    std::string listing = "data version " + std::to_string(version) + ", " + std::to_string(entries.size()) +
                          " entries\n";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const ATCFileEntry& entry = entries[i];
        // Entries without a separate UTF-8 name are shown under their plain one.
        const std::string& name = entry.nameUtf8.empty() ? entry.name : entry.nameUtf8;
        char line[64];
        // Sizes above 4294967295 were refused while reading, so they fit the ten columns and the
        // line stays far below 64 bytes.
        std::snprintf(line, sizeof line, "%4zu %10lld  ", i, static_cast<long long>(entry.size));
        listing += line + formatTime(entry.time1) + "  " + name + "\n";
    }
    return listing;
}

}  // namespace atcpack
