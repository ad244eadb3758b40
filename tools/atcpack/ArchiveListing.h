#pragma once
// Reading archives through the game's own reader for the archive tool: the listing, and entries in order.

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

#include "game/data/archive/ATCUnlocker.h"
#include "tools/atcpack/ArchiveSecrets.h"

namespace atcpack {

/// The newest data version the format's writers have written.
inline constexpr int kNewestDataVersion = 105;

/// A short text for one of the reader's result codes.
const char* describeResult(int code);

/// Every entry the opened reader lists, in order.
std::vector<ATCFileEntry> entriesOf(ATCUnlocker& reader);

/// Reads the entries in order up to entry `last` (dropping the ones before it), keeping that one's bytes in
/// `lastData` when given; 0 or the reader's failure code.
int readEntriesUpTo(ATCUnlocker& reader, std::istream& in, const std::vector<ATCFileEntry>& entries,
                    std::size_t last, std::string* lastData);

/// The listing of an archive that reads whole: "data version N, M entries", then a line per entry (number,
/// size, first time, name). Empty, with `problem` set, when the archive does not open, an entry does not
/// read whole, or its data version or an entry's name is damaged.
std::string listArchive(std::istream& in, const ArchiveSecrets& secrets, std::string* problem);

}  // namespace atcpack
