#pragma once
// The one banner advertisement: created while a battle is set up, shown and hidden around its scenes,
// destroyed at its end, with a count of how often the player opened the ad (the battle reads it each frame).
//
// The ad SDK completes the set-up and reports presentation changes on its own thread while the frame thread
// may already have destroyed the view. So the set-up result is only a future that the frame thread collects
// (every banner operation looks first), and only for the view that is still current; the tap count is an
// atomic value the listener adds to.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "host/ads/BannerAd.h"

namespace fb_admob {

/// Banner singleton over the ad SDK's banner view.
class AdMob : public host::ads::BannerListener {
public:
    /// The standard banner size.
    static constexpr host::ads::AdSize kBannerSize{320, 50};

    /// The singleton, created on first use (ad control on, no view).
    static AdMob* getIns();
    /// Deletes the singleton (its view with it).
    static void destroyIns();
    /// Initialises the ad SDK with the ad application identifier (done once at launch).
    static host::Future<host::Nothing> initializeSdk(const std::string& appId);

    /// The listener's presentation change: state 4 (an opened ad covers the game) counts one tap. Ad thread.
    void onPresentationStateChanged(host::ads::BannerView* view, host::ads::PresentationState state) override;
    /// The listener's move or resize: nothing.
    void onBoundingBoxChanged(host::ads::BannerView* view, host::ads::BoundingBox box) override;
    ~AdMob() override;

    /// The ad control: when false the banner operations do nothing.
    bool getAdCtl() const { return adCtl; }
    /// Sets the ad control.
    void setAdCtl(bool on) { adCtl = on; }
    /// The banner view, or null.
    host::ads::BannerView* getBannerView() const { return bannerView.get(); }
    /// Whether the view's set-up succeeded (collects a finished set-up first).
    bool getBannerViewInit();
    /// Sets the set-up flag.
    void setBannerViewInit(bool on) { bannerViewInit = on; }
    /// Taps counted so far.
    int32_t getBannerTouchCnt() const { return bannerTouchCnt; }

    /// Creates and sets up the banner view (banner unit of the settings) when there is none; resets the taps.
    void initAdMobBanner(int unused);
    /// Shows the set-up banner and loads an ad, once until it is hidden.
    void showAdMobBanner(int unused);
    /// Hides a shown banner.
    void hideAdMobBanner(int unused);
    /// Whether the banner is set up and shown.
    bool isAdMobBanner(int unused);
    /// Destroys the view; a later initAdMobBanner makes a new one.
    void deleteAdMobBanner(int unused);
    /// The taps of a set-up banner; 0 otherwise.
    int getTouchAdMobBanner(int unused);
    /// Sets the taps of a set-up banner.
    void setTouchAdMobBanner(int n, int unused);

    /// Applies a finished set-up of the current view on the frame thread: success moves the view to the
    /// bottom and listens to it, failure leaves the banner unusable until it is made again.
    void pollSetup();

private:
    AdMob() = default;
    bool ready();

    bool adCtl = true;                                   ///< ad control
    std::unique_ptr<host::ads::BannerView> bannerView;   ///< the one banner view
    std::atomic<bool> bannerViewInit{false};             ///< the view's set-up succeeded
    std::atomic<int32_t> bannerTouchCnt{0};              ///< taps (state 4 reports)
    bool bannerShown = false;                            ///< shown and not hidden since
    host::Future<host::Nothing> setupResult;             ///< the current view's set-up, until collected
};

}  // namespace fb_admob
