// The encrypted archive reader against archives the packer makes, and Blowfish against the published vectors.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <zlib.h>

#include "game/app/LaunchConfig.h"
#include "game/data/archive/ATCUnlocker.h"
#include "game/data/archive/Blowfish.h"
#include "game/data/archive/RijndaelCbc.h"
#include "tools/atcpack/ArchiveListing.h"
#include "tools/atcpack/ArchiveWriter.h"

namespace {

using atcpack::PackEntry;
using atcpack::PackOptions;
using atcpack::Padding;
using atcpack::StreamTail;

const std::string kPhrase = "TestPassPhrase0123456789abcdefgh";
const std::string kSuffix = "TestKeySuffix12345678";

std::string randomBytes(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(count, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

std::vector<PackEntry> sampleEntries() {
    PackEntry xml{"setting_no1.xml", "<root no=\"1\" text=\"hello\"/>"};
    xml.modified = 1700000000;
    xml.created = 1600000000;
    PackEntry blob{"blob.bin", randomBytes(3000, 7)};
    return {xml, blob};
}

PackOptions options(int version = 105) {
    PackOptions o;
    o.dataVersion = version;
    o.passPhrase = kPhrase;
    o.keySuffix = kSuffix;
    return o;
}

std::string pack(const PackOptions& o, const std::vector<PackEntry>& entries = sampleEntries()) {
    std::string bytes = atcpack::packArchive(entries, o);
    EXPECT_FALSE(bytes.empty());
    return bytes;
}

// A reader opened over archive bytes, keeping the stream it reads.
struct Opened {
    explicit Opened(const std::string& bytes, const char* phrase = kPhrase.c_str(), int64_t entryLimit = 0)
        : stream(bytes) {
        reader.setKeySuffix(kSuffix);
        if (entryLimit > 0) reader.setMaxEntryBytes(entryLimit);
        code = reader.open(&stream, phrase);
    }
    // The next `count` bytes of the data stream, or the failure code.
    std::pair<int, std::string> extract(unsigned count) {
        std::ostringstream out;
        const int result = reader.extractFileData(&out, &stream, count);
        return {result, out.str()};
    }
    std::istringstream stream;
    ATCUnlocker reader;
    int code = -1;
};

// A zlib stream of one stored (uncompressed), non-final block and no stream end, so that every byte of the
// data's last block reaches the decompressor as content.
std::string storedStream(const std::string& content) {
    std::string s = "\x78\x01";
    s.push_back('\0');
    const auto len = static_cast<uint16_t>(content.size());
    s.push_back(static_cast<char>(len & 0xff));
    s.push_back(static_cast<char>(len >> 8));
    s.push_back(static_cast<char>(~len & 0xff));
    s.push_back(static_cast<char>((~len >> 8) & 0xff));
    return s + content;
}

TEST(ArchiveReader, OpensAndRefusesArchivesAsTheirHeaderSays) {
    const std::string leading = "some unrelated bytes in front of the archive";
    struct Case {
        const char* what;
        std::function<std::string()> make;
        int code;
        int version;  // checked when open succeeds; the entries must then come out whole
    };
    const Case cases[] = {
        {"version 105", [] { return pack(options(105)); }, 0, 105},
        {"version 104 is Rijndael", [] { return pack(options(104)); }, 0, 104},
        {"version 103 is Blowfish", [] { return pack(options(103)); }, 0, 103},
        {"version 200 is Rijndael", [] { return pack(options(200)); }, 0, 200},
        {"version 106 unsupported", [] { return pack(options(106)); }, 8, 0},
        {"version 199 unsupported", [] { return pack(options(199)); }, 8, 0},
        {"broken token", [] { auto o = options(); o.brokenToken = true; return pack(o); }, 6, 0},
        {"broken trailing archive", [&] {
             auto o = options(); o.brokenToken = true; o.trailing = true; o.leadingBytes = leading; return pack(o); },
         6, 0},
        {"no token, no trailing archive", [] { return randomBytes(500, 3); }, 3, 0},
        {"shorter than a token", [] { return std::string("_AttacheCase"); }, 3, 0},
        {"trailing archive", [&] { auto o = options(); o.trailing = true; o.leadingBytes = leading; return pack(o); },
         0, 105},
        {"trailing old archive", [&] { auto o = options(103); o.trailing = true; o.leadingBytes = leading;
                                        return pack(o); }, 0, 103},
        {"trailing length past the start", [&] {
             auto o = options(); o.trailing = true; o.leadingBytes = leading; std::string b = pack(o);
             b[b.size() - 1] = 0x10;  // length now far larger than the file
             return b; }, 3, 0},
        {"Fn_ line with 4 fields", [] {
             auto o = options(); o.headerText = "Passcode:AttacheCase\nx\nFn_0:a.xml\t3\t32\t719163\t0\n";
             return pack(o); }, 7, 0},
        {"Fn_ line without fields", [] {
             auto o = options(); o.headerText = "Passcode:AttacheCase\nx\nFn_0:a.xml\n"; return pack(o); }, 7, 0},
        {"header cut short", [] { return pack(options()).substr(0, 64 + 40); }, 7, 0},
        {"old header cut short", [] { return pack(options(103)).substr(0, 24 + 40); }, 7, 0},
    };
    const std::vector<PackEntry> entries = sampleEntries();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Opened opened(c.make());
        ASSERT_EQ(opened.code, c.code);
        if (c.code != 0) continue;
        EXPECT_EQ(opened.reader.data_version(), c.version);
        ASSERT_EQ(opened.reader.getEntryLength(), 2u);
        for (unsigned i = 0; i < 2; ++i) {
            ATCFileEntry entry;
            ASSERT_EQ(opened.reader.getEntry(&entry, i), 0);
            EXPECT_EQ(entry.name, entries[i].name);
            EXPECT_EQ(entry.nameUtf8, entries[i].name);
            EXPECT_EQ(entry.size, static_cast<int64_t>(entries[i].data.size()));
            EXPECT_EQ(opened.extract(static_cast<unsigned>(entry.size)), std::make_pair(0, entries[i].data));
        }
        EXPECT_EQ(opened.reader.close(), 0);
    }
}

TEST(ArchiveReader, WrongPassPhraseLeavesTheStreamAtTheStart) {
    for (int version : {105, 103}) {
        SCOPED_TRACE(version);
        Opened opened(pack(options(version)), "XestPassPhrase0123456789abcdefgh");
        EXPECT_EQ(opened.code, ATCUnlocker::kWrongPassPhrase);
        EXPECT_TRUE(opened.stream.good());
        EXPECT_EQ(opened.stream.tellg(), 0);
    }
    // The old key ends in the format's suffix: another suffix is another key.
    std::istringstream stream(pack(options(103)));
    ATCUnlocker reader;
    reader.setKeySuffix("OtherKeySuffix1234567");
    EXPECT_EQ(reader.open(&stream, kPhrase.c_str()), ATCUnlocker::kWrongPassPhrase);
}

TEST(ArchiveReader, NullPassPhraseOnlyChecksTheSignature) {
    Opened opened(pack(options()), nullptr);
    EXPECT_EQ(opened.code, 0);
    EXPECT_EQ(opened.reader.getEntryLength(), 0u);
}

TEST(ArchiveReader, ShortPassPhraseIsFilledWithZeroBytes) {
    PackOptions o = options();
    o.passPhrase = std::string("short") + std::string(27, '\0');  // the full 32-byte key the reader must build
    const std::vector<char> phrase = {'s', 'h', 'o', 'r', 't', '\0'};  // on the heap: an over-read shows
    Opened opened(pack(o), phrase.data());
    ASSERT_EQ(opened.code, 0);
    EXPECT_EQ(opened.extract(static_cast<unsigned>(sampleEntries()[0].data.size())).second, sampleEntries()[0].data);
}

TEST(ArchiveReader, ReportsTheInfoBytes) {
    struct Case {
        int8_t subVersion;
        uint8_t tryLimit;
        bool destruct;
        int8_t expectLimit;
        bool expectDestruct;
    };
    for (const Case& c : {Case{6, 5, true, 5, true}, Case{6, 0, false, 3, false}, Case{6, 11, false, 3, false},
                          Case{5, 5, true, 3, false}}) {
        PackOptions o = options();
        o.subVersion = c.subVersion;
        o.tryLimit = c.tryLimit;
        o.selfDestruction = c.destruct;
        o.algorithmType = 7;
        Opened opened(pack(o));
        ASSERT_EQ(opened.code, 0);
        EXPECT_EQ(opened.reader.passwd_try_limit(), c.expectLimit);
        EXPECT_EQ(opened.reader.self_destruction(), c.expectDestruct);
        EXPECT_EQ(opened.reader.data_sub_version(), 6);
        EXPECT_EQ(opened.reader.algorism_type(), 7);
    }
}

TEST(ArchiveReader, ParsesEntryLines) {
    PackOptions o = options();
    o.headerText =
        "Passcode:AttacheCase\nline two\n"
        "Fn_0:first.xml\t5\t32\t719163\t5000\t719164\t86399999\n"
        "Fn_1:second.xml\tbig\tnone\t719163\t0\t719163\t0\tignored\r\n"
        "\r\n"
        "Fn_2:third.xml\t9\t1\t719163,61000,719162,0\n"
        "Fn_3:fourth.xml\t1\t0\t0\t0\t0\t999\n"
        "U_0:first-utf8.xml\tmore\n"
        "U_1:second-utf8.xml\n";
    Opened opened(pack(o));
    ASSERT_EQ(opened.code, 0);
    ASSERT_EQ(opened.reader.getEntryLength(), 4u);
    ATCFileEntry e[4];
    for (unsigned i = 0; i < 4; ++i) ASSERT_EQ(opened.reader.getEntry(&e[i], i), 0);

    EXPECT_EQ(e[0].name, "first.xml");
    EXPECT_EQ(e[0].size, 5);
    EXPECT_EQ(e[0].attribute, 32);
    EXPECT_EQ(e[0].time1, 5);
    EXPECT_EQ(e[0].time2, 86400 + 86399);
    EXPECT_EQ(e[1].size, -1);  // not numbers
    EXPECT_EQ(e[1].attribute, -1);
    EXPECT_EQ(e[1].name, "second.xml");  // the carriage return is not part of the line
    EXPECT_EQ(e[2].time1, 61);           // three fields: the last one carries all four numbers
    EXPECT_EQ(e[2].time2, -86400);
    // Day 0 is long before 1970: the 32-bit stamp wraps as the format's does.
    EXPECT_EQ(e[3].time1, static_cast<int32_t>(0u - 719163u * 86400u));
    // Four "Fn_" lines but two "U_" lines: no entry takes a UTF-8 name.
    for (const ATCFileEntry& entry : e) EXPECT_EQ(entry.nameUtf8, "");

    ATCFileEntry untouched;
    untouched.name = "keep";
    EXPECT_EQ(opened.reader.getEntry(&untouched, 4), ATCUnlocker::kNoSuchEntry);
    EXPECT_EQ(untouched.name, "keep");
}

TEST(ArchiveReader, HandsOutAtMostMaxBytesAndKeepsTheRest) {
    PackEntry big{"big.bin", randomBytes(5000, 11)};
    PackEntry next{"next.txt", "the second entry"};
    Opened opened(pack(options(), {big, next}));
    ASSERT_EQ(opened.code, 0);
    EXPECT_EQ(opened.extract(10), std::make_pair(0, big.data.substr(0, 10)));
    EXPECT_EQ(opened.extract(4990), std::make_pair(0, big.data.substr(10)));
    EXPECT_EQ(opened.extract(1000), std::make_pair(0, next.data));  // the stream's end: only what is left
    EXPECT_EQ(opened.extract(1000), std::make_pair(0, std::string()));
}

TEST(ArchiveReader, DataEndingBeforeTheRequestedBytesIsAnError) {
    PackEntry big{"big.bin", randomBytes(5000, 13)};
    const std::string whole = pack(options(), {big});
    Opened cut(whole.substr(0, whole.size() - 1000));
    ASSERT_EQ(cut.code, 0);
    EXPECT_EQ(cut.extract(5000).first, ATCUnlocker::kDecompressError);

    // Without the stream's end, what the data holds is still good when it is all that was asked for.
    PackOptions o = options();
    o.dataPlain = storedStream("twenty bytes of text");
    Opened open(pack(o));
    ASSERT_EQ(open.code, 0);
    EXPECT_EQ(open.extract(20), std::make_pair(0, std::string("twenty bytes of text")));
    Opened greedy(pack(o));
    EXPECT_EQ(greedy.extract(21).first, ATCUnlocker::kDecompressError);
}

TEST(ArchiveReader, OldArchivesMayEndInADataError) {
    // Content, then a byte that is no valid deflate block: old archives accept it once the bytes are out.
    for (int version : {103, 105}) {
        SCOPED_TRACE(version);
        PackOptions o = options(version);
        o.headerText = "Passcode:AttacheCase\nx\nFn_0:a.txt\t7\t32\t0\t0\t0\t0\n";
        o.dataPlain = storedStream("content") + "\x07";
        Opened opened(pack(o));
        ASSERT_EQ(opened.code, 0);
        const auto [code, text] = opened.extract(7);
        EXPECT_EQ(code, version == 103 ? 0 : ATCUnlocker::kDecompressError);
        if (code == 0) {
            EXPECT_EQ(text, "content");
        }
    }
}

TEST(ArchiveReader, StripsOnlyExactPaddingFromTheLastBlock) {
    // Every byte offered to the decompressor is stored content: padding that is not stripped is read as a
    // block header that the decompressor rejects, and content that is stripped goes missing.
    struct Case {
        const char* what;
        std::string content;
        Padding padding;
    };
    const std::size_t streamHead = 7;  // zlib header and stored-block header
    const Case cases[] = {
        // 7 bytes of 7 (an invalid block type if read) fill the block.
        {"seven bytes of seven", std::string(32 * 2 - 7 - streamHead, 'a'), Padding::Auto},
        // A whole block of 32s.
        {"a block of padding", std::string(32 * 2 - streamHead, 'b'), Padding::Auto},
        // Final byte 4 and the last five bytes all 4: content, offered whole.
        {"five fours", std::string(32 * 2 - streamHead - 5, 'c') + std::string(5, '\x04'), Padding::None},
        // A last byte larger than a block is no padding.
        {"last byte 33", std::string(32 * 2 - streamHead - 33, 'd') + std::string(33, '\x21'), Padding::None},
        // A last byte of 0 is no padding either.
        {"last byte 0", std::string(32 * 2 - streamHead - 1, 'e') + std::string(1, '\0'), Padding::None},
    };
    for (int version : {105, 103}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " " + std::to_string(version));
            PackOptions o = options(version);
            o.dataPlain = storedStream(c.content);
            o.padding = c.padding;
            Opened opened(pack(o));
            ASSERT_EQ(opened.code, 0);
            EXPECT_EQ(opened.extract(static_cast<unsigned>(c.content.size())), std::make_pair(0, c.content));
        }
    }
}

