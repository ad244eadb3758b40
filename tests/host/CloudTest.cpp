/*
 * Checks sign-in, database reads and storage downloads against two backings: files in a scratch
 * folder and an HTTP server on the loopback address. The fixture builds the options for either
 * one, and both serve the same document, so one set of expectations fits both. Calls hand back
 * futures, whose errors and results are read once the work is over. Failed transfers are also
 * checked for what they leave on disk. Where a case uses the server, it is declared before the
 * app, so that the app and its transfers are gone before the server stops.
 */
#include "host/activity/HostActivity.h"
#include "host/cloud/CloudApp.h"
#include "host/cloud/CloudDatabase.h"
#include "host/cloud/CloudStorage.h"

#include "TestSupport.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

using namespace std::chrono_literals;
namespace cloud = host::cloud;

// The shape is chosen for the edge cases in expectDocument: number-like keys out of order beside
// plain ones, a version given as text, one too large for 32 bits, and an array.
const char* kDocument = R"({
  "appstate_and": {"maintenance": 2, "version": {"new": "1.2.9", "forced": 1}},
  "packageversion": {
    "10": {"name": "ten.atc", "version": 3},
    "2": {"name": "two.atc", "version": "7"},
    "1": {"name": "one.atc", "version": 4294967301},
    "b": {"name": "b"}, "a": {"name": "a"}
  },
  "testfiles": ["x.png", "y.png"]
})";

// A loopback HTTP server on a free port with the routes the storage cases need.
class LoopbackServer {
public:
    // 614400 bytes, which big.bin sends as 38 pieces: 37 of 16384 bytes and a last one of 8192.
    static constexpr std::size_t kBigSize = 600 * 1024;

    LoopbackServer() {
        body_.resize(kBigSize);
        // The pattern repeats every 26 bytes and 16384 % 26 is 4, so the second piece starts at
        // 'e'. Neighbouring pieces that were swapped or repeated would therefore show up when the
        // file is compared with body().
        for (std::size_t i = 0; i < body_.size(); ++i) body_[i] = static_cast<char>('a' + i % 26);
        server_.Get("/database.json",
                    [](const httplib::Request&, httplib::Response& res) { res.set_content(kDocument, "application/json"); });
        // Sent in small pieces so that the client reports progress on the way.
        server_.Get("/Package/big.bin", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(body_.size(), "application/octet-stream",
                                     [this](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                         // httplib calls the provider again with the advanced
                                         // offset until the announced size is sent; length is what
                                         // remains, which bounds the last piece.
                                         std::size_t n = std::min<std::size_t>(length, 16 * 1024);
                                         sink.write(body_.data() + offset, n);
                                         std::this_thread::sleep_for(1ms);
                                         return true;
                                     });
        });
        // Sends a first piece, then nothing until the test ends.
        server_.Get("/Package/stall.bin", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(body_.size(), "application/octet-stream",
                                     [this](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                         // The first 1024 bytes give the client something to
                                         // report, which the cancelling and listener cases depend
                                         // on. The silence after them outlasts the client's stall
                                         // limit of 1000 ms.
                                         if (offset == 0) {
                                             sink.write(body_.data(), 1024);
                                             return true;
                                         }
                                         std::unique_lock lock(mutex_);
                                         // Waiting on the condition rather than sleeping lets the
                                         // destructor end this at once; 20 seconds is only the
                                         // upper bound. Returning false then aborts the response.
                                         released_.wait_for(lock, 20s, [this] { return stopping_; });
                                         return false;
                                     });
        });
        // Announces the whole size, sends half and closes the connection.
        server_.Get("/Package/drop.bin", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(body_.size(), "application/octet-stream",
                                     [this](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                         // The call at offset 0 sends 307200 bytes. The next one
                                         // comes with offset 307200 and returns false, so the
                                         // connection ends short of the announced 614400.
                                         if (offset >= body_.size() / 2) return false;
                                         sink.write(body_.data() + offset, body_.size() / 2);
                                         return true;
                                     });
        });
        // The port is bound before the thread starts, so url() is valid as soon as the constructor
        // returns. The loop below holds the constructor until the server runs, so that a first
        // request can't come too early.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(1ms);
    }
    // The order matters: a stalled handler has to be woken before the server is stopped and
    // joined, or the join could wait out its 20 seconds. The flag is set under the mutex so that a
    // handler just about to wait can't miss it.
    ~LoopbackServer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        released_.notify_all();
        server_.stop();
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    const std::string& body() const { return body_; }

