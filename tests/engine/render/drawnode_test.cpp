// The draw node on the software renderer, probed pixel by pixel: filled circles with scale, wide
// segments and lines, splines through their points, alpha, the node's transform and global z.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/draw/DrawNode.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"
#include "tests/common/PixelAssert.h"

using namespace engine;

namespace {

constexpr Color4B kBlack{0, 0, 0, 255};

using testsupport::near;

class DrawNodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        harness_ = std::make_unique<Harness>(200, 100, 200.f, 100.f);
        scene_ = Scene::create();
        harness_->run(scene_);
        node_ = DrawNode::create();
        scene_->addChild(node_);
    }
    void TearDown() override {
        harness_.reset();
        TextureCache::destroyInstance();
    }
    Color4B at(float x, float y) { return harness_->pixel(x, y); }

    std::unique_ptr<Harness> harness_;
    Scene* scene_ = nullptr;
    DrawNode* node_ = nullptr;
};

TEST_F(DrawNodeTest, SolidCircleFillsItsScaledDiscAndMovesWithTheNode) {
    node_->drawSolidCircle(Vec2(50, 50), 20, 0, 32, 2.f, 1.f, Color4F::GREEN);  // 40 wide, 20 high
    EXPECT_TRUE(near(at(50, 50), Color4B::GREEN));
    EXPECT_TRUE(near(at(50 + 32, 50), Color4B::GREEN));
    EXPECT_TRUE(near(at(50, 50 + 16), Color4B::GREEN));
    EXPECT_TRUE(near(at(50, 50 + 24), kBlack));
    EXPECT_TRUE(near(at(50 + 44, 50), kBlack));
    // Vertices go through the node's transform.
    node_->setPosition(60, 0);
    EXPECT_TRUE(near(at(110, 50), Color4B::GREEN));
    EXPECT_TRUE(near(at(50 - 20, 50), kBlack));
    node_->clear();
    EXPECT_TRUE(near(at(110, 50), kBlack));
}

TEST_F(DrawNodeTest, WideSegmentsAndLinesCoverTheirWidth) {
    node_->drawSegment(Vec2(20, 30), Vec2(180, 30), 5, Color4F::RED);
    EXPECT_TRUE(near(at(100, 30), Color4B::RED));
    EXPECT_TRUE(near(at(100, 33.5f), Color4B::RED));
    EXPECT_TRUE(near(at(100, 37), kBlack));
    EXPECT_TRUE(near(at(16.5f, 30), Color4B::RED));  // round end
    EXPECT_TRUE(near(at(13, 30), kBlack));
    // A diagonal line keeps its width across the direction of travel.
    node_->setLineWidth(10);
    node_->drawLine(Vec2(40, 50), Vec2(80, 90), Color4F::BLUE);
    const float off = 2.f;  // 2.8 points across the line, inside its half width of 5
    EXPECT_TRUE(near(at(60 - off, 70 + off), Color4B::BLUE));
    EXPECT_TRUE(near(at(60 + off, 70 - off), Color4B::BLUE));
    EXPECT_TRUE(near(at(60 + 6, 70 - 6), kBlack));
    EXPECT_TRUE(near(at(60 - 6, 70 + 6), kBlack));
}

TEST_F(DrawNodeTest, CardinalSplinePassesThroughItsPoints) {
    node_->setLineWidth(4);
    node_->drawCardinalSpline({Vec2(20, 20), Vec2(100, 80), Vec2(180, 20)}, 0, 64, Color4F::YELLOW);
    EXPECT_TRUE(near(at(100, 80), Color4B::YELLOW));
    EXPECT_TRUE(near(at(100, 50), kBlack));  // the chord between the ends stays empty
    EXPECT_TRUE(near(at(21, 21), Color4B::YELLOW));
}

TEST_F(DrawNodeTest, AlphaBlendsAndGlobalZOrders) {
    node_->drawSolidRect(Vec2(10, 10), Vec2(60, 60), Color4F(1, 1, 1, 0.5f));
    EXPECT_TRUE(near(at(30, 30), Color4B(128, 128, 128, 255), 12));
    // A layer added later covers the node until the node's global z lifts it.
    auto* layer = LayerColor::create(Color4B::RED, 200, 100);
    scene_->addChild(layer);
    EXPECT_TRUE(near(at(30, 30), Color4B::RED));
    node_->setGlobalZOrder(1);
    EXPECT_TRUE(near(at(30, 30), Color4B(255, 128, 128, 255), 12));
}

}  // namespace
