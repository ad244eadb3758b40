#pragma once
// Finding and reading the game's files, and writing into its own folder.
//
// Lookup rule: a relative name is tried in each search path in order, first hit wins. An
// absolute name is only ever checked as itself, never joined to a search path, and a relative
// name with a ".." component is refused, so a name can never climb out of the folders it is
// looked up in. Names with a NUL byte are refused everywhere. Paths that end in a file name
// ("fullPath") are used as given.
//
// Caches of what lies on disk (lookups here, parsed emitter files) trust what they found until the
// generation moves: every write, rename and removal made through this class, every change of the
// search paths and every purge moves it. Whoever changes the game's files another way (a tool, a
// test writing beside the game) calls purgeCachedEntries afterwards.
// Thread safe: downloads resolve and write files from worker threads.

#include <cstdint>
#include <mutex>
#include <string>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "engine/base/Value.h"

namespace engine {

/// The process's file access; one instance.
class FileUtils {
public:
    /// The instance, created on first use.
    static FileUtils* getInstance();
    /// Drops the instance (search paths, cache, writable path); tests start afresh with it.
    static void destroyInstance();

    /// Replaces the search paths; each gets a trailing "/" when it has none. Clears the cache.
    void setSearchPaths(const std::vector<std::string>& paths);
    /// Adds one search path at the end, or at the front. Clears the cache.
    void addSearchPath(const std::string& path, bool front = false);
    /// The search paths in lookup order, each ending with "/".
    std::vector<std::string> getSearchPaths() const;

    /// The path of the first search path holding name, an existing absolute name as is,
    /// or "" when not found or refused. Hits are cached until the search paths change.
    std::string fullPathForFilename(const std::string& name);
    /// Forgets cached lookups and moves the generation (after files were added or removed behind our back).
    void purgeCachedEntries();
    /// A number that moves whenever files or lookups may have changed (see the top of this header); it only
    /// grows, across instances too. Reading it costs no system call.
    static std::uint64_t getGeneration();
    /// Resolves a name read out of a downloaded file (atlas page, font page, particle texture):
    /// "" (and a log line) for an absolute name, a ".." component, a backslash or a NUL byte;
    /// otherwise found through the search paths only.
    std::string resolveDownloadedName(const std::string& name);
    /// A name read out of the file at ownerPath (a sheet's texture, an emitter's image): beside that file
    /// first, then through the search paths; refused (empty, logged) by the same rule as resolveDownloadedName.
    /// Answers for safe names, found or not, are kept until the generation moves.
    std::string resolveDownloadedNameBeside(const std::string& ownerPath, const std::string& name);

    /// Whether name is a regular file (through the search paths, or an absolute path).
    bool isFileExist(const std::string& name);
    /// Whether name is a directory (through the search paths, or an absolute path).
    bool isDirectoryExist(const std::string& name);

    /// The whole file; empty (and a log line) when it cannot be found or read.
    std::vector<uint8_t> getDataFromFile(const std::string& name);
    /// The whole file as text; empty (and a log line) when it cannot be found or read.
    std::string getStringFromFile(const std::string& name);

    /// Writes the file whole: a temporary file beside it, flushed to disk, then renamed over it,
    /// so a crash never leaves a half-written file. The folder must exist.
    bool writeDataToFile(const std::vector<uint8_t>& data, const std::string& fullPath);
    /// As writeDataToFile, for text.
    bool writeStringToFile(const std::string& text, const std::string& fullPath);

    /// Renames a file over another (a download's arrival over the installed file); false with the reason in ec.
    bool renameFile(const std::string& fromPath, const std::string& toPath, std::error_code& ec);
    /// Removes a regular file; false if it was not there or could not be removed.
    bool removeFile(const std::string& fullPath);
    /// Creates a directory and any missing parents; true when it exists afterwards.
    bool createDirectory(const std::string& fullPath);
    /// Removes a directory with its contents; refuses "" and the root directory.
    bool removeDirectory(const std::string& fullPath);

    /// The folder the game may write to, ending with "/", created on first use. Defaults to
    /// $XDG_DATA_HOME/tolvarn3/ or ~/.local/share/tolvarn3/.
    std::string getWritablePath();
    /// Overrides the writable folder (a trailing "/" is added when missing).
    void setWritablePath(const std::string& path);
    /// The folder that relative search paths start from (the application's own packaged files);
    /// empty: they are taken as given (relative to the working folder).
    void setDefaultResourceRootPath(const std::string& path);
    std::string getDefaultResourceRootPath() const;

    /// A property-list file (through the search paths) as a map; empty (and a log line) when
    /// missing, malformed or not a dictionary.
    ValueMap getValueMapFromFile(const std::string& name);
    /// A property-list file as a vector; empty (and a log line) when missing, malformed or not an array.
    ValueVector getValueVectorFromFile(const std::string& name);
    /// Writes the map as an XML property list (atomically, as writeDataToFile).
    bool writeValueMapToFile(const ValueMap& map, const std::string& fullPath);
    /// Writes the vector as an XML property list (atomically, as writeDataToFile).
    bool writeValueVectorToFile(const ValueVector& vector, const std::string& fullPath);

private:
    FileUtils() = default;
    enum class Want { Any, File, Directory };
    std::string lookup(const std::string& name, Want want);

    mutable std::mutex mutex_;
    std::vector<std::string> searchPaths_;
    std::unordered_map<std::string, std::string> cache_;
    std::unordered_map<std::string, std::string> besideCache_;  // folder NUL name -> resolveDownloadedNameBeside
    std::uint64_t besideGeneration_ = 0;                         // the generation besideCache_ holds for
    std::string writablePath_;
    std::string resourceRoot_;
    std::string rooted(const std::string& path) const;
};

}  // namespace engine