private:
    httplib::Server server_;
    std::string body_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable released_;
    // Guarded by mutex_ and set once, in the destructor.
    bool stopping_ = false;
};

// Counts reports and can cancel at the first one.
class RecordingListener : public cloud::Listener {
public:
    // Detaches here, while the counters still exist; by the time the base destructor runs they are
    // gone, and a late report would write into dead members.
    ~RecordingListener() override { stopListening(); }
    void onProgress(cloud::Controller& controller) override {
        ++reports;
        lastDone = controller.bytesTransferred();
        lastTotal = controller.totalByteCount();
        // Cancels from inside the callback, and only once bytes have arrived, so that a transfer
        // under way is cut off rather than one that has yet to begin.
        if (cancelAtFirst && controller.bytesTransferred() > 0) controller.cancel();
    }
    std::atomic<int> reports{0};
    std::atomic<std::int64_t> lastDone{0};
    std::atomic<std::int64_t> lastTotal{0};
    // Not atomic, unlike the counters, so it has to be set before the listener is passed to
    // getFile.
    bool cancelAtFirst = false;
};

class CloudTest : public ::testing::Test {
protected:
    // Writes the document and the stored file afresh on each call, so a call also undoes changes a
    // case made to them. The storage URL is the folder itself, and object paths such as
    // Package/UI/ui_title.plist are looked up below it.
    cloud::AppOptions fileOptions() {
        hosttest::writeText(folder.path() / "cloud/database.json", kDocument);
        hosttest::writeText(folder.path() / "cloud/Package/UI/ui_title.plist", "plist-data");
        cloud::AppOptions o;
        o.databaseUrl = "file://" + (folder.path() / "cloud/database.json").string();
        o.storageUrl = "file://" + (folder.path() / "cloud").string();
        return o;
    }
    cloud::AppOptions httpOptions(const LoopbackServer& server) {
        cloud::AppOptions o;
        o.databaseUrl = server.url() + "/database.json";
        o.storageUrl = server.url();
        o.connectTimeoutMs = 2000;
        // Far below the 20 seconds for which stall.bin stays silent, so the client gives up first.
        o.stallTimeoutMs = 1000;
        return o;
    }
    // Creates the out folder but not the file, so a case can check that a failed download left
    // nothing there. The path has no scheme.
    std::string target(const std::string& name) {
        std::filesystem::create_directories(folder.path() / "out");
        return (folder.path() / "out" / name).string();
    }

    // A fixture member, so it outlives the apps and servers local to a test body, whose transfers
    // may write into it until they are joined.
    hosttest::ScratchFolder folder;
};

// Slash paths and step-by-step child calls have to reach the same nodes. A path through an absent
// node gives a snapshot that doesn't exist and reads as empty text, so lookups can be chained
// without a check at each step.
void expectDocument(const cloud::DataSnapshot& root) {
    cloud::DataSnapshot state = root.child("appstate_and");
    EXPECT_EQ(state.child("maintenance").valueInt64(), 2);
    EXPECT_EQ(state.child("version/new").valueText(), "1.2.9");
    EXPECT_EQ(root.child("appstate_and/version/forced").valueInt64(), 1);
    EXPECT_FALSE(root.child("appstate_and/none").exists());
    EXPECT_EQ(root.child("appstate_and/none/deeper").valueText(), "");

    std::vector<std::string> keys;
    for (const auto& c : root.child("packageversion").children()) keys.push_back(c.key());
    // Whole-number keys come first, by value, then the others as text. A plain text sort would put
    // "10" before "2".
    EXPECT_EQ(keys, (std::vector<std::string>{"1", "2", "10", "a", "b"}));
    cloud::DataSnapshot two = root.child("packageversion/2");
    EXPECT_EQ(two.child("name").valueText(), "two.atc");
    EXPECT_EQ(two.child("version").valueInt64(), 7);  // numeric text
    // 4294967301 is 2^32 + 5, so a value cut to 32 bits would read as 5.
    EXPECT_EQ(root.child("packageversion/1/version").valueInt64(), 4294967301);
    EXPECT_EQ(root.child("packageversion/10/version").valueText(), "3");
    // An array is read as children keyed by index, so testfiles/1 is its second entry.
    EXPECT_EQ(root.child("testfiles").childrenCount(), 2u);
    EXPECT_EQ(root.child("testfiles/1").valueText(), "y.png");
}

