/*
 * Supplies random draws, clock texts, UTF-8 counting, number parsing and path helpers behind one
 * singleton. The random helpers share the game's generator, so each draw moves the sequence on for
 * the others. The character functions step through text with leadLength, and the version
 * comparison is built on countSubStr and stoi.
 */
#include "game/common/Util.h"

#include "engine/platform/Clock.h"
#include "engine/platform/Random.h"

#include <algorithm>
#include <array>
#include <iomanip>
#include <sstream>

namespace zrutil {
namespace {
Util* g_util = nullptr;
// Kept outside the singleton, so the setting survives destroyIns.
bool g_deviceJapanese = false;

// A UTF-8 character's length from its lead byte alone; continuation bytes are not examined.
std::size_t leadLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    // A stray continuation byte (0x80 to 0xBF) also lands here and counts as the start of a
    // two-byte character.
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    return 4;
}

std::string twoDigits(std::uint64_t value) {
    std::ostringstream out;
    // The width is a minimum: 7 gives "07", 123 stays "123".
    out << std::setfill('0') << std::setw(2) << value;
    return out.str();
}
}  // namespace

Util* Util::getIns() {
    if (!g_util) g_util = new Util();
    return g_util;
}

void Util::destroyIns() {
    // The localisation table goes with the instance, so the next getLocalized loads it again.
    delete g_util;
    g_util = nullptr;
}

bool Util::isDeviceJapanese() { return g_deviceJapanese; }
void Util::setDeviceJapanese(bool japanese) { g_deviceJapanese = japanese; }

int Util::getRandInt(int a, int b) {
    int lo = std::min(a, b);
    int hi = std::max(a, b);
    // Unsigned arithmetic keeps wide ranges from overflowing. For -2 to 3 the span is 6, and a
    // draw of 8 gives offset 2, hence 0.
    std::uint32_t span = static_cast<std::uint32_t>(hi) - static_cast<std::uint32_t>(lo) + 1u;
    std::uint32_t r = engine::Random::game().next();
    std::uint32_t offset = span == 0 ? r : r % span;  // span 0 is the full 32-bit range
    return static_cast<int>(static_cast<std::uint32_t>(lo) + offset);
}

float Util::getRandFloat(float a, float b) {
    float lo = b < a ? b : a;
    float hi = b < a ? a : b;
    // A float cannot hold every 32-bit value, so draws near the top round up to 2^32 and yield the
    // upper bound itself.
    float r = static_cast<float>(engine::Random::game().next());
    return lo + (hi - lo) * (r * 0x1p-32f);
}

// Shares are cut from 100 downwards: {30, 20} gives thresholds 70 and 50, so a draw of 80 returns
// 0, 60 returns 1 and 40 returns -1. Once the shares reach 100, later entries can no longer be
// drawn.
int Util::getLot(const LotTable& table) {
    if (table.empty()) return -1;
    std::vector<std::pair<int, float>> thresholds;
    float remaining = 100.0f;
    for (std::size_t i = 0; i < table.size(); ++i) {
        float share = std::min(table[i], 100.0f);
        if (remaining > 0.0f && share > 0.0f) {
            remaining -= share;
            thresholds.emplace_back(static_cast<int>(i), remaining > 0.0f ? remaining : 0.0f);
        }
    }
    if (thresholds.empty()) return -1;
    float x = static_cast<float>(engine::Random::game().next()) * 0x1p-32f * 100.0f;
    // Thresholds fall from entry to entry, so the first one not above x is the match.
    for (const auto& [index, threshold] : thresholds) {
        if (threshold <= x) return index;
    }
    return -1;
}

std::uint64_t Util::getTimeMs() { return engine::Clock::nowMs(); }

std::string Util::getTimeFmt(std::uint64_t ms) {
    // Minutes are not folded into hours: 3,725,000 ms gives "62:05".
    std::uint32_t seconds = static_cast<std::uint32_t>(ms / 1000);
    return twoDigits(seconds / 60) + ":" + twoDigits(seconds % 60);
}

std::string Util::getTimeFmtSM(std::uint64_t ms) {
    if (ms == 0) return "00:00";
    // Hundredths are cut, not rounded: 12,345 ms gives "12:34".
    return twoDigits(ms / 1000) + ":" + twoDigits((ms % 1000) / 10);
}

