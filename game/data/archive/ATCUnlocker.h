#pragma once
// Reader of the encrypted archives (".atc") every game-data record and text table ships in. One reader serves
// one archive: construct, open, getEntry, extractFileData, close, destroy.

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

#include "game/data/archive/ATCFileEntry.h"

class ATCUnlocker_impl;

/// Opens an archive from a stream and hands out its decrypted, decompressed data in stream order.
class ATCUnlocker {
public:
    static constexpr int kOk = 0;                  ///< success
    static constexpr int kNoSignature = 3;         ///< no archive at the start nor at the end of the stream
    static constexpr int kWrongPassPhrase = 4;     ///< the first header block does not decrypt to "Passcode"
    static constexpr int kBrokenData = 6;          ///< the archive carries the broken-data token
    static constexpr int kBadHeader = 7;           ///< a short, unreadable or damaged entry list, or an entry too large
    static constexpr int kUnsupportedVersion = 8;  ///< data version 106 to 199
    static constexpr int kNoSuchEntry = 11;        ///< entry index not below the entry count
    static constexpr int kDecompressError = 12;    ///< the data cannot be inflated, ran out early or fails its check
    /// The most decompressed bytes taken past the last listed entry: the format's writers leave a few hundred.
    static constexpr int64_t kMaxBytesPastEntries = 1024 * 1024;

    /// A reader with the header values at their defaults; the old format's key suffix and the entry size
    /// limit come from the launch settings.
    ATCUnlocker();

    /// Reads the signature, header values and entry list and leaves `in` at the encrypted data; a null
    /// pass phrase only checks the signature. An entry larger than the limit is refused (kBadHeader) before
    /// anything is inflated. Returns a result code.
    int open(std::istream* in, const char* passphrase);
    /// Number of parsed entries.
    unsigned getEntryLength() const;
    /// Copies entry `index` into `out`; kNoSuchEntry (out untouched) when there is none.
    int getEntry(ATCFileEntry* out, unsigned index);
    /// Writes the next at most `maxBytes` decompressed bytes to `out`; bytes beyond stay for the next call.
    /// Where the entries' sizes are numbers, nothing past the last listed entry is handed out. The call that hands out the last entry's last bytes
    /// first follows the data to its end: every entry must be whole and, where the stream ends, its checksum
    /// must hold; bytes the writer left past the last entry are dropped (up to a limit). A failed check hands
    /// out nothing. A `maxBytes` above the entry size limit is refused.
    int extractFileData(std::ostream* out, std::istream* in, unsigned maxBytes);
    /// The same, appending to `out`; spares a copy of large entries.
    int extractFileData(std::string* out, std::istream* in, unsigned maxBytes);
    /// Ends the decompression stream.
    int close();

    /// Data version read by open.
    int data_version() const;
    /// Data sub version (kept at 6).
    int8_t data_sub_version() const;
    /// Algorithm type read by open (data versions from 104).
    int algorism_type() const;
    /// Pass-phrase try limit from the info bytes (reported only, never enforced).
    int8_t passwd_try_limit() const;
    /// Self-destruction flag from the info bytes (reported only, never acted on).
    bool self_destruction() const;
    /// Encrypted data bytes after the header (and its chaining value), known after open.
    int64_t data_length() const;

    /// Replaces the old format's key suffix for this reader (before open).
    void setKeySuffix(std::string_view suffix);
    /// Replaces the largest entry size this reader accepts (before open).
    void setMaxEntryBytes(int64_t bytes);

    /// The game's way to read an archive held in memory: open, take entry 0 whole, close. Refuses an entry
    /// whose size is not above 0 or larger than the data could inflate to, before allocating for it.
    static int readFirstEntry(const std::string& archive, const char* passphrase, std::string* out);

private:
    std::shared_ptr<ATCUnlocker_impl> impl_;
};
