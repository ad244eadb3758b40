// The statistics overlay: glyph pixels from the built-in font in the bottom-left corner, above
// everything else of the frame.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/StatsOverlay.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace {

// Queues the overlay from inside the frame, as the director does.
class OverlayNode : public Node {
public:
    void draw(Renderer& renderer, const Mat4&) override { drawStatsOverlay(renderer, 60.f, 3, 100); }
};

TEST(StatsOverlay, DrawsItsDigitsBottomLeftAboveTheScene) {
    Harness harness(200, 100, 200.f, 100.f);
    Scene* scene = Scene::create();
    auto* white = LayerColor::create(Color4B::WHITE, 200, 100);
    white->setGlobalZOrder(1000);  // drawn after the overlay's node in tree order and at a high z
    auto* overlay = new OverlayNode();
    overlay->init();
    overlay->autorelease();
    scene->addChild(overlay);
    scene->addChild(white);
    harness.run(scene);

    const float px = kStatsPixel;
    // The bottom line reads "FPS 60.0"; the F's top row is lit across its three columns.
    const float fTopY = 2 * px + 4 * px + px / 2;
    for (int col = 0; col < 3; ++col) {
        const Color4B c = harness.pixel(2 * px + col * px + px / 2, fTopY);
        EXPECT_GT(c.r, 240) << "column " << col;
    }
    // Between the F and the P: the dark backing over the white layer.
    const Color4B gap = harness.pixel(2 * px + 3 * px + px / 2, fTopY);
    EXPECT_LT(gap.r, 130);
    EXPECT_GT(gap.r, 60);
    // Far from the corner the scene is untouched.
    EXPECT_GT(harness.pixel(150, 80).r, 240);
}

}  // namespace
