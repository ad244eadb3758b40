// Reading a 10 MB archive the way the game does (open, extract entry 0) beside the bare cost of the same
// bytes: libmcrypt's rijndael-256 one block at a time with the CBC chaining done by hand, then one zlib
// inflate of the whole stream. Prints both, best of several runs, and their ratio.
//
// Target: the reader within 1.2x of the bare cost.

#include <mcrypt.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "game/data/archive/ATCUnlocker.h"
#include "tools/atcpack/ArchiveWriter.h"

namespace {

const char kPhrase[] = "BenchPassPhrase0123456789abcdefg";
constexpr int kRuns = 7;

// Record-like text that compresses to about a third, so that both deciphering and inflating count.
std::string sampleText(std::size_t size) {
    std::mt19937 random(42);
    const char* words[] = {"weapon", "armor", "parts", "level", "atk", "def", "hp", "en", "no", "name"};
    std::string text;
    text.reserve(size + 64);
    while (text.size() < size) {
        text += "<item ";
        text += words[random() % 10];
        text += "=\"";
        text += std::to_string(random() % 100000);
        text += "\" ";
        text += words[random() % 10];
        text += "=\"";
        text += std::to_string(random());
        text += "\"/>\n";
    }
    text.resize(size);
    return text;
}

int32_t int32At(const std::string& bytes, std::size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return static_cast<int32_t>(v);
}

// The same work with nothing around it: decipher every data block, then inflate the stream in one go.
std::size_t bareRead(const std::string& archive, std::size_t entrySize, std::string* out) {
    const std::size_t headerSize = static_cast<std::size_t>(int32At(archive, 28));
    const std::size_t chainAt = 64 + headerSize;
    MCRYPT td = mcrypt_module_open(const_cast<char*>("rijndael-256"), nullptr, const_cast<char*>("ecb"), nullptr);
    unsigned char key[32] = {};
    std::memcpy(key, kPhrase, 32);
    mcrypt_generic_init(td, key, 32, nullptr);
    unsigned char chain[32];
    std::memcpy(chain, archive.data() + chainAt, 32);
    std::string plain(archive.begin() + static_cast<std::ptrdiff_t>(chainAt + 32), archive.end());
    for (std::size_t at = 0; at + 32 <= plain.size(); at += 32) {
        unsigned char* block = reinterpret_cast<unsigned char*>(plain.data() + at);
        unsigned char cipherText[32];
        std::memcpy(cipherText, block, 32);
        mdecrypt_generic(td, block, 32);
        for (int i = 0; i < 32; ++i) block[i] ^= chain[i];
        std::memcpy(chain, cipherText, 32);
    }
    mcrypt_generic_deinit(td);
    mcrypt_module_close(td);

    out->resize(entrySize);
    z_stream z{};
    inflateInit(&z);
    z.next_in = reinterpret_cast<Bytef*>(plain.data());
    z.avail_in = static_cast<uInt>(plain.size());
    z.next_out = reinterpret_cast<Bytef*>(out->data());
    z.avail_out = static_cast<uInt>(out->size());
    inflate(&z, Z_FINISH);
    const std::size_t produced = z.total_out;
    inflateEnd(&z);
    return produced;
}

template <class F>
double bestSeconds(F work) {
    double best = 1e9;
    for (int run = 0; run < kRuns; ++run) {
        const auto start = std::chrono::steady_clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

}  // namespace

int main() {
    atcpack::PackEntry entry{"bench.xml", sampleText(30u << 20)};
    atcpack::PackOptions options;
    options.passPhrase = kPhrase;
    const std::string archive = atcpack::packArchive({entry}, options);
    if (archive.empty()) {
        std::fprintf(stderr, "bench_archive: cannot pack the archive\n");
        return 1;
    }

    std::string viaReader, viaBare;
    int code = 0;
    const double reader = bestSeconds([&] { code = ATCUnlocker::readFirstEntry(archive, kPhrase, &viaReader); });
    std::size_t produced = 0;
    const double bare = bestSeconds([&] { produced = bareRead(archive, entry.data.size(), &viaBare); });
    if (code != 0 || viaReader != entry.data || produced != entry.data.size() || viaBare != entry.data) {
        std::fprintf(stderr, "bench_archive: the archive did not read back (code %d)\n", code);
        return 1;
    }
    std::printf("archive %.1f MB, entry 0 %.1f MB, best of %d runs\n", archive.size() / 1048576.0,
                entry.data.size() / 1048576.0, kRuns);
    std::printf("reader (open, extract entry 0): %8.2f ms\n", reader * 1000);
    std::printf("bare rijndael-256 CBC + inflate: %8.2f ms\n", bare * 1000);
    std::printf("ratio: %.2fx (target <= 1.2x)\n", reader / bare);
    return 0;
}
