#include "game/data/archive/ATCUnlocker_impl.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <ostream>

#include "engine/base/Log.h"
#include "game/data/archive/EntryLine.h"

namespace {

constexpr const char* kLogTag = "archive";
constexpr char kToken[] = "_AttacheCaseData";
constexpr char kBrokenToken[] = "_Atc_Broken_Data";
constexpr std::size_t kTokenLength = 16;
constexpr std::size_t kBlock = 32;
constexpr std::size_t kMaxLine = 2048;

int32_t readInt32(const unsigned char* p) {
    return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

// Reads up to `count` bytes and tells how many really came.
std::size_t readSome(std::istream* in, unsigned char* to, std::size_t count) {
    in->read(reinterpret_cast<char*>(to), static_cast<std::streamsize>(count));
    return static_cast<std::size_t>(in->gcount());
}

bool readExactly(std::istream* in, unsigned char* to, std::size_t count) { return readSome(in, to, count) == count; }

}  // namespace

ATCUnlocker_impl::ATCUnlocker_impl() = default;

ATCUnlocker_impl::~ATCUnlocker_impl() {
    if (inflaterReady_) inflateEnd(&inflater_);
}

bool ATCUnlocker_impl::keyRijndael(const char* passphrase) {
    // The key is the pass phrase's first 32 bytes; a shorter one is filled with zero bytes, as the format's
    // own tool does.
    unsigned char key[kBlock] = {};
    std::memcpy(key, passphrase, strnlen(passphrase, kBlock));
    const bool keyed = rijndael_.setKey(key);
    std::memset(key, 0, sizeof key);
    return keyed;
}

void ATCUnlocker_impl::decryptBlock(unsigned char* block) {
    if (usesRijndael()) {
        rijndael_.decryptBlock(block);
    } else {
        blowfish_.Decrypt(block, block, kBlock);
    }
}

int ATCUnlocker_impl::open(std::istream* in, const char* passphrase) {
    if (!in) return 3;
    entries_.clear();
    headerLine2_.clear();
    pending_.clear();
    pendingUsed_ = 0;
    failed_ = false;
    end_ = StreamEnd::Open;
    entryTotal_ = -1;
    handedOut_ = 0;
    bytesRead_ = 0;
    dataLength_ = 0;

    unsigned char info[4] = {};
    char token[kTokenLength] = {};
    in->clear();
    in->seekg(0);
    bool haveToken = readExactly(in, info, 4) && readExactly(in, reinterpret_cast<unsigned char*>(token), kTokenLength);
    std::streamoff end = -1;  // where this archive ends; the stream's end unless it is a trailing archive
    if (haveToken && std::memcmp(token, kBrokenToken, kTokenLength) == 0) {
        in->clear();
        return 6;
    }
    if (!haveToken || std::memcmp(token, kToken, kTokenLength) != 0) {
        // Maybe an archive at the end of a larger file: its length L sits in the last 8 bytes.
        in->clear();
        in->seekg(0, std::ios::end);
        const std::streamoff size = in->tellg();
        unsigned char lengthBytes[8] = {};
        if (size < 8) {
            in->clear();
            return 3;
        }
        in->seekg(size - 8);
        if (!readExactly(in, lengthBytes, 8)) {
            in->clear();
            return 3;
        }
        uint64_t length = 0;
        for (int i = 7; i >= 0; --i) length = length << 8 | lengthBytes[i];
        in->clear();
        if (static_cast<int64_t>(length) < 0 || static_cast<int64_t>(length) > size - 8) return 3;
        end = size - 8;
        in->seekg(end - static_cast<std::streamoff>(length));
        haveToken = readExactly(in, info, 4) && readExactly(in, reinterpret_cast<unsigned char*>(token), kTokenLength);
        // A destroyed archive keeps its place at the end of the file: it is reported as destroyed there too.
        if (haveToken && std::memcmp(token, kBrokenToken, kTokenLength) == 0) {
            in->clear();
            return 6;
        }
        if (!haveToken || std::memcmp(token, kToken, kTokenLength) != 0) {
            in->clear();
            return 3;
        }
    }
    if (!passphrase) {
        in->clear();
        return 0;
    }

    unsigned char word[4] = {};
    if (!readExactly(in, word, 4)) {
        in->clear();
        return 7;
    }
    dataVersion_ = readInt32(word);
    if (dataVersion_ >= 106 && dataVersion_ <= 199) {
        in->clear();
        return 8;
    }

    int32_t headerSize = 0;
    if (usesRijndael()) {
        unsigned char fields[8] = {};
        unsigned char chain[kBlock] = {};
        if (!readExactly(in, fields, 8) || !readExactly(in, chain, kBlock)) {
            in->clear();
            return 7;
        }
        algorithmType_ = readInt32(fields);
        headerSize = readInt32(fields + 4);
        const int8_t subVersion = static_cast<int8_t>(info[0]);
        if (subVersion >= 6) {
            tryLimit_ = (info[2] >= 1 && info[2] <= 10) ? static_cast<int8_t>(info[2]) : 3;
            selfDestruction_ = info[3] != 0;
        } else {
            tryLimit_ = 3;
            selfDestruction_ = false;
        }
        if (!keyRijndael(passphrase)) {
            in->clear();
            return 12;
        }
        rijndael_.setChain(chain);
    } else {
        // The old key: the pass phrase up to its NUL (at most 31 characters), then the format's suffix.
        std::string key(passphrase, strnlen(passphrase, 31));
        key += keySuffix_;
        blowfish_.SetKey(reinterpret_cast<const unsigned char*>(key.data()), key.size());
        std::fill(key.begin(), key.end(), '\0');
        headerSize = readInt32(info);
    }

    std::string text;
    int64_t headerRead = 0;
    while (headerRead < headerSize) {
        unsigned char block[kBlock] = {};
        const std::size_t got = readSome(in, block, kBlock);
        if (got == 0) {
            // The header is cut short: nothing more will come.
            in->clear();
            return 7;
        }
        headerRead += static_cast<int64_t>(got);
        decryptBlock(block);
        text.append(reinterpret_cast<const char*>(block), kBlock);
        if (headerRead == static_cast<int64_t>(kBlock) &&
            !memmem(block, kBlock, "Passcode", 8)) {
            in->clear();
            in->seekg(0);
            return 4;
        }
    }
    if (!parseEntryList(text)) {
        in->clear();
        return 7;
    }
    entryTotal_ = 0;
    for (const ATCFileEntry& entry : entries_) {
        if (entry.size < 0) {
            entryTotal_ = -1;
            break;
        }
        entryTotal_ += entry.size;
    }
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        // Refused before anything is inflated: a few bytes of data can claim gigabytes.
        if (entries_[i].size > maxEntryBytes_) {
            engine::logWarn(kLogTag, "entry " + std::to_string(i) + " claims " + std::to_string(entries_[i].size) +
                                         " bytes, above the limit of " + std::to_string(maxEntryBytes_) +
                                         "; the archive is refused");
            in->clear();
            return 7;
        }
    }

