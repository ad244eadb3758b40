#pragma once
// Writes the game's encrypted archive format: data version 105 (Rijndael-256 CBC) and the old data version
// 103 (Blowfish), plus the malformed variants the reader's tests need.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace atcpack {

/// One file to put into an archive.
struct PackEntry {
    std::string name;             ///< entry name, written on its "Fn_" and "U_" lines
    std::string data;             ///< the file's bytes
    int32_t attribute = 0x20;     ///< file attributes (0x20: an ordinary file)
    int64_t modified = 0;         ///< last change, seconds since 1 January 1970
    int64_t created = 0;          ///< creation, seconds since 1 January 1970
};

/// How the plain data's last block is filled up to 32 bytes.
enum class Padding {
    Auto,  ///< n bytes of value n (1 to 32), as the reader strips them
    None,  ///< nothing added; the data section may end in a short block
};

/// What the compressed stream holds after the entries' bytes.
enum class StreamTail {
    End,        ///< the stream's end (and checksum) right after the last entry
    NoEnd,      ///< the stream stops after the last entry's bytes, between two blocks, with no end
    JunkEnd,    ///< bytes past the last entry, then the stream's end, as the format's writer leaves them
    JunkNoEnd,  ///< bytes past the last entry and no stream end, as that writer also leaves them
};

/// Everything about an archive besides its entries; the defaults write an ordinary version 105 archive.
struct PackOptions {
    int32_t dataVersion = 105;                ///< up to 103: Blowfish; above: Rijndael
    std::string passPhrase;                   ///< opens the archive (secret; never logged)
    std::string keySuffix;                    ///< the old format's key suffix (secret)
    int8_t subVersion = 6;                    ///< info byte 0 (versions from 104)
    uint8_t tryLimit = 3;                     ///< info byte 2 (versions from 104)
    bool selfDestruction = false;             ///< info byte 3 (versions from 104)
    int32_t algorithmType = 1;                ///< versions from 104
    bool brokenToken = false;                 ///< write the broken-data token in place of the signature
    bool trailing = false;                    ///< put the archive after `leadingBytes`, its length in the last 8 bytes
    std::string leadingBytes;                 ///< what precedes a trailing archive
    std::optional<std::string> headerText;    ///< replaces the generated header text
    std::optional<std::string> dataPlain;     ///< replaces the compressed stream of the entries (before padding)
    StreamTail tail = StreamTail::End;        ///< how the entries' stream ends
    std::size_t junkBytes = 200;              ///< bytes past the last entry for the junk tails
    Padding padding = Padding::Auto;          ///< how the data's last block is filled
    bool plainTail = false;                   ///< old format: a last part under 8 bytes stays unencrypted, as
                                              ///< that format's writers leave it (else it is zero-filled)
};

/// A moment in the format's encoding: a day count (day 719,163 is 1 January 1970) and milliseconds of the day.
struct DayTime {
    int64_t day = 0;     ///< days, day 1 being 1 January of year 1
    int64_t millis = 0;  ///< milliseconds since midnight
};

/// Encodes seconds since 1 January 1970 (earlier moments too) as the format's day and time.
DayTime encodeTime(int64_t unixSeconds);

/// Encodes seconds since 1 January 1970 as a packed DOS date and time (date in the high 16 bits), the old
/// format's one time stamp; moments outside 1980 to 2107 are clamped to that range.
uint32_t encodeDosTime(int64_t unixSeconds);

/// The header text written for these entries: the "Passcode" line, a second line, then "Fn_" and "U_" lines.
/// Data versions up to 103 give each entry one packed DOS time, later ones day counts and times.
std::string headerText(const std::vector<PackEntry>& entries, int32_t dataVersion = 105);

/// One zlib stream of all entries' bytes in order, ending as `tail` says; the junk is the same for the same
/// length.
std::string compressEntries(const std::vector<PackEntry>& entries, StreamTail tail = StreamTail::End,
                            std::size_t junkBytes = 0);

/// The whole archive file for these entries; empty when the cipher cannot be set up.
std::string packArchive(const std::vector<PackEntry>& entries, const PackOptions& options);

}  // namespace atcpack
