// libFuzzer entry: the archive reader on arbitrary bytes, and on archives the packer seals around an
// arbitrary header text and data stream (random bytes alone would never get past the pass-phrase check).
//
// Input: byte 0 picks the form. Even: the rest is the archive file itself. Odd: bit 1 picks data version
// 103 or 105, bytes 1-2 give the header text's length, then come the header text and the plain data stream.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "game/data/archive/ATCUnlocker.h"
#include "tools/atcpack/ArchiveWriter.h"

namespace {

const char kPhrase[] = "FuzzPassPhrase0123456789abcdefgh";
const char kSuffix[] = "FuzzKeySuffix12345678";

// Everything the game and the archive tool do with a reader: every entry, then the stream in small pieces.
void readAll(const std::string& archive) {
    std::string first;
    ATCUnlocker::readFirstEntry(archive, kPhrase, &first);

    std::istringstream in(archive);
    ATCUnlocker reader;
    reader.setKeySuffix(kSuffix);
    if (reader.open(&in, kPhrase) != ATCUnlocker::kOk) return;
    for (unsigned i = 0; i <= reader.getEntryLength(); ++i) {
        ATCFileEntry entry;
        reader.getEntry(&entry, i);
    }
    for (int calls = 0; calls < 64; ++calls) {
        std::ostringstream out;
        if (reader.extractFileData(&out, &in, 777) != ATCUnlocker::kOk || out.str().empty()) break;
    }
    reader.close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    if ((data[0] & 1) == 0) {
        readAll(bytes);
        return 0;
    }
    if (bytes.size() < 2) return 0;
    const std::size_t headerLength = std::min<std::size_t>(
        static_cast<std::size_t>(static_cast<uint8_t>(bytes[0]) | static_cast<uint8_t>(bytes[1]) << 8),
        bytes.size() - 2);
    atcpack::PackOptions options;
    options.dataVersion = (data[0] & 2) ? 103 : 105;
    options.passPhrase = kPhrase;
    options.keySuffix = kSuffix;
    options.headerText = "Passcode:Fuzz\n" + bytes.substr(2, headerLength);
    options.dataPlain = bytes.substr(2 + headerLength);
    options.padding = (data[0] & 4) ? atcpack::Padding::None : atcpack::Padding::Auto;
    readAll(atcpack::packArchive({}, options));
    return 0;
}