    in->clear();
    const std::streamoff position = in->tellg();
    if (end < 0) {
        in->seekg(0, std::ios::end);
        end = in->tellg();
        in->seekg(position);
    }
    if (usesRijndael()) {
        dataLength_ = std::max<int64_t>(0, end - position - static_cast<std::streamoff>(kBlock));
        unsigned char chain[kBlock] = {};
        if (!readExactly(in, chain, kBlock)) in->clear();
        rijndael_.setChain(chain);
    } else {
        // The old format has no chaining value: everything up to the end is data.
        dataLength_ = std::max<int64_t>(0, end - position);
    }

    if (inflaterReady_) inflateEnd(&inflater_);
    inflater_ = z_stream{};
    inflaterReady_ = inflateInit(&inflater_) == Z_OK;
    if (!inflaterReady_) return 12;
    lastStatus_ = Z_OK;
    return 0;
}

bool ATCUnlocker_impl::parseEntryList(const std::string& text) {
    std::vector<std::string> lines;
    std::vector<bool> complete;  // ended by a line feed: the text after the last one is the header's filler
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t feed = text.find('\n', from);
        std::size_t stop = std::min(feed, text.size());
        std::size_t next = stop + 1;
        if (stop - from > kMaxLine) {
            stop = from + kMaxLine;  // an over-long line goes on as the next one
            next = stop;
        }
        std::string line = text.substr(from, stop - from);
        const bool ended = feed != std::string::npos;
        from = next;
        if (line == "\r") continue;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        complete.push_back(ended);
    }
    if (lines.empty()) return false;
    if (lines.size() > 1) headerLine2_ = lines[1];

    std::vector<const std::string*> fileLines, utf8Lines;
    std::vector<int64_t> fileNumbers;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const bool isFile = line.rfind("Fn_", 0) == 0;
        const bool isUtf8 = !isFile && line.rfind("U_", 0) == 0;
        if (!isFile && !isUtf8) continue;
        // A garbled block of the header turns into bytes no writer puts on an entry line.
        if (complete[i] && atc::hasControlCharacters(line)) {
            engine::logWarn(kLogTag, "the entry list is damaged (line " + std::to_string(i + 1) + ")");
            return false;
        }
        const int64_t number = atc::entryNumber(line, isFile ? 3 : 2);
        if (number < 0) {
            engine::logWarn(kLogTag, "the entry list is damaged (line " + std::to_string(i + 1) + " has no number)");
            return false;
        }
        if (isFile) {
            // Entries are numbered in order: a gap is an entry the damage swallowed.
            const bool inOrder = fileNumbers.empty() ? number <= 1 : number == fileNumbers.back() + 1;
            if (!inOrder) {
                engine::logWarn(kLogTag, "the entry list is damaged (entry " + std::to_string(number) +
                                             " is out of order)");
                return false;
            }
            fileNumbers.push_back(number);
            fileLines.push_back(&line);
        } else {
            utf8Lines.push_back(&line);
        }
    }
    // Every writer lists at least one file: an entry list without one lost its lines to damage.
    if (fileLines.empty()) {
        engine::logWarn(kLogTag, "the entry list is damaged (it names no entry)");
        return false;
    }
    for (const std::string* line : utf8Lines) {
        // A UTF-8 name of an entry that has no "Fn_" line: that line was lost.
        const int64_t number = atc::entryNumber(*line, 2);
        if (number < fileNumbers.front() || number > fileNumbers.back()) {
            engine::logWarn(kLogTag, "the entry list is damaged (a name for entry " + std::to_string(number) +
                                         ", which is not listed)");
            return false;
        }
    }
    const bool namesMatch = utf8Lines.size() == fileLines.size();
    const bool oldTimes = !usesRijndael();
    for (std::size_t i = 0; i < fileLines.size(); ++i) {
        ATCFileEntry entry;
        if (!atc::parseEntry(*fileLines[i], namesMatch ? utf8Lines[i] : nullptr, oldTimes, &entry)) return false;
        entries_.push_back(std::move(entry));
    }
    return true;
}

