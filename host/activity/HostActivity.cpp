/*
 * Serves the game's file, text, browser and banner calls from one shared ActivityState that does
 * not change once published. install() builds the state, prepares the data folder, publishes the
 * state under g_mutex and then registers the methods on the bridge, where small lambdas unpack the
 * arguments and call the static methods. A method that needs the settings takes its own pointer
 * through state() and falls back to a default when there is none. File paths from the game pass
 * DataFolder::confine() before readWholeFile(), writeWholeFile() or a delete touches the disk.
 */
#include "host/activity/HostActivity.h"

#include "engine/base/Log.h"
#include "host/activity/DataFolder.h"
#include "host/activity/WebBrowser.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <system_error>

namespace host {
namespace {
constexpr const char* kTag = "host";

struct ActivityState {
    Settings settings;
    DataFolder folder{"."};
    DeviceLanguage language = DeviceLanguage::Other;
    std::string folderProblem;  // why the data folder cannot be used; empty when it can
};

// Guards only the g_state pointer; file work is done after the lock is released, so a slow disk
// does not hold up other calls.
std::mutex g_mutex;
std::shared_ptr<const ActivityState> g_state;  // replaced whole, so a call in progress keeps its own copy
// Gives each temporary file its own name, even when two threads write the same target at once.
std::atomic<unsigned> g_tempCounter{0};
const int g_activityObject = 0;  // its address stands for the activity object on the bridge

// A caller tests the pointer once and may use it to the end of its call: if uninstall() runs
// meanwhile, the state lives until the last copy is gone.
std::shared_ptr<const ActivityState> state() {
    std::lock_guard lock(g_mutex);
    return g_state;
}

std::string withSlash(const std::filesystem::path& folder) {
    std::string text = folder.string();
    // With the slash, "/d/cache/" can be joined to a file name as plain text; a folder "/" does
    // not get a second one.
    if (text.empty() || text.back() != '/') text += '/';
    return text;
}

// Read with plain system calls: a stream's buffer throws on a read error (EIO from a failing disk), which
// would end the game at every start instead of leaving the save "there but unreadable".
std::optional<JniBytes> readWholeFile(const std::filesystem::path& path) {
    std::error_code ec;
    // Only regular files pass, also through a link: a folder cannot be read as bytes, and opening
    // a pipe could block.
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    JniBytes bytes;
    char buffer[65536];
    while (true) {
        // A read interrupted by a signal (EINTR) matches no branch below and is tried again.
        const ssize_t n = ::read(fd, buffer, sizeof(buffer));
        if (n > 0) {
            bytes.insert(bytes.end(), buffer, buffer + n);
        } else if (n == 0) {
            // An empty file ends here at its first read and gives empty bytes, which is not the
            // same as nothing.
            break;
        } else if (errno != EINTR) {
            // Saved before close(), which may change errno. What was read so far is dropped, so
            // the caller gets the whole file or nothing.
            const int error = errno;
            ::close(fd);
            engine::logError(kTag, "cannot read " + path.string() + ": " + std::strerror(error));
            return std::nullopt;
        }
    }
    ::close(fd);
    return bytes;
}

// Writes beside the target first, so that a crash or a full disk never leaves half a save file behind.
bool writeWholeFile(const std::filesystem::path& path, const JniBytes& bytes) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::filesystem::path temp = path;
    // The temporary file lies in the target's own folder because a rename replaces a file in one
    // step only within one file system. A crash may leave "save.dat.tmp-812-0", and its ".tmp-" is
    // what isLeftoverName() finds at the next install().
    temp += ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(g_tempCounter++);
    std::FILE* file = std::fopen(temp.c_str(), "wb");
    bool ok = file != nullptr;
    // With no bytes the write is skipped, and the target still becomes an empty file.
    if (ok && !bytes.empty()) ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fflush hands the buffer to the system and fsync puts it on the disk; only then may the
    // rename below show the new file. Renaming earlier could leave the name with missing content
    // after a power cut.
    if (file) ok = (std::fflush(file) == 0) && ok && fsync(fileno(file)) == 0;
    if (file && std::fclose(file) != 0) ok = false;
    if (ok) {
        std::filesystem::rename(temp, path, ec);
        ok = !ec;
    }
    if (!ok) {
        // The old file is untouched at this point, so only the temporary one has to go.
        std::filesystem::remove(temp, ec);
        engine::logError(kTag, "writeFile: cannot write " + path.string());
    }
    return ok;
}

std::filesystem::path privateOrRoot(const ActivityState& s, bool privateFile) {
    return privateFile ? s.folder.privateFiles() : s.folder.root();
}

// The index is not range-checked and std::get throws for another type, so i must be the place of a
// string in the method's signature.
std::string stringArgument(const std::vector<JniValue>& a, std::size_t i) { return std::get<std::string>(a[i]); }

// Keeps "could not be read" (monostate) apart from an empty file (an array without bytes).
JniValue bytesResult(const std::optional<JniBytes>& bytes) {
    if (!bytes) return std::monostate{};
    return *bytes;
}

// Signature and lambda have to be kept in step by hand: "(Ljava/lang/String;[BZ)V" means a string
// in a[0], bytes in a[1] and a bool in a[2]. Methods ending in "V" answer monostate.
void registerMethods(const std::string& c) {
    using A = const std::vector<JniValue>&;
    JniBridge::registerStaticMethod(c, "getAppVersion", "()Ljava/lang/String;",
                                    [](A) -> JniValue { return HostActivity::getAppVersion(); });
    JniBridge::registerStaticMethod(c, "getLocalized", "(Ljava/lang/String;)Ljava/lang/String;",
                                    [](A a) -> JniValue { return HostActivity::getLocalized(stringArgument(a, 0)); });
    JniBridge::registerStaticMethod(c, "writeFile", "(Ljava/lang/String;[BZ)V", [](A a) -> JniValue {
        // An argument that holds no bytes counts as empty data, so the file is still written, with
        // length zero.
        const JniBytes* bytes = std::get_if<JniBytes>(&a[1]);
        HostActivity::writeFile(stringArgument(a, 0), bytes ? *bytes : JniBytes{}, std::get<bool>(a[2]));
        return std::monostate{};
    });
    JniBridge::registerStaticMethod(c, "readFile", "(Ljava/lang/String;Z)[B", [](A a) -> JniValue {
        return bytesResult(HostActivity::readFile(stringArgument(a, 0), std::get<bool>(a[1])));
    });
    JniBridge::registerStaticMethod(c, "getFileState", "(Ljava/lang/String;Z)I", [](A a) -> JniValue {
        return static_cast<std::int32_t>(HostActivity::getFileState(stringArgument(a, 0), std::get<bool>(a[1])));
    });
    JniBridge::registerStaticMethod(c, "readFileFullpath", "(Ljava/lang/String;)[B", [](A a) -> JniValue {
        return bytesResult(HostActivity::readFileFullpath(stringArgument(a, 0)));
    });
    JniBridge::registerStaticMethod(c, "readFileFromAssets", "(Ljava/lang/String;)[B", [](A a) -> JniValue {
        return bytesResult(HostActivity::readFileFromAssets(stringArgument(a, 0)));
    });
    // The inner lambda copies the function pointer, because it is called long after this function
    // has returned; c is used only while registering.
    auto voidOfPath = [&](const char* name, void (*method)(const std::string&)) {
        JniBridge::registerStaticMethod(c, name, "(Ljava/lang/String;)V", [method](A a) -> JniValue {
            method(stringArgument(a, 0));
            return std::monostate{};
        });
    };
    voidOfPath("deleteFileJni", &HostActivity::deleteFileJni);
    voidOfPath("deleteFolder", &HostActivity::deleteFolder);
    voidOfPath("makeFolder", &HostActivity::makeFolder);
    voidOfPath("openWebsite", &HostActivity::openWebsite);
    JniBridge::registerStaticMethod(c, "getCachePath", "()Ljava/lang/String;",
                                    [](A) -> JniValue { return HostActivity::getCachePath(); });
    JniBridge::registerStaticMethod(c, "getCachePathUrl", "(Ljava/lang/String;)Ljava/lang/String;",
                                    [](A a) -> JniValue { return HostActivity::getCachePathUrl(stringArgument(a, 0)); });
    JniBridge::registerStaticMethod(c, "getASPath", "()Ljava/lang/String;",
                                    [](A) -> JniValue { return HostActivity::getASPath(); });
    JniBridge::registerStaticMethod(c, "getASPathUrl", "(Ljava/lang/String;)Ljava/lang/String;",
                                    [](A a) -> JniValue { return HostActivity::getASPathUrl(stringArgument(a, 0)); });
    JniBridge::registerStaticMethod(c, "isNetworkOnline", "()Z",
                                    [](A) -> JniValue { return HostActivity::isNetworkOnline(); });
    JniBridge::registerStaticMethod(c, "showAdMobBanner", "(I)V", [](A a) -> JniValue {
        HostActivity::showAdMobBanner(std::get<std::int32_t>(a[0]));
        return std::monostate{};
    });
    JniBridge::registerStaticMethod(c, "hideAdMobBanner", "()V", [](A) -> JniValue {
        HostActivity::hideAdMobBanner();
        return std::monostate{};
    });
    JniBridge::registerStaticMethod(c, "isAdMobBanner", "()Z",
                                    [](A) -> JniValue { return HostActivity::isAdMobBanner(); });
    JniBridge::registerStaticMethod(c, "deleteAdMobBanner", "()V", [](A) -> JniValue {
        HostActivity::deleteAdMobBanner();
        return std::monostate{};
    });
    JniBridge::registerStaticMethod(c, "getTouchAdMobBanner", "()I", [](A) -> JniValue {
        return static_cast<std::int32_t>(HostActivity::getTouchAdMobBanner());
    });
    // The game's own native method replaces this one when it registers; until then the text still reaches the log.
    JniBridge::registerNativeMethod(c, "executeCpp", "(Ljava/lang/String;)V", [](A a) -> JniValue {
        engine::logDebug("executeCpp", stringArgument(a, 0));
        return std::monostate{};
    });
}

}  // namespace

