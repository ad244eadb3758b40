// Nine-slice sprites: the cap-inset convention, corners that keep their size while the edges and
// centre stretch (from a plain, a rotated and a cached frame), tint, opacity and one batch.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/media/SpriteFrameCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/sprites/Scale9Sprite.h"
#include "engine/platform/GLView.h"
#include "engine/testing/Harness.h"
#include "tests/common/PixelAssert.h"

using namespace engine;

namespace {

constexpr int kW = 24, kH = 30;
// The centre part: left 8, top 8, right 8, bottom 8; the centre is 8 x 14, so the frame is not square.
constexpr Rect kInsets(8, 8, 8, 14);
const Color4B kPurple(128, 0, 255, 255), kCyan(0, 255, 255, 255), kOrange(255, 128, 0, 255);

// Region colours by row (top first) and column.
Color4B regionColour(int x, int y) {
    static const Color4B grid[3][3] = {{Color4B::RED, Color4B::MAGENTA, Color4B::GREEN},
                                       {kOrange, Color4B::WHITE, kPurple},
                                       {Color4B::BLUE, kCyan, Color4B::YELLOW}};
    const int col = x < 8 ? 0 : x < 16 ? 1 : 2;
    const int row = y < 8 ? 0 : y < 22 ? 1 : 2;
    return grid[row][col];
}

void put(std::vector<uint8_t>& px, int stride, int x, int y, Color4B c) {
    uint8_t* p = &px[static_cast<size_t>((y * stride + x) * 4)];
    p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
}

using testsupport::near;

enum class Source { Plain, Rotated, CachedName };

// The frame, made the way source says: alone in its texture, or stored turned 90 degrees clockwise
// at (3, 5) of a larger sheet, or through the frame cache by name.
Scale9Sprite* makeSprite(Source source) {
    if (source == Source::Rotated) {
        const int sw = 40, sh = 32;
        std::vector<uint8_t> sheet(static_cast<size_t>(sw * sh * 4), 0);
        // Image pixel (x, y) lands at (kH - 1 - y, x) of the stored region.
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) put(sheet, sw, 3 + kH - 1 - y, 5 + x, regionColour(x, y));
        Texture2D* tex = Texture2D::createWithPixels(sheet.data(), sw, sh);
        return Scale9Sprite::createWithSpriteFrame(
            SpriteFrame::createWithTexture(tex, Rect(3, 5, kW, kH), true, Vec2::ZERO, Size(kW, kH)), kInsets);
    }
    std::vector<uint8_t> px(static_cast<size_t>(kW * kH * 4));
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) put(px, kW, x, y, regionColour(x, y));
    SpriteFrame* frame = SpriteFrame::createWithTexture(Texture2D::createWithPixels(px.data(), kW, kH), Rect(0, 0, kW, kH));
    if (source == Source::Plain) return Scale9Sprite::createWithSpriteFrame(frame, kInsets);
    SpriteFrameCache::getInstance()->addSpriteFrame(frame, "window.png");
    return Scale9Sprite::createWithSpriteFrameName("window.png", kInsets);
}

class Scale9Test : public ::testing::TestWithParam<Source> {
protected:
    void SetUp() override {
        harness_ = std::make_unique<Harness>(240, 120, 240.f, 120.f);
        ASSERT_NE(harness_->view(), nullptr);
        scene_ = Scene::create();
        harness_->run(scene_);
    }
    void TearDown() override {
        harness_.reset();
        SpriteFrameCache::destroyInstance();
        TextureCache::destroyInstance();
    }
    // The colour at (x, y) from the sprite's lower-left corner, placed at (20, 10).
    Color4B at(float x, float y) { return harness_->pixel(20 + x, 10 + y); }

    std::unique_ptr<Harness> harness_;
    Scene* scene_ = nullptr;
};

TEST_P(Scale9Test, CornersKeepTheirSizeWhileEdgesAndCentreStretch) {
    Scale9Sprite* s = makeSprite(GetParam());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(kW, kH));
    s->setAnchorPoint(Vec2::ZERO);
    s->setPosition(20, 10);
    s->setPreferredSize(Size(200, 100));
    scene_->addChild(s);
    const struct {
        float x, y;
        Color4B want;
    } probes[] = {
        {4, 4, Color4B::BLUE},       {196, 4, Color4B::YELLOW},  {4, 96, Color4B::RED},     {196, 96, Color4B::GREEN},
        // Just past a corner already lies on an edge: a stretched corner would reach 66 points in.
        {30, 4, kCyan},              {170, 4, kCyan},            {4, 20, kOrange},          {196, 80, kPurple},
        {30, 96, Color4B::MAGENTA},  {100, 96, Color4B::MAGENTA}, {4, 50, kOrange},         {196, 50, kPurple},
        {100, 4, kCyan},             {100, 50, Color4B::WHITE},  {20, 20, Color4B::WHITE},  {180, 80, Color4B::WHITE},
    };
    for (const auto& p : probes) {
        SCOPED_TRACE(testing::Message() << "at " << p.x << "," << p.y);
        EXPECT_TRUE(near(at(p.x, p.y), p.want));
    }
    EXPECT_EQ(Director::getInstance()->getRenderer()->getDrawCalls(), 1);  // nine parts, one batch

    // Smaller than two corners together: the corners shrink in proportion instead of overlapping.
    s->setContentSize(Size(8, 10));
    EXPECT_TRUE(near(at(2, 2), Color4B::BLUE));
    EXPECT_TRUE(near(at(6, 2), Color4B::YELLOW));
    EXPECT_TRUE(near(at(2, 8), Color4B::RED));
    EXPECT_TRUE(near(at(6, 8), Color4B::GREEN));
}

