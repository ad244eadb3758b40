/*
 * Downloads files below a storage root, each on a thread of its own, and lets callers watch or
 * cancel them. getFile() checks the source and the target, then creates the state, the listener
 * link and the promise that the thread, the controller and the listener work through; shared
 * ownership lets these go in different orders. The thread streams into a temporary file, reports
 * over the link, renames the file into place and completes the promise. Cancelling only raises a
 * flag, which the thread reads at its next progress call. Destroying the storage cancels the
 * running transfers and waits for their threads.
 */
#include "host/cloud/CloudStorage.h"

#include "engine/base/Log.h"
#include "host/OutsideWork.h"
#include "host/activity/HostActivity.h"
#include "host/cloud/CloudDatabase.h"
#include "host/cloud/CloudFetch.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

namespace host::cloud {
namespace detail {

/// What a transfer's thread and its controllers share.
struct TransferState {
    std::atomic<std::int64_t> bytes{0};
    // Stays 0 until a length is known, so a reader must not divide by it unchecked.
    std::atomic<std::int64_t> total{0};
    std::atomic<bool> cancelRequested{false};
    std::atomic<bool> finished{false};
};

/// The one path from a transfer to its listener; cut (under the lock) when either side lets go.
struct ListenerLink {
    std::recursive_mutex mutex;  // recursive: a listener may let go of the future from inside its report
    Listener* listener = nullptr;
};

void cut(ListenerLink& link) {
    // report() holds this lock while it calls the listener, so cut() waits for a report running on
    // another thread. Once it returns, this link makes no further calls to the listener.
    std::lock_guard lock(link.mutex);
    link.listener = nullptr;
}

/// Held by the caller's copies of a download's future: when the last one goes, the listener is let go.
struct ReleaseHook {
    explicit ReleaseHook(std::shared_ptr<ListenerLink> l) : link(std::move(l)) {}
    ~ReleaseHook() { cut(*link); }
    std::shared_ptr<ListenerLink> link;
};

/// The threads of the running transfers of one storage.
class TransferPool {
public:
    explicit TransferPool(AppOptions o) : options(std::move(o)) {}
    ~TransferPool() { shutdown(); }

    // Starts `job` on a thread of its own; false once the storage is shut down.
    bool start(const std::shared_ptr<TransferState>& state, std::function<void()> job) {
        // Held from the check to the push, so shutdown() cannot slip in between and miss the new
        // thread.
        std::lock_guard lock(mutex_);
        if (shutDown_) return false;
        std::erase_if(running_, [](Running& r) {
            if (!r.state->finished) return false;
            r.thread.join();  // the job has returned, so this does not wait
            return true;
        });
        // `mark` is created on the calling thread and then held by the new thread's function, so
        // it lasts for the whole job.
        running_.push_back({std::thread([mark = OutsideJob(), job = std::move(job)] { job(); }), state});
        return true;
    }

    // Cancels every transfer and waits for its thread.
    void shutdown() {
        // The list is taken out under the lock but joined without it: a listener may call start()
        // from its report, and would wait for the lock while this thread waited for it. A second
        // shutdown() finds an empty list and does nothing.
        std::vector<Running> running;
        {
            std::lock_guard lock(mutex_);
            shutDown_ = true;
            running.swap(running_);
        }
        // All flags are raised before the first join, so the transfers wind down together rather
        // than one after another.
        for (auto& r : running) r.state->cancelRequested = true;
        for (auto& r : running) {
            // A listener that destroys the storage from its report runs on that very thread.
            if (r.thread.get_id() == std::this_thread::get_id()) r.thread.detach();
            else r.thread.join();
        }
    }

