// Drawing on the software renderer, probed pixel by pixel with a tolerance: layers, sprites and
// frames, draw order, clipping, the texture cache and batching.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/WeakRef.h"
#include "engine/files/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/sprites/ClippingRectNode.h"
#include "engine/scene/sprites/Sprite.h"
#include "engine/testing/Harness.h"
#include "tests/common/PixelAssert.h"

using namespace engine;

namespace {

constexpr Color4B kBlack{0, 0, 0, 255};

using testsupport::near;

// A w x h image, asymmetric both ways: the left half red, the right half green above blue. Shows
// where the image's left side and top went.
Color4B imageAt(int x, int y, int w, int h) {
    if (x < w / 2) return Color4B::RED;
    return y < h / 2 ? Color4B::GREEN : Color4B::BLUE;
}

void put(std::vector<uint8_t>& px, int stride, int x, int y, Color4B c) {
    uint8_t* p = &px[static_cast<size_t>((y * stride + x) * 4)];
    p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
}

std::vector<uint8_t> halves(int w, int h) {
    std::vector<uint8_t> px(static_cast<size_t>(w * h * 4));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) put(px, w, x, y, imageAt(x, y, w, h));
    return px;
}

// The same image stored turned 90 degrees clockwise, as sheets store rotated frames: h x w pixels.
std::vector<uint8_t> halvesRotatedClockwise(int w, int h) {
    std::vector<uint8_t> px(static_cast<size_t>(w * h * 4));
    // Image pixel (x, y) lands at (h - 1 - y, x) of the stored one.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) put(px, h, h - 1 - y, x, imageAt(x, y, w, h));
    return px;
}

class RenderTest : public ::testing::Test {
protected:
    void start(int w = 200, int h = 100) {
        harness_ = std::make_unique<Harness>(w, h, 200.f, 100.f);
        ASSERT_NE(harness_->view(), nullptr);
        scene_ = Scene::create();
        harness_->run(scene_);
    }
    void TearDown() override {
        harness_.reset();
        TextureCache::destroyInstance();
    }
    Color4B at(float x, float y) { return harness_->pixel(x, y); }
    int drawCalls() { return Director::getInstance()->getRenderer()->getDrawCalls(); }

    std::unique_ptr<Harness> harness_;
    Scene* scene_ = nullptr;
};

TEST_F(RenderTest, ColouredLayerAndSolidSpriteFillTheirRectangles) {
    // The letterboxed view doubles every point and adds bars above and below.
    for (auto [w, h] : {std::pair{200, 100}, std::pair{400, 300}}) {
        SCOPED_TRACE(w);
        start(w, h);
        auto* layer = LayerColor::create(Color4B(255, 0, 0, 255), 50, 40);
        layer->setPosition(20, 10);
        scene_->addChild(layer);
        auto* solid = Sprite::create();
        solid->setTextureRect(Rect(0, 0, 30, 20));
        solid->setColor(Color3B::BLUE);
        solid->setPosition(150, 50);  // centred: covers x 135..165, y 40..60
        scene_->addChild(solid);
        EXPECT_TRUE(near(at(21, 11), Color4B::RED));
        EXPECT_TRUE(near(at(68, 48), Color4B::RED));
        EXPECT_TRUE(near(at(72, 30), kBlack));
        EXPECT_TRUE(near(at(30, 52), kBlack));
        EXPECT_TRUE(near(at(137, 42), Color4B::BLUE));
        EXPECT_TRUE(near(at(163, 58), Color4B::BLUE));
        EXPECT_TRUE(near(at(150, 63), kBlack));
        // Opacity is in the vertex colours: half-transparent red over black.
        layer->setOpacity(128);
        EXPECT_TRUE(near(at(40, 30), Color4B(128, 0, 0, 255), 12));
        harness_.reset();
    }
}

struct SpriteCase {
    const char* name;
    bool fromRotatedFrame;
    float rotation;
    bool flipX;
    Vec2 redAt, greenAt, blueAt;  // offsets from the sprite's centre
};

class SpriteImageTest : public RenderTest, public ::testing::WithParamInterface<SpriteCase> {};

