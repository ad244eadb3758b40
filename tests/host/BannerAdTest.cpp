/*
 * Takes a banner through its whole life: refused before ads are initialised, then set up, shown,
 * clicked, hidden and destroyed. The view and the free functions of ads must agree throughout, as
 * shownBannerRect and clickShownBanner follow the view's show, hide and destroy. The init futures
 * are waited for before their errors are read.
 */
#include "host/ads/BannerAd.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

namespace ads = host::ads;

class CountingListener : public ads::BannerListener {
public:
    void onPresentationStateChanged(ads::BannerView*, ads::PresentationState state) override {
        if (state == ads::PresentationState::CoveringUI) ++covering;
        last = static_cast<int>(state);
    }
    // Atomic, since the test polls while a report may come from another thread.
    std::atomic<int> covering{0};
    std::atomic<int> last{-1};
};

TEST(BannerAd, SetUpShowClickHideDestroy) {
    ads::BannerView early;
    // Clears an initialisation that another case in this process may have left, which would let
    // init succeed.
    ads::terminate();
    auto refused = early.init(&early, "unit", {});
    ASSERT_TRUE(hosttest::waitFor(refused));
    EXPECT_EQ(refused.error(), ads::AdErrorUninitialized);

    auto initialised = ads::initialize("app-id");
    ASSERT_TRUE(hosttest::waitFor(initialised));
    EXPECT_EQ(initialised.error(), 0);

    int parent = 0;
    ads::BannerView view;
    auto setUp = view.init(&parent, "unit", {320, 50});
    ASSERT_TRUE(hosttest::waitFor(setUp));
    ASSERT_EQ(setUp.error(), 0);
    CountingListener listener;
    view.moveTo(ads::Position::Bottom);
    view.setListener(&listener);
    EXPECT_FALSE(view.isShown());
    EXPECT_FALSE(ads::shownBannerRect());

    view.show();
    view.loadAd({});
    ASSERT_TRUE(view.isShown());
    ads::BoundingBox box = view.bannerRect();
    EXPECT_EQ(box.x, 408);
    EXPECT_EQ(box.y, 0);
    EXPECT_EQ(box.width, 320);
    EXPECT_EQ(box.height, 50);
    ASSERT_TRUE(ads::shownBannerRect());

    // The box spans x 408 to 728 and y 0 to 50, so (500, 20) lands inside it.
    EXPECT_FALSE(ads::clickShownBanner(10, 300));  // beside the banner
    EXPECT_TRUE(ads::clickShownBanner(500, 20));
    EXPECT_TRUE(view.simulateClick());
    // Both clicks must report CoveringUI; the wait gives up after about 2 seconds.
    for (int i = 0; i < 1000 && listener.covering < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(listener.covering, 2);

    view.hide();
    EXPECT_FALSE(view.isShown());
    EXPECT_FALSE(view.simulateClick());
    EXPECT_FALSE(ads::shownBannerRect());
    // Shown again so that destroy has a visible banner to take down.
    view.show();
    view.destroy();
    EXPECT_FALSE(view.isShown());
    EXPECT_FALSE(ads::shownBannerRect());
    EXPECT_NE(view.show().error(), 0);
}

TEST(BannerAd, SetUpNeedsAParentAndAUnit) {
    ASSERT_TRUE(hosttest::waitFor(ads::initialize("app-id")));
    int parent = 0;
    ads::BannerView noParent, noUnit;
    auto a = noParent.init(nullptr, "unit", {});
    auto b = noUnit.init(&parent, "", {});
    ASSERT_TRUE(hosttest::waitFor(a) && hosttest::waitFor(b));
    EXPECT_EQ(a.error(), ads::AdErrorInvalidRequest);
    EXPECT_EQ(b.error(), ads::AdErrorInvalidRequest);
    EXPECT_NE(noUnit.show().error(), 0);
}

}  // namespace
