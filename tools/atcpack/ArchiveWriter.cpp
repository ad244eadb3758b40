/*
 * Builds a whole archive in memory as one string: a header text that lists the entries, and one
 * zlib stream of their contents. packArchive pads both parts and encrypts them separately, with
 * RijndaelCbc for data versions above 103 and Blowfish for the others. The stream has no marks
 * between entries, so the order and sizes in the header are what tells them apart, and headerText
 * and compressEntries must be given the same entries in the same order.
 */
#include "tools/atcpack/ArchiveWriter.h"

#include <mcrypt.h>
#include <sys/random.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <stdexcept>

#include "game/data/archive/Blowfish.h"

namespace atcpack {

namespace {

// Serves as both the block size and the key size of the newer cipher, and as the unit of header
// and data padding.
constexpr std::size_t kBlock = 32;
// The day number of 1970-01-01 when 0001-01-01 is day 1.
constexpr int64_t kUnixEpochDay = 719163;

// Writes the low byte first on every platform: 105 becomes 69 00 00 00. The value is made unsigned
// so that the shifts bring in zeros.
void appendInt32(std::string* out, int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>(v >> (8 * i)));
}

void appendInt64(std::string* out, int64_t value) {
    const auto v = static_cast<uint64_t>(value);
    for (int i = 0; i < 8; ++i) out->push_back(static_cast<char>(v >> (8 * i)));
}

std::string randomBytes(std::size_t count) {
    std::string bytes(count, '\0');
    std::size_t filled = 0;
    while (filled < count) {
        // getrandom may return fewer bytes than asked for, so the rest is requested until the
        // string is full. An error throws, as going on would leave zeros in the chaining value.
        const ssize_t got = getrandom(bytes.data() + filled, count - filled, 0);
        if (got <= 0) throw std::runtime_error("no random bytes for the chaining value");
        filled += static_cast<std::size_t>(got);
    }
    return bytes;
}

// The header is read in whole 32-byte blocks; zero bytes fill the last one.
std::string padHeader(std::string text) {
    // Rounds up to whole blocks, and an empty text still takes one: 33 characters become 64 bytes.
    const std::size_t blocks = text.empty() ? 1 : (text.size() + kBlock - 1) / kBlock;
    text.resize(blocks * kBlock, '\0');
    return text;
}

std::string padData(std::string data, Padding padding) {
    if (padding == Padding::None) return data;
    // Each added byte holds the number of added bytes, so the last one tells how many to remove.
    // 40 bytes get 24 bytes of value 24; 64 bytes get a full block of 32, because some padding
    // must always be there to read.
    const std::size_t n = kBlock - data.size() % kBlock;  // 1 to 32
    data.append(n, static_cast<char>(n));
    return data;
}

// Rijndael with a 256-bit key and block, CBC chained by hand over libmcrypt's single-block operation.
class RijndaelCbc {
public:
    RijndaelCbc(const std::string& passPhrase, std::string chain) : chain_(std::move(chain)) {
        // The module is opened for single blocks without chaining, as encrypt does the chaining
        // itself.
        td_ = mcrypt_module_open(const_cast<char*>("rijndael-256"), nullptr, const_cast<char*>("ecb"), nullptr);
        if (td_ == MCRYPT_FAILED) throw std::runtime_error("libmcrypt has no rijndael-256");
        // A pass phrase shorter than 32 bytes is filled up with zeros, and a longer one is cut.
        unsigned char key[kBlock] = {};
        std::memcpy(key, passPhrase.data(), std::min(passPhrase.size(), kBlock));
        if (mcrypt_generic_init(td_, key, sizeof key, nullptr) < 0) {
            // The destructor does not run for an object whose constructor throws, so the module is
            // closed here.
            mcrypt_module_close(td_);
            throw std::runtime_error("cannot key rijndael-256");
        }
        std::memset(key, 0, sizeof key);
    }
    ~RijndaelCbc() {
        mcrypt_generic_deinit(td_);
        mcrypt_module_close(td_);
    }
    // A copy would close the same module handle twice.
    RijndaelCbc(const RijndaelCbc&) = delete;
    RijndaelCbc& operator=(const RijndaelCbc&) = delete;

