#include "game/data/archive/ATCUnlocker_impl.h"

#include <mcrypt.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <ostream>

namespace {

constexpr char kToken[] = "_AttacheCaseData";
constexpr char kBrokenToken[] = "_Atc_Broken_Data";
constexpr std::size_t kTokenLength = 16;
constexpr std::size_t kBlock = 32;
constexpr std::size_t kMaxLine = 2048;
// Day 719,163 of the format's day count is 1 January 1970.
constexpr uint32_t kUnixEpochDay = 719163;

int32_t readInt32(const unsigned char* p) {
    return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

// Reads up to `count` bytes and tells how many really came.
std::size_t readSome(std::istream* in, unsigned char* to, std::size_t count) {
    in->read(reinterpret_cast<char*>(to), static_cast<std::streamsize>(count));
    return static_cast<std::size_t>(in->gcount());
}

bool readExactly(std::istream* in, unsigned char* to, std::size_t count) { return readSome(in, to, count) == count; }

// A decimal number at the start of `field` (after blanks); false when it does not start with one.
bool leadingNumber(const std::string& field, int64_t* value) {
    const char* begin = field.c_str();
    char* end = nullptr;
    const long long v = std::strtoll(begin, &end, 10);
    if (end == begin) return false;
    *value = v;
    return true;
}

int32_t secondsSince1970(int64_t date, int64_t millis) {
    // The format's stamps are 32-bit: the sum wraps as it does there.
    const uint32_t seconds = static_cast<uint32_t>(date) * 86400u + static_cast<uint32_t>(millis / 1000) -
                             kUnixEpochDay * 86400u;
    return static_cast<int32_t>(seconds);
}

std::vector<std::string> splitAtTabs(const std::string& text) {
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (;;) {
        const std::size_t tab = text.find('\t', from);
        fields.push_back(text.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
        if (tab == std::string::npos) return fields;
        from = tab + 1;
    }
}

// The text between the first ":" and the first TAB (or the end) of a "Fn_" or "U_" line.
std::string nameOf(const std::string& line) {
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) return {};
    const std::size_t tab = line.find('\t', colon + 1);
    return line.substr(colon + 1, tab == std::string::npos ? std::string::npos : tab - colon - 1);
}

bool parseEntry(const std::string& fnLine, const std::string* uLine, ATCFileEntry* entry) {
    if (fnLine.find(':') == std::string::npos) return false;
    const std::size_t tab = fnLine.find('\t', fnLine.find(':') + 1);
    if (tab == std::string::npos) return false;
    const std::vector<std::string> fields = splitAtTabs(fnLine.substr(tab + 1));

    int64_t stamp[4] = {0, 0, 0, 0};
    if (fields.size() == 6 || fields.size() == 7) {
        for (int i = 0; i < 4; ++i) leadingNumber(fields[static_cast<std::size_t>(2 + i)], &stamp[i]);
    } else if (fields.size() == 3) {
        // One field carrying all four numbers (first date, first time, second date, second time).
        const char* at = fields[2].c_str();
        for (int i = 0; i < 4 && *at; ++i) {
            while (*at && !(*at >= '0' && *at <= '9') && *at != '-') ++at;
            char* end = nullptr;
            stamp[i] = std::strtoll(at, &end, 10);
            if (end == at) break;
            at = end;
        }
    } else {
        return false;
    }

    entry->name = nameOf(fnLine);
    entry->nameUtf8 = uLine ? nameOf(*uLine) : std::string();
    int64_t number = 0;
    entry->size = leadingNumber(fields[0], &number) ? number : -1;
    entry->attribute = leadingNumber(fields[1], &number) ? static_cast<int32_t>(number) : -1;
    entry->time1 = secondsSince1970(stamp[0], stamp[1]);
    entry->time2 = secondsSince1970(stamp[2], stamp[3]);
    return true;
}

}  // namespace

ATCUnlocker_impl::ATCUnlocker_impl() = default;

ATCUnlocker_impl::~ATCUnlocker_impl() {
    if (inflaterReady_) inflateEnd(&inflater_);
    if (rijndael_) {
        auto* td = static_cast<MCRYPT>(rijndael_);
        mcrypt_generic_deinit(td);
        mcrypt_module_close(td);
    }
}

bool ATCUnlocker_impl::keyRijndael(const char* passphrase) {
    if (!rijndael_) {
        MCRYPT td = mcrypt_module_open(const_cast<char*>("rijndael-256"), nullptr, const_cast<char*>("ecb"), nullptr);
        if (td == MCRYPT_FAILED) return false;
        rijndael_ = td;
    } else {
        mcrypt_generic_deinit(static_cast<MCRYPT>(rijndael_));
    }
    // The key is the pass phrase's first 32 bytes; a shorter one is filled with zero bytes, as the format's
    // own tool does.
    unsigned char key[kBlock] = {};
    std::memcpy(key, passphrase, strnlen(passphrase, kBlock));
    const int result = mcrypt_generic_init(static_cast<MCRYPT>(rijndael_), key, sizeof key, nullptr);
    std::memset(key, 0, sizeof key);
    return result >= 0;
}

void ATCUnlocker_impl::decryptBlock(unsigned char* block) {
    if (!usesRijndael()) {
        blowfish_.Decrypt(block, block, kBlock);
        return;
    }
    unsigned char cipherText[kBlock];
    std::memcpy(cipherText, block, kBlock);
    mdecrypt_generic(static_cast<MCRYPT>(rijndael_), block, kBlock);
    for (std::size_t i = 0; i < kBlock; ++i) block[i] ^= chain_[i];
    std::memcpy(chain_, cipherText, kBlock);
}

int ATCUnlocker_impl::open(std::istream* in, const char* passphrase) {
    if (!in) return 3;
    entries_.clear();
    headerLine2_.clear();
    pending_.clear();
    pendingUsed_ = 0;
    failed_ = false;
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
        if (!readExactly(in, fields, 8) || !readExactly(in, chain_, kBlock)) {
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

    in->clear();
    const std::streamoff position = in->tellg();
    if (end < 0) {
        in->seekg(0, std::ios::end);
        end = in->tellg();
        in->seekg(position);
    }
    if (usesRijndael()) {
        dataLength_ = std::max<int64_t>(0, end - position - static_cast<std::streamoff>(kBlock));
        if (!readExactly(in, chain_, kBlock)) in->clear();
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
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t stop = std::min(text.find('\n', from), text.size());
        std::size_t next = stop + 1;
        if (stop - from > kMaxLine) {
            stop = from + kMaxLine;  // an over-long line goes on as the next one
            next = stop;
        }
        std::string line = text.substr(from, stop - from);
        from = next;
        if (line == "\r") continue;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
    }
    if (lines.empty()) return false;
    if (lines.size() > 1) headerLine2_ = lines[1];

    std::vector<const std::string*> fileLines, utf8Lines;
    for (const std::string& line : lines) {
        if (line.rfind("Fn_", 0) == 0) fileLines.push_back(&line);
        else if (line.rfind("U_", 0) == 0) utf8Lines.push_back(&line);
    }
    const bool namesMatch = utf8Lines.size() == fileLines.size();
    for (std::size_t i = 0; i < fileLines.size(); ++i) {
        ATCFileEntry entry;
        if (!parseEntry(*fileLines[i], namesMatch ? utf8Lines[i] : nullptr, &entry)) return false;
        entries_.push_back(std::move(entry));
    }
    return true;
}

int ATCUnlocker_impl::getEntry(ATCFileEntry* out, unsigned index) const {
    if (index >= entries_.size()) return 11;
    if (out) *out = entries_[index];
    return 0;
}

int ATCUnlocker_impl::extract(std::ostream* stream, std::string* text, std::istream* in, unsigned maxBytes) {
    if (!inflaterReady_ || failed_ || !in) return 12;
    if (pendingUsed_ == 0 && maxBytes > 0) {
        // Reserve (not fill) for the wanted bytes, within what the data left could plausibly inflate to, so that
        // a large entry is not copied at every doubling.
        const int64_t plausible = (dataLength_ - bytesRead_) * 16 + 65536;
        pending_.reserve(static_cast<std::size_t>(std::min<int64_t>(maxBytes, plausible)));
    }
    while (lastStatus_ != Z_STREAM_END && pendingUsed_ < maxBytes) {
        if (inflater_.avail_in == 0) {
            const int64_t left = dataLength_ - bytesRead_;
            const std::size_t want = static_cast<std::size_t>(std::clamp<int64_t>(left, 0, sizeof inputBlocks_));
            const std::size_t got = want ? readSome(in, inputBlocks_, want) : 0;
            if (got == 0) {
                // The data ended before the stream's end and before the bytes asked for: no filler is handed out.
                in->clear();
                failed_ = true;
                return 12;
            }
            bytesRead_ += static_cast<int64_t>(got);
            // A short last block is deciphered as a whole block filled with zero bytes.
            const std::size_t blocks = (got + kBlock - 1) / kBlock;
            std::memset(inputBlocks_ + got, 0, blocks * kBlock - got);
            for (std::size_t b = 0; b < blocks; ++b) decryptBlock(inputBlocks_ + b * kBlock);
            std::size_t offered = got;
            if (bytesRead_ == dataLength_) {
                // The last block may end in n bytes of value n (and only exactly n of them).
                const unsigned char* last = inputBlocks_ + (blocks - 1) * kBlock;
                const std::size_t inLast = got - (blocks - 1) * kBlock;
                const int8_t n = static_cast<int8_t>(last[inLast - 1]);
                if (n > 0 && static_cast<std::size_t>(n) <= inLast) {
                    const auto value = static_cast<unsigned char>(n);
                    const std::size_t first = inLast - static_cast<std::size_t>(n);
                    const bool allN =
                        std::all_of(last + first, last + inLast, [value](unsigned char b) { return b == value; });
                    const bool exact = first == 0 || last[first - 1] != value;
                    if (allN && exact) offered -= static_cast<std::size_t>(n);
                }
            }
            inflater_.next_in = inputBlocks_;
            inflater_.avail_in = static_cast<uInt>(offered);
            if (offered == 0) continue;
        }
        // Room for what is still wanted, growing with what has come (a size that lies allocates nothing ahead).
        if (pending_.size() - pendingUsed_ < 1024) {
            const std::size_t grow =
                std::min<std::size_t>(maxBytes - pendingUsed_, std::max<std::size_t>(65536, pendingUsed_));
            pending_.resize(pendingUsed_ + std::max<std::size_t>(1024, grow));
        }
        inflater_.next_out = reinterpret_cast<Bytef*>(pending_.data() + pendingUsed_);
        inflater_.avail_out = static_cast<uInt>(pending_.size() - pendingUsed_);
        lastStatus_ = inflate(&inflater_, Z_NO_FLUSH);
        pendingUsed_ = pending_.size() - inflater_.avail_out;
        if (lastStatus_ == Z_OK || lastStatus_ == Z_BUF_ERROR || lastStatus_ == Z_STREAM_END) continue;
        failed_ = true;
        // Old archives may end in a block the decompressor rejects; what came before it is good.
        if (lastStatus_ == Z_DATA_ERROR && !usesRijndael() && pendingUsed_ >= maxBytes) break;
        return 12;
    }
    const std::size_t count = std::min<std::size_t>(pendingUsed_, maxBytes);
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
    return 0;
}

int ATCUnlocker_impl::close() {
    if (!inflaterReady_) return 12;
    inflaterReady_ = false;
    return inflateEnd(&inflater_) == Z_OK ? 0 : 12;
}
