/*
 * Finds files by name through an ordered list of folders, and reads, writes, renames and removes
 * them. Reads go through lookup, which uses absolute names as they are and tries relative ones
 * against searchPaths_, remembering hits in cache_; writes take full paths and end in
 * writeDataToFile. mutex_ guards the paths and both caches, and lookup takes it itself, so callers
 * must not hold it. A process-wide generation number moves after changes to paths or files, so
 * that caches built on earlier answers can tell they are old.
 */
#include "engine/files/FileUtils.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/base/Log.h"
#include "engine/files/Plist.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

constexpr const char* kTag = "files";
// Created on first use and guarded by g_instanceMutex.
FileUtils* g_instance = nullptr;
std::mutex g_instanceMutex;
// Process-wide, so that a cache outliving one instance never mistakes the next one's count for its own.
std::atomic<std::uint64_t> g_generation{1};

// Called after the change is made: a reader that sees the new number then sees the new files.
void moveGeneration() { g_generation.fetch_add(1, std::memory_order_acq_rel); }

// An empty path stays empty: adding a slash would turn it into the root folder. "res" becomes
// "res/", so names can simply be appended.
std::string withTrailingSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

// Compares whole components, so "a/../b" is caught while "a..b/c" passes. The <= lets start reach
// the end of the name after a trailing slash, where an empty component is compared.
bool hasDotDotComponent(const std::string& name) {
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0) return true;
        start = end + 1;
    }
    return false;
}

// A std::string can carry a NUL but C file calls stop at it, so the name that was checked and the
// name that was opened would differ.
bool hasNul(const std::string& name) { return name.find('\0') != std::string::npos; }

// A name read out of a downloaded file may only name something inside the folders it is looked up in.
bool isSafeDownloadedName(const std::string& name) {
    // The empty test comes first because front() on an empty string is undefined.
    return !name.empty() && name.front() != '/' && !hasDotDotComponent(name) && name.find('\\') == std::string::npos &&
           !hasNul(name);
}

// Takes an absolute XDG_DATA_HOME, else HOME, else the home folder in the user database, else
// /tmp. With only HOME=/home/user the base is /home/user/.local/share, and the result ends in a
// slash.
std::string defaultWritablePath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string base;
    if (xdg && xdg[0] == '/') {
        base = xdg;  // the XDG rules say a relative value is to be ignored
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !home[0]) {
            const passwd* pw = getpwuid(getuid());
            home = pw ? pw->pw_dir : "/tmp";
        }
        base = std::string(home) + "/.local/share";
    }
    return withTrailingSlash(base) + "tolvarn3/";
}

// write may take only part of the data: of 100 bytes it may accept 60, and the loop then offers
// the other 40. A signal interruption is retried; a zero return counts as failure, so the loop
// cannot spin without progress.
bool writeAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    std::lock_guard lock(g_instanceMutex);
    if (!g_instance) g_instance = new FileUtils();
    return g_instance;
}

// Pointers from getInstance dangle after this; the next getInstance call builds a new object with
// no search paths or caches carried over.
void FileUtils::destroyInstance() {
    std::lock_guard lock(g_instanceMutex);
    delete g_instance;
    g_instance = nullptr;
    moveGeneration();
}

std::uint64_t FileUtils::getGeneration() { return g_generation.load(std::memory_order_acquire); }

// Replaces the whole list. Relative entries are joined to the resource root as it is now, so the
// root has to be set first: a later change of root leaves stored entries as they are. Remembered
// hits are dropped because another folder may now come first.
void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    std::lock_guard lock(mutex_);
    searchPaths_.clear();
    for (const std::string& p : paths) searchPaths_.push_back(withTrailingSlash(rooted(p)));
    cache_.clear();
    moveGeneration();
}

// Reads resourceRoot_ without locking, so the caller holds mutex_. The stored root ends in a
// slash: "img" under "/app/" gives "/app/img".
std::string FileUtils::rooted(const std::string& path) const {
    if (resourceRoot_.empty() || path.empty() || path.front() == '/') return path;
    return resourceRoot_ + path;
}

