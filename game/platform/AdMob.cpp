/*
 * Runs a single banner from creation to removal. initAdMobBanner makes the view and keeps its
 * set-up result as a future, which later calls collect through pollSetup. Showing, hiding and the
 * tap count all pass through ready, so they have no effect until the set-up has succeeded.
 */
#include "game/platform/AdMob.h"

#include "game/app/LaunchConfig.h"
#include "host/activity/JniBridge.h"

namespace fb_admob {
namespace {
AdMob* g_adMob = nullptr;
}

AdMob* AdMob::getIns() {
    if (!g_adMob) g_adMob = new AdMob();
    return g_adMob;
}

void AdMob::destroyIns() {
    delete g_adMob;
    // Cleared so that the next getIns builds a fresh singleton.
    g_adMob = nullptr;
}

host::Future<host::Nothing> AdMob::initializeSdk(const std::string& appId) { return host::ads::initialize(appId); }

AdMob::~AdMob() {
    // The view's destructor waits for the ad thread, so no listener call can reach a deleted singleton.
    bannerView.reset();
}

void AdMob::onPresentationStateChanged(host::ads::BannerView*, host::ads::PresentationState state) {
    if (state == host::ads::PresentationState::CoveringUI) ++bannerTouchCnt;
}

void AdMob::onBoundingBoxChanged(host::ads::BannerView*, host::ads::BoundingBox) {}

void AdMob::pollSetup() {
    if (setupResult.status() != host::FutureStatus::Complete) return;
    const bool ok = setupResult.error() == host::ads::AdErrorNone;
    // Released once read, so each result is applied a single time.
    setupResult.release();
    if (!bannerView) return;
    setBannerViewInit(ok);
    if (ok) {
        bannerView->moveTo(host::ads::Position::Bottom);
        // Listening starts only after a successful set-up, so taps are counted from here on.
        bannerView->setListener(this);
    }
}

bool AdMob::getBannerViewInit() {
    pollSetup();
    return bannerViewInit;
}

bool AdMob::ready() {
    pollSetup();
    return adCtl && bannerViewInit && bannerView;
}

void AdMob::initAdMobBanner(int) {
    if (bannerView) return;
    bannerView = std::make_unique<host::ads::BannerView>();
    bannerViewInit = false;
    bannerShown = false;
    setupResult = bannerView->init(host::JniBridge::activity(), zr::LaunchConfig::get().bannerUnitId, kBannerSize);
    bannerTouchCnt = 0;
}

void AdMob::showAdMobBanner(int) {
    // The flag keeps repeated calls from loading more ads: show, show, hide, show makes two
    // requests.
    if (!ready() || bannerShown) return;
    bannerView->show();
    bannerView->loadAd(host::ads::AdRequest{});
    bannerShown = true;
}

void AdMob::hideAdMobBanner(int) {
    if (!ready() || !bannerShown) return;
    bannerView->hide();
    bannerShown = false;
}

bool AdMob::isAdMobBanner(int) { return ready() && bannerShown; }

void AdMob::deleteAdMobBanner(int) {
    // Tests the view rather than ready, so a banner whose set-up is still running can be deleted
    // too.
    if (!adCtl || !bannerView) return;
    // Dropping the set-up future with the view: a completion that arrives later belongs to no current view.
    setupResult.release();
    // Detached before the view is destroyed, so its teardown reports nothing to this object.
    bannerView->setListener(nullptr);
    bannerView.reset();
    bannerShown = false;
    bannerViewInit = false;
}

int AdMob::getTouchAdMobBanner(int) { return ready() ? bannerTouchCnt.load() : 0; }

void AdMob::setTouchAdMobBanner(int n, int) {
    if (ready()) bannerTouchCnt = n;
}

}  // namespace fb_admob
