/*
 * Decides whether a downloaded file may be installed, answering with a reason for refusal or an
 * empty string. DownloadCheck::problem compares the file on disk with the reported byte count and
 * the cap, loads it whole and hands it to contentProblem, which picks a checker by the name's
 * ending. The checkers test cheap header facts before they run a full decode or parse. Archives
 * are read through ByteSource and their entries are written to CountingSink, so no unpacked entry
 * is held in memory.
 */
#include "game/data/loading/DownloadCheck.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <istream>
#include <optional>
#include <ostream>
#include <span>
#include <streambuf>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/SoundProbe.h"
#include "engine/base/Log.h"
#include "engine/draw/Sprite3D.h"
#include "engine/files/Plist.h"
#include "engine/media/TextureContainer.h"
#include "engine/render/Texture2D.h"
#include "engine/skeleton/Atlas.h"
#include "game/app/LaunchConfig.h"
#include "game/data/archive/ATCUnlocker.h"

namespace zr {
namespace {

// Deflate cannot turn one byte into more than about 1,032: an entry claiming more than that is damage.
constexpr int64_t kMaxInflateRatio = 1032;

// Reads bytes the caller keeps alive, with the seeking the archive reader needs to find its signature.
class ByteSource : public std::streambuf {
public:
    // The const_cast only satisfies setg, which takes non-const pointers; the class defines no
    // writing. The string must outlive this object, since no copy is made.
    explicit ByteSource(const std::string& bytes) {
        char* begin = const_cast<char*>(bytes.data());
        setg(begin, begin, begin + bytes.size());
    }

protected:
    // Turns the offset into an absolute position for seekpos: in 100 bytes, -10 from the end
    // becomes 90.
    pos_type seekoff(off_type offset, std::ios_base::seekdir dir, std::ios_base::openmode which) override {
        const off_type base = dir == std::ios_base::beg   ? 0
                              : dir == std::ios_base::cur ? gptr() - eback()
                                                          : egptr() - eback();
        return seekpos(pos_type(base + offset), which);
    }
    pos_type seekpos(pos_type position, std::ios_base::openmode) override {
        const off_type at = off_type(position);
        // The position just past the last byte is allowed, as a seek to the end needs it. Anything
        // outside returns -1, which makes the stream's seekg fail.
        if (at < 0 || at > egptr() - eback()) return pos_type(off_type(-1));
        // The start pointer must stay at the first byte, because every later seek and range test
        // measures from it.
        setg(eback(), eback() + at, egptr());
        return position;
    }
};

// Counts what is written and keeps none of it: entries are read through without holding them.
class CountingSink : public std::streambuf {
public:
    int64_t count = 0;

protected:
    // Called with eof there is no character to count. not_eof then returns some other value,
    // because returning eof would report a failed write.
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof())) ++count;
        return traits_type::not_eof(c);
    }
    // Bulk writes come here; returning n reports them all as taken, so the writer carries on.
    std::streamsize xsputn(const char*, std::streamsize n) override {
        count += n;
        return n;
    }
};

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold.
std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The caller must make sure that four bytes exist at `at`. Without the uint8_t casts, a byte of
// 0x80 or more could be sign-extended and spoil the higher bits.
uint32_t bigEndian32(const std::string& b, std::size_t at) {
    return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 | uint32_t(uint8_t(b[at + 2])) << 8 |
           uint32_t(uint8_t(b[at + 3]));
}

uint32_t littleEndian32(const std::string& b, std::size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}

uint32_t littleEndian16(const std::string& b, std::size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8;
}