TEST_F(CloudTest, DatabaseReadsFromFileAndFromAServer) {
    LoopbackServer server;
    // Each round has its own app, so nothing read from the file can serve the server's round.
    for (const cloud::AppOptions& options : {fileOptions(), httpOptions(server)}) {
        cloud::App app(options);
        auto signIn = cloud::Auth::getAuth(&app)->signInAnonymously();
        ASSERT_TRUE(hosttest::waitFor(signIn));
        EXPECT_EQ(signIn.error(), 0);
        EXPECT_EQ(cloud::Auth::getAuth(&app)->signInAnonymouslyLastResult().status(), host::FutureStatus::Complete);

        auto root = cloud::Database::getInstance(&app)->getReference().getValue();
        ASSERT_TRUE(hosttest::waitFor(root));
        ASSERT_EQ(root.error(), 0) << root.errorMessage();
        expectDocument(*root.result());

        auto node = cloud::Database::getInstance(&app)->getReference("packageversion").getValue();
        ASSERT_TRUE(hosttest::waitFor(node));
        EXPECT_EQ(node.result()->key(), "packageversion");
        // The first child is key "1", although the document lists "10" first.
        EXPECT_EQ(node.result()->children().front().child("name").valueText(), "one.atc");
    }
}

TEST_F(CloudTest, DatabaseFailuresCompleteWithAnError) {
    cloud::AppOptions missing = fileOptions();
    // Three ways to have no database: a file that isn't there, a scheme that isn't served, and the
    // offline flag over otherwise good options. All of them give the same network errors, for the
    // sign-in as well as the read.
    missing.databaseUrl += ".absent";
    cloud::AppOptions refused = fileOptions();
    refused.databaseUrl = "ftp://127.0.0.1/database.json";
    cloud::AppOptions offline = fileOptions();
    offline.offline = true;
    for (const auto& options : {missing, refused, offline}) {
        cloud::App app(options);
        auto signIn = cloud::Auth::getAuth(&app)->signInAnonymously();
        auto read = cloud::Database::getInstance(&app)->getReference("appstate_and").getValue();
        ASSERT_TRUE(hosttest::waitFor(signIn) && hosttest::waitFor(read));
        EXPECT_EQ(signIn.error(), cloud::AuthErrorNetwork);
        EXPECT_EQ(read.error(), cloud::DatabaseErrorNetwork);
        // A failed read completes with a null result, so the error must be checked before the
        // result is dereferenced.
        EXPECT_EQ(read.result(), nullptr);
    }
    hosttest::writeText(folder.path() / "cloud/database.json", "{ broken");
    cloud::App app(fileOptions());
    // Written after the app is built, because fileOptions() has just put the good document back.
    // This relies on the document being read no earlier than getValue.
    hosttest::writeText(folder.path() / "cloud/database.json", "{ broken");
    auto read = cloud::Database::getInstance(&app)->getReference().getValue();
    ASSERT_TRUE(hosttest::waitFor(read));
    EXPECT_EQ(read.error(), cloud::DatabaseErrorBadDocument);
}

TEST_F(CloudTest, FileStorageDownloadsAndReportsMissingObjects) {
    cloud::App app(fileOptions());
    cloud::StorageReference root = cloud::Storage::getInstance(&app)->getReference();
    RecordingListener listener;
    auto done = root.child("Package").child("UI/ui_title.plist").getFile("file://" + target("ui_title.plist"), &listener);
    ASSERT_TRUE(hosttest::waitFor(done));
    ASSERT_EQ(done.error(), 0) << done.errorMessage();
    // The result is the number of bytes written; "plist-data" has 10.
    EXPECT_EQ(*done.result(), 10u);
    EXPECT_EQ(hosttest::readText(target("ui_title.plist")), "plist-data");
    EXPECT_EQ(listener.lastDone, 10);
    EXPECT_EQ(listener.lastTotal, 10);

    auto missing = root.child("Package/UI/none.plist").getFile(target("none.plist"));
    ASSERT_TRUE(hosttest::waitFor(missing));
    EXPECT_EQ(missing.error(), cloud::StorageErrorObjectNotFound);
    EXPECT_FALSE(std::filesystem::exists(target("none.plist")));

    // Paths that leave the storage root never reach the file system.
    hosttest::writeText(folder.path() / "secret.txt", "secret");
    // Both paths lead to the secret.txt just written beside the cloud folder; the second goes into
    // Package and then up twice. As that file exists, the refusal can't be mistaken for a missing
    // object.
    for (const char* path : {"../secret.txt", "Package/../../secret.txt"}) {
        auto refused = root.child(path).getFile(target("secret.txt"));
        ASSERT_TRUE(hosttest::waitFor(refused));
        EXPECT_EQ(refused.error(), cloud::StorageErrorRefused) << path;
    }
    EXPECT_FALSE(std::filesystem::exists(target("secret.txt")));
    EXPECT_TRUE(hosttest::noPartialFiles(folder.path() / "out"));
}