void HostActivity::install(const Settings& settings) {
    // Filled in completely before it is published, since other threads read it without a lock
    // afterwards.
    auto next = std::make_shared<ActivityState>();
    next->settings = settings;
    next->folder = DataFolder(settings.dataDir);
    next->language = deviceLanguage(settings.language);
    next->folderProblem = next->folder.prepare();
    // Leftovers are looked for only in a folder that works. A folder problem does not stop the
    // install: the methods are registered all the same, and dataFolderProblem() passes the reason
    // on.
    if (next->folderProblem.empty()) {
        next->folder.removeLeftovers();
    } else {
        engine::logError(kTag, next->folderProblem);
    }
    std::shared_ptr<const ActivityState> previous;
    {
        std::lock_guard lock(g_mutex);
        previous = g_state;
        g_state = next;
    }
    // The old class goes before the new one is registered: if both settings name the same class
    // path, the other order would take away the new methods.
    if (previous) JniBridge::unregisterClass(previous->settings.hostClassPath);
    // g_state is already set here, so a call that arrives right after registration finds its
    // settings.
    registerMethods(settings.hostClassPath);
    JniBridge::setActivity(&g_activityObject);
    engine::logInfo(kTag, "host activity " + settings.hostClassPath + " with the data folder " +
                              next->folder.root().string());
}