std::uint32_t Util::getCharNum(const std::string& text) {
    std::uint32_t count = 0;
    // A character cut off at the end still counts once, because the step simply passes the end.
    for (std::size_t i = 0; i < text.size(); i += leadLength(static_cast<unsigned char>(text[i]))) ++count;
    return count;
}

std::uint32_t Util::getAlphaCharNum(const std::string& text) {
    std::uint32_t count = 0;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = leadLength(static_cast<unsigned char>(text[i]));
        if (length == 1) ++count;
        i += length;
    }
    return count;
}

std::string Util::getChar(const std::string& text, std::uint32_t n) {
    if (n == 0) return {};
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = leadLength(static_cast<unsigned char>(text[i]));
        if (--n == 0) return text.substr(i, length);  // substr stops at the text's end
        i += length;
    }
    return {};
}

std::string Util::getWNum(std::string text, bool onlyJapanese) {
    if (onlyJapanese && !isDeviceJapanese()) return text;
    std::string out;
    for (char c : text) {
        if (c == '+') {
            out += "\xEF\xBC\x8B";  // U+FF0B
        } else if (c == '-') {
            out += "\xE2\x88\x92";  // U+2212
        } else if (c >= '0' && c <= '9') {
            out += "\xEF\xBC";  // U+FF10 + digit
            // The last byte carries the digit: '7' becomes 0x97, completing U+FF17.
            out += static_cast<char>(0x90 + (c - '0'));
        }
    }
    return out;
}

std::string Util::toString(int value) { return std::to_string(value); }  // the classic locale's digits, as a stream gave

int Util::stoi(const char* text) {
    if (!text) return 0;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    // Unsigned arithmetic: callers pass short numbers, and a long one must not be undefined behaviour.
    unsigned value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) value = value * 10u + static_cast<unsigned>(*text - '0');
    // Negating while unsigned lets "-2147483648" come out as the lowest int.
    return static_cast<int>(negative ? 0u - value : value);
}

int Util::stoi(const std::string& text) { return stoi(text.c_str()); }

std::uint32_t Util::countSubStr(const std::string& text, const std::string& sub) {
    if (text.empty()) return 0;
    std::uint32_t count = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t found = text.find(sub, start);
        if (found == std::string::npos) break;
        ++count;
        // Moving on by one finds overlaps: "aa" occurs twice in "aaa".
        start = found + 1;
    }
    return count;
}

// Parts compare as numbers, so 1.10.0 against 1.9.3 gives 3, where a text comparison would call it
// older.
int Util::checkAppVersion(const std::string& a, const std::string& b) {
    if (countSubStr(a, ".") != 2 || countSubStr(b, ".") != 2) return 0;
    if (a == b) return 1;
    auto parts = [this](const std::string& v) {
        std::size_t first = v.find('.');
        std::size_t last = v.rfind('.');
        return std::array<int, 3>{stoi(v.substr(0, first)), stoi(v.substr(first + 1, last - first - 1)),
                                  stoi(v.substr(last + 1))};
    };
    auto pa = parts(a);
    auto pb = parts(b);
    for (std::size_t i = 0; i < 3; ++i) {
        if (pa[i] < pb[i]) return 2;
        if (pa[i] > pb[i]) return 3;
    }
    // Reached when the texts differ but the numbers agree, as with "1.02.0" and "1.2.0".
    return 1;
}

void Util::insertMapValue(NumberMap& map, std::uint32_t key, std::uint32_t amount) { map[key] += amount; }

std::uint32_t Util::getMapValue(const NumberMap& map, std::uint32_t key) {
    auto found = map.find(key);
    return found == map.end() ? 0 : found->second;
}

std::uint32_t Util::getMapSum(const NumberMap& map) {
    std::uint32_t sum = 0;
    for (const auto& entry : map) sum += entry.second;
    return sum;
}

bool Util::isDuplexNo(const NumberList& list, std::uint32_t no) {
    return std::find(list.begin(), list.end(), no) != list.end();
}

std::string Util::getFileName(const std::string& path) {
    std::size_t slash = path.rfind('/');
    // A path ending in "/" gives an empty name.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Util::getFolderPath(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(0, slash);
}

}  // namespace zrutil