// Opens the archive with the launch pass phrase, then reads the entries in index order, each to
// its full listed size. The first problem ends the check, and the reader is closed on every way
// out.
std::string archiveProblem(const std::string& bytes) {
    ByteSource source(bytes);
    std::istream in(&source);
    ATCUnlocker reader;
    const int opened = reader.open(&in, LaunchConfig::get().archivePassPhrase.c_str());
    if (opened != ATCUnlocker::kOk) {
        reader.close();
        return "the archive does not open (code " + std::to_string(opened) + ")";
    }
    const unsigned count = reader.getEntryLength();
    if (count == 0) {
        reader.close();
        return "the archive lists no entry";
    }
    // The largest size an entry may claim, with 1,024 bytes of slack for tiny archives: 1,000 data
    // bytes allow 1,000 * 1,032 + 1,024 = 1,033,024.
    const int64_t most = reader.data_length() * kMaxInflateRatio + 1024;
    for (unsigned i = 0; i < count; ++i) {
        ATCFileEntry entry;
        // The upper limit of UINT32_MAX keeps the cast to unsigned in the extraction call from
        // cutting the size down. A negative size, such as the -1 parseEntry stores for an
        // unreadable one, is refused too.
        if (reader.getEntry(&entry, i) != ATCUnlocker::kOk || entry.size < 0 || entry.size > most ||
            entry.size > int64_t(UINT32_MAX)) {
            reader.close();
            return "entry " + std::to_string(i) + " of the archive has an impossible size";
        }
        CountingSink sink;
        std::ostream out(&sink);
        // An empty entry has nothing to extract and passes with a count of 0.
        const int read = entry.size == 0 ? ATCUnlocker::kOk
                                         : reader.extractFileData(&out, &in, static_cast<unsigned>(entry.size));
        // The count is compared as well, so an extraction that reports success but delivers too
        // few or too many bytes still fails.
        if (read != ATCUnlocker::kOk || sink.count != entry.size) {
            reader.close();
            return "entry " + std::to_string(i) + " of the archive does not read whole (code " +
                   std::to_string(read) + ")";
        }
    }
    const int closed = reader.close();
    if (closed != ATCUnlocker::kOk) return "the archive does not end cleanly (code " + std::to_string(closed) + ")";
    return {};
}

// The signature, a first IHDR chunk with a size, the IEND chunk that closes every whole file, and a full
// decode: a flipped bit inside the picture's data fails its chunk's checksum.
std::string pngProblem(const std::string& b) {
    static const std::string kSignature("\x89PNG\r\n\x1a\n", 8);
    // The length is given because the text starts with zero bytes; without it the string would end
    // up empty, and every file would seem to end with it.
    static const std::string kEnd("\0\0\0\0IEND\xae\x42\x60\x82", 12);
    // The smallest size is 45 bytes: the signature (8), the IHDR chunk (4 length + 4 type + 13
    // data + 4 checksum = 25) and the IEND chunk (12). Passing it also keeps the header reads
    // below in range.
    if (b.size() < 8 + 25 + 12 || b.compare(0, 8, kSignature) != 0) return "not a PNG picture";
    // Offset 8 holds the chunk's length, 12 its type, 16 the width and 20 the height.
    if (bigEndian32(b, 8) != 13 || b.compare(12, 4, "IHDR") != 0 || bigEndian32(b, 16) == 0 ||
        bigEndian32(b, 20) == 0) {
        return "the PNG picture has no usable header";
    }
    // Tested before the decode, so a header claiming an enormous picture never reaches the
    // decoder.
    if (bigEndian32(b, 16) > uint32_t(engine::TextureContainer::kMaxSide) ||
        bigEndian32(b, 20) > uint32_t(engine::TextureContainer::kMaxSide)) {
        return "the PNG picture is larger than any texture";
    }
    if (!endsWith(b, kEnd)) return "the PNG picture is cut short";
    std::string error;
    if (!engine::Texture2D::imageDataDecodes(std::vector<uint8_t>(b.begin(), b.end()), error)) {
        return "the PNG picture does not decode: " + error;
    }
    return {};
}

// The sheet texture's documented header, whose payload size must match the file exactly.
std::string textureProblem(const std::string& b) {
    using engine::TextureContainer;
    // A file of exactly the header's size has no payload and is refused; the subtraction further
    // down therefore cannot wrap.
    if (b.size() <= TextureContainer::kHeaderSize || b.compare(0, 4, "T3TX") != 0) return "not a sheet texture";
    const uint32_t width = littleEndian32(b, 8), height = littleEndian32(b, 12);
    const bool sized = width >= 1 && height >= 1 && width <= uint32_t(TextureContainer::kMaxSide) &&
                       height <= uint32_t(TextureContainer::kMaxSide);
    // A flag other than kFlagPremultiplied is refused. The pixel size is computed in 64 bits:
    // 32,768 by 32,768 at 4 bytes each is 4,294,967,296, which would wrap to 0 in 32 bits.
    if (littleEndian16(b, 4) != TextureContainer::kVersion || (littleEndian16(b, 6) & ~TextureContainer::kFlagPremultiplied) ||
        !sized || littleEndian32(b, 16) != TextureContainer::kPixelFormatRGBA8888 ||
        uint64_t(littleEndian32(b, 20)) != uint64_t(width) * height * 4) {
        return "the sheet texture has no usable header";
    }
    if (uint64_t(littleEndian32(b, 24)) != b.size() - TextureContainer::kHeaderSize) {
        return "the sheet texture's size does not match its header";
    }
    // With the key the game installed, the seal tells a flipped bit anywhere in the file.
    if (TextureContainer::hasKey() &&
        !TextureContainer::decode(std::span(reinterpret_cast<const uint8_t*>(b.data()), b.size()), "download")) {
        return "the sheet texture does not open";
    }
    return {};
}

