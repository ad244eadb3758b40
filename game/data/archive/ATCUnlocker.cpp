#include "game/data/archive/ATCUnlocker.h"

#include <limits>
#include <istream>

#include "game/app/LaunchConfig.h"
#include "game/data/archive/ATCUnlocker_impl.h"

namespace {

// Deflate cannot expand a byte into more than about 1,032 bytes: a claimed size beyond that is a lie.
constexpr int64_t kMaxInflateRatio = 1032;

// A read-only stream over bytes the caller keeps alive, so a whole archive is not copied again.
class MemoryBuffer : public std::streambuf {
public:
    explicit MemoryBuffer(const std::string& bytes) {
        char* begin = const_cast<char*>(bytes.data());
        setg(begin, begin, begin + bytes.size());
    }

protected:
    pos_type seekoff(off_type offset, std::ios_base::seekdir dir, std::ios_base::openmode) override {
        const off_type base = dir == std::ios_base::beg   ? 0
                              : dir == std::ios_base::cur ? gptr() - eback()
                                                          : egptr() - eback();
        return seekpos(pos_type(base + offset), std::ios_base::in);
    }
    pos_type seekpos(pos_type position, std::ios_base::openmode) override {
        const off_type at = off_type(position);
        if (at < 0 || at > egptr() - eback()) return pos_type(off_type(-1));
        setg(eback(), eback() + at, egptr());
        return position;
    }
};

}  // namespace

ATCUnlocker::ATCUnlocker() : impl_(std::make_shared<ATCUnlocker_impl>()) {
    const zr::LaunchConfig& config = zr::LaunchConfig::get();
    impl_->setKeySuffix(config.archiveKeySuffix);
    if (config.archiveMaxEntryBytes > 0) impl_->setMaxEntryBytes(config.archiveMaxEntryBytes);
}

int ATCUnlocker::open(std::istream* in, const char* passphrase) { return impl_->open(in, passphrase); }
unsigned ATCUnlocker::getEntryLength() const { return impl_->getEntryLength(); }
int ATCUnlocker::getEntry(ATCFileEntry* out, unsigned index) { return impl_->getEntry(out, index); }
int ATCUnlocker::extractFileData(std::ostream* out, std::istream* in, unsigned maxBytes) {
    return impl_->extractFileData(out, in, maxBytes);
}
int ATCUnlocker::extractFileData(std::string* out, std::istream* in, unsigned maxBytes) {
    return impl_->extractFileData(out, in, maxBytes);
}
int ATCUnlocker::close() { return impl_->close(); }
int ATCUnlocker::data_version() const { return impl_->dataVersion(); }
int8_t ATCUnlocker::data_sub_version() const { return impl_->dataSubVersion(); }
int ATCUnlocker::algorism_type() const { return impl_->algorithmType(); }
int8_t ATCUnlocker::passwd_try_limit() const { return impl_->tryLimit(); }
bool ATCUnlocker::self_destruction() const { return impl_->selfDestruction(); }
int64_t ATCUnlocker::data_length() const { return impl_->dataLength(); }
void ATCUnlocker::setKeySuffix(std::string_view suffix) { impl_->setKeySuffix(suffix); }
void ATCUnlocker::setMaxEntryBytes(int64_t bytes) { impl_->setMaxEntryBytes(bytes); }

int ATCUnlocker::readFirstEntry(const std::string& archive, const char* passphrase, std::string* out) {
    MemoryBuffer buffer(archive);
    std::istream in(&buffer);
    ATCUnlocker reader;
    int result = reader.open(&in, passphrase);
    if (result != kOk) return result;
    ATCFileEntry entry;
    result = reader.getEntry(&entry, 0);
    if (result != kOk) {
        reader.close();
        return result;
    }
    const int64_t most = reader.data_length() * kMaxInflateRatio + 1024;
    if (entry.size <= 0 || entry.size > most || entry.size > std::numeric_limits<unsigned>::max()) {
        reader.close();
        return kBadHeader;
    }
    std::string bytes;
    result = reader.extractFileData(&bytes, &in, static_cast<unsigned>(entry.size));
    const int closed = reader.close();
    if (result != kOk) return result;
    if (closed != kOk) return closed;
    // A stream that ends before the entry's size is a damaged archive, not a shorter record.
    if (static_cast<int64_t>(bytes.size()) != entry.size) return kDecompressError;
    if (out) *out = std::move(bytes);
    return kOk;
}
