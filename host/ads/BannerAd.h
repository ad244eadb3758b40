#pragma once
// The desktop's stand-in for the banner ad SDK: initialisation with the ad application identifier, one kind of
// banner view (set up, moved, shown, hidden, destroyed) whose results and listener calls arrive on the ad
// thread, as on the phone. No ad is fetched: the host draws a plain placeholder where the banner stands, and a
// click on it reports the state in which an opened ad covers the game.

#include "host/cloud/Future.h"

#include <memory>
#include <optional>
#include <string>

namespace host::ads {

using host::Future;
using host::Nothing;

/// Error codes of the ad futures.
enum AdError : int {
    AdErrorNone = 0,
    AdErrorUninitialized = 1,   ///< the ad SDK or the banner view is not (successfully) set up
    AdErrorInvalidRequest = 2,  ///< no parent, no unit identifier or an empty application identifier
    AdErrorAlreadyDone = 3,     ///< the view was set up before, or has been destroyed
};

/// Initialises the ads with the application identifier; completes on the ad thread.
Future<Nothing> initialize(const std::string& appId);
/// True once initialize() has succeeded (and terminate() has not run since).
bool isInitialized();
/// Ends the ads; later banner set-ups fail.
void terminate();

/// A banner's size in design points.
struct AdSize {
    int width = 320;
    int height = 50;
};

/// A rectangle in design points, origin at the bottom left of the 1136 x 640 design area, y up.
struct BoundingBox {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
};

/// Where a banner stands.
enum class Position { Top, Bottom };

/// The presentation states the listener hears; 4 means an opened ad covers the game (the player tapped it).
enum class PresentationState : int {
    Hidden = 0,
    VisibleWithoutAd = 1,
    VisibleWithAd = 2,
    OpenedPartialOverlay = 3,
    CoveringUI = 4,
};

/// An ad request; the desktop has nothing to ask for.
struct AdRequest {};

class BannerView;

/// Hears a banner's changes, on the ad thread.
class BannerListener {
public:
    virtual ~BannerListener() = default;
    /// The banner's presentation changed.
    virtual void onPresentationStateChanged(BannerView* view, PresentationState state) {}
    /// The banner moved or changed size.
    virtual void onBoundingBoxChanged(BannerView* view, BoundingBox box) {}
};

/// One banner view. Its futures complete on the ad thread; the listener is called there too and never after
/// setListener() (or destroy(), or the destructor) has returned.
class BannerView {
public:
    BannerView();
    /// Destroys the banner and waits for the ad thread.
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    /// Sets the banner up under `parent` (the host activity object) with the ad-unit identifier and size.
    Future<Nothing> init(const void* parent, const std::string& adUnitId, AdSize size);
    /// Moves the banner to the top or bottom of the design area (centred).
    Future<Nothing> moveTo(Position position);
    /// Sets (or with null clears) the listener.
    void setListener(BannerListener* listener);
    /// Loads an ad into the banner (the placeholder, on the desktop).
    Future<Nothing> loadAd(const AdRequest& request);
    /// Shows the banner.
    Future<Nothing> show();
    /// Hides the banner.
    Future<Nothing> hide();
    /// Ends the banner; nothing works on it afterwards.
    Future<Nothing> destroy();

    /// The state last reported.
    PresentationState presentationState() const;
    /// True while the banner is shown (set up, not hidden, not destroyed): the host draws the placeholder.
    bool isShown() const;
    /// Where the banner stands in design points.
    BoundingBox bannerRect() const;
    /// What a click on the shown banner with an ad does: reports CoveringUI, then VisibleWithAd again.
    /// False when the banner is not shown with an ad.
    bool simulateClick();

    struct Inner;

private:
    std::unique_ptr<Inner> inner_;
};

/// The rectangle of the banner shown last, for the host's placeholder; nothing when none is shown.
std::optional<BoundingBox> shownBannerRect();
/// Clicks the shown banner when (x, y), in design points, lies on it; false otherwise.
bool clickShownBanner(float x, float y);

}  // namespace host::ads