    // Encrypts whole blocks; a short last block is zero-filled first (as the reader clears its block).
    std::string encrypt(std::string plain) {
        plain.resize((plain.size() + kBlock - 1) / kBlock * kBlock, '\0');
        for (std::size_t at = 0; at < plain.size(); at += kBlock) {
            char* block = plain.data() + at;
            // Mixes in the previous cipher block, or the starting value for the first one, before
            // encrypting in place. chain_ must therefore hold at least 32 bytes. It keeps the last
            // cipher block afterwards, so each separately chained part needs a new object.
            for (std::size_t i = 0; i < kBlock; ++i) block[i] ^= chain_[i];
            mcrypt_generic(td_, block, kBlock);
            chain_.assign(block, kBlock);
        }
        return plain;
    }

private:
    MCRYPT td_;
    std::string chain_;
};

// Whole 8-byte blocks; a shorter last part is zero-filled first, or left as it is when `plainTail`.
std::string blowfishEncrypt(const Blowfish& cipher, std::string plain, bool plainTail = false) {
    // 13 bytes grow to 16 here; with plainTail the length stays 13.
    if (!plainTail) plain.resize((plain.size() + 7) / 8 * 8, '\0');
    auto* bytes = reinterpret_cast<unsigned char*>(plain.data());
    cipher.Encrypt(bytes, bytes, plain.size());
    return plain;
}

}  // namespace

DayTime encodeTime(int64_t unixSeconds) {
    int64_t days = unixSeconds / 86400;
    int64_t rest = unixSeconds % 86400;
    // Division rounds toward zero, so times before 1970 need a step back to the earlier midnight.
    // For -1 the rest becomes 86399 and the day -1, giving day 719162 and 86399000 milliseconds.
    if (rest < 0) {
        rest += 86400;
        days -= 1;
    }
    return {days + kUnixEpochDay, rest * 1000};
}

uint32_t encodeDosTime(int64_t unixSeconds) {
    constexpr int64_t kFirst = 315532800;   // 1980-01-01 00:00:00
    constexpr int64_t kLast = 4354819198;   // 2107-12-31 23:59:58
    // The packed form counts years from 1980 in seven bits, so times outside its range move to the
    // nearest end. What remains is positive, so the divisions below need no correction for
    // negative values.
    const int64_t t = std::clamp(unixSeconds, kFirst, kLast);
    int64_t days = t / 86400;
    const int64_t rest = t % 86400;
    // Civil date of a day count since 1970 (proleptic Gregorian).
    days += 719468;
    // An era is 400 years, or 146097 days, after which the calendar repeats. Years are counted
    // from March here, which puts the leap day last. 1980-01-01 is day 723120 after the shift: era
    // 4, day 138732 of it, year 379, day 306 of that year.
    const int64_t era = days / 146097;
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Month 0 is March, and the formula follows the mix of 30 and 31 day months. Day 306 gives
    // month index 10 and day 1, which is January.
    const int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    const int64_t day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    const int64_t month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    // January and February belong to the March-based year before, so they get one added: 379 +
    // 1600 + 1 is 1980.
    const int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    const auto date = static_cast<uint32_t>((year - 1980) << 9 | month << 5 | day);
    // Seconds are stored halved to fit five bits, so an odd second is rounded down. 12:34:56 gives
    // 24576 + 1088 + 28, or 25692.
    const auto time = static_cast<uint32_t>((rest / 3600) << 11 | (rest / 60 % 60) << 5 | (rest % 60) / 2);
    return date << 16 | time;
}

std::string headerText(const std::vector<PackEntry>& entries, int32_t dataVersion) {
    std::string text = "Passcode:AttacheCase\n";
    text += "Entries:" + std::to_string(entries.size()) + "\n";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const PackEntry& e = entries[i];
        // Versions up to 103 carry only the modification time, as one packed number; later ones
        // carry both times, each as a day and the milliseconds within it. The size is that of the
        // uncompressed data in both forms.
        if (dataVersion <= 103) {
            text += "Fn_" + std::to_string(i) + ":" + e.name + "\t" + std::to_string(e.data.size()) + "\t" +
                    std::to_string(e.attribute) + "\t" + std::to_string(encodeDosTime(e.modified)) + "\n";
            continue;
        }
        const DayTime modified = encodeTime(e.modified);
        const DayTime created = encodeTime(e.created);
        text += "Fn_" + std::to_string(i) + ":" + e.name + "\t" + std::to_string(e.data.size()) + "\t" +
                std::to_string(e.attribute) + "\t" + std::to_string(modified.day) + "\t" +
                std::to_string(modified.millis) + "\t" + std::to_string(created.day) + "\t" +
                std::to_string(created.millis) + "\n";
    }
    // The names follow once more in a second list, after all the entry lines and with the same
    // numbers.
    for (std::size_t i = 0; i < entries.size(); ++i) text += "U_" + std::to_string(i) + ":" + entries[i].name + "\n";
    return text;
}

