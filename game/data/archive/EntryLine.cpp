#include "game/data/archive/EntryLine.h"

#include <cstdlib>
#include <vector>

namespace atc {

namespace {

// Day 719,163 of the format's day count is 1 January 1970.
constexpr uint32_t kUnixEpochDay = 719163;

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

// Days from 1 January 1970 to the given day of the proleptic Gregorian calendar.
int64_t daysSince1970(int64_t year, int64_t month, int64_t day) {
    year -= month <= 2 ? 1 : 0;
    const int64_t era = year / 400;
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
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

}  // namespace

int64_t entryNumber(const std::string& line, std::size_t prefixLength) {
    int64_t number = 0;
    std::size_t at = prefixLength;
    for (; at < line.size() && line[at] >= '0' && line[at] <= '9'; ++at) {
        if (at - prefixLength >= 9) return -1;  // no archive holds a billion entries
        number = number * 10 + (line[at] - '0');
    }
    if (at == prefixLength || at >= line.size() || line[at] != ':') return -1;
    return number;
}

bool hasControlCharacters(const std::string& line) {
    for (const char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 && byte != '\t' && byte != '\r') return true;
    }
    return false;
}

int32_t dosTimeToUnix(uint32_t packed) {
    const uint32_t date = packed >> 16;
    const uint32_t time = packed & 0xffffu;
    const int64_t year = 1980 + (date >> 9);
    const int64_t month = (date >> 5) & 15;
    const int64_t day = date & 31;
    const int64_t hour = time >> 11;
    const int64_t minute = (time >> 5) & 63;
    const int64_t second = (time & 31) * 2;
    if (month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59 || second > 59) return 0;
    const int64_t seconds = daysSince1970(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    // Years past 2038 do not fit the entry's 32-bit stamp; they wrap as the day-count stamps do.
    return static_cast<int32_t>(static_cast<uint32_t>(seconds));
}

bool parseEntry(const std::string& fileLine, const std::string* utf8Line, bool dosTimes, ATCFileEntry* entry) {
    if (fileLine.find(':') == std::string::npos) return false;
    const std::size_t tab = fileLine.find('\t', fileLine.find(':') + 1);
    if (tab == std::string::npos) return false;
    const std::vector<std::string> fields = splitAtTabs(fileLine.substr(tab + 1));

    int64_t stamp[4] = {0, 0, 0, 0};
    bool dos = false;
    if (fields.size() == 6 || fields.size() == 7) {
        for (int i = 0; i < 4; ++i) leadingNumber(fields[static_cast<std::size_t>(2 + i)], &stamp[i]);
    } else if (fields.size() == 3 && dosTimes) {
        // The old format's one time stamp: a packed DOS date and time.
        dos = true;
        leadingNumber(fields[2], &stamp[0]);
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

    entry->name = nameOf(fileLine);
    entry->nameUtf8 = utf8Line ? nameOf(*utf8Line) : std::string();
    int64_t number = 0;
    entry->size = leadingNumber(fields[0], &number) ? number : -1;
    entry->attribute = leadingNumber(fields[1], &number) ? static_cast<int32_t>(number) : -1;
    if (dos) {
        entry->time1 = entry->time2 = dosTimeToUnix(static_cast<uint32_t>(stamp[0]));
    } else {
        entry->time1 = secondsSince1970(stamp[0], stamp[1]);
        entry->time2 = secondsSince1970(stamp[2], stamp[3]);
    }
    return true;
}

}  // namespace atc