TEST_P(SpriteImageTest, ImageLandsWhereItsRotationAndFlipPutIt) {
    const SpriteCase& c = GetParam();
    start();
    Sprite* sprite = nullptr;
    if (c.fromRotatedFrame) {
        // A 20 x 10 image stored rotated at (4, 2) in a larger sheet.
        const int sw = 16, sh = 26;
        std::vector<uint8_t> sheet(static_cast<size_t>(sw * sh * 4), 0);
        const std::vector<uint8_t> stored = halvesRotatedClockwise(20, 10);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 10; ++x)
                for (int k = 0; k < 4; ++k)
                    sheet[static_cast<size_t>(((y + 2) * sw + x + 4) * 4 + k)] = stored[static_cast<size_t>((y * 10 + x) * 4 + k)];
        Texture2D* tex = Texture2D::createWithPixels(sheet.data(), sw, sh);
        sprite = Sprite::createWithSpriteFrame(
            SpriteFrame::createWithTexture(tex, Rect(4, 2, 20, 10), true, Vec2::ZERO, Size(20, 10)));
    } else {
        const std::vector<uint8_t> px = halves(20, 10);
        sprite = Sprite::createWithTexture(Texture2D::createWithPixels(px.data(), 20, 10));
    }
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(20, 10));
    sprite->setPosition(100, 50);
    sprite->setRotation(c.rotation);
    sprite->setFlippedX(c.flipX);
    scene_->addChild(sprite);
    EXPECT_TRUE(near(at(100 + c.redAt.x, 50 + c.redAt.y), Color4B::RED));
    EXPECT_TRUE(near(at(100 + c.greenAt.x, 50 + c.greenAt.y), Color4B::GREEN));
    EXPECT_TRUE(near(at(100 + c.blueAt.x, 50 + c.blueAt.y), Color4B::BLUE));
    EXPECT_TRUE(near(at(100 + 12, 50 + 12), kBlack));
}