std::string soundProblem(const std::string& b) {
    const std::vector<uint8_t> bytes(b.begin(), b.end());
    // The first test settles whether this is a known kind of sound, the second whether all of it
    // arrived, so the two failures get different messages.
    if (!engine::probeSound(bytes)) return "not a sound the mixer can play";
    if (!engine::isWholeSound(bytes)) return "the sound is cut short or damaged";
    return {};
}

// The whole list read as the sheets and particle systems read it: a dictionary at the top.
std::string plistProblem(const std::string& b) {
    const std::optional<engine::Value> root = engine::Plist::parse(b);
    if (!root) return "not a property list that reads";
    if (root->getType() != engine::Value::Type::Map) return "the property list holds no dictionary";
    return {};
}

std::string jsonProblem(const std::string& b) {
    // With exceptions off, a syntax error comes back as a discarded value instead of being thrown.
    const nlohmann::json document = nlohmann::json::parse(b, nullptr, /*allow_exceptions=*/false);
    if (document.is_discarded()) return "not a JSON document that reads";
    // A bare value such as 42 is valid JSON but is refused here.
    if (!document.is_object() && !document.is_array()) return "the JSON document holds no object or list";
    return {};
}

std::string atlasProblem(const std::string& b) {
    if (b.size() > engine::atlas_limits::kMaxFileBytes) return "the atlas is larger than any atlas may be";
    std::string error;
    const std::optional<engine::AtlasInfo> atlas = engine::parseAtlas(b, error);
    if (!atlas) return "the atlas does not read: " + error;
    // The reader takes any line for a region's name, so a cut file or a web page still reads: every region it
    // lists must also have the size that only a whole block gives (the reader checks it against its page).
    if (atlas->pages.empty() || atlas->regions.empty()) return "the atlas lists no region";
    for (const engine::AtlasRegionInfo& region : atlas->regions) {
        if (region.width <= 0 || region.height <= 0) {
            // The name comes from the downloaded bytes and the message ends up in the log, hence
            // logSafe.
            return "region \"" + engine::logSafe(region.name, 40) + "\" of the atlas has no size: cut short or damaged";
        }
    }
    return {};
}

std::string modelProblem(const std::string& b) {
    engine::ObjMesh mesh;
    std::string error;
    if (!engine::parseObjMesh(std::vector<uint8_t>(b.begin(), b.end()), mesh, error)) {
        return "the model does not read: " + error;
    }
    return {};
}

}  // namespace

// Matches on the lowercased name, so "Icon.PNG" is checked as a picture. A name that matches no
// ending passes unchecked.
std::string DownloadCheck::contentProblem(const std::string& name, const std::string& bytes) {
    const std::string kind = lowered(name);
    if (endsWith(kind, ".atc")) return archiveProblem(bytes);
    if (endsWith(kind, ".png")) return pngProblem(bytes);
    if (engine::TextureContainer::isContainerName(kind)) return textureProblem(bytes);
    if (endsWith(kind, ".ogg") || endsWith(kind, ".wav")) return soundProblem(bytes);
    if (endsWith(kind, ".plist")) return plistProblem(bytes);
    if (endsWith(kind, ".json")) return jsonProblem(bytes);
    if (endsWith(kind, ".atlas")) return atlasProblem(bytes);
    if (endsWith(kind, ".obj")) return modelProblem(bytes);
    return {};
}

// The order matters: the count and the cap are tested on the file's size alone, so a file over the
// cap is never loaded into memory.
std::string DownloadCheck::problem(const std::string& path, const std::string& name, int64_t receivedBytes,
                                   int64_t maxBytes) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) return "the downloaded file cannot be read: " + ec.message();
    // install passes -1 when the transfer gave no count, which no real size equals, so such a file
    // is refused.
    if (int64_t(size) != receivedBytes) {
        return "the file holds " + std::to_string(size) + " bytes of the " + std::to_string(receivedBytes) +
               " received";
    }
    if (int64_t(size) > maxBytes) {
        return "the file is larger than the cap of " + std::to_string(maxBytes) + " bytes";
    }
    std::ifstream in(path, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (!in.read(bytes.data(), static_cast<std::streamsize>(size))) return "the downloaded file cannot be read";
    return contentProblem(name, bytes);
}

}  // namespace zr