int ATCUnlocker_impl::getEntry(ATCFileEntry* out, unsigned index) const {
    if (index >= entries_.size()) return 11;
    if (out) *out = entries_[index];
    return 0;
}

bool ATCUnlocker_impl::readInput(std::istream* in) {
    const int64_t left = dataLength_ - bytesRead_;
    const std::size_t want = static_cast<std::size_t>(std::clamp<int64_t>(left, 0, sizeof inputBlocks_));
    const std::size_t got = want ? readSome(in, inputBlocks_, want) : 0;
    if (got == 0) {
        in->clear();
        return false;
    }
    bytesRead_ += static_cast<int64_t>(got);
    const std::size_t blocks = (got + kBlock - 1) / kBlock;
    if (usesRijndael()) {
        // A short last block is deciphered as a whole block filled with zero bytes.
        std::memset(inputBlocks_ + got, 0, blocks * kBlock - got);
        for (std::size_t b = 0; b < blocks; ++b) decryptBlock(inputBlocks_ + b * kBlock);
    } else {
        // The old format's writers leave a last part shorter than 8 bytes unencrypted: only whole 8-byte
        // blocks are deciphered, the rest is taken as it stands.
        blowfish_.Decrypt(inputBlocks_, inputBlocks_, got);
    }
    std::size_t offered = got;
    if (bytesRead_ == dataLength_) {
        // The last block may end in n bytes of value n (and only exactly n of them).
        const unsigned char* last = inputBlocks_ + (blocks - 1) * kBlock;
        const std::size_t inLast = got - (blocks - 1) * kBlock;
        const int8_t n = static_cast<int8_t>(last[inLast - 1]);
        if (n > 0 && static_cast<std::size_t>(n) <= inLast) {
            const auto value = static_cast<unsigned char>(n);
            const std::size_t first = inLast - static_cast<std::size_t>(n);
            const bool allN = std::all_of(last + first, last + inLast, [value](unsigned char b) { return b == value; });
            const bool exact = first == 0 || last[first - 1] != value;
            if (allN && exact) offered -= static_cast<std::size_t>(n);
        }
    }
    inflater_.next_in = inputBlocks_;
    inflater_.avail_in = static_cast<uInt>(offered);
    return true;
}