TEST_P(Scale9Test, TintAndOpacityReachEveryPart) {
    Scale9Sprite* s = makeSprite(GetParam());
    ASSERT_NE(s, nullptr);
    s->setAnchorPoint(Vec2::ZERO);
    s->setPosition(20, 10);
    s->setContentSize(Size(200, 100));
    scene_->addChild(s);
    s->setColor(Color3B(128, 128, 128));
    EXPECT_TRUE(near(at(100, 50), Color4B(128, 128, 128, 255)));
    EXPECT_TRUE(near(at(4, 4), Color4B(0, 0, 128, 255)));
    s->setColor(Color3B::WHITE);
    s->setOpacity(128);  // over the black clear colour
    EXPECT_TRUE(near(at(100, 50), Color4B(128, 128, 128, 255), 12));
    EXPECT_TRUE(near(at(196, 96), Color4B(0, 128, 0, 255), 12));
}

INSTANTIATE_TEST_SUITE_P(Frames, Scale9Test, ::testing::Values(Source::Plain, Source::Rotated, Source::CachedName),
                         [](const auto& param) {
                             return std::string(param.param == Source::Plain     ? "plain"
                                                : param.param == Source::Rotated ? "rotated"
                                                                                : "cachedName");
                         });

TEST(Scale9Seams, NoGapsBetweenThePatchesAtAFractionalPlaceAndScale) {
    // A balloon scaling in sits at fractional points; the patches must still meet edge to edge.
    Harness harness(240, 120, 240.f, 120.f);
    ASSERT_NE(harness.view(), nullptr);
    Scene* scene = Scene::create();
    harness.run(scene);
    std::vector<uint8_t> px(static_cast<size_t>(kW * kH * 4));
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) put(px, kW, x, y, Color4B::WHITE);
    SpriteFrame* frame = SpriteFrame::createWithTexture(Texture2D::createWithPixels(px.data(), kW, kH), Rect(0, 0, kW, kH));
    Scale9Sprite* s = Scale9Sprite::createWithSpriteFrame(frame, kInsets);
    ASSERT_NE(s, nullptr);
    s->setAnchorPoint(Vec2::ZERO);
    s->setContentSize(Size(200, 100));
    scene->addChild(s);
    for (const float scale : {0.913f, 0.5f + 1.0f / 3.0f, 0.977f}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        s->setPosition(20.37f, 10.61f);
        s->setScale(scale);
        harness.draw();
        int gaps = 0;
        for (int y = 13; y < static_cast<int>(10.61f + 100 * scale) - 2; ++y)
            for (int x = 23; x < static_cast<int>(20.37f + 200 * scale) - 2; ++x)
                if (!near(harness.view()->readPixel(static_cast<float>(x), static_cast<float>(y)), Color4B::WHITE)) ++gaps;
        EXPECT_EQ(gaps, 0);
    }
    harness.run(Scene::create());
    SpriteFrameCache::destroyInstance();
    TextureCache::destroyInstance();
}

TEST(Scale9Insets, FollowTheCapInsetConvention) {
    std::vector<uint8_t> px(static_cast<size_t>(kW * kH * 4), 255);
    Texture2D* tex = Texture2D::createWithPixels(px.data(), kW, kH);
    SpriteFrame* frame = SpriteFrame::createWithTexture(tex, Rect(0, 0, kW, kH));
    const struct {
        Rect insets;
        float left, top, right, bottom;
    } cases[] = {
        {Rect(8, 6, 10, 4), 8, 6, 6, 20},
        {Rect::ZERO, 8, 10, 8, 10},          // the middle third both ways
        {Rect(20, -5, 10, 40), 20, 0, 0, 0},  // reaching outside the frame: clamped to it
    };
    for (const auto& c : cases) {
        Scale9Sprite* s = Scale9Sprite::createWithSpriteFrame(frame, c.insets);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getInsetLeft(), c.left);
        EXPECT_EQ(s->getInsetTop(), c.top);
        EXPECT_EQ(s->getInsetRight(), c.right);
        EXPECT_EQ(s->getInsetBottom(), c.bottom);
    }
    EXPECT_EQ(Scale9Sprite::createWithSpriteFrame(nullptr), nullptr);
}

}  // namespace