std::string compressEntries(const std::vector<PackEntry>& entries, StreamTail tail, std::size_t junkBytes) {
    z_stream z{};
    if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK) throw std::runtime_error("cannot set up deflate");
    std::string out;
    unsigned char buffer[16384];
    // Feeds one input, or none when only flushing, and collects what deflate gives out.
    auto pump = [&](const std::string* input, int flush) {
        if (input) {
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input->data()));
            z.avail_in = static_cast<uInt>(input->size());
        }
        int status = Z_OK;
        // A full buffer may mean that more output is waiting, so deflate is called again. When
        // finishing, the loop goes on until the end of the stream is reported.
        do {
            z.next_out = buffer;
            z.avail_out = sizeof buffer;
            status = deflate(&z, flush);
            out.append(reinterpret_cast<const char*>(buffer), sizeof buffer - z.avail_out);
        } while (z.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
    };
    // Nothing is flushed between entries, so their contents form one continuous stream.
    for (const PackEntry& e : entries) pump(&e.data, Z_NO_FLUSH);
    if (tail == StreamTail::JunkEnd || tail == StreamTail::JunkNoEnd) {
        // Bytes that belong to no entry; the same every time, so that a test's archive does not change.
        std::minstd_rand random(static_cast<unsigned>(junkBytes) + 1);
        std::string junk(junkBytes, '\0');
        for (char& c : junk) c = static_cast<char>(random());
        pump(&junk, Z_NO_FLUSH);
    }
    // Without an end the stream stops after a flush, so that what it holds can all be inflated.
    const bool ends = tail == StreamTail::End || tail == StreamTail::JunkEnd;
    pump(nullptr, ends ? Z_FINISH : Z_SYNC_FLUSH);
    // Ending a stream that was not finished can report a data error, but its memory is freed all
    // the same, so the result is not used.
    deflateEnd(&z);
    return out;
}

std::string packArchive(const std::vector<PackEntry>& entries, const PackOptions& options) {
    // A text or plain data given in the options replaces what the entries would produce, but is
    // still padded and encrypted in the same way.
    const std::string header =
        padHeader(options.headerText ? *options.headerText : headerText(entries, options.dataVersion));
    const std::string data =
        padData(options.dataPlain ? *options.dataPlain : compressEntries(entries, options.tail, options.junkBytes),
                options.padding);
    // Both tokens are 16 characters long, the length appended below, so the choice does not move
    // the fields after them.
    const char* token = options.brokenToken ? "_Atc_Broken_Data" : "_AttacheCaseData";

    std::string archive;
    try {
        // The unencrypted head of the newer form is 32 bytes: four single bytes, the token and
        // three 32-bit numbers. The header's chaining value, the header, the data's chaining value
        // and the data follow.
        if (options.dataVersion > 103) {
            archive.push_back(static_cast<char>(options.subVersion));
            archive.push_back('\0');
            archive.push_back(static_cast<char>(options.tryLimit));
            archive.push_back(options.selfDestruction ? 1 : 0);
            archive.append(token, 16);
            appendInt32(&archive, options.dataVersion);
            appendInt32(&archive, options.algorithmType);
            // This is the padded length, which tells a reader where the header ends and the data's
            // chaining value begins.
            appendInt32(&archive, static_cast<int32_t>(header.size()));
            const std::string headerChain = randomBytes(kBlock);
            archive += headerChain;
            archive += RijndaelCbc(options.passPhrase, headerChain).encrypt(header);
            const std::string dataChain = randomBytes(kBlock);
            archive += dataChain;
            archive += RijndaelCbc(options.passPhrase, dataChain).encrypt(data);
        } else {
            // The old key takes the pass phrase up to its first zero byte, and 31 bytes at most.
            // When there is no zero byte, find gives the largest value and the limit of 31
            // applies.
            std::string key = options.passPhrase.substr(0, std::min<std::size_t>(options.passPhrase.find('\0'), 31));
            // The suffix is added after the cut, so a long pass phrase cannot push it out.
            key += options.keySuffix;
            Blowfish cipher;
            cipher.SetKey(reinterpret_cast<const unsigned char*>(key.data()), key.size());
            // The old form puts the header length first, then the token and the version, 24 bytes
            // in all, and has no chaining values.
            appendInt32(&archive, static_cast<int32_t>(header.size()));
            archive.append(token, 16);
            appendInt32(&archive, options.dataVersion);
            archive += blowfishEncrypt(cipher, header);
            archive += blowfishEncrypt(cipher, data, options.plainTail);
        }
    } catch (const std::runtime_error&) {
        // An empty string stands for a failure of the cipher module or the random source; a built
        // archive is never empty.
        return {};
    }
    // Without the trailing size the leading bytes are left out too.
    if (!options.trailing) return archive;
    std::string file = options.leadingBytes + archive;
    // The size counts only the archive, not the leading bytes or these eight. From the end of the
    // file a reader can step back 8 bytes plus this size to the start: with 100 leading bytes and
    // a 500 byte archive, the file has 608 bytes and the archive begins at 100.
    appendInt64(&file, static_cast<int64_t>(archive.size()));
    return file;
}

}  // namespace atcpack