TEST(ArchiveReader, ReadFirstEntryTakesEntryZeroAndRefusesImpossibleSizes) {
    std::string text;
    EXPECT_EQ(ATCUnlocker::readFirstEntry(pack(options()), kPhrase.c_str(), &text), 0);
    EXPECT_EQ(text, sampleEntries()[0].data);
    EXPECT_EQ(ATCUnlocker::readFirstEntry(pack(options()), "wrong", &text), ATCUnlocker::kWrongPassPhrase);

    struct Case {
        const char* size;
        int code;
    };
    // A size beyond what the data could inflate to is refused before anything is reserved for it.
    for (const Case& c : {Case{"0", ATCUnlocker::kBadHeader}, Case{"-5", ATCUnlocker::kBadHeader},
                          Case{"2199023255552", ATCUnlocker::kBadHeader}, Case{"5000000000", ATCUnlocker::kBadHeader},
                          Case{"40000000", ATCUnlocker::kBadHeader}, Case{"27", 0},
                          Case{"28", ATCUnlocker::kDecompressError}}) {
        SCOPED_TRACE(c.size);
        PackOptions o = options();
        o.headerText = std::string("Passcode:AttacheCase\nx\nFn_0:a.xml\t") + c.size + "\t32\t0\t0\t0\t0\n";
        std::string out = "untouched";
        EXPECT_EQ(ATCUnlocker::readFirstEntry(pack(o, {sampleEntries()[0]}), kPhrase.c_str(), &out), c.code);
        EXPECT_EQ(out, c.code == 0 ? sampleEntries()[0].data : std::string("untouched"));
    }
}

