#pragma once
// The archive reader's state and algorithm; ATCUnlocker forwards every operation here.

#include <zlib.h>

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/archive/ATCFileEntry.h"
#include "game/data/archive/ATCUnlocker.h"
#include "game/data/archive/Blowfish.h"
#include "game/data/archive/RijndaelCbc.h"

/// The entry size an archive may claim unless the settings say otherwise: far above any record or text table.
inline constexpr int64_t kDefaultArchiveMaxEntryBytes = 64ll * 1024 * 1024;

/// Reads one archive: signature, keys, header and entry list, then the one compressed data stream.
class ATCUnlocker_impl {
public:
    /// Header values at their defaults, no entries, no cipher yet.
    ATCUnlocker_impl();
    ~ATCUnlocker_impl();
    ATCUnlocker_impl(const ATCUnlocker_impl&) = delete;
    ATCUnlocker_impl& operator=(const ATCUnlocker_impl&) = delete;

    /// See ATCUnlocker::open.
    int open(std::istream* in, const char* passphrase);
    /// See ATCUnlocker::getEntryLength.
    unsigned getEntryLength() const { return static_cast<unsigned>(entries_.size()); }
    /// See ATCUnlocker::getEntry.
    int getEntry(ATCFileEntry* out, unsigned index) const;
    /// See ATCUnlocker::extractFileData.
    int extractFileData(std::ostream* out, std::istream* in, unsigned maxBytes) {
        return extract(out, nullptr, in, maxBytes);
    }
    /// The same, appending to a string; the whole entry is handed over without a copy when it can be.
    int extractFileData(std::string* out, std::istream* in, unsigned maxBytes) {
        return extract(nullptr, out, in, maxBytes);
    }
    /// See ATCUnlocker::close.
    int close();

    int dataVersion() const { return dataVersion_; }           ///< data version
    int8_t dataSubVersion() const { return dataSubVersion_; }  ///< data sub version (6)
    int algorithmType() const { return algorithmType_; }       ///< algorithm type
    int8_t tryLimit() const { return tryLimit_; }              ///< pass-phrase try limit
    bool selfDestruction() const { return selfDestruction_; }  ///< self-destruction flag
    int64_t dataLength() const { return dataLength_; }         ///< encrypted data bytes
    /// The old format's key suffix used by the next open.
    void setKeySuffix(std::string_view suffix) { keySuffix_ = suffix; }
    /// The largest entry the next open accepts, and the most one extract call hands out.
    void setMaxEntryBytes(int64_t bytes) { maxEntryBytes_ = bytes; }

private:
    bool usesRijndael() const { return dataVersion_ > 103; }
    bool keyRijndael(const char* passphrase);
    void decryptBlock(unsigned char* block);
    bool parseEntryList(const std::string& text);
    int extract(std::ostream* stream, std::string* text, std::istream* in, unsigned maxBytes);
    bool readInput(std::istream* in);
    int inflateStep(std::istream* in, unsigned char* to, std::size_t room, std::size_t* produced);
    int inflateUntil(std::istream* in, std::size_t wanted);
    int inflatePastEntries(std::istream* in);
    int checkStreamEnd(unsigned wanted);

    int32_t dataVersion_ = 105;
    int8_t dataSubVersion_ = 6;
    int32_t algorithmType_ = 1;
    int8_t tryLimit_ = 3;
    bool selfDestruction_ = false;
    std::string headerLine2_;
    int64_t dataLength_ = 0;
    int64_t bytesRead_ = 0;
    RijndaelCbc rijndael_;
    Blowfish blowfish_;
    z_stream inflater_{};
    bool inflaterReady_ = false;
    bool failed_ = false;  // the data stream cannot go on (error or damage)
    int lastStatus_ = Z_OK;
    // How the data stream ended: not yet, with its end marker (checksum checked), or softly: the data ran out
    // between two blocks, or the old format's tolerated error at its end. Either is good only when the
    // entries' bytes all came out.
    enum class StreamEnd { Open, Marked, Soft };
    StreamEnd end_ = StreamEnd::Open;
    int64_t entryTotal_ = -1;  // the entries' sizes added up; -1 when a size is not a number
    int64_t handedOut_ = 0;    // decompressed bytes handed out so far
    int64_t maxEntryBytes_ = kDefaultArchiveMaxEntryBytes;
    // Deciphered data waiting for the decompressor: a run of 32-byte blocks, so that inflate is not called
    // for every 32 bytes.
    unsigned char inputBlocks_[65536] = {};
    // Decompressed bytes not yet handed out. The decompressor writes straight into its free end, at least
    // 1,024 bytes at a time: a separate small output buffer would make zlib copy every byte into its window.
    std::string pending_;
    std::size_t pendingUsed_ = 0;  // bytes of pending_ that hold output; the rest is room
    std::vector<ATCFileEntry> entries_;
    std::string keySuffix_;
};
