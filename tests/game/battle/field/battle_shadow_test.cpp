// The ground shadows, seen through the pixels they leave on a white field.

#include <cmath>

#include "engine/scene/Layer.h"
#include "engine/skeleton/SkeletonNode.h"
#include "game/battle/layers/LayerShadow.h"
#include "tests/game/actors/ActorsTestSupport.h"

namespace {

using zr::Char;
using zr::EImage;
using zr::LayerShadow;

// Draws real frames and judges the shadow layer by the colour it leaves at chosen pixels. Each
// test starts with a white sheet behind the field and an empty shadow layer one step below the
// characters, then places characters, changes the layer's list and probes points inside and
// outside the expected ellipses. The characters have no body unless a test makes one, so a dark
// pixel can come only from a shadow. The scene owns the field and the field owns the layer, so
// both pointers are only borrowed.
class ShadowTest : public actorstest::ActorsFixture {
protected:
    void SetUp() override {
        ActorsFixture::SetUp();
        packPlainEquipment();
        scene->addChild(engine::LayerColor::create(engine::Color4B(255, 255, 255, 255)), -10);
        field = engine::Layer::create();
        scene->addChild(field);
        shadow = LayerShadow::createLayer();
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs with a
        // null layer.
        ASSERT_NE(shadow, nullptr);
        field->addChild(shadow, -1);
        frames(1);
    }

    /// A body-less character whose content size is width wide, standing at (x, y) in the field.
    Char* standing(float width, float x, float y) {
        Char* c = Char::createChar(charRecord(EImage::Sprite, 100, 0), "", {}, {});
        EXPECT_NE(c, nullptr);
        c->setContentSize(engine::Size(width, 100));
        c->setPosition(x, y);
        field->addChild(c);
        return c;
    }

    /// The red channel at a design point: 255 on the bare field, lower under each shadow drawn there.
    int shade(float x, float y) { return harness->pixel(x, y).r; }

