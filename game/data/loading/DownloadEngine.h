#pragma once
// The loading layer's side of the cloud: anonymous sign-in, one-time database reads and one storage transfer
// at a time, polled once per frame. The storage reports progress on its own thread; the only values shared
// with that thread are the three atomics below. A wait that makes no progress for kStallSeconds counts as
// a lost network, so that no loading screen waits for ever; a wait that has failed outright is known at once.
// A file arrives beside its place and is checked (DownloadCheck) before it replaces the installed one.

#include <atomic>
#include <cstdint>
#include <string>

#include "host/cloud/CloudDatabase.h"
#include "host/cloud/CloudStorage.h"
#include "host/cloud/Future.h"

namespace zr {

/// How the transfer in hand stands: Rejected is a file that arrived but failed its checks (not installed).
enum class EDownloadPoll { Pending, Done, NotFound, Rejected, Failed };

/// Why a sign-in, read or transfer ended without its result.
enum class EDownloadFailure {
    None,       ///< nothing has failed (yet)
    Network,    ///< no connection, a time-out or a connection cut
    Server,     ///< the cloud answered with an error, or with a document that cannot be read
    LocalFile,  ///< the file could not be stored in the data folder
};

/// Sign-in, database reads and storage transfers over the application's cloud object.
class DownloadEngine final : public host::cloud::Listener, public host::cloud::ChildListener {
public:
    /// Seconds without progress after which a sign-in, read or transfer is given up.
    static constexpr float kStallSeconds = 30.0f;

    DownloadEngine() = default;
    /// Cuts the progress reports first (waiting for one in progress), then cancels the transfer.
    ~DownloadEngine() override;

    /// Starts an anonymous sign-in; the future is kept by the sign-in service.
    void setupAuth();
    /// True once the last sign-in has completed without error.
    bool recAuth() const;
    /// Starts a one-time read of the database node at `path` and listens to its children.
    void setupDB(const std::string& path);
    /// True once the read has completed without error.
    bool recDB() const;
    /// The snapshot of the completed read; null while pending, after an error or without a read.
    const host::cloud::DataSnapshot* dbSnapshot() const;
    /// Stops listening to the node's children.
    void endDB();

    /// Signs in once more and takes the storage root, before a phase's transfers.
    void setupStorage();
    /// Starts fetching the package-relative path from "Package" (or "PackageTest" when `test`) into the
    /// app-storage "Package/" folder. False when the path fails the package path check or there is no storage.
    bool startTransfer(const std::string& relative, bool test);
    /// Polls the transfer; a finished transfer is no longer marked running. A file that arrived is checked and
    /// moved into its place (Done) or removed (Rejected, with a log line); one above the size cap is cancelled.
    EDownloadPoll pollTransfer();
    /// Cancels the transfer in hand (its partial file is removed by the storage).
    void cancelTransfer();
    /// What ended the current wait (sign-in, read or transfer) for good; None while it may still succeed.
    EDownloadFailure waitFailure() const;

    /// The last percentage the storage reported, exchanged for -1; -1 when none arrived since.
    int takePercent() { return progressPercent.exchange(-1); }
    /// Adds a frame's time to the current wait; true once it made no progress for kStallSeconds.
    bool tickStall(float dt);
    /// Seconds the current wait has made no progress.
    float getStallSeconds() const { return stallSeconds; }

    /// Progress of the running transfer, on the storage's thread: cancels it when a stop was asked,
    /// else stores the percentage.
    void onProgress(host::cloud::Controller& controller) override;

    std::atomic<bool> isDownloading{false};  ///< a transfer is running
    std::atomic<bool> isStop{false};         ///< the user asked to stop
    std::atomic<int> progressPercent{-1};    ///< last percentage not yet shown, -1 when none

private:
    enum class Wait { None, Auth, Database, Transfer };
    void restartStall();
    EDownloadPoll install();
    void removeArrival();

    host::cloud::StorageReference storageRef;
    host::cloud::DatabaseReference dbRef;
    host::Future<host::cloud::DataSnapshot> dbFuture;
    host::Future<std::size_t> dlFuture;
    host::cloud::Controller dlController;  // read on the frame thread only: bytes for the stall rule, cancel
    bool isChildListener = false;
    float stallSeconds = 0.0f;
    std::int64_t lastBytes = 0;
    bool failureLogged = false;
    Wait wait = Wait::None;
    EDownloadFailure transferFailure = EDownloadFailure::None;
    std::string transferName;   // package-relative path in transfer, for log lines
    std::string installPath;    // where the file goes once it passed its checks
    std::string arrivalPath;    // where the storage puts it first
    bool isOversize = false;    // cancelled for passing the size cap
};

}  // namespace zr