void FileUtils::setDefaultResourceRootPath(const std::string& path) {
    std::lock_guard lock(mutex_);
    resourceRoot_ = path.empty() ? std::string() : withTrailingSlash(path);
    cache_.clear();
    moveGeneration();
}

std::string FileUtils::getDefaultResourceRootPath() const {
    std::lock_guard lock(mutex_);
    return resourceRoot_;
}

// Position matters because lookup stops at the first folder that has the name; front puts this one
// ahead of those already listed.
void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::lock_guard lock(mutex_);
    std::string p = withTrailingSlash(rooted(path));
    if (front) searchPaths_.insert(searchPaths_.begin(), p);
    else searchPaths_.push_back(p);
    cache_.clear();
    moveGeneration();
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::lock_guard lock(mutex_);
    return searchPaths_;
}

// Returns the full path, or an empty string when the name is refused or nothing of the wanted kind
// exists. Misses are not remembered, so a file that appears later is found by the next call.
std::string FileUtils::lookup(const std::string& name, Want want) {
    if (name.empty()) return {};
    if (hasNul(name)) {
        logWarn(kTag, "refused a file name with a NUL byte");
        return {};
    }
    auto matches = [want](const std::string& path) {
        std::error_code ec;
        // status follows symbolic links, so a link to a file counts as a file. An error while
        // asking counts as no match.
        fs::file_status st = fs::status(path, ec);
        if (ec) return false;
        switch (want) {
            case Want::Any: return fs::exists(st);
            case Want::File: return fs::is_regular_file(st);
            case Want::Directory: return fs::is_directory(st);
        }
        return false;
    };
    // Absolute names skip both the search paths and the cache, and are checked on disk each time.
    if (name.front() == '/') return matches(name) ? name : std::string();
    if (hasDotDotComponent(name)) {
        logWarn(kTag, "refused a file name with '..': " + name);
        return {};
    }

    std::lock_guard lock(mutex_);
    // The wanted kind leads the key as one character, so that a folder found for one question is
    // not given as the answer to a question about a file of the same name.
    std::string key = std::string(1, static_cast<char>('0' + static_cast<int>(want))) + name;
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    for (const std::string& dir : searchPaths_) {
        std::string candidate = dir + name;
        if (matches(candidate)) {
            cache_[key] = candidate;
            return candidate;
        }
    }
    return {};
}

std::string FileUtils::fullPathForFilename(const std::string& name) { return lookup(name, Want::Any); }

// Empties the hits of lookup at once; moving the generation makes resolveDownloadedNameBeside
// empty its own cache on its next call.
void FileUtils::purgeCachedEntries() {
    std::lock_guard lock(mutex_);
    cache_.clear();
    moveGeneration();
}

std::string FileUtils::resolveDownloadedName(const std::string& name) {
    if (!isSafeDownloadedName(name)) {
        // The name is untrusted; log only that it was refused, the text may be anything.
        logError(kTag, "refused a downloaded file name that leaves its folder");
        return {};
    }
    return lookup(name, Want::Any);
}

// Looks in the folder of ownerPath first, then through the search paths. For owner
// "/data/fx/a.plist" and name "b.png" it tries "/data/fx/b.png", then "b.png".
std::string FileUtils::resolveDownloadedNameBeside(const std::string& ownerPath, const std::string& name) {
    if (!isSafeDownloadedName(name)) return resolveDownloadedName(name);  // refuses and logs
    const size_t slash = ownerPath.rfind('/');
    // The slash is kept, so an owner directly under the root gives "/". An owner without a slash
    // gives no folder, and only the search paths are tried.
    const std::string folder = slash == std::string::npos ? std::string() : ownerPath.substr(0, slash + 1);
    // An effect made many times a second asks the same question each time: answer it from memory while
    // nothing on disk moved (a NUL never occurs in a safe name, so the key is unambiguous).
    std::string key = folder;
    key += '\0';
    key += name;
    // Read before the disk is asked; comparing it again at the end reveals a change made during
    // the search.
    const std::uint64_t generation = getGeneration();
    {
        std::lock_guard lock(mutex_);
        if (besideGeneration_ != generation) {
            besideCache_.clear();
            besideGeneration_ = generation;
        } else if (auto it = besideCache_.find(key); it != besideCache_.end()) {
            return it->second;
        }
    }
    // The lock is released by now because lookup takes mutex_ itself.
    std::string found;
    if (!folder.empty()) found = lookup(folder + name, Want::File);
    if (found.empty()) found = lookup(name, Want::Any);
    // Empty answers are stored as well, so a missing file is not searched for again until the
    // generation moves.
    std::lock_guard lock(mutex_);
    // An answer found while the files changed may be stale: it is not kept.
    if (besideGeneration_ == generation && getGeneration() == generation) besideCache_.emplace(std::move(key), found);
    return found;
}