int ATCUnlocker_impl::inflateStep(std::istream* in, unsigned char* to, std::size_t room, std::size_t* produced) {
    *produced = 0;
    if (inflater_.avail_in == 0) {
        if (!readInput(in)) {
            // The data stops here. Between two blocks that may be whole (the entry list says); inside a block it
            // was cut, or damage made the decompressor wait for bytes that were never written.
            if ((inflater_.data_type & 128) == 0) {
                engine::logWarn(kLogTag, "the data ends inside a compressed block");
                failed_ = true;
                return 12;
            }
            end_ = StreamEnd::Soft;
            return 0;
        }
        if (inflater_.avail_in == 0) return 0;
    }
    inflater_.next_out = to;
    inflater_.avail_out = static_cast<uInt>(room);
    lastStatus_ = inflate(&inflater_, Z_NO_FLUSH);
    *produced = room - inflater_.avail_out;
    if (lastStatus_ == Z_STREAM_END) {
        end_ = StreamEnd::Marked;
    } else if (lastStatus_ == Z_DATA_ERROR && !usesRijndael()) {
        // Old archives may end in a block the decompressor rejects; what came before it is kept.
        end_ = StreamEnd::Soft;
    } else if (lastStatus_ != Z_OK && lastStatus_ != Z_BUF_ERROR) {
        engine::logWarn(kLogTag, std::string("the data cannot be inflated: ") +
                                     (inflater_.msg ? inflater_.msg : "zlib error " + std::to_string(lastStatus_)));
        failed_ = true;
        return 12;
    }
    return 0;
}

int ATCUnlocker_impl::inflateUntil(std::istream* in, std::size_t wanted) {
    while (end_ == StreamEnd::Open && pendingUsed_ < wanted) {
        // Room for what is still wanted, growing with what has come (a size that lies allocates nothing ahead).
        if (pending_.size() - pendingUsed_ < 1024) {
            const std::size_t grow =
                std::min<std::size_t>(wanted - pendingUsed_, std::max<std::size_t>(65536, pendingUsed_));
            pending_.resize(pendingUsed_ + std::max<std::size_t>(1024, grow));
        }
        std::size_t produced = 0;
        const int result = inflateStep(in, reinterpret_cast<unsigned char*>(pending_.data() + pendingUsed_),
                                       pending_.size() - pendingUsed_, &produced);
        if (result != 0) return result;
        pendingUsed_ += produced;
    }
    return 0;
}