// With the activity installed, a download goes only into its data folder, also past a folder that links out.
TEST_F(CloudTest, DownloadsStayInTheDataFolderPastLinks) {
    host::Settings settings = host::defaultSettings();
    settings.dataDir = (folder.path() / "data").string();
    settings.hostClassPath = "org/tolvarn/test/CloudActivity";
    settings.headless = true;
    host::HostActivity::install(settings);
    const std::filesystem::path elsewhere = folder.path() / "elsewhere";
    std::filesystem::create_directories(elsewhere);
    // Made after install, since data/AppStorage has to exist to hold the link and nothing else in
    // this case creates it.
    std::filesystem::create_directory_symlink(elsewhere, folder.path() / "data/AppStorage/Package");

    cloud::App app(fileOptions());
    cloud::StorageReference file = cloud::Storage::getInstance(&app)->getReference("Package/UI/ui_title.plist");
    const std::string inside = host::HostActivity::getASPath() + "ui_title.plist";
    // The first path looks as if it were inside the data folder, but its Package step is the link
    // to elsewhere, so comparing path prefixes would let it through. The second is plainly
    // outside.
    for (const std::string& local : {host::HostActivity::getASPath() + "Package/ui_title.plist", target("out.plist")}) {
        auto refused = file.getFile(local);
        ASSERT_TRUE(hosttest::waitFor(refused));
        EXPECT_EQ(refused.error(), cloud::StorageErrorLocalFile) << local;
    }
    auto done = file.getFile(inside);
    ASSERT_TRUE(hosttest::waitFor(done));
    EXPECT_EQ(done.error(), 0) << done.errorMessage();
    // The installed activity is shared by the whole process; left in place, it would make later
    // cases' downloads to their out folders fail.
    host::HostActivity::uninstall();
    EXPECT_EQ(hosttest::readText(inside), "plist-data");
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
    EXPECT_FALSE(std::filesystem::exists(target("out.plist")));
}

TEST_F(CloudTest, HttpDownloadReportsProgressAndCompletes) {
    LoopbackServer server;
    cloud::App app(httpOptions(server));
    RecordingListener listener;
    cloud::Controller controller;
    auto done = cloud::Storage::getInstance(&app)->getReference("Package/big.bin").getFile(target("big.bin"), &listener,
                                                                                           &controller);
    ASSERT_TRUE(hosttest::waitFor(done));
    ASSERT_EQ(done.error(), 0) << done.errorMessage();
    EXPECT_EQ(*done.result(), LoopbackServer::kBigSize);
    EXPECT_EQ(hosttest::readText(target("big.bin")), server.body());
    // More than two reports show that progress arrives along the way, not just at the start and
    // the end.
    EXPECT_GT(listener.reports, 2);
    EXPECT_EQ(listener.lastDone, static_cast<std::int64_t>(LoopbackServer::kBigSize));
    EXPECT_EQ(controller.totalByteCount(), static_cast<std::int64_t>(LoopbackServer::kBigSize));
    EXPECT_FALSE(controller.cancel());  // the transfer is over

    auto missing = cloud::Storage::getInstance(&app)->getReference("Package/none.bin").getFile(target("none.bin"));
    ASSERT_TRUE(hosttest::waitFor(missing));
    EXPECT_EQ(missing.error(), cloud::StorageErrorObjectNotFound);
    EXPECT_FALSE(std::filesystem::exists(target("none.bin")));
}