bool FileUtils::isFileExist(const std::string& name) { return !lookup(name, Want::File).empty(); }

bool FileUtils::isDirectoryExist(const std::string& name) { return !lookup(name, Want::Directory).empty(); }

// Returns an empty vector for a missing or unreadable file and also for one of zero length; only
// the failures are logged.
std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& name) {
    std::string path = lookup(name, Want::File);
    if (path.empty()) {
        logError(kTag, "file not found: " + name);
        return {};
    }
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        logError(kTag, "cannot open " + path + ": " + std::strerror(errno));
        return {};
    }
    std::vector<uint8_t> data;
    uint8_t buf[65536];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0) data.insert(data.end(), buf, buf + n);
    // fread returns 0 at the end of the file and on an error alike. ferror tells them apart and
    // must be asked before fclose; after an error the part already read is discarded.
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        logError(kTag, "cannot read " + path);
        return {};
    }
    return data;
}

std::string FileUtils::getStringFromFile(const std::string& name) {
    std::vector<uint8_t> data = getDataFromFile(name);
    return std::string(data.begin(), data.end());
}

// Writes a temporary file beside the target and renames it over the old one, so readers see either
// the old content or the new. Being in the same folder keeps both on one file system, as rename
// requires. The folder must already exist.
bool FileUtils::writeDataToFile(const std::vector<uint8_t>& data, const std::string& fullPath) {
    if (fullPath.empty() || hasNul(fullPath) || fullPath.back() == '/') {
        logError(kTag, "cannot write to an empty or folder path");
        return false;
    }
    static std::atomic<uint32_t> counter{0};
    // The process id separates processes and the counter separates calls within one. O_EXCL below
    // makes open fail if the name is taken anyway, rather than overwrite that file.
    std::string temp = fullPath + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        logError(kTag, "cannot create " + temp + ": " + std::strerror(errno));
        return false;
    }
    // fsync before the rename: otherwise a power cut can leave the new name on an empty file.
    bool ok = writeAll(fd, data.data(), data.size()) && ::fsync(fd) == 0;
    // close may overwrite errno, which the log needs to name the cause of a failed write or fsync.
    int savedErrno = errno;
    // close stands left of the && so that it runs even after a failed write; the other way round
    // the descriptor would leak.
    ok = (::close(fd) == 0) && ok;
    if (ok && std::rename(temp.c_str(), fullPath.c_str()) == 0) {
        moveGeneration();
        return true;
    }
    if (!ok) errno = savedErrno;
    logError(kTag, "cannot write " + fullPath + ": " + std::strerror(errno));
    ::unlink(temp.c_str());
    return false;
}

bool FileUtils::writeStringToFile(const std::string& text, const std::string& fullPath) {
    return writeDataToFile(std::vector<uint8_t>(text.begin(), text.end()), fullPath);
}

// Returns false for a missing path or a folder. symlink_status looks at a link itself, so a link
// whose target is gone can still be removed.
bool FileUtils::removeFile(const std::string& fullPath) {
    if (fullPath.empty() || hasNul(fullPath)) return false;
    std::error_code ec;
    fs::file_status st = fs::symlink_status(fullPath, ec);
    if (ec || !fs::exists(st) || fs::is_directory(st)) return false;
    const bool removed = fs::remove(fullPath, ec) && !ec;
    moveGeneration();
    return removed;
}

// Reports failure through ec and logs nothing, leaving that to the caller. An existing file at
// toPath is replaced.
bool FileUtils::renameFile(const std::string& fromPath, const std::string& toPath, std::error_code& ec) {
    ec.clear();
    if (fromPath.empty() || toPath.empty() || hasNul(fromPath) || hasNul(toPath)) {
        ec = std::make_error_code(std::errc::invalid_argument);
        return false;
    }
    fs::rename(fromPath, toPath, ec);
    moveGeneration();
    return !ec;
}

