#pragma once
// Reading one line of an archive's entry list: the "Fn_" line of an entry and its "U_" line.

#include <cstdint>
#include <string>

#include "game/data/archive/ATCFileEntry.h"

namespace atc {

/// The entry number between the line's prefix ("Fn_" or "U_", `prefixLength` characters) and its ":";
/// -1 when there is no such number.
int64_t entryNumber(const std::string& line, std::size_t prefixLength);

/// True when the line holds a control character other than TAB or CR: bytes no writer puts on an entry line.
bool hasControlCharacters(const std::string& line);

/// Seconds since 1 January 1970 of a packed DOS date and time (date in the high 16 bits, two-second steps);
/// 0 when a part is out of its range.
int32_t dosTimeToUnix(uint32_t packed);

/// Parses an "Fn_" line (and the entry's "U_" line, when given) into `entry`. A line with one time field
/// holds a packed DOS date and time when `dosTimes` (the old format), else its numbers are the day counts
/// and times. False when the line has no fields or a wrong number of them.
bool parseEntry(const std::string& fileLine, const std::string* utf8Line, bool dosTimes, ATCFileEntry* entry);

}  // namespace atc