    const AppOptions options;

private:
    struct Running {
        std::thread thread;
        std::shared_ptr<TransferState> state;
    };
    std::mutex mutex_;
    bool shutDown_ = false;
    std::vector<Running> running_;
};

namespace {
constexpr const char* kTag = "cloud";
std::atomic<unsigned> g_tempCounter{0};

// Holds everything by value or shared pointer, so the thread needs neither the StorageReference
// nor the Storage that started it.
struct Download {
    AppOptions options;
    std::string url;
    std::filesystem::path target;
    std::shared_ptr<TransferState> state;
    std::shared_ptr<ListenerLink> link;
    Promise<std::size_t> promise;
};

// There is no default case, so a compiler can point out an outcome added later without an error
// code.
StorageError errorOf(FetchOutcome outcome) {
    switch (outcome) {
        case FetchOutcome::Ok: return StorageErrorNone;
        case FetchOutcome::NotFound: return StorageErrorObjectNotFound;
        case FetchOutcome::Refused: return StorageErrorRefused;
        case FetchOutcome::Network: return StorageErrorNetwork;
        case FetchOutcome::TimedOut: return StorageErrorTimedOut;
        case FetchOutcome::Incomplete: return StorageErrorIncomplete;
        case FetchOutcome::LocalFile: return StorageErrorLocalFile;
        case FetchOutcome::Cancelled: return StorageErrorCancelled;
        case FetchOutcome::TooLarge:
        case FetchOutcome::Http: return StorageErrorUnknown;
    }
    return StorageErrorUnknown;
}

void report(Download& d) {
    std::lock_guard lock(d.link->mutex);
    if (!d.link->listener) return;
    // The listener gets a controller on the same state, so it can cancel the transfer from inside
    // its report.
    Controller controller(d.state);
    d.link->listener->onProgress(controller);
}

void finish(Download& d, StorageError error, const std::string& message, std::size_t bytes) {
    // The listener is let go before the future completes: a caller that sees the result gets no late report.
    cut(*d.link);
    // Set before the promise completes, so a caller that has seen the result gets false from
    // cancel().
    d.state->finished = true;
    if (error == StorageErrorNone) {
        d.promise.succeed(bytes);
    } else {
        // A cancelled download was asked for, so it fails the future without a warning in the log.
        if (error != StorageErrorCancelled) engine::logWarn(kTag, "download of " + d.url + " failed: " + message);
        d.promise.fail(error, message);
    }
}

void runDownload(Download d) {
    // Checked before the temporary file is created, so an offline download leaves nothing on disk.
    if (d.options.offline) return finish(d, StorageErrorNetwork, "the network is switched off in the settings", 0);
    std::filesystem::path temp = d.target;
    // For the target "map.bin", process 4321 and counter 0 this gives "map.bin.part-4321-0", so
    // parallel downloads of one target do not share a file. It lies in the target's own folder,
    // which keeps the later rename on one file system.
    temp += ".part-" + std::to_string(getpid()) + "-" + std::to_string(g_tempCounter++);
    std::FILE* file = std::fopen(temp.c_str(), "wb");
    if (!file) return finish(d, StorageErrorLocalFile, "cannot create " + temp.string(), 0);

    // No real count is -1, so the first progress call is reported even at 0 of 0 bytes.
    std::int64_t reportedBytes = -1, reportedTotal = -1;
    FetchHooks hooks;
    hooks.write = [&](const char* data, std::size_t size) { return std::fwrite(data, 1, size, file) == size; };
    hooks.progress = [&](std::int64_t done, std::int64_t total) {
        // The counters are stored before report(), so the listener reads the numbers that caused
        // the call.
        d.state->bytes = done;
        if (total > 0) d.state->total = total;
        // curl also calls when nothing has moved. Such calls make no report but still reach the
        // cancel check below.
        if (done != reportedBytes || total != reportedTotal) {
            reportedBytes = done;
            reportedTotal = total;
            report(d);
        }
        return !d.state->cancelRequested;
    };
    FetchResult result = fetch(d.url, {d.options.connectTimeoutMs, d.options.stallTimeoutMs}, hooks);
    // fwrite only fills a buffer, so a full disk may show up first when flushing or closing. Both
    // results count, and the file is closed even if the flush failed.
    bool written = std::fflush(file) == 0;
    if (std::fclose(file) != 0) written = false;
    if (result.outcome == FetchOutcome::Ok && !written) {
        result.outcome = FetchOutcome::LocalFile;
        result.message = "cannot write " + temp.string();
    }
    std::error_code ec;
    if (result.outcome == FetchOutcome::Ok) {
        // Until this step an existing target keeps its old content. If the rename fails, the
        // changed outcome leads into the clean-up below.
        std::filesystem::rename(temp, d.target, ec);
        if (ec) {
            result.outcome = FetchOutcome::LocalFile;
            result.message = "cannot move the file into place at " + d.target.string() + ": " + ec.message();
        }
    }
    if (result.outcome != FetchOutcome::Ok) {
        // A failure to remove the temporary file is ignored; the caller gets the error of the
        // download itself.
        std::filesystem::remove(temp, ec);
        return finish(d, errorOf(result.outcome), result.message, 0);
    }
    // The last report shows the whole file, however often the transfer reported on the way.
    d.state->bytes = result.bytes;
    d.state->total = result.bytes;
    if (reportedBytes != result.bytes || reportedTotal != result.bytes) report(d);
    finish(d, StorageErrorNone, {}, static_cast<std::size_t>(result.bytes));
}

std::string joinUrl(std::string root, const std::string& path) {
    while (!root.empty() && root.back() == '/') root.pop_back();
    // The root "files//" and the path "a b.png" give "files/a%20b.png".
    return root + "/" + escapePath(path);
}

}  // namespace
}  // namespace detail

std::int64_t Controller::bytesTransferred() const { return state_ ? state_->bytes.load() : 0; }

std::int64_t Controller::totalByteCount() const { return state_ ? state_->total.load() : 0; }

bool Controller::cancel() {
    if (!state_ || state_->finished) return false;
    // True means that the request was noted; a transfer past its last progress call can still
    // succeed.
    state_->cancelRequested = true;
    return true;
}

Listener::~Listener() { stopListening(); }

void Listener::stopListening() {
    std::lock_guard lock(linksMutex_);
    for (auto& weak : links_) {
        // A link that has expired has no transfer left to report through it, so there is nothing
        // to cut.
        if (auto link = weak.lock()) detail::cut(*link);
    }
    links_.clear();
}

void Listener::attach(const std::shared_ptr<detail::ListenerLink>& link) {
    std::lock_guard lock(linksMutex_);
    // Clearing expired links at each new download keeps the list from growing with a listener that
    // is used again and again.
    std::erase_if(links_, [](const std::weak_ptr<detail::ListenerLink>& w) { return w.expired(); });
    links_.push_back(link);
}

std::string StorageReference::name() const {
    std::size_t slash = path_.rfind('/');
    return slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

StorageReference StorageReference::child(const std::string& path) const {
    StorageReference result = *this;
    for (const std::string& part : splitPath(path)) {
        if (part == ".") continue;
        // Even "a/../b" is refused, although it would stay below the root. Later children copy
        // valid_ as false, and child() never sets it back.
        if (part == "..") {
            engine::logWarn(detail::kTag, "storage path \"" + path + "\" leaves the storage root; refused");
            result.valid_ = false;
            break;
        }
        result.path_ += (result.path_.empty() ? "" : "/") + part;
    }
    return result;
}

Future<std::size_t> StorageReference::getFile(const std::string& localFile, Listener* listener,
                                              Controller* controller) const {
    // Emptied first, so after an early refusal the caller does not still hold the controller of an
    // earlier download.
    if (controller) *controller = Controller();
    if (!isValid() || path_.empty()) {
        engine::logWarn(detail::kTag, "download of \"" + path_ + "\" refused: not a file below the storage root");
        return failedFuture<std::size_t>(StorageErrorRefused, "not a file below the storage root");
    }
    std::string target = localFile.rfind("file://", 0) == 0 ? localFile.substr(7) : localFile;
    if (target.empty()) return failedFuture<std::size_t>(StorageErrorLocalFile, "no local file given");
    // A folder inside the data folder that links elsewhere must not take a download out of it.
    std::optional<std::string> confined = HostActivity::confineLocalFile(target);
    if (!confined) {
        return failedFuture<std::size_t>(StorageErrorLocalFile, "the local file lies outside the data folder");
    }
    target = *confined;

    auto state = std::make_shared<detail::TransferState>();
    auto link = std::make_shared<detail::ListenerLink>();
    link->listener = listener;
    // Attached before the thread starts, so stopListening() can already reach the link when the
    // first report comes.
    if (listener) listener->attach(link);
    Promise<std::size_t> promise;
    // The hook goes with the future, not with the Download: the thread holds the link itself, and
    // a hook there would keep the listener until the transfer ended.
    Future<std::size_t> future = promise.future(std::make_shared<detail::ReleaseHook>(link));
    if (controller) *controller = Controller(state);

    detail::Download download{pool_->options, detail::joinUrl(pool_->options.storageUrl, path_), target, state, link,
                              promise};
    // When start() refuses, no thread will ever call finish(), so its steps are done here;
    // otherwise the future would stay pending.
    if (!pool_->start(state, [download]() mutable { detail::runDownload(std::move(download)); })) {
        detail::cut(*link);
        state->finished = true;
        promise.fail(StorageErrorRefused, "the storage has been shut down");
    }
    return future;
}

Storage::Storage(std::shared_ptr<detail::CloudContext> context)
    : pool_(std::make_shared<detail::TransferPool>(context->options)) {}

// References share the pool and may outlive the storage, so waiting for the pool's own destructor
// could leave transfers running. Afterwards getFile() on such a reference fails with
// StorageErrorRefused.
Storage::~Storage() { pool_->shutdown(); }

Storage* Storage::getInstance(App* app) {
    if (!app) return nullptr;
    // The lock keeps two threads from both creating the storage on first use.
    std::lock_guard lock(app->servicesMutex_);
    if (!app->storage_) app->storage_ = std::make_unique<Storage>(app->context_);
    return app->storage_.get();
}

StorageReference Storage::getReference() const {
    // The root has an empty path, which getFile() refuses; child() has to name a file first.
    StorageReference root;
    root.pool_ = pool_;
    return root;
}

}  // namespace host::cloud