INSTANTIATE_TEST_SUITE_P(Cases, SpriteImageTest,
                         ::testing::Values(SpriteCase{"plain", false, 0, false, {-6, 0}, {6, 3}, {6, -3}},
                                           // Clockwise on screen: the left side goes up, the top goes right.
                                           SpriteCase{"rotated90", false, 90, false, {0, 6}, {3, -6}, {-3, -6}},
                                           SpriteCase{"flipped", false, 0, true, {6, 0}, {-6, 3}, {-6, -3}},
                                           SpriteCase{"rotatedFrame", true, 0, false, {-6, 0}, {6, 3}, {6, -3}},
                                           SpriteCase{"rotatedFrameFlipped", true, 0, true, {6, 0}, {-6, 3}, {-6, -3}},
                                           SpriteCase{"rotatedFrameTurned", true, 90, false, {0, 6}, {3, -6}, {-3, -6}}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(RenderTest, TrimmedFrameDrawsAtItsOffsetInsideTheOriginalSize) {
    start();
    const std::vector<uint8_t> px(10 * 10 * 4, 255);
    Texture2D* tex = Texture2D::createWithPixels(px.data(), 10, 10);
    // A 10 x 10 trim of a 40 x 20 original, its centre 10 right of and 5 above the original's centre.
    auto* sprite =
        Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(tex, Rect(0, 0, 10, 10), false, Vec2(10, 5), Size(40, 20)));
    sprite->setPosition(100, 50);
    scene_->addChild(sprite);
    EXPECT_EQ(sprite->getContentSize(), Size(40, 20));
    EXPECT_TRUE(near(at(110, 55), Color4B::WHITE));
    EXPECT_TRUE(near(at(100, 50), kBlack));
}

TEST_F(RenderTest, GlobalZBeatsTreeOrder) {
    start();
    auto* red = LayerColor::create(Color4B::RED, 100, 100);
    auto* green = LayerColor::create(Color4B::GREEN, 100, 100);
    red->setGlobalZOrder(1);
    scene_->addChild(red);
    scene_->addChild(green);  // later in tree order, but lower global z
    EXPECT_TRUE(near(at(50, 50), Color4B::RED));
    red->setGlobalZOrder(0);
    EXPECT_TRUE(near(at(50, 50), Color4B::GREEN));
}

TEST_F(RenderTest, ClipRectsClipTheirSubtreeAndNestedClipsIntersect) {
    start();
    auto* outer = ClippingRectNode::create(Rect(0, 0, 60, 60));
    outer->setPosition(20, 20);  // clips to 20..80 x 20..80
    outer->addChild(LayerColor::create(Color4B::GREEN, 200, 100));
    scene_->addChild(outer);
    auto* inner = ClippingRectNode::create(Rect(30, 30, 100, 100));  // 50..150, cut to 50..80 by outer
    inner->addChild(LayerColor::create(Color4B::BLUE, 200, 100));
    outer->addChild(inner);
    scene_->addChild(LayerColor::create(Color4B(255, 0, 0, 255), 10, 10));  // after the clips: unclipped
    EXPECT_TRUE(near(at(25, 25), Color4B::GREEN));
    EXPECT_TRUE(near(at(75, 75), Color4B::BLUE));
    EXPECT_TRUE(near(at(85, 75), kBlack));
    EXPECT_TRUE(near(at(50, 90), kBlack));
    EXPECT_TRUE(near(at(5, 5), Color4B::RED));
    // A clip with no area hides everything inside (SDL would read an empty rectangle as "no clip").
    outer->setClippingRegion(Rect(0, 0, 0, 0));
    EXPECT_TRUE(near(at(25, 25), kBlack));
    EXPECT_TRUE(near(at(5, 5), Color4B::RED));
}

TEST_F(RenderTest, PurgedCacheLeavesALiveSpriteItsTexture) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("render_test_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    {
        // The PNG is a screenshot of a 20 x 10 view showing the halves image.
        Harness painter(20, 10, 20.f, 10.f);
        const std::vector<uint8_t> px = halves(20, 10);
        Scene* s = Scene::create();
        Sprite* image = Sprite::createWithTexture(Texture2D::createWithPixels(px.data(), 20, 10));
        image->setAnchorPoint(Vec2::ZERO);
        s->addChild(image);
        painter.run(s);
        ASSERT_TRUE(painter.screenshot((dir / "halves.png").string()));
        std::FILE* f = std::fopen((dir / "broken.png").c_str(), "wb");
        std::fputs("not a png", f);
        std::fclose(f);
    }
    start();
    FileUtils::getInstance()->addSearchPath(dir.string(), true);

    EXPECT_EQ(Sprite::create("missing.png"), nullptr);
    EXPECT_EQ(Sprite::create("broken.png"), nullptr);
    auto* sprite = Sprite::create("halves.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(Sprite::create("halves.png")->getTexture(), sprite->getTexture());  // cached
    WeakRef<Texture2D> texture(sprite->getTexture());
    sprite->setPosition(100, 50);
    scene_->addChild(sprite);
    AutoreleasePool::current().drain();

    // The director's purge drops only textures that nobody else holds.
    Director::getInstance()->purgeCachedData();
    EXPECT_EQ(TextureCache::getInstance()->getTextureCount(), 1u);
    TextureCache::getInstance()->removeAllTextures();
    EXPECT_EQ(TextureCache::getInstance()->getTextureCount(), 0u);
    EXPECT_TRUE(near(at(94, 50), Color4B::RED));
    EXPECT_TRUE(near(at(106, 52), Color4B::GREEN));

    WeakRef<Texture2D> cachedOnly(TextureCache::getInstance()->addImage("halves.png"));
    EXPECT_NE(cachedOnly.get(), texture.get());  // a fresh load: the old one left the cache
    AutoreleasePool::current().drain();
    Director::getInstance()->purgeCachedData();
    EXPECT_EQ(TextureCache::getInstance()->getTextureCount(), 0u);
    EXPECT_FALSE(cachedOnly.get());
    EXPECT_TRUE(texture.get());
    sprite->removeFromParent();
    AutoreleasePool::current().drain();
    EXPECT_FALSE(texture.get());
    FileUtils::destroyInstance();
    std::filesystem::remove_all(dir);
}

TEST_F(RenderTest, QuadsBatchWhileTextureAndBlendStayTheSame) {
    start();
    const std::vector<uint8_t> px = halves(4, 4);
    Texture2D* a = Texture2D::createWithPixels(px.data(), 4, 4);
    Texture2D* b = Texture2D::createWithPixels(px.data(), 4, 4);
    auto* s1 = Sprite::createWithTexture(a);
    auto* s2 = Sprite::createWithTexture(a);
    scene_->addChild(s1);
    scene_->addChild(s2);
    harness_->draw();
    EXPECT_EQ(drawCalls(), 1);
    auto* other = Sprite::createWithTexture(b);
    other->setLocalZOrder(0);
    scene_->addChild(other);
    s2->setLocalZOrder(1);  // a, b, a
    harness_->draw();
    EXPECT_EQ(drawCalls(), 3);
    other->removeFromParent();
    s2->setBlendMode(BlendMode::Additive);
    harness_->draw();
    EXPECT_EQ(drawCalls(), 2);
}

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Opaque textures skip blending only where that cannot change a pixel: full alpha at every vertex and a
// mode that, at source alpha 1, just copies. The frame must come out byte for byte the same either way.
TEST_F(RenderTest, OpaqueTexturesDrawWithoutBlendingAndGiveTheSamePixels) {
    start();
    scene_->addChild(LayerColor::create(Color4B(40, 90, 160, 255), 200, 100));
    const std::vector<uint8_t> opaquePx = halves(8, 8);
    std::vector<uint8_t> translucentPx = opaquePx;
    translucentPx[3] = 200;  // one pixel below full alpha makes the whole texture blend
    Texture2D* opaque = Texture2D::createWithPixels(opaquePx.data(), 8, 8);
    Texture2D* translucent = Texture2D::createWithPixels(translucentPx.data(), 8, 8);
    ASSERT_TRUE(opaque->isOpaque());
    ASSERT_FALSE(translucent->isOpaque());

    struct Case {
        const char* what;
        Texture2D* texture;
        BlendMode blend;
        uint8_t opacity;
        float rotation;
        BlendMode drawn;
    };
    const Case cases[] = {
        // Neighbours differ in how they draw, so that each case is a batch of its own.
        {"opaque, normal", opaque, BlendMode::Normal, 255, 0, BlendMode::None},
        {"opaque, half opacity", opaque, BlendMode::Normal, 128, 10, BlendMode::Normal},
        {"opaque, turned and scaled", opaque, BlendMode::Normal, 255, 33, BlendMode::None},
        {"opaque, additive", opaque, BlendMode::Additive, 255, 0, BlendMode::Additive},
        {"opaque, premultiplied", opaque, BlendMode::Premultiplied, 255, 90, BlendMode::None},
        {"translucent texture", translucent, BlendMode::Normal, 255, 0, BlendMode::Normal},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        auto* s = Sprite::createWithTexture(cases[i].texture);
        s->setBlendMode(cases[i].blend);
        s->setOpacity(cases[i].opacity);
        s->setRotation(cases[i].rotation);
        s->setScale(2.5f);
        // Overlapping neighbours, so that every case draws over something that is not black.
        s->setPosition(20.f + static_cast<float>(i) * 28.f, 50.f);
        scene_->addChild(s);
    }

    std::vector<RecordedBatch> batches;
    Renderer* renderer = Director::getInstance()->getRenderer();
    renderer->setRecording(&batches);
    harness_->draw();
    renderer->setRecording(nullptr);
    ASSERT_EQ(batches.size(), 1 + std::size(cases));  // the layer, then one per sprite
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(batches[i + 1].requested, cases[i].blend);
        EXPECT_EQ(batches[i + 1].drawn, cases[i].drawn);
    }

    const std::string dir = testing::TempDir();
    const std::string with = dir + "/opaque-shortcut-on.png", without = dir + "/opaque-shortcut-off.png";
    ASSERT_TRUE(harness_->screenshot(with));
    renderer->setOpaqueShortcut(false);
    ASSERT_TRUE(harness_->screenshot(without));
    renderer->setOpaqueShortcut(true);
    EXPECT_EQ(fileBytes(with), fileBytes(without));
    std::filesystem::remove(with);
    std::filesystem::remove(without);
}

