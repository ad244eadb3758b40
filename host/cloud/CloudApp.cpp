/*
 * Owns the single App instance and signs the player in by checking that the database answers. App
 * holds a context of options and a worker, which it shares with the Auth that getAuth() creates on
 * demand. signInAnonymously() posts its fetch to that worker and returns a future at once.
 * Replacing or destroying the App ends its services too, so pointers obtained from it must not be
 * kept.
 */
#include "host/cloud/CloudApp.h"

#include "engine/base/Log.h"
#include "host/cloud/CloudDatabase.h"
#include "host/cloud/CloudFetch.h"
#include "host/cloud/CloudStorage.h"

namespace host::cloud {
namespace {
constexpr const char* kTag = "cloud";
// 32 MiB, that is 33,554,432 bytes.
constexpr std::size_t kMaxDocumentBytes = 32u << 20;

std::mutex g_instanceMutex;
std::unique_ptr<App> g_instance;
}  // namespace

AppOptions appOptionsFrom(const Settings& settings) {
    AppOptions o;
    o.databaseUrl = settings.databaseUrl;
    o.storageUrl = settings.storageUrl;
    o.connectTimeoutMs = settings.connectTimeoutMs;
    o.stallTimeoutMs = settings.stallTimeoutMs;
    o.offline = settings.networkOffline;
    return o;
}

App::App(AppOptions options) : context_(std::make_shared<detail::CloudContext>(std::move(options))) {}

// Storage first: its destructor cancels and joins the transfers, whose listeners belong to the game.
App::~App() {
    storage_.reset();
    database_.reset();
    auth_.reset();
}

App* App::create(const AppOptions& options) {
    auto app = std::make_unique<App>(options);
    // Declared before the lock, so it is destroyed after the lock is released: the old App's
    // teardown may wait for transfers, and getInstance() must not block or deadlock on it. The new
    // App is already installed by then.
    std::unique_ptr<App> previous;
    std::lock_guard lock(g_instanceMutex);
    previous = std::move(g_instance);
    g_instance = std::move(app);
    return g_instance.get();
}

App* App::getInstance() {
    std::lock_guard lock(g_instanceMutex);
    return g_instance.get();
}

void App::destroyInstance() {
    // Outlives the lock for the same reason as in create().
    std::unique_ptr<App> previous;
    std::lock_guard lock(g_instanceMutex);
    previous = std::move(g_instance);
}

Auth* Auth::getAuth(App* app) {
    if (!app) return nullptr;
    std::lock_guard lock(app->servicesMutex_);
    // Created on first request, then the same Auth is returned for the life of the App.
    if (!app->auth_) app->auth_ = std::make_unique<Auth>(app->context_);
    return app->auth_.get();
}

Future<User> Auth::signInAnonymously() {
    Promise<User> promise;
    Future<User> future = promise.future();
    {
        std::lock_guard lock(mutex_);
        // Stored before the job is posted, so signInAnonymouslyLastResult() finds this attempt
        // even while it is pending.
        last_ = future;
    }
    // The job works on this copy and the promise, and does not touch the Auth object.
    AppOptions options = context_->options;
    context_->worker.post([promise, options] {
        if (options.offline) {
            promise.fail(AuthErrorNetwork, "the network is switched off in the settings");
            return;
        }
        std::string body;
        detail::FetchResult r = detail::fetchText(options.databaseUrl, {options.connectTimeoutMs, options.stallTimeoutMs},
                                                  kMaxDocumentBytes, body);
        if (r.outcome != detail::FetchOutcome::Ok) {
            engine::logWarn(kTag, "sign-in failed: the database cannot be reached (" + r.message + ")");
            // Http and TooLarge mean that a server did reply, so they count as a server error;
            // other failures count as network errors.
            const bool answered = r.outcome == detail::FetchOutcome::Http || r.outcome == detail::FetchOutcome::TooLarge;
            promise.fail(answered ? AuthErrorServer : AuthErrorNetwork, "the database cannot be reached: " + r.message);
            return;
        }
        // The fetched body is not used: reaching the database is the whole test, and each sign-in
        // yields the same user.
        promise.succeed(User{"desktop-anonymous-user", true});
    });
    return future;
}

Future<User> Auth::signInAnonymouslyLastResult() const {
    std::lock_guard lock(mutex_);
    return last_;
}

}  // namespace host::cloud
