/*
 * Models banner views whose state changes under a lock while listener calls are delivered from a
 * task queue. initialize() must have succeeded before a view's init() can, and init() must have
 * completed before moveTo(), loadAd(), show() or hide() are accepted. Those calls change the state
 * at once and then queue a report on the view's own queue. A global list of shown views lets
 * shownBannerRect() and clickShownBanner() reach the latest one without knowing its owner.
 */
#include "host/ads/BannerAd.h"

#include "engine/base/Log.h"
#include "host/TaskQueue.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace host::ads {
namespace {
constexpr const char* kTag = "ads";
constexpr float kDesignWidth = 1136.0f;
constexpr float kDesignHeight = 640.0f;

// The flag is set on the queue of adsThread() and read from the views' queues, hence the mutex.
struct AdsState {
    std::mutex mutex;
    bool initialized = false;
};

AdsState& adsState() {
    static AdsState s;
    return s;
}

// Runs the initialize() jobs only; each view has a queue of its own.
TaskQueue& adsThread() {
    static TaskQueue queue;
    return queue;
}

// The banners shown, the latest last; the host draws and clicks the latest.
std::mutex g_shownMutex;
// Holds borrowed pointers; BannerView::destroy(), which the destructor also runs, takes the view
// out before it dies.
std::vector<BannerView*> g_shown;

// Erasing first prevents duplicates and moves a view shown again to the end: with A and B listed,
// showing A gives B, A. Hiding A then makes B the latest again.
void markShown(BannerView* view, bool shown) {
    std::lock_guard lock(g_shownMutex);
    std::erase(g_shown, view);
    if (shown) g_shown.push_back(view);
}

// An already completed future, for calls whose change has been applied before they return.
Future<Nothing> succeeded() {
    Promise<Nothing> p;
    p.succeed({});
    return p.future();
}

}  // namespace

// Shared by the calling threads and the jobs in queue, which hold a plain pointer to it.
struct BannerView::Inner {
    std::recursive_mutex mutex;  // state and listener; recursive so a listener may call back into the view
    bool setUp = false;
    bool destroyed = false;
    bool visible = false;
    bool adLoaded = false;
    AdSize size;
    Position position = Position::Top;
    PresentationState state = PresentationState::Hidden;
    BannerListener* listener = nullptr;
    TaskQueue queue;  // last: destroyed (and joined) first, while everything its jobs touch still exists

    // The caller holds mutex. A 320 x 50 banner gets x = (1136 - 320) / 2 = 408, and y = 640 - 50
    // = 590 at the top or 0 at the bottom.
    BoundingBox box() const {
        BoundingBox b;
        b.width = static_cast<float>(size.width);
        b.height = static_cast<float>(size.height);
        b.x = (kDesignWidth - b.width) / 2;
        b.y = position == Position::Bottom ? 0.0f : kDesignHeight - b.height;
        return b;
    }
};

Future<Nothing> initialize(const std::string& appId) {
    Promise<Nothing> promise;
    adsThread().post([promise, appId] {
        if (appId.empty()) {
            engine::logWarn(kTag, "no ad application identifier; ads stay off");
            promise.fail(AdErrorInvalidRequest, "no ad application identifier");
            return;
        }
        {
            std::lock_guard lock(adsState().mutex);
            // Set before the promise succeeds, so code waiting on the future can go straight on to
            // BannerView::init().
            adsState().initialized = true;
        }
        engine::logInfo(kTag, "ads initialised (desktop placeholder banners)");
        promise.succeed({});
    });
    return promise.future();
}

bool isInitialized() {
    std::lock_guard lock(adsState().mutex);
    return adsState().initialized;
}

// Only init() looks at this flag, so banners already set up keep working.
void terminate() {
    std::lock_guard lock(adsState().mutex);
    adsState().initialized = false;
}

BannerView::BannerView() : inner_(std::make_unique<Inner>()) {}

// destroy() clears the listener and leaves the shown list first; resetting inner_ then joins the
// queue, and jobs still waiting find destroyed set and call nobody.
BannerView::~BannerView() {
    destroy();
    inner_.reset();
}

Future<Nothing> BannerView::init(const void* parent, const std::string& adUnitId, AdSize size) {
    Promise<Nothing> promise;
    Inner* in = inner_.get();
    in->queue.post([in, promise, parent, adUnitId, size] {
        std::lock_guard lock(in->mutex);
        // setUp is set only on success, so an init() that failed for another reason can be
        // repeated.
        if (in->setUp || in->destroyed) return promise.fail(AdErrorAlreadyDone, "the banner view was set up before");
        if (!isInitialized()) return promise.fail(AdErrorUninitialized, "ads are not initialised");
        if (!parent || adUnitId.empty() || size.width <= 0 || size.height <= 0) {
            return promise.fail(AdErrorInvalidRequest, "a banner needs a parent, a unit identifier and a size");
        }
        in->setUp = true;
        in->size = size;
        promise.succeed({});
    });
    return promise.future();
}

