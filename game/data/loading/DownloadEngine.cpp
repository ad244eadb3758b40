#include "game/data/loading/DownloadEngine.h"

#include "engine/base/Log.h"
#include "game/common/Util.h"
#include "game/data/loading/PackagePath.h"
#include "game/platform/Pif.h"

namespace zr {
namespace {

constexpr const char* kLogTag = "LayerLoading";

host::cloud::App* cloudApp() { return host::cloud::App::getInstance(); }

}  // namespace

DownloadEngine::~DownloadEngine() {
    stopListening();
    cancelTransfer();
    endDB();
}

void DownloadEngine::restartStall() {
    stallSeconds = 0.0f;
    lastBytes = 0;
}

void DownloadEngine::setupAuth() {
    restartStall();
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
    endDB();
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

bool DownloadEngine::startTransfer(const std::string& relative, bool test) {
    restartStall();
    failureLogged = false;
    zr_pif::Pif* pif = zr_pif::Pif::getIns();
    const std::string appStorage = pif->getASPath();
    if (PackagePath::localPath(appStorage, relative).empty()) {
        PackagePath::check(relative, "the download list");
        return false;
    }
    if (!storageRef.isValid()) return false;
    const std::string local = std::string("Package/") + relative;
    pif->makeFolder(appStorage + zrutil::Util::getIns()->getFolderPath(local));
    const host::cloud::StorageReference object = storageRef.child(std::string(test ? "PackageTest" : "Package") +
                                                                  "/" + relative);
    progressPercent = -1;
    isDownloading = true;
    dlFuture.release();
    dlFuture = object.getFile(pif->getASPathUrl(local), this, &dlController);
    return true;
}

EDownloadPoll DownloadEngine::pollTransfer() {
    if (dlFuture.status() != host::FutureStatus::Complete) return EDownloadPoll::Pending;
    isDownloading = false;
    const int error = dlFuture.error();
    if (error == host::cloud::StorageErrorNone) return EDownloadPoll::Done;
    if (error == host::cloud::StorageErrorObjectNotFound) return EDownloadPoll::NotFound;
    if (!failureLogged) {
        failureLogged = true;
        engine::logWarn(kLogTag, "transfer failed (code " + std::to_string(error) + "): " + dlFuture.errorMessage());
    }
    return EDownloadPoll::Failed;
}

void DownloadEngine::cancelTransfer() {
    dlController.cancel();
    dlFuture.release();
    isDownloading = false;
}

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
        if (isDownloading.exchange(false)) controller.cancel();
        return;
    }
    const std::int64_t total = controller.totalByteCount();
    const std::int64_t done = controller.bytesTransferred();
    if (total < 1) return;
    const int percent = static_cast<int>(done * 100 / total);
    progressPercent = percent;
    if (percent >= 100) isDownloading = false;
}

}  // namespace zr