// Creates missing parents too. The result comes from asking whether the folder is there, because
// create_directories returns false for one that already existed.
bool FileUtils::createDirectory(const std::string& fullPath) {
    if (fullPath.empty() || hasNul(fullPath)) return false;
    std::error_code ec;
    fs::create_directories(fullPath, ec);
    if (ec) logError(kTag, "cannot create folder " + fullPath + ": " + ec.message());
    moveGeneration();
    return fs::is_directory(fullPath, ec);
}

bool FileUtils::removeDirectory(const std::string& fullPath) {
    if (fullPath.empty() || hasNul(fullPath)) return false;
    // Normalised by text alone, so that "/data/.." is recognised as "/" and refused by the check
    // below.
    fs::path normal = fs::path(fullPath).lexically_normal();
    if (normal.relative_path().empty()) {
        logError(kTag, "refused to remove the root folder");
        return false;
    }
    std::error_code ec;
    if (!fs::is_directory(fs::symlink_status(normal, ec))) return false;
    fs::remove_all(normal, ec);
    // Done before the error is looked at, because remove_all may have deleted part of the tree
    // before it failed.
    moveGeneration();
    if (ec) {
        logError(kTag, "cannot remove folder " + fullPath + ": " + ec.message());
        return false;
    }
    return true;
}

// The default is worked out on the first call that finds no path set. The folder is created again
// if it has disappeared; when that fails the path is still returned, with the error logged.
std::string FileUtils::getWritablePath() {
    std::lock_guard lock(mutex_);
    if (writablePath_.empty()) writablePath_ = defaultWritablePath();
    std::error_code ec;
    if (!fs::is_directory(writablePath_, ec)) {
        fs::create_directories(writablePath_, ec);
        if (ec) logError(kTag, "cannot create the writable folder " + writablePath_ + ": " + ec.message());
    }
    return writablePath_;
}

void FileUtils::setWritablePath(const std::string& path) {
    // Kept absolute so that lookups of files in it never go through the search paths.
    std::error_code ec;
    // "save" with the working directory "/work" is stored as "/work/save/". An empty path stays
    // empty, which makes getWritablePath return to the default. The folder itself is created
    // there, not here.
    std::string absolute = path.empty() ? path : fs::absolute(path, ec).string();
    std::lock_guard lock(mutex_);
    writablePath_ = withTrailingSlash(absolute);
}

// Gives an empty map for a missing, empty or malformed file and for a list at the top level.
ValueMap FileUtils::getValueMapFromFile(const std::string& name) {
    std::vector<uint8_t> data = getDataFromFile(name);
    if (data.empty()) return {};
    std::optional<Value> value = Plist::parse(data);
    // The type is checked before asValueMap, which is only meant for a value holding a map. The
    // parsed value is local, so its content is moved out instead of copied.
    if (!value || value->getType() != Value::Type::Map) {
        logError(kTag, "not a property-list dictionary: " + name);
        return {};
    }
    return std::move(value->asValueMap());
}

// The same steps as getValueMapFromFile for a property list whose top level is an array; a
// dictionary there is logged and gives an empty vector.
ValueVector FileUtils::getValueVectorFromFile(const std::string& name) {
    std::vector<uint8_t> data = getDataFromFile(name);
    if (data.empty()) return {};
    std::optional<Value> value = Plist::parse(data);
    if (!value || value->getType() != Value::Type::Vector) {
        logError(kTag, "not a property-list array: " + name);
        return {};
    }
    return std::move(value->asValueVector());
}

// Goes through writeDataToFile in the end, so the old property list stays in place until the new
// one is completely written.
bool FileUtils::writeValueMapToFile(const ValueMap& map, const std::string& fullPath) {
    return writeStringToFile(Plist::toXml(Value(map)), fullPath);
}

bool FileUtils::writeValueVectorToFile(const ValueVector& vector, const std::string& fullPath) {
    return writeStringToFile(Plist::toXml(Value(vector)), fullPath);
}

}  // namespace engine