Future<Nothing> BannerView::moveTo(Position position) {
    Inner* in = inner_.get();
    {
        std::lock_guard lock(in->mutex);
        if (!in->setUp || in->destroyed) return failedFuture<Nothing>(AdErrorUninitialized, "the banner is not set up");
        in->position = position;
    }
    in->queue.post([this, in] {
        std::lock_guard lock(in->mutex);
        // The box is computed when the job runs, so after two quick moves both reports may carry
        // the final position.
        if (in->listener && !in->destroyed) in->listener->onBoundingBoxChanged(this, in->box());
    });
    return succeeded();
}

void BannerView::setListener(BannerListener* listener) {
    std::lock_guard lock(inner_->mutex);  // waits for a report in progress
    inner_->listener = listener;
}

// Applies a new presentation at once (so the placeholder follows the frame that asked) and reports it on
// the ad thread.
static void present(BannerView* view, BannerView::Inner* in, PresentationState state) {
    // The caller holds in->mutex. The job captures state by value, so each change is reported as
    // it was requested even if in->state has moved on.
    in->state = state;
    in->queue.post([view, in, state] {
        std::lock_guard lock(in->mutex);
        if (in->listener && !in->destroyed) in->listener->onPresentationStateChanged(view, state);
    });
}

Future<Nothing> BannerView::loadAd(const AdRequest&) {
    Inner* in = inner_.get();
    std::lock_guard lock(in->mutex);
    if (!in->setUp || in->destroyed) return failedFuture<Nothing>(AdErrorUninitialized, "the banner is not set up");
    // Remembered while hidden, and kept by hide(), so a later show() goes directly to
    // VisibleWithAd.
    in->adLoaded = true;
    if (in->visible) present(this, in, PresentationState::VisibleWithAd);
    return succeeded();
}

Future<Nothing> BannerView::show() {
    Inner* in = inner_.get();
    {
        std::lock_guard lock(in->mutex);
        if (!in->setUp || in->destroyed) return failedFuture<Nothing>(AdErrorUninitialized, "the banner is not set up");
        in->visible = true;
        present(this, in, in->adLoaded ? PresentationState::VisibleWithAd : PresentationState::VisibleWithoutAd);
    }
    // Called after the view's lock is released: shownBannerRect() and clickShownBanner() lock
    // g_shownMutex first and the view second, and nesting them the other way here could deadlock.
    markShown(this, true);
    return succeeded();
}

Future<Nothing> BannerView::hide() {
    Inner* in = inner_.get();
    {
        std::lock_guard lock(in->mutex);
        if (!in->setUp || in->destroyed) return failedFuture<Nothing>(AdErrorUninitialized, "the banner is not set up");
        in->visible = false;
        present(this, in, PresentationState::Hidden);
    }
    markShown(this, false);
    return succeeded();
}

Future<Nothing> BannerView::destroy() {
    markShown(this, false);
    Inner* in = inner_.get();
    std::lock_guard lock(in->mutex);
    if (in->destroyed) return failedFuture<Nothing>(AdErrorAlreadyDone, "the banner was destroyed before");
    in->destroyed = true;
    in->visible = false;
    // With the listener gone no Hidden report is sent, which is why state is set directly rather
    // than through present().
    in->listener = nullptr;
    in->state = PresentationState::Hidden;
    return succeeded();
}

PresentationState BannerView::presentationState() const {
    std::lock_guard lock(inner_->mutex);
    return inner_->state;
}

bool BannerView::isShown() const {
    std::lock_guard lock(inner_->mutex);
    return inner_->setUp && !inner_->destroyed && inner_->visible;
}

BoundingBox BannerView::bannerRect() const {
    std::lock_guard lock(inner_->mutex);
    return inner_->box();
}

bool BannerView::simulateClick() {
    Inner* in = inner_.get();
    std::lock_guard lock(in->mutex);
    if (!in->setUp || in->destroyed || !in->visible || !in->adLoaded) return false;
    engine::logInfo(kTag, "banner clicked (the desktop opens no ad)");
    // Both changes happen under one lock, so presentationState() on another thread sees
    // VisibleWithAd; CoveringUI reaches only the listener.
    present(this, in, PresentationState::CoveringUI);
    present(this, in, PresentationState::VisibleWithAd);  // the player comes straight back
    return true;
}

std::optional<BoundingBox> shownBannerRect() {
    std::lock_guard lock(g_shownMutex);
    if (g_shown.empty()) return std::nullopt;
    // g_shownMutex stays held during the call, so the view cannot finish destroy() and disappear
    // meanwhile.
    return g_shown.back()->bannerRect();
}

bool clickShownBanner(float x, float y) {
    std::lock_guard lock(g_shownMutex);
    if (g_shown.empty()) return false;
    BannerView* view = g_shown.back();
    BoundingBox b = view->bannerRect();
    // The edges count as inside: a 320 x 50 banner at the top takes x from 408 to 728 and y from
    // 590 to 640.
    if (x < b.x || x > b.x + b.width || y < b.y || y > b.y + b.height) return false;
    return view->simulateClick();
}

}  // namespace host::ads
