/*
 * Drives one download at a time through sign-in, a database read and file transfers, polled by the
 * caller instead of blocking. setupAuth, setupDB and startTransfer each begin a wait and restart
 * the stall clock; recAuth, recDB and pollTransfer tell whether it has ended, and waitFailure
 * tells why it failed. setupStorage must have produced a valid reference before startTransfer can
 * succeed. A file arrives under a temporary name, and install renames it into place only after
 * DownloadCheck passes it.
 */
#include "game/data/loading/DownloadEngine.h"

#include <filesystem>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "game/app/LaunchConfig.h"
#include "game/common/Util.h"
#include "game/data/loading/DownloadCheck.h"
#include "game/data/loading/PackagePath.h"
#include "game/platform/Pif.h"

namespace zr {
namespace {

constexpr const char* kLogTag = "LayerLoading";
// Beside the file's place; a name of this form left by a crash is removed with the other temporary files.
constexpr const char* kArrivalSuffix = ".part-check";

host::cloud::App* cloudApp() { return host::cloud::App::getInstance(); }

}  // namespace

// The database and the transfer were both given `this` as listener, so they must be detached
// before the object goes away.
DownloadEngine::~DownloadEngine() {
    stopListening();
    cancelTransfer();
    endDB();
}

void DownloadEngine::restartStall() {
    stallSeconds = 0.0f;
    lastBytes = 0;
}

// Only starts the sign-in; recAuth later looks at its last result. Without an auth object nothing
// starts, and waitFailure answers Network.
void DownloadEngine::setupAuth() {
    restartStall();
    wait = Wait::Auth;
    if (host::cloud::Auth* auth = host::cloud::Auth::getAuth(cloudApp())) auth->signInAnonymously();
}

bool DownloadEngine::recAuth() const {
    host::cloud::Auth* auth = host::cloud::Auth::getAuth(cloudApp());
    if (!auth) return false;
    const auto last = auth->signInAnonymouslyLastResult();
    return last.status() == host::FutureStatus::Complete && last.error() == 0;
}

void DownloadEngine::setupDB(const std::string& path) {
    restartStall();
    wait = Wait::Database;
    // The old listener is removed through dbRef, so this must happen before dbRef is pointed at
    // the new path.
    endDB();
    // Released so that, when there is no database, the future reads as Invalid, which waitFailure
    // reports as a network failure, not as a wait still running.
    dbFuture.release();
    host::cloud::Database* database = host::cloud::Database::getInstance(cloudApp());
    if (!database) {
        dbRef = host::cloud::DatabaseReference();
        return;
    }
    dbRef = database->getReference(path);
    dbRef.addChildListener(this);
    isChildListener = true;
    dbFuture = dbRef.getValue();
}

bool DownloadEngine::recDB() const {
    return dbFuture.status() == host::FutureStatus::Complete && dbFuture.error() == 0;
}

const host::cloud::DataSnapshot* DownloadEngine::dbSnapshot() const { return recDB() ? dbFuture.result() : nullptr; }

void DownloadEngine::endDB() {
    if (!isChildListener) return;
    dbRef.removeChildListener(this);
    isChildListener = false;
}

void DownloadEngine::setupStorage() {
    if (host::cloud::Auth* auth = host::cloud::Auth::getAuth(cloudApp())) auth->signInAnonymously();
    if (host::cloud::Storage* storage = host::cloud::Storage::getInstance(cloudApp())) {
        storageRef = storage->getReference();
    }
}

// For "ui/a.png" the object is "Package/ui/a.png" (or "PackageTest/ui/a.png" when `test`), and it
// arrives as "a.png.part-check" beside its final place. `test` changes only the remote folder.
// Returns false, with no transfer started, when the name gives no local path or storage is not set
// up.
bool DownloadEngine::startTransfer(const std::string& relative, bool test) {
    restartStall();
    failureLogged = false;
    wait = Wait::Transfer;
    transferFailure = EDownloadFailure::None;
    isOversize = false;
    transferName = relative;
    zr_pif::Pif* pif = zr_pif::Pif::getIns();
    const std::string appStorage = pif->getASPath();
    installPath = PackagePath::localPath(appStorage, relative);
    if (installPath.empty()) {
        PackagePath::check(relative, "the download list");
        return false;
    }
    if (!storageRef.isValid()) return false;
    const std::string local = std::string("Package/") + relative;
    pif->makeFolder(appStorage + zrutil::Util::getIns()->getFolderPath(local));
    arrivalPath = installPath + kArrivalSuffix;
    removeArrival();  // left by a transfer that ended after it was let go
    const host::cloud::StorageReference object = storageRef.child(std::string(test ? "PackageTest" : "Package") +
                                                                  "/" + relative);
    // Set before getFile, because onProgress may run as soon as the transfer has `this`. -1 means
    // that no progress has been reported yet.
    progressPercent = -1;
    isDownloading = true;
    dlFuture.release();
    dlFuture = object.getFile(pif->getASPathUrl(local + kArrivalSuffix), this, &dlController);
    return true;
}

// A file that is already gone is no error, and a failed removal is ignored instead of thrown.
void DownloadEngine::removeArrival() {
    if (arrivalPath.empty()) return;
    std::error_code ec;
    std::filesystem::remove(arrivalPath, ec);
}

EDownloadPoll DownloadEngine::pollTransfer() {
    const int64_t cap = LaunchConfig::get().maxDownloadBytes;
    if (dlFuture.status() != host::FutureStatus::Complete) {
        // Checked each frame, so a server that sends without end is cut off near the cap, not at the disk's end.
        if (!isOversize && dlController.isValid() &&
            (dlController.totalByteCount() > cap || dlController.bytesTransferred() > cap)) {
            // Remembers why the transfer was cancelled: without it, the cancellation would be
            // reported as a network failure instead of a rejected file. It also keeps cancel from
            // being called on every poll.
            isOversize = true;
            dlController.cancel();
        }
        return EDownloadPoll::Pending;
    }
    isDownloading = false;
    const int error = dlFuture.error();
    // Tested before the error code, so a transfer that still completed despite the cancel is
    // rejected too.
    if (isOversize) {
        removeArrival();
        engine::logWarn(kLogTag, "downloaded \"" + PackagePath::printable(transferName) +
                                     "\" not installed: larger than the cap of " + std::to_string(cap) + " bytes");
        return EDownloadPoll::Rejected;
    }
    if (error == host::cloud::StorageErrorNone) return install();
    if (error == host::cloud::StorageErrorObjectNotFound) return EDownloadPoll::NotFound;
    switch (error) {
        case host::cloud::StorageErrorNetwork:
        case host::cloud::StorageErrorTimedOut:
        case host::cloud::StorageErrorIncomplete:
        case host::cloud::StorageErrorCancelled: transferFailure = EDownloadFailure::Network; break;
        case host::cloud::StorageErrorLocalFile: transferFailure = EDownloadFailure::LocalFile; break;
        default: transferFailure = EDownloadFailure::Server; break;
    }
    // A finished future answers the same on each poll, so the failure is logged once per
    // startTransfer.
    if (!failureLogged) {
        failureLogged = true;
        engine::logWarn(kLogTag, "transfer of \"" + PackagePath::printable(transferName) + "\" failed (code " +
                                     std::to_string(error) + "): " + dlFuture.errorMessage());
    }
    return EDownloadPoll::Failed;
}

// Checks the arrived file and then renames it, so a bad or partial file never takes the installed
// one's place. Rejected means the content was refused; Failed means the file could not be put in
// place.
EDownloadPoll DownloadEngine::install() {
    const std::size_t* received = dlFuture.result();
    // A missing result becomes -1, which DownloadCheck::problem refuses as a wrong byte count.
    const int64_t count = received ? static_cast<int64_t>(*received) : -1;
    const std::string problem =
        DownloadCheck::problem(arrivalPath, transferName, count, LaunchConfig::get().maxDownloadBytes);
    if (!problem.empty()) {
        removeArrival();
        engine::logWarn(kLogTag, "downloaded \"" + PackagePath::printable(transferName) + "\" not installed: " +
                                     problem);
        return EDownloadPoll::Rejected;
    }
    std::error_code ec;
    if (!engine::FileUtils::getInstance()->renameFile(arrivalPath, installPath, ec)) {
        removeArrival();
        transferFailure = EDownloadFailure::LocalFile;
        engine::logError(kLogTag, "cannot install \"" + PackagePath::printable(transferName) + "\" at " +
                                      installPath + ": " + ec.message());
        return EDownloadPoll::Failed;
    }
    return EDownloadPoll::Done;
}

// After a successful install the temporary name no longer exists, so the removal here does
// nothing.
void DownloadEngine::cancelTransfer() {
    dlController.cancel();
    // A file that arrived but was never polled stays out of the tree as well.
    if (dlFuture.status() == host::FutureStatus::Complete && dlFuture.error() == 0) removeArrival();
    dlFuture.release();
    isDownloading = false;
}

// Answers for the step begun last. None covers both "still running" and "succeeded", so it does
// not show that a step is complete.
EDownloadFailure DownloadEngine::waitFailure() const {
    switch (wait) {
        case Wait::Auth: {
            host::cloud::Auth* auth = host::cloud::Auth::getAuth(cloudApp());
            if (!auth) return EDownloadFailure::Network;
            const auto last = auth->signInAnonymouslyLastResult();
            if (last.status() != host::FutureStatus::Complete || last.error() == 0) return EDownloadFailure::None;
            return last.error() == host::cloud::AuthErrorServer ? EDownloadFailure::Server : EDownloadFailure::Network;
        }
        case Wait::Database:
            if (dbFuture.status() == host::FutureStatus::Invalid) return EDownloadFailure::Network;  // no database
            if (dbFuture.status() != host::FutureStatus::Complete || dbFuture.error() == 0) return EDownloadFailure::None;
            return dbFuture.error() == host::cloud::DatabaseErrorNetwork ? EDownloadFailure::Network
                                                                         : EDownloadFailure::Server;
        // Set by pollTransfer or install, so it stays None until a poll has seen the failure.
        case Wait::Transfer: return transferFailure;
        case Wait::None: break;
    }
    return EDownloadFailure::None;
}

// Call it with the seconds since the last call. Any change in the byte count restarts the clock;
// true means the count has stood still for kStallSeconds.
bool DownloadEngine::tickStall(float dt) {
    const std::int64_t bytes = dlController.bytesTransferred();
    if (bytes != lastBytes) {
        lastBytes = bytes;
        stallSeconds = 0.0f;
        return false;
    }
    stallSeconds += dt;
    return stallSeconds >= kStallSeconds;
}

void DownloadEngine::onProgress(host::cloud::Controller& controller) {
    if (isStop) {
        // exchange clears the flag and returns its old value in one step, so repeated callbacks
        // after a stop cancel the transfer only once.
        if (isDownloading.exchange(false)) controller.cancel();
        return;
    }
    const std::int64_t total = controller.totalByteCount();
    const std::int64_t done = controller.bytesTransferred();
    // The total can be unknown or zero, and the division below needs at least 1.
    if (total < 1) return;
    // Multiplied before dividing, in 64 bits, to keep the fraction: 300 of 1,200 bytes gives
    // 30,000 / 1,200 = 25.
    const int percent = static_cast<int>(done * 100 / total);
    progressPercent = percent;
    // Says only that the bytes are in; the file is checked and installed when pollTransfer sees
    // the future complete.
    if (percent >= 100) isDownloading = false;
}

}  // namespace zr