int ATCUnlocker_impl::inflatePastEntries(std::istream* in) {
    // The format's writers leave bytes after the last entry, and some never close the stream: those bytes are
    // no entry's and are dropped, but the stream is followed to its end so that its checksum is checked.
    int64_t past = std::max<int64_t>(0, handedOut_ + static_cast<int64_t>(pendingUsed_) - entryTotal_);
    pendingUsed_ -= static_cast<std::size_t>(past);
    unsigned char scratch[4096];
    while (end_ == StreamEnd::Open && past <= ATCUnlocker::kMaxBytesPastEntries) {
        std::size_t produced = 0;
        if (const int result = inflateStep(in, scratch, sizeof scratch, &produced); result != 0) return result;
        past += static_cast<int64_t>(produced);
    }
    if (past > ATCUnlocker::kMaxBytesPastEntries) {
        // Far more than any writer leaves: an entry the damaged list no longer names.
        engine::logWarn(kLogTag, "the data runs on for more than " + std::to_string(ATCUnlocker::kMaxBytesPastEntries) +
                                     " bytes past its " + std::to_string(entries_.size()) +
                                     " listed entries; the entry list is damaged");
        failed_ = true;
        return 12;
    }
    return 0;
}

int ATCUnlocker_impl::checkStreamEnd(unsigned wanted) {
    if (end_ == StreamEnd::Open) return 0;
    const int64_t streamTotal = handedOut_ + static_cast<int64_t>(pendingUsed_);
    if (entryTotal_ >= 0) {
        if (streamTotal >= entryTotal_) return 0;
        engine::logWarn(kLogTag, "the data ends after " + std::to_string(streamTotal) + " of the " +
                                     std::to_string(entryTotal_) + " bytes its entries list");
        failed_ = true;
        return 12;
    }
    // Sizes that are no numbers: only a soft end short of the bytes asked for is known to be wrong.
    if (end_ == StreamEnd::Soft && pendingUsed_ < wanted) {
        engine::logWarn(kLogTag, "the data ends before the bytes asked for");
        failed_ = true;
        return 12;
    }
    return 0;
}

int ATCUnlocker_impl::extract(std::ostream* stream, std::string* text, std::istream* in, unsigned maxBytes) {
    if (!inflaterReady_ || failed_ || !in) return 12;
    if (maxBytes > maxEntryBytes_) {
        engine::logWarn(kLogTag, "a read of " + std::to_string(maxBytes) + " bytes is above the entry limit of " +
                                     std::to_string(maxEntryBytes_));
        return 12;
    }
    // Where the entry list gives every size, nothing past the last entry is handed out.
    const auto wanted = static_cast<std::size_t>(
        entryTotal_ >= 0 ? std::min<int64_t>(maxBytes, std::max<int64_t>(0, entryTotal_ - handedOut_)) : maxBytes);
    if (pendingUsed_ == 0 && wanted > 0) {
        // Reserve (not fill) for the wanted bytes, within what the data left could plausibly inflate to, so that
        // a large entry is not copied at every doubling.
        const int64_t plausible = (dataLength_ - bytesRead_) * 16 + 65536;
        pending_.reserve(static_cast<std::size_t>(std::min<int64_t>(static_cast<int64_t>(wanted), plausible)));
    }
    if (const int result = inflateUntil(in, wanted); result != 0) return result;
    const std::size_t count = std::min(pendingUsed_, wanted);
    if (entryTotal_ >= 0 && handedOut_ + static_cast<int64_t>(count) == entryTotal_) {
        // These are the last entry's last bytes: the rest of the data is checked before they go out.
        if (const int result = inflatePastEntries(in); result != 0) return result;
    }
    if (const int result = checkStreamEnd(static_cast<unsigned>(wanted)); result != 0) return result;

    pending_.resize(pendingUsed_);
    if (text && text->empty() && count == pendingUsed_) {
        text->swap(pending_);
        pending_.clear();
    } else {
        if (text) text->append(pending_, 0, count);
        if (stream) stream->write(pending_.data(), static_cast<std::streamsize>(count));
        pending_.erase(0, count);
    }
    pendingUsed_ = pending_.size();
    handedOut_ += static_cast<int64_t>(count);
    return 0;
}

int ATCUnlocker_impl::close() {
    if (!inflaterReady_) return 12;
    inflaterReady_ = false;
    return inflateEnd(&inflater_) == Z_OK ? 0 : 12;
}