TEST_F(RenderTest, RenderTextureHoldsASubtreeAndKeepsTheScreenMapping) {
    start(400, 300);  // scaled and letterboxed, so a wrong restore of the mapping shows
    auto rt = RefPtr<RenderTexture>(RenderTexture::create(200, 100));
    ASSERT_TRUE(rt);
    RefPtr<Node> content(LayerColor::create(Color4B::RED, 50, 50));
    // Draws the offscreen subtree and then its image, through a custom node.
    struct Show : Node {
        RenderTexture* rt = nullptr;
        Node* content = nullptr;
        void draw(Renderer& r, const Mat4&) override {
            rt->drawSubtree(r, 0, content, Mat4::IDENTITY, Color4B(0, 0, 255, 255));
            rt->drawImage(r, 0);
        }
    };
    auto* show = new Show();
    show->rt = rt.get();
    show->content = content.get();
    scene_->addChild(show);
    show->release();
    scene_->addChild(LayerColor::create(Color4B::GREEN, 10, 10));  // after the target: on screen again
    EXPECT_TRUE(near(at(25, 25), Color4B::RED));
    EXPECT_TRUE(near(at(100, 75), Color4B::BLUE));
    EXPECT_TRUE(near(at(5, 5), Color4B::GREEN));
}

}  // namespace