void HostActivity::uninstall() {
    std::shared_ptr<const ActivityState> previous;
    {
        std::lock_guard lock(g_mutex);
        // The move leaves g_state null, which the methods treat as not installed; calls already
        // running keep their copy.
        previous = std::move(g_state);
    }
    if (previous) JniBridge::unregisterClass(previous->settings.hostClassPath);
    JniBridge::setActivity(nullptr);
}

std::optional<std::string> HostActivity::confineLocalFile(const std::string& path) {
    auto s = state();
    if (!s) return path;
    auto target = s->folder.confine(path, s->folder.root(), "getFile");
    if (!target) return std::nullopt;
    return target->string();
}

std::string HostActivity::dataFolderProblem() {
    auto s = state();
    return s ? s->folderProblem : std::string();
}

std::string HostActivity::getAppVersion() {
    auto s = state();
    return s ? s->settings.appVersion : std::string();
}

std::string HostActivity::getLocalized(const std::string& key) { return hostText(key, language()); }

// After install() the stored language is used, so a later change of the locale is not noticed;
// before it, the language is worked out at each call.
DeviceLanguage HostActivity::language() {
    auto s = state();
    return s ? s->language : deviceLanguage("");
}

void HostActivity::writeFile(const std::string& path, const JniBytes& bytes, bool privateFile) {
    auto s = state();
    if (!s) return;
    auto target = s->folder.confine(path, privateOrRoot(*s, privateFile), "writeFile");
    // The caller gets no answer: a refused path or a failed write shows only in the log.
    if (target) writeWholeFile(*target, bytes);
}

std::optional<JniBytes> HostActivity::readFile(const std::string& path, bool privateFile) {
    auto s = state();
    if (!s) return std::nullopt;
    auto source = s->folder.confine(path, privateOrRoot(*s, privateFile), "readFile");
    return source ? readWholeFile(*source) : std::nullopt;
}

int HostActivity::getFileState(const std::string& path, bool privateFile) {
    auto s = state();
    if (!s) return 0;
    auto source = s->folder.confine(path, privateOrRoot(*s, privateFile), "getFileState");
    // A refused path is 2 and not 0, so that it is not mistaken for a file that does not exist.
    if (!source) return 2;
    std::error_code ec;
    // The link itself is looked at, so a link whose target is gone counts as something present and
    // ends as 2.
    const std::filesystem::file_status status = std::filesystem::symlink_status(*source, ec);
    // Tested before ec, because a missing name sets ec too and would otherwise be answered with 2.
    if (status.type() == std::filesystem::file_type::not_found) return 0;
    if (ec) return 2;  // e.g. a folder on the way that may not be searched
    // Reads the whole file and drops the bytes, since an I/O error may show only partway through;
    // a large file costs a full read.
    return readWholeFile(*source) ? 1 : 2;
}

