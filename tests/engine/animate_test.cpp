// Frame animation: which frame shows in which logic frame across loops, the original frame coming
// back (at the end and when stopped), and a sprite freed while its animation still runs.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/actions/timed/Animate.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vector.h"
#include "engine/scene/Scene.h"
#include "engine/scene/sprites/Animation.h"
#include "engine/scene/sprites/Sprite.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace {

SpriteFrame* solidFrame(uint8_t shade) {
    const std::vector<uint8_t> px(2 * 2 * 4, shade);
    return SpriteFrame::createWithTexture(Texture2D::createWithPixels(px.data(), 2, 2), Rect(0, 0, 2, 2));
}

class AnimateTest : public ::testing::Test {
protected:
    void SetUp() override {
        harness_ = std::make_unique<Harness>(16, 16, 16.f, 16.f);
        scene_ = Scene::create();
        harness_->run(scene_);
        original_ = solidFrame(10);
        for (uint8_t shade : {50, 100, 150}) frames_.pushBack(solidFrame(shade));
        sprite_ = Sprite::createWithSpriteFrame(original_);
        scene_->addChild(sprite_);
    }
    void TearDown() override { harness_.reset(); }

    // The index of the animation frame shown, -1 for the original, -2 for anything else.
    int shown() const {
        if (sprite_->isFrameDisplayed(original_)) return -1;
        for (size_t i = 0; i < frames_.size(); ++i)
            if (sprite_->isFrameDisplayed(frames_.at(i))) return static_cast<int>(i);
        return -2;
    }

    std::unique_ptr<Harness> harness_;
    Scene* scene_ = nullptr;
    RefPtr<SpriteFrame> original_;
    Vector<SpriteFrame> frames_;
    Sprite* sprite_ = nullptr;
};

TEST_F(AnimateTest, FramesChangeOnTheirBoundariesAcrossLoops) {
    for (bool restore : {false, true}) {
        SCOPED_TRACE(restore);
        sprite_->setSpriteFrame(original_);
        Animation* animation = Animation::createWithSpriteFrames(frames_, 0.1f, 2);
        animation->setRestoreOriginalFrame(restore);
        Animate* animate = Animate::create(animation);
        ASSERT_NE(animate, nullptr);
        EXPECT_FLOAT_EQ(animate->getDuration(), 0.6f);
        sprite_->runAction(animate);
        // 0.1 s is six logic frames: frame 0 shows in steps 1-5, frame 1 from step 6, and so on.
        for (int step = 1; step <= 35; ++step) {
            harness_->step();
            ASSERT_EQ(shown(), (step / 6) % 3) << "step " << step;
        }
        harness_->step();  // 0.6 s: done
        EXPECT_EQ(sprite_->getNumberOfRunningActions(), 0u);
        EXPECT_EQ(shown(), restore ? -1 : 2);
    }
}

TEST_F(AnimateTest, StoppingRestoresTheOriginalFrameAndUnequalDelaysAreKept) {
    Animation* animation = Animation::create();
    animation->addSpriteFrame(frames_.at(0), 1);
    animation->addSpriteFrame(frames_.at(1), 3);  // three units long
    animation->addSpriteFrame(frames_.at(2), 1);
    animation->setDelayPerUnit(0.05f);  // three logic frames per unit
    animation->setRestoreOriginalFrame(true);
    Animate* animate = Animate::create(animation);
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.25f);
    sprite_->runAction(animate);
    harness_->step(3);
    EXPECT_EQ(shown(), 1);
    harness_->step(8);
    EXPECT_EQ(shown(), 1);
    harness_->step(1);
    EXPECT_EQ(shown(), 2);
    sprite_->stopAction(animate);
    EXPECT_EQ(shown(), -1);
    EXPECT_EQ(Animate::create(nullptr), nullptr);
}

TEST_F(AnimateTest, SpriteFreedWhileAnimatingIsNotTouched) {
    // Never added to the scene, so its action waits paused; freeing the sprite stops it from ~Node.
    Sprite* loose = Sprite::createWithSpriteFrame(original_);
    loose->retain();
    Animation* animation = Animation::createWithSpriteFrames(frames_, 0.1f);
    animation->setRestoreOriginalFrame(true);
    loose->runAction(Animate::create(animation));
    AutoreleasePool::current().drain();
    loose->release();  // the address sanitizer reports any restore into the freed sprite
    harness_->step();
}

}  // namespace
