#pragma once
// The desktop's stand-in for the cloud services the loading screen uses: an application object that holds the
// cloud's addresses, and anonymous sign-in. The database and storage live in CloudDatabase.h and CloudStorage.h.

#include "host/Settings.h"
#include "host/TaskQueue.h"
#include "host/cloud/Future.h"

#include <memory>
#include <mutex>
#include <string>

namespace host::cloud {

using host::Future;
using host::FutureStatus;

/// Where the cloud is and how long a request may wait.
struct AppOptions {
    std::string databaseUrl;       ///< the database document (file://, http://, https://)
    std::string storageUrl;        ///< the storage root (file://, http://, https://)
    int connectTimeoutMs = 10000;  ///< connecting takes longer: the request fails
    int stallTimeoutMs = 20000;    ///< no byte arrives for this long: the request fails
    bool offline = false;          ///< every request fails as the network would
};

/// The cloud options the settings describe.
AppOptions appOptionsFrom(const Settings& settings);

/// Error codes of the sign-in future.
enum AuthError : int {
    AuthErrorNone = 0,
    AuthErrorNetwork = 1,  ///< the cloud cannot be reached
    AuthErrorServer = 2,   ///< the cloud answered with an error status
};

class Auth;
class Database;
class Storage;

namespace detail {
/// What the services and their references share: the options and the worker thread of the reads.
struct CloudContext {
    explicit CloudContext(AppOptions o) : options(std::move(o)) {}
    AppOptions options;
    TaskQueue worker;
};
}  // namespace detail

/// The application object; it owns the services, which live as long as it does.
class App {
public:
    explicit App(AppOptions options);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    /// Creates the application object of the run (replacing an earlier one) and returns it.
    static App* create(const AppOptions& options);
    /// The object create() made; null before.
    static App* getInstance();
    /// Destroys the object create() made (at shutdown, and between tests).
    static void destroyInstance();

    /// The addresses and limits this object was made with.
    const AppOptions& options() const { return context_->options; }

private:
    friend class Auth;
    friend class Database;
    friend class Storage;
    std::shared_ptr<detail::CloudContext> context_;
    std::mutex servicesMutex_;
    std::unique_ptr<Auth> auth_;
    std::unique_ptr<Database> database_;
    std::unique_ptr<Storage> storage_;
};

/// The signed-in user; the desktop has only the one anonymous user.
struct User {
    std::string uid;
    bool isAnonymous = true;
};

/// Anonymous sign-in: it succeeds when the cloud database can be read.
class Auth {
public:
    /// The sign-in service of `app` (created on first use, owned by the app); null for a null app.
    static Auth* getAuth(App* app);

    /// Starts a sign-in; the future completes with error 0, AuthErrorNetwork or AuthErrorServer.
    Future<User> signInAnonymously();
    /// The future of the last signInAnonymously(); Invalid before the first.
    Future<User> signInAnonymouslyLastResult() const;

    explicit Auth(std::shared_ptr<detail::CloudContext> context) : context_(std::move(context)) {}

private:
    std::shared_ptr<detail::CloudContext> context_;
    mutable std::mutex mutex_;
    Future<User> last_;
};

}  // namespace host::cloud