// Cancel, stall and drop all end with an error and leave neither the target nor a partial file.
TEST_F(CloudTest, HttpTransfersThatDoNotFinishLeaveNoFile) {
    LoopbackServer server;
    cloud::App app(httpOptions(server));
    cloud::StorageReference package = cloud::Storage::getInstance(&app)->getReference("Package");

    RecordingListener cancelling;
    cancelling.cancelAtFirst = true;
    // The three transfers run side by side. The first two use the same stalling route: one is
    // cancelled by its listener after the first bytes, the other has no listener and runs into the
    // stall limit.
    auto cancelled = package.child("stall.bin").getFile(target("cancelled.bin"), &cancelling);
    auto stalled = package.child("stall.bin").getFile(target("stalled.bin"));
    auto dropped = package.child("drop.bin").getFile(target("dropped.bin"));
    ASSERT_TRUE(hosttest::waitFor(cancelled) && hosttest::waitFor(stalled) && hosttest::waitFor(dropped));

    EXPECT_EQ(cancelled.error(), cloud::StorageErrorCancelled);
    EXPECT_EQ(stalled.error(), cloud::StorageErrorTimedOut);
    // Half the announced body arrives before the connection closes, which the client may see as a
    // short body or as a broken connection.
    EXPECT_TRUE(dropped.error() == cloud::StorageErrorIncomplete || dropped.error() == cloud::StorageErrorNetwork)
        << dropped.error() << " " << dropped.errorMessage();
    for (const char* name : {"cancelled.bin", "stalled.bin", "dropped.bin"}) {
        EXPECT_FALSE(std::filesystem::exists(target(name))) << name;
    }
    EXPECT_TRUE(hosttest::noPartialFiles(folder.path() / "out"));
}

TEST_F(CloudTest, ConnectionRefusedIsANetworkError) {
    // A port that was free a moment ago and has no listener now.
    int probe = socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0, which asks the system to pick a free one; getsockname then tells which.
    // The socket never listens and is closed, so a connection to that port is refused.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&address), size), 0);
    ASSERT_EQ(getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size), 0);
    close(probe);
    const int freePort = ntohs(address.sin_port);
    cloud::AppOptions options;
    options.connectTimeoutMs = 2000;
    options.stallTimeoutMs = 1000;
    options.storageUrl = "http://127.0.0.1:" + std::to_string(freePort);
    options.databaseUrl = options.storageUrl + "/database.json";
    cloud::App app(options);
    auto done = cloud::Storage::getInstance(&app)->getReference("Package/a.bin").getFile(target("a.bin"));
    ASSERT_TRUE(hosttest::waitFor(done));
    EXPECT_EQ(done.error(), cloud::StorageErrorNetwork);
}

// A listener that goes away, or whose future is released, hears nothing more; the storage may be destroyed
// while a transfer runs.
TEST_F(CloudTest, ListenersAreLetGoSafely) {
    LoopbackServer server;
    // Held by pointer so that the app can be destroyed midway, while the futures and the storage
    // reference live on.
    auto app = std::make_unique<cloud::App>(httpOptions(server));
    cloud::StorageReference stall = cloud::Storage::getInstance(app.get())->getReference("Package/stall.bin");

    auto destroyed = std::make_unique<RecordingListener>();
    auto first = stall.getFile(target("a.bin"), destroyed.get());
    RecordingListener released;
    auto second = stall.getFile(target("b.bin"), &released);
    auto until = std::chrono::steady_clock::now() + 5s;
    // Waits until both listeners have heard a report, which proves that both transfers are running
    // before one listener is destroyed and the other's future released.
    while ((destroyed->reports == 0 || released.reports == 0) && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(2ms);
    }
    ASSERT_GT(destroyed->reports, 0);
    destroyed.reset();  // ASan reports a late call into the freed listener
    second.release();
    int reportsAtRelease = released.reports;
    // Long enough for a stray report to show, yet well under the stall limit of 1000 ms. A longer
    // sleep could let the first transfer time out, and its error below would no longer be
    // Cancelled.
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(released.reports, reportsAtRelease);

    app.reset();  // cancels the stalled transfers and joins their threads
    // Read without a wait: once reset() has returned, the transfer's thread is joined and its
    // future must be complete.
    EXPECT_EQ(first.status(), host::FutureStatus::Complete);
    EXPECT_EQ(first.error(), cloud::StorageErrorCancelled);
    EXPECT_TRUE(hosttest::noPartialFiles(folder.path() / "out"));

    // The reference outlives its app, and a download from it is refused at once, so the error is
    // read without waiting.
    auto afterShutdown = stall.getFile(target("c.bin"));
    EXPECT_EQ(afterShutdown.error(), cloud::StorageErrorRefused);
}

}  // namespace