    engine::Layer* field = nullptr;
    LayerShadow* shadow = nullptr;
};

constexpr int kBare = 255;
constexpr int kOnce = 191;   // white under black at alpha 64
constexpr int kTwice = 143;  // the same again over that
// Blending rounds, so shaded pixels get a small margin: 191 x 191 / 255 is 143.06 for two shadows.
// Bare pixels are compared exactly.
constexpr int kTolerance = 3;

TEST_F(ShadowTest, TheLayerIsFoundByItsTagAndStartsEmpty) {
    EXPECT_EQ(field->getChildByTag(LayerShadow::kTagLayer), shadow);
    EXPECT_TRUE(shadow->getChars().empty());
    EXPECT_EQ(shade(300, 140), kBare) << "an empty list draws nothing over the field";
}

// The ellipse lies on the ground whatever the character's height; its width shrinks as the character rises.
struct Ellipse {
    const char* name;
    float width, scaleX, y;
    float halfWidth;  // 100 x the horizontal scale
};

TEST_F(ShadowTest, TheEllipseFollowsTheGroundRuleForWidthAndHeight) {
    const Ellipse cases[] = {
        {"on the ground line, content 180 wide", 180, 1, 150, 100},
        {"at the top of the field", 180, 1, 640, 37.5f},
        {"scaled twice, halfway up", 90, 2, 395, 180.0f / 3.3f},
        {"facing left (negative scale)", 180, -1, 150, 100},
    };
    for (const Ellipse& e : cases) {
        SCOPED_TRACE(e.name);
        const float x = 568;
        Char* c = standing(e.width, x, e.y);
        c->setScaleX(e.scaleX);
        shadow->add(c);
        const float hw = e.halfWidth;
        EXPECT_NEAR(shade(x, 140), kOnce, kTolerance);
        // Probes 4 inside and 4 outside each end pin the width to within a few pixels without
        // touching the blended rim.
        EXPECT_NEAR(shade(x - hw + 4, 140), kOnce, kTolerance) << "left end";
        EXPECT_NEAR(shade(x + hw - 4, 140), kOnce, kTolerance) << "right end";
        EXPECT_EQ(shade(x - hw - 4, 140), kBare) << "past the left end";
        EXPECT_EQ(shade(x + hw + 4, 140), kBare) << "past the right end";
        EXPECT_NEAR(shade(x, 148), kOnce, kTolerance) << "top, 10 above the centre";
        EXPECT_NEAR(shade(x, 132), kOnce, kTolerance) << "bottom, 10 below";
        EXPECT_EQ(shade(x, 153), kBare) << "above the ellipse";
        EXPECT_EQ(shade(x, 127), kBare) << "below the ellipse";
        // Entry and character both go before the next case, which draws at the same x and would
        // otherwise darken twice.
        shadow->del(c);
        c->removeFromParent();
        EXPECT_EQ(shade(x, 140), kBare);
    }
}

TEST_F(ShadowTest, TheShadowFollowsTheCharacterAndItsVisibility) {
    Char* c = standing(180, 300, 150);
    shadow->add(c);
    EXPECT_NEAR(shade(300, 140), kOnce, kTolerance);

    c->setPosition(800, 300);
    EXPECT_EQ(shade(300, 140), kBare) << "the old place is bare once it moved";
    EXPECT_NEAR(shade(800, 140), kOnce, kTolerance) << "drawn at the new place, still on the ground";

    c->setVisible(false);
    EXPECT_EQ(shade(800, 140), kBare) << "an invisible character casts none";
    EXPECT_TRUE(shadow->has(c)) << "but stays listed";
    c->setVisible(true);
    EXPECT_NEAR(shade(800, 140), kOnce, kTolerance) << "and gets it back once visible";
}

TEST_F(ShadowTest, EntriesAreCountedAddedTwiceDrawnTwiceRemovedTwice) {
    Char* c = standing(180, 400, 150);
    // It stands in the field but is never added, so the bare pixel at 800 shows that being a child
    // of the field is not enough to cast a shadow.
    Char* stranger = standing(180, 800, 150);
    shadow->add(c);
    shadow->add(c);
    EXPECT_EQ(shadow->getChars().size(), 2u);
    EXPECT_NEAR(shade(400, 140), kTwice, kTolerance) << "two overlapping ellipses look darker";

    // Null and a character never added change nothing.
    shadow->add(nullptr);
    shadow->del(nullptr);
    shadow->del(stranger);
    EXPECT_EQ(shadow->getChars(), (std::vector<Char*>{c, c}));
    EXPECT_EQ(shade(800, 140), kBare);

    // One del takes out one entry, not every entry of that character, so adds and dels must be
    // paired.
    shadow->del(c);
    EXPECT_TRUE(shadow->has(c));
    EXPECT_NEAR(shade(400, 140), kOnce, kTolerance);
    shadow->del(c);
    EXPECT_FALSE(shadow->has(c));
    EXPECT_EQ(shade(400, 140), kBare);
}

TEST_F(ShadowTest, EachEntryHoldsTheCharacterUntilRemovedOrTheLayerGoes) {
    Char* c = standing(180, 400, 150);
    // Read once the character is in the field, so any difference from here on comes from the list
    // entries.
    const uint32_t base = c->getReferenceCount();
    shadow->add(c);
    shadow->add(c);
    EXPECT_EQ(c->getReferenceCount(), base + 2);
    shadow->del(c);
    EXPECT_EQ(c->getReferenceCount(), base + 1);

    c->retain();  // keep it to look at once the layer has gone
    shadow->removeFromParent();
    frames(1);
    // The count was base + 2 before the frame, one remaining entry plus the retain above, so two
    // holds have to end for it to read base.
    EXPECT_EQ(c->getReferenceCount(), base) << "destroying the layer releases what it still held";
    c->release();
}

TEST_F(ShadowTest, ASkeletonCharacterIsShadowedUnderTheMiddleOfItsBody) {
    Char* hero = Char::createChar(charRecord(EImage::Spine, 100, 0), "hero_no1", {}, {});
    ASSERT_NE(hero, nullptr);
    field->addChild(hero);
    hero->setPosition(500, 150);
    shadow->add(hero);
    frames(1);
    ASSERT_NE(hero->getSpineBody(), nullptr);
    const engine::Rect box = hero->getSpineBody()->getBoundingBox();
    // The offset to the body's middle is cut to a whole number toward zero before the hero's x is
    // added: an offset of -1.5 gives 499, not 498.5.
    const float middle = 500 + std::trunc(box.origin.x + box.size.width / 2);
    const float hw = hero->getContentSize().width * std::abs(hero->getScaleX()) / 1.8f;
    // The probes sit 3 either side of each end, so a tiny ellipse would make them meaningless.
    ASSERT_GT(hw, 10);
    EXPECT_NEAR(shade(middle - hw + 3, 140), kOnce, kTolerance);
    EXPECT_NEAR(shade(middle + hw - 3, 140), kOnce, kTolerance);
    EXPECT_EQ(shade(middle - hw - 3, 140), kBare);
    EXPECT_EQ(shade(middle + hw + 3, 140), kBare);
}

}  // namespace