uint32_t bigEndian(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

std::vector<uint8_t> hexBytes(const char* hex) {
    std::vector<uint8_t> bytes;
    for (const char* p = hex; p[0] && p[1]; p += 2) {
        unsigned v = 0;
        std::sscanf(p, "%2x", &v);
        bytes.push_back(static_cast<uint8_t>(v));
    }
    return bytes;
}

TEST(Blowfish, MatchesEricYoungsEcbVectors) {
    // key, clear text, cipher text; words are big-endian in the published table.
    const char* vectors[][3] = {
        {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
        {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
        {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
        {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
        {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
        {"1111111111111111", "0123456789ABCDEF", "7D0CC630AFDA1EC7"},
        {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
        {"7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B"},
        {"0131D9619DC1376E", "5CD54CA83DEF57DA", "B1B8CC0B250F09A0"},
        {"07A1133E4A0B2686", "0248D43806F67172", "1730E5778BEA1DA4"},
        {"3849674C2602319E", "51454B582DDF440A", "A25E7856CF2651EB"},
        {"04B915BA43FEB5B6", "42FD443059577FA2", "353882B109CE8F1A"},
        {"0113B970FD34F2CE", "059B5E0851CF143A", "48F4D0884C379918"},
        {"0170F175468FB5E6", "0756D8E0774761D2", "432193B78951FC98"},
        {"43297FAD38E373FE", "762514B829BF486A", "13F04154D69D1AE5"},
        {"07A7137045DA2A16", "3BDD119049372802", "2EEDDA93FFD39C79"},
        {"04689104C2FD3B2F", "26955F6835AF609A", "D887E0393C2DA6E3"},
        {"37D06BB516CB7546", "164D5E404F275232", "5F99D04F5B163969"},
        {"1F08260D1AC2465E", "6B056E18759F5CCA", "4A057A3B24D3977B"},
        {"584023641ABA6176", "004BD6EF09176062", "452031C1E4FADA8E"},
        {"025816164629B007", "480D39006EE762F2", "7555AE39F59B87BD"},
        {"49793EBC79B3258F", "437540C8698F3CFA", "53C55F9CB49FC019"},
        {"4FB05E1515AB73A7", "072D43A077075292", "7A8E7BFA937E89A3"},
        {"49E95D6D4CA229BF", "02FE55778117F12A", "CF9C5D7A4986ADB5"},
        {"018310DC409B26D6", "1D9D5C5018F728C2", "D1ABB290658BC778"},
        {"1C587F1C13924FEF", "305532286D6F295A", "55CB3774D13EF201"},
        {"0101010101010101", "0123456789ABCDEF", "FA34EC4847B268B2"},
        {"1F1F1F1F0E0E0E0E", "0123456789ABCDEF", "A790795108EA3CAE"},
        {"E0FEE0FEF1FEF1FE", "0123456789ABCDEF", "C39E072D9FAC631D"},
        {"0000000000000000", "FFFFFFFFFFFFFFFF", "014933E0CDAFF6E4"},
        {"FFFFFFFFFFFFFFFF", "0000000000000000", "F21E9A77B71C49BC"},
        {"0123456789ABCDEF", "0000000000000000", "245946885754369A"},
        {"FEDCBA9876543210", "FFFFFFFFFFFFFFFF", "6B5C5A9C5D9E0A5A"},
    };
    for (const auto& v : vectors) {
        SCOPED_TRACE(v[0]);
        const std::vector<uint8_t> key = hexBytes(v[0]), clear = hexBytes(v[1]), cipher = hexBytes(v[2]);
        Blowfish bf;
        bf.SetKey(key.data(), key.size());
        uint32_t l = bigEndian(clear.data()), r = bigEndian(clear.data() + 4);
        bf.EncryptBlock(&l, &r);
        EXPECT_EQ(l, bigEndian(cipher.data()));
        EXPECT_EQ(r, bigEndian(cipher.data() + 4));
        bf.DecryptBlock(&l, &r);
        EXPECT_EQ(l, bigEndian(clear.data()));
        EXPECT_EQ(r, bigEndian(clear.data() + 4));

        // The buffer form reads each word little-endian: the vector's words byte-reversed, left word first.
        auto littleWords = [](const std::vector<uint8_t>& b) {
            return std::vector<uint8_t>{b[3], b[2], b[1], b[0], b[7], b[6], b[5], b[4]};
        };
        std::vector<uint8_t> buffer = littleWords(clear);
        buffer.push_back(0xAB);  // a tail shorter than a block stays as it is
        bf.Encrypt(buffer.data(), buffer.data(), buffer.size());
        std::vector<uint8_t> expected = littleWords(cipher);
        expected.push_back(0xAB);
        EXPECT_EQ(buffer, expected);
        std::vector<uint8_t> back(buffer.size());
        bf.Decrypt(back.data(), buffer.data(), buffer.size());
        expected = littleWords(clear);
        expected.push_back(0xAB);
        EXPECT_EQ(back, expected);
    }
}

TEST(Blowfish, TextFormPadsToWholeBlocksAndStripsThePadding) {
    Blowfish bf;
    bf.SetKey("a text key");
    for (std::size_t length = 0; length <= 17; ++length) {
        SCOPED_TRACE(length);
        const std::string text = randomBytes(length, static_cast<unsigned>(length));
        std::string sealed, opened;
        bf.Encrypt(&sealed, text);
        EXPECT_EQ(sealed.size(), (length / 8 + 1) * 8);
        bf.Decrypt(&opened, sealed);
        EXPECT_EQ(opened, text);
    }
}

// Every entry read whole, or in pieces of `piece` bytes; the first failure code, else 0 and the entries' bytes.
std::pair<int, std::vector<std::string>> readEntries(Opened& opened, unsigned piece = 0) {
    if (opened.code != 0) return {opened.code, {}};
    std::vector<std::string> out;
    for (unsigned i = 0; i < opened.reader.getEntryLength(); ++i) {
        ATCFileEntry entry;
        opened.reader.getEntry(&entry, i);
        if (entry.size < 0) return {-1, out};
        std::string bytes;
        for (int64_t left = entry.size; left > 0;) {
            const auto want = static_cast<unsigned>(piece ? std::min<int64_t>(piece, left) : left);
            const auto [code, got] = opened.extract(want);
            if (code != 0) return {code, out};
            if (got.empty()) break;
            bytes += got;
            left -= static_cast<int64_t>(got.size());
        }
        out.push_back(bytes);
    }
    return {0, out};
}

std::vector<std::string> dataOf(const std::vector<PackEntry>& entries) {
    std::vector<std::string> data;
    for (const PackEntry& e : entries) data.push_back(e.data);
    return data;
}

// Record text of at least `bytes` bytes: it packs small, and inflates in more than one output step.
std::string itemRows(std::size_t bytes) {
    std::string rows;
    for (int i = 0; rows.size() < bytes; ++i) rows += "<item no=\"" + std::to_string(i) + "\" kind=\"potion\"/>\n";
    return rows;
}

// The entries' stream with its closing checksum off by one bit.
std::string streamWithBadChecksum(const std::vector<PackEntry>& entries, StreamTail tail = StreamTail::End,
                                  std::size_t junkBytes = 0) {
    std::string stream = atcpack::compressEntries(entries, tail, junkBytes);
    stream.back() = static_cast<char>(stream.back() ^ 0x01);
    return stream;
}

TEST(ArchiveReader, RefusesEntriesAboveTheSizeLimitBeforeInflating) {
    // Two megabytes of zeros pack into a few kilobytes: the size alone must stop them.
    const std::vector<PackEntry> zeros = {{"zeros.bin", std::string(2 << 20, '\0')}};
    const std::string archive = pack(options(), zeros);
    ASSERT_LT(archive.size(), 8192u);
    EXPECT_EQ(Opened(archive, kPhrase.c_str(), 1 << 20).code, ATCUnlocker::kBadHeader);
    Opened atLimit(archive, kPhrase.c_str(), 2 << 20);
    EXPECT_EQ(readEntries(atLimit), std::make_pair(0, dataOf(zeros)));

    // An entry that claims 4 GiB is refused at open with the default limit.
    PackOptions o = options();
    o.headerText = "Passcode:AttacheCase\nx\nFn_0:huge.bin\t4294967295\t32\t0\t0\t0\t0\n";
    EXPECT_EQ(Opened(pack(o, zeros)).code, ATCUnlocker::kBadHeader);

    // A single read above the limit is refused too, whatever the entries say.
    Opened small(pack(options(), {sampleEntries()[0]}), kPhrase.c_str(), 100);
    ASSERT_EQ(small.code, 0);
    EXPECT_EQ(small.extract(101).first, ATCUnlocker::kDecompressError);

    // The game's own path takes the limit from the launch settings.
    int64_t& limit = zr::LaunchConfig::get().archiveMaxEntryBytes;
    const int64_t saved = limit;
    limit = 1 << 20;
    std::string text;
    EXPECT_EQ(ATCUnlocker::readFirstEntry(archive, kPhrase.c_str(), &text), ATCUnlocker::kBadHeader);
    limit = saved;
    EXPECT_EQ(ATCUnlocker::readFirstEntry(archive, kPhrase.c_str(), &text), 0);
}

TEST(ArchiveReader, SingleBitDamageNeverReadsAsGoodData) {
    // Every bit of a small archive flipped in turn: the archive is refused, a read fails, or every entry
    // comes out exactly as packed. The last entry is larger than the decompressor's output step, so that its
    // bytes are all out before the stream's checksum has been read. Both layouts that end in a checksum: right
    // after the last entry, and after the bytes the format's writer leaves past it.
    const std::vector<PackEntry> small = {sampleEntries()[0], {"items.xml", itemRows(3000)}};
    for (const StreamTail tail : {StreamTail::End, StreamTail::JunkEnd}) {
        PackOptions o = options();
        o.tail = tail;
        const std::string archive = pack(o, small);
        ASSERT_LT(archive.size(), 1536u);
        for (std::size_t at = 0; at < archive.size(); ++at) {
            for (int bit = 0; bit < 8; ++bit) {
                std::string damaged = archive;
                damaged[at] = static_cast<char>(damaged[at] ^ (1 << bit));
                Opened opened(damaged);
                const auto [code, data] = readEntries(opened);
                if (code != 0) continue;
                SCOPED_TRACE("byte " + std::to_string(at) + " of " + std::to_string(archive.size()) + ", bit " +
                             std::to_string(bit) + (tail == StreamTail::JunkEnd ? ", junk" : ""));
                EXPECT_EQ(data, dataOf(small));
            }
        }
    }
}

TEST(ArchiveReader, ReadsArchivesWithBytesPastTheLastEntryAsTheFormatsWriterLeavesThem) {
    // That writer's stream runs on past the last entry, then ends, or never ends. Read whole or in pieces,
    // the entries come out exact and nothing past them is handed out.
    const std::vector<PackEntry> entries = {sampleEntries()[0], {"items.xml", itemRows(3000)}};
    struct Layout {
        const char* what;
        StreamTail tail;
        std::size_t junk;
    };
    const Layout layouts[] = {
        {"a byte, then the end", StreamTail::JunkEnd, 1},
        {"100 bytes, then the end", StreamTail::JunkEnd, 100},
        {"250 bytes, then the end", StreamTail::JunkEnd, 250},
        {"100 bytes and no end", StreamTail::JunkNoEnd, 100},
        {"250 bytes and no end", StreamTail::JunkNoEnd, 250},
        {"more than an output step", StreamTail::JunkEnd, 70000},
        {"the most taken", StreamTail::JunkNoEnd, static_cast<std::size_t>(ATCUnlocker::kMaxBytesPastEntries)},
    };
    for (int version : {105, 103}) {
        for (const Layout& layout : layouts) {
            PackOptions o = options(version);
            o.tail = layout.tail;
            o.junkBytes = layout.junk;
            if (version <= 103) {
                // The old writers' own layout, as the packer writes it for that version.
                o.padding = Padding::None;
                o.plainTail = true;
            }
            const std::string archive = pack(o, entries);
            for (unsigned piece : {0u, 1u, 100u, 1023u}) {
                SCOPED_TRACE(std::string(layout.what) + ", version " + std::to_string(version) + ", pieces of " +
                             std::to_string(piece));
                Opened opened(archive);
                EXPECT_EQ(readEntries(opened, piece), std::make_pair(0, dataOf(entries)));
                EXPECT_EQ(opened.extract(1000), std::make_pair(0, std::string()));
                EXPECT_EQ(opened.reader.close(), 0);
            }
            // The game's own path (its key suffix from the launch settings): entry 0 of a one-entry archive.
            SCOPED_TRACE(std::string(layout.what) + ", version " + std::to_string(version) + ", first entry");
            std::string& suffix = zr::LaunchConfig::get().archiveKeySuffix;
            const std::string saved = suffix;
            suffix = kSuffix;
            std::string text;
            EXPECT_EQ(ATCUnlocker::readFirstEntry(pack(o, {entries[1]}), kPhrase.c_str(), &text), 0);
            EXPECT_EQ(text, entries[1].data);
            suffix = saved;
        }
    }
}

TEST(ArchiveListing, ListsArchivesThatReadWholeAndNamesWhatIsDamaged) {
    const atcpack::ArchiveSecrets secrets{kPhrase, kSuffix};
    auto withHeader = [](int version, const std::string& name) {
        PackOptions o = options(version);
        o.headerText = "Passcode:AttacheCase\nx\nFn_0:" + name + "\t5\t32\t719163\t0\t719163\t0\nU_0:" + name + "\n";
        return pack(o, {{"a.txt", "first"}});
    };
    auto flippedNearTheEnd = [] {
        std::string bytes = pack(options());
        bytes[bytes.size() - 40] = static_cast<char>(bytes[bytes.size() - 40] ^ 0x10);
        return bytes;
    };
    auto junk103 = [] {
        PackOptions o = options(103);
        o.tail = StreamTail::JunkNoEnd;
        return pack(o);
    };
    struct Case {
        const char* what;
        std::string archive;
        const char* listed;   // the listing's first line when it lists
        const char* problem;  // else part of the problem it names
    };
    const Case cases[] = {
        {"whole", pack(options()), "data version 105, 2 entries\n", nullptr},
        {"old, with junk and no end", junk103(), "data version 103, 2 entries\n", nullptr},
        {"a version none has", pack(options(8297)), nullptr, "data version 8297 is none the format has"},
        {"a name that is no UTF-8", withHeader(105, "a\xff\xfe.txt"), nullptr, "the name of entry 0 is damaged"},
        {"data damaged", flippedNearTheEnd(), nullptr, "(code 12)"},
        {"not an archive", randomBytes(300, 5), nullptr, "not an archive"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::istringstream in(c.archive);
        std::string problem;
        const std::string listing = atcpack::listArchive(in, secrets, &problem);
        if (c.listed) {
            EXPECT_EQ(listing.rfind(c.listed, 0), 0u) << listing << problem;
            EXPECT_NE(listing.find("setting_no1.xml"), std::string::npos);
        } else {
            EXPECT_EQ(listing, "");
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        }
    }
}

TEST(ArchiveReader, EntryListThatDoesNotParseIsDamage) {
    const std::string line0 = "Fn_0:a.txt\t5\t32\t0\t0\t0\t0\n";
    const std::string line1 = "Fn_1:b.txt\t5\t32\t0\t0\t0\t0\n";
    struct Case {
        const char* what;
        std::string lines;
        int code;
    };
    const Case cases[] = {
        {"whole", line0 + line1 + "U_0:a.txt\nU_1:b.txt\n", 0},
        {"numbered from one", "Fn_1:a.txt\t5\t32\t0\t0\t0\t0\nFn_2:b.txt\t5\t32\t0\t0\t0\t0\nU_1:a\nU_2:b\n", 0},
        {"first entry lost, its name left", line1 + "U_0:a.txt\nU_1:b.txt\n", 7},
        {"every entry lost, names left", "U_0:a.txt\nU_1:b.txt\n", 7},
        {"every entry and name lost", "\n", 7},
        {"an entry missing between two", line0 + "Fn_2:c.txt\t5\t32\t0\t0\t0\t0\n", 7},
        {"garbled entry line", "Fn_0:a.t\x01\x9bxt\t5\t32\t0\t0\t0\t0\n" + line1, 7},
        {"entry line without a number", "Fn_x:a.txt\t5\t32\t0\t0\t0\t0\n" + line1, 7},
    };
    const std::vector<PackEntry> entries = {{"a.txt", "first"}, {"b.txt", "other"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PackOptions o = options();
        o.headerText = "Passcode:AttacheCase\nEntries:2\n" + c.lines;
        Opened opened(pack(o, entries));
        EXPECT_EQ(opened.code, c.code);
        if (c.code == 0) {
            EXPECT_EQ(readEntries(opened), std::make_pair(0, dataOf(entries)));
        }
    }

    // No entry at all: every writer lists at least one file, so its lines were lost.
    PackOptions o = options();
    o.headerText = "Passcode:AttacheCase\nEntries:0\n";
    EXPECT_EQ(Opened(pack(o, entries)).code, ATCUnlocker::kBadHeader);
}

TEST(ArchiveReader, ChecksTheStreamEndWhenTheLastEntryIsRead) {
    const std::vector<PackEntry> entries = {sampleEntries()[0], {"items.xml", itemRows(3000)}};
    const std::string noEnd = atcpack::compressEntries(entries, StreamTail::NoEnd);
    const std::string junkNoEnd = atcpack::compressEntries(entries, StreamTail::JunkNoEnd, 250);
    struct Case {
        const char* what;
        int version;
        std::string stream;
        bool good;
    };
    const Case cases[] = {
        {"whole stream", 105, atcpack::compressEntries(entries), true},
        {"whole old stream", 103, atcpack::compressEntries(entries), true},
        {"stops after the last byte", 105, noEnd, true},
        {"old, stops after the last byte", 103, noEnd, true},
        {"bad checksum", 105, streamWithBadChecksum(entries), false},
        // The old format's writers leave a checksum error at the end: the bytes before it are good.
        {"old, bad checksum", 103, streamWithBadChecksum(entries), true},
        {"cut inside the last entry", 105, noEnd.substr(0, noEnd.size() - 20), false},
        {"old, cut inside the last entry", 103, noEnd.substr(0, noEnd.size() - 20), false},
        // Bytes past the last entry do not excuse a bad end: the checksum covers them too.
        {"junk, then a bad checksum", 105, streamWithBadChecksum(entries, StreamTail::JunkEnd, 250), false},
        {"junk cut inside its block", 105, junkNoEnd.substr(0, junkNoEnd.size() - 20), false},
        {"old, junk cut inside its block", 103, junkNoEnd.substr(0, junkNoEnd.size() - 20), false},
        // Far more than a writer leaves: an entry whose line the damage took.
        {"too much past the last entry", 105,
         atcpack::compressEntries(entries, StreamTail::JunkEnd, ATCUnlocker::kMaxBytesPastEntries + 1), false},
        {"old, too much past the last entry", 103,
         atcpack::compressEntries(entries, StreamTail::JunkNoEnd, ATCUnlocker::kMaxBytesPastEntries + 1), false},
    };
    for (const Case& c : cases) {
        for (unsigned piece : {0u, 100u}) {
            SCOPED_TRACE(std::string(c.what) + ", pieces of " + std::to_string(piece));
            PackOptions o = options(c.version);
            o.dataPlain = c.stream;
            Opened opened(pack(o, entries));
            ASSERT_EQ(opened.code, 0);
            const auto [code, data] = readEntries(opened, piece);
            if (c.good) {
                EXPECT_EQ(code, 0);
                EXPECT_EQ(data, dataOf(entries));
            } else {
                EXPECT_EQ(code, ATCUnlocker::kDecompressError);
                EXPECT_EQ(data.size(), 1u);  // the first entry lies before the damage
            }
        }
    }
    // Entry 0 alone of a two-entry archive is read without reaching the end.
    PackOptions o = options();
    o.dataPlain = streamWithBadChecksum(entries);
    std::string first;
    EXPECT_EQ(ATCUnlocker::readFirstEntry(pack(o, entries), kPhrase.c_str(), &first), 0);
    EXPECT_EQ(first, entries[0].data);
}

TEST(ArchiveReader, OldFormatHandsOutWhatItInflatedBeforeItsTolerableEnd) {
    // The layout that format's writers leave: no filler, the last part under 8 bytes not encrypted, and a
    // checksum error at the end of the data.
    for (std::size_t extra = 0; extra < 8; ++extra) {
        const std::vector<PackEntry> entries = {{"big.bin", randomBytes(5000 + extra, 17)}, {"last.txt", "tail"}};
        PackOptions o = options(103);
        o.padding = Padding::None;
        o.plainTail = true;
        o.dataPlain = streamWithBadChecksum(entries);
        if (o.dataPlain->size() % 8 < 4) continue;  // the checksum must reach into the unencrypted part
        for (unsigned piece : {0u, 1u, 100u, 1023u}) {
            SCOPED_TRACE("pieces of " + std::to_string(piece));
            Opened opened(pack(o, entries));
            EXPECT_EQ(readEntries(opened, piece), std::make_pair(0, dataOf(entries)));
        }
        return;
    }
    FAIL() << "no stream length left a tail";
}

TEST(ArchiveReader, OldFormatTimesArePackedDosDateAndTime) {
    const int64_t may2013 = 1368189296;  // 2013-05-10 12:34:56
    PackEntry entry{"a.txt", "abc"};
    entry.modified = may2013;
    Opened packed(pack(options(103), {entry}));
    ATCFileEntry read;
    ASSERT_EQ(packed.reader.getEntry(&read, 0), 0);
    EXPECT_EQ(read.time1, may2013);

    struct Case {
        const char* packedTime;
        int32_t seconds;
    };
    // 2013-05-10 12:34:56 by hand: date (33 << 9 | 5 << 5 | 10) << 16, time 12 << 11 | 34 << 5 | 28.
    for (const Case& c : {Case{"1118463068", 1368189296}, Case{"2162688", 315532800}, Case{"2097152", 0},
                          Case{"not a time", 0}}) {
        SCOPED_TRACE(c.packedTime);
        PackOptions o = options(103);
        o.headerText = std::string("Passcode:AttacheCase\nx\nFn_0:a.txt\t3\t32\t") + c.packedTime + "\n";
        Opened opened(pack(o, {entry}));
        ASSERT_EQ(opened.reader.getEntry(&read, 0), 0);
        EXPECT_EQ(read.time1, c.seconds);
        EXPECT_EQ(read.time2, c.seconds);
    }
}

TEST(Rijndael256, DecryptsThePublishedVectors) {
    // Key, clear text, cipher text; 256-bit key and block. The variable-key and variable-text rows are the
    // first ones of those tables; the last row is the example with the hexadecimal digits of e and pi.
    const char* vectors[][3] = {
        {"8000000000000000000000000000000000000000000000000000000000000000",
         "0000000000000000000000000000000000000000000000000000000000000000",
         "E62ABCE069837B65309BE4EDA2C0E149FE56C07B7082D3287F592C4A4927A277"},
        {"4000000000000000000000000000000000000000000000000000000000000000",
         "0000000000000000000000000000000000000000000000000000000000000000",
         "1F00B4DD622C0B2951F25970B0ED47A65F513112DACA242B5292CA314917BF94"},
        {"2000000000000000000000000000000000000000000000000000000000000000",
         "0000000000000000000000000000000000000000000000000000000000000000",
         "2AA9F4BE159F9F8777561281C1CC4FCD7435E6E855E222426C309838ABD5FFEE"},
        {"1000000000000000000000000000000000000000000000000000000000000000",
         "0000000000000000000000000000000000000000000000000000000000000000",
         "B4ADF28C3A85C337AA3150E3032B941AA49F12F911221DD91A62919CAD447CFB"},
        {"0000000000000000000000000000000000000000000000000000000000000000",
         "8000000000000000000000000000000000000000000000000000000000000000",
         "159A08E46E616E6E9978502010DAFF922EB362E77DCAAF02EAEB7354EB8B8DBA"},
        {"0000000000000000000000000000000000000000000000000000000000000000",
         "4000000000000000000000000000000000000000000000000000000000000000",
         "2756DDECD7558B198962F092D7BA3EEF45D9E287380AAB8E852658092AA9DFA1"},
        {"0000000000000000000000000000000000000000000000000000000000000000",
         "2000000000000000000000000000000000000000000000000000000000000000",
         "87B829FB7B0C16C408151D323FCB8B56EBC0573747D46C2B47BFD533ED3273C9"},
        {"0000000000000000000000000000000000000000000000000000000000000000",
         "1000000000000000000000000000000000000000000000000000000000000000",
         "DB462EEC713D4CC89607DCA35C4FE6E8D618C8BDACD3DD1C0A1B14E6CA8C23C6"},
        {"2B7E151628AED2A6ABF7158809CF4F3C762E7160F38B4DA56A784D9045190CFE",
         "3243F6A8885A308D313198A2E03707344A4093822299F31D0082EFA98EC4E6C8",
         "A49406115DFB30A40418AAFA4869B7C6A886FF31602A7DD19C889DC64F7E4E7A"},
    };
    const std::vector<uint8_t> zero(32, 0);
    for (const auto& v : vectors) {
        SCOPED_TRACE(v[2]);
        const std::vector<uint8_t> key = hexBytes(v[0]), clear = hexBytes(v[1]), cipher = hexBytes(v[2]);
        RijndaelCbc cbc;
        ASSERT_TRUE(cbc.setKey(key.data()));
        // A zero chaining value makes one CBC step the bare block decryption.
        cbc.setChain(zero.data());
        std::vector<uint8_t> block = cipher;
        cbc.decryptBlock(block.data());
        EXPECT_EQ(block, clear);
    }

    // Chaining, from the same rows under the zero key: the second block's clear text is its row's clear text
    // combined with the first block's cipher text, and a chaining value enters the first block the same way.
    const std::vector<uint8_t> c1 = hexBytes(vectors[4][2]), c2 = hexBytes(vectors[5][2]);
    const std::vector<uint8_t> p1 = hexBytes(vectors[4][1]), p2 = hexBytes(vectors[5][1]);
    const std::vector<uint8_t> iv = hexBytes(vectors[8][1]);
    RijndaelCbc cbc;
    ASSERT_TRUE(cbc.setKey(zero.data()));
    cbc.setChain(iv.data());
    std::vector<uint8_t> run = c1;
    run.insert(run.end(), c2.begin(), c2.end());
    cbc.decryptBlock(run.data());
    cbc.decryptBlock(run.data() + 32);
    for (std::size_t i = 0; i < 32; ++i) {
        EXPECT_EQ(run[i], static_cast<uint8_t>(p1[i] ^ iv[i])) << i;
        EXPECT_EQ(run[32 + i], static_cast<uint8_t>(p2[i] ^ c1[i])) << i;
    }
}

}  // namespace