std::optional<JniBytes> HostActivity::readFileFullpath(const std::string& path) {
    auto s = state();
    if (!s) return std::nullopt;
    auto source = s->folder.confine(path, s->folder.root(), "readFileFullpath");
    return source ? readWholeFile(*source) : std::nullopt;
}

std::optional<JniBytes> HostActivity::readFileFromAssets(const std::string& path) {
    auto s = state();
    if (!s) return std::nullopt;
    // The packaged files are a folder of their own, held to the same rule as the data folder.
    DataFolder assets(s->settings.assetsDir);
    auto source = assets.confine(path, assets.root(), "readFileFromAssets");
    return source ? readWholeFile(*source) : std::nullopt;
}

void HostActivity::deleteFileJni(const std::string& path) {
    auto s = state();
    if (!s) return;
    auto target = s->folder.confine(path, s->folder.root(), "deleteFileJni");
    std::error_code ec;
    // std::filesystem::remove() would also delete an empty folder, so folders are turned away
    // here. The type is asked without following links, so a link to a folder can still be deleted.
    if (!target || std::filesystem::is_directory(std::filesystem::symlink_status(*target, ec))) return;
    std::filesystem::remove(*target, ec);
    // A file that is already gone sets no error and leaves no log line.
    if (ec) engine::logWarn(kTag, "deleteFileJni: cannot delete " + target->string() + ": " + ec.message());
}

void HostActivity::deleteFolder(const std::string& path) {
    auto s = state();
    if (!s) return;
    auto target = s->folder.confine(path, s->folder.root(), "deleteFolder");
    if (!target) return;
    // confine() answers a normal path, as root() is, so both "." and the root's full path compare
    // equal here. The parts below the root may be deleted; writeWholeFile() makes missing parent
    // folders again.
    if (*target == s->folder.root()) {
        engine::logWarn(kTag, "deleteFolder: refused to delete the data folder itself");
        return;
    }
    std::error_code ec;
    std::filesystem::remove_all(*target, ec);  // does not follow symbolic links out of the folder
    if (ec) engine::logWarn(kTag, "deleteFolder: cannot delete " + target->string() + ": " + ec.message());
}

void HostActivity::makeFolder(const std::string& path) {
    auto s = state();
    if (!s) return;
    auto target = s->folder.confine(path, s->folder.root(), "makeFolder");
    if (!target) return;
    std::error_code ec;
    std::filesystem::create_directories(*target, ec);
    if (ec) engine::logWarn(kTag, "makeFolder: cannot create " + target->string() + ": " + ec.message());
}

std::string HostActivity::getCachePath() {
    auto s = state();
    return s ? withSlash(s->folder.cache()) : std::string();
}

std::string HostActivity::getCachePathUrl(const std::string& name) {
    auto s = state();
    if (!s) return {};
    auto target = s->folder.confine(name, s->folder.cache(), "getCachePathUrl");
    return target ? "file://" + target->string() : std::string();
}

std::string HostActivity::getASPath() {
    auto s = state();
    return s ? withSlash(s->folder.appStorage()) : std::string();
}

std::string HostActivity::getASPathUrl(const std::string& name) {
    auto s = state();
    if (!s) return {};
    auto target = s->folder.confine(name, s->folder.appStorage(), "getASPathUrl");
    return target ? "file://" + target->string() : std::string();
}

bool HostActivity::isNetworkOnline() {
    auto s = state();
    // Only the setting is read and no connection is tried; without an installed activity the
    // answer is offline.
    return s && !s->settings.networkOffline;
}

void HostActivity::openWebsite(const std::string& url) {
    auto s = state();
    // Without an installed activity the page is treated as in headless mode; testing s first keeps
    // a null pointer from being read.
    openWebPage(url, !s || s->settings.headless);
}

// These are registered on the bridge although they do nothing, so a call by one of their names
// still finds a method.
void HostActivity::showAdMobBanner(int) {}
void HostActivity::hideAdMobBanner() {}
bool HostActivity::isAdMobBanner() { return false; }
void HostActivity::deleteAdMobBanner() {}
int HostActivity::getTouchAdMobBanner() { return 0; }

void HostActivity::executeCpp(const std::string& text) {
    auto s = state();
    const std::string classPath = s ? s->settings.hostClassPath : std::string();
    // When the bridge answers false, the text is logged here under the same tag that the handler
    // from registerMethods() uses.
    if (!JniBridge::callNativeMethod(classPath, "executeCpp", "(Ljava/lang/String;)V", {JniValue(text)})) {
        engine::logDebug("executeCpp", text);
    }
}

}  // namespace host
