#pragma once
// The cloud storage stand-in: files under a root address (file://, http://, https://), downloaded with libcurl
// on a worker thread per transfer into a temporary file beside the target, which is renamed into place only
// when the whole file has arrived.

#include "host/cloud/CloudApp.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace host::cloud {

/// Error codes of a download.
enum StorageError : int {
    StorageErrorNone = 0,
    StorageErrorUnknown = 1,
    StorageErrorObjectNotFound = 2,  ///< the file does not exist in the storage
    StorageErrorRefused = 3,         ///< a bad address, scheme or path (leaving the root), or storage shut down
    StorageErrorNetwork = 4,         ///< no connection, or the connection broke
    StorageErrorTimedOut = 5,        ///< no connection in time, or the transfer stalled
    StorageErrorIncomplete = 6,      ///< fewer bytes arrived than announced
    StorageErrorLocalFile = 7,       ///< the local target cannot be written
    StorageErrorCancelled = 8,       ///< cancelled through the controller
};

namespace detail {
struct TransferState;
struct ListenerLink;
class TransferPool;
}  // namespace detail

/// The caller's handle of a running transfer: progress and cancel.
class Controller {
public:
    /// A controller of no transfer; it reports 0 and cannot cancel.
    Controller() = default;
    explicit Controller(std::shared_ptr<detail::TransferState> state) : state_(std::move(state)) {}

    /// True when it controls a transfer.
    bool isValid() const { return state_ != nullptr; }
    /// Bytes received so far.
    std::int64_t bytesTransferred() const;
    /// The file's size, 0 while unknown.
    std::int64_t totalByteCount() const;
    /// Asks the transfer to stop; it ends with StorageErrorCancelled and leaves no file. False when there is
    /// no transfer or it has already ended.
    bool cancel();

private:
    std::shared_ptr<detail::TransferState> state_;
};

/// Receives a transfer's progress, on the transfer's own thread. It is never called once it has been
/// destroyed (or stopListening() has returned), once the caller let go of every copy of the transfer's future,
/// or after the future completed.
class Listener {
public:
    Listener() = default;
    virtual ~Listener();
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    /// Bytes arrived (or the size became known).
    virtual void onProgress(Controller& controller) {}
    /// Never called on the desktop: transfers are not paused.
    virtual void onPaused(Controller& controller) {}

    /// Detaches from every transfer; waits for a report in progress on another thread. A class whose
    /// onProgress reads its own members calls this first in its destructor.
    void stopListening();

private:
    friend class StorageReference;
    void attach(const std::shared_ptr<detail::ListenerLink>& link);
    std::mutex linksMutex_;
    std::vector<std::weak_ptr<detail::ListenerLink>> links_;
};

/// A path in the storage.
class StorageReference {
public:
    /// A reference to nothing: isValid() is false and downloads are refused.
    StorageReference() = default;

    /// False for a default reference and for one whose path would leave the root.
    bool isValid() const { return pool_ != nullptr && valid_; }
    /// The path from the root ("" for the root).
    const std::string& fullPath() const { return path_; }
    /// The last part of the path.
    std::string name() const;
    /// The reference at `path` below this one; a path with a ".." part gives an invalid reference.
    StorageReference child(const std::string& path) const;
    /// Downloads the file to `localFile` (a path or file:// address). `listener` (may be null) gets progress;
    /// `controller` (may be null) receives the transfer's controller. The future completes with the byte
    /// count, or with an error and no file at `localFile`.
    Future<std::size_t> getFile(const std::string& localFile, Listener* listener = nullptr,
                                Controller* controller = nullptr) const;

private:
    friend class Storage;
    std::shared_ptr<detail::TransferPool> pool_;
    std::string path_;
    bool valid_ = true;
};

/// The storage of an application object. Destroying it cancels and waits for its transfers.
class Storage {
public:
    /// The storage of `app` (created on first use, owned by the app); null for a null app.
    static Storage* getInstance(App* app);
    /// The root reference.
    StorageReference getReference() const;
    /// The reference of `path` below the root.
    StorageReference getReference(const std::string& path) const { return getReference().child(path); }

    explicit Storage(std::shared_ptr<detail::CloudContext> context);
    ~Storage();
    Storage(const Storage&) = delete;
    Storage& operator=(const Storage&) = delete;

private:
    std::shared_ptr<detail::TransferPool> pool_;
};

}  // namespace host::cloud
