// A small field drawn headless: the hero and an enemy of the sample skeletons standing on the ground line,
// each playing a motion, the enemy's fire orb flying toward the hero, and the damage number of a hit on the
// enemy. Writes actors.png beside the test for a look and probes a few pixels.

#include <gtest/gtest.h>

#include "engine/draw/DrawNode.h"
#include "engine/scene/Layer.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/text/Label.h"
#include "game/actors/skills/Skill.h"
#include "tests/common/PixelAssert.h"
#include "tests/game/actors/ActorsTestSupport.h"

using zr::Char;

namespace {

class FieldTest : public actorstest::ActorsFixture {};

// Everything goes into one scene and is then judged by state and by a few pixels, so positions,
// motions and probe points belong together: moving an actor or the ground line means moving its
// probe too.
TEST_F(FieldTest, HeroAndEnemyOnTheGroundLineWithASkillAndADamageNumber) {
    packPlainEquipment();
    constexpr float kGround = 150;
    auto* sky = engine::LayerColor::create(engine::Color4B(24, 28, 48, 255));
    // The negative orders keep the sky below the ground line and both of them behind the orb,
    // which is added at order 5.
    scene->addChild(sky, -2);
    auto* ground = engine::DrawNode::create();
    ground->drawSegment(engine::Vec2(0, kGround), engine::Vec2(1136, kGround), 2, engine::Color4F(0.5f, 0.8f, 0.4f, 1));
    scene->addChild(ground, -1);

    Char* hero = addChar(zr::EImage::Spine, 120, 0);
    hero->setArea(zr::EQuestArea::Main);
    hero->setPosition(300, kGround);
    hero->setDirection(zr::EDirection::Right);
    Char* enemy = addChar(zr::EImage::Spine, 200, 0, "enemy_no1");
    enemy->setArea(zr::EQuestArea::Main);
    enemy->setPosition(800, kGround);
    enemy->setDirection(zr::EDirection::Left);
    frames(2);
    ASSERT_TRUE(hero->walk());
    ASSERT_TRUE(enemy->attack(0, nullptr, 0.0f));

    zr::SDataSkill orb;
    orb.image = zr::EImage::Ps;
    orb.name = "enemy_orb";
    orb.duration = -1.0f;
    orb.hit = -1;
    orb.status.hp = 8;
    orb.element = 1;
    orb.color = true;
    orb.hitbox = {36, 36, 1.0f, 0, 0};
    zr::Skill* skill = zr::Skill::createSkill(orb, enemy, false);
    ASSERT_NE(skill, nullptr);
    skill->setPosition(700, 200);
    skill->setVector(engine::Vec2(-6, 0));
    scene->addChild(skill, 5);

    ASSERT_TRUE(enemy->damage(37, true));
    engine::Label* number = nullptr;
    // The number is not there at once, so up to 10 frames are stepped, stopping at the first one
    // after which the scene holds a label. The search covers the direct children of the scene, not
    // those of the enemy.
    for (int i = 0; i < 10 && !number; ++i) {
        frames(1);
        for (engine::Node* child : scene->getChildren())
            if (auto* label = dynamic_cast<engine::Label*>(child)) number = label;
    }
    ASSERT_NE(number, nullptr) << "the damage number in the field, beside the enemy";
    EXPECT_EQ(number->getString(), "37");
    // 200 maximum HP less the 37 of the hit.
    EXPECT_EQ(enemy->getStatusNow().hp, 163u);
    // The loop above has already run at least one frame, so the orb has moved for 19 or more: at 6
    // points a frame it is at 586 or less, under the strict limit of 592.
    frames(18);
    EXPECT_LT(skill->getPositionX(), 700 - 6 * 18) << "the orb flies toward the hero";
    EXPECT_TRUE(harness->screenshot("actors.png"));

    EXPECT_EQ(hero->getPositionY(), kGround);
    EXPECT_EQ(enemy->getPositionY(), kGround);
    EXPECT_EQ(hero->getAnimationName(), "walk");
    // The colour probes compare channels by ratio instead of exact values, which leaves room for
    // shading. The last probe, at height 110 between the two actors, stays clear of the line at
    // 150.
    const engine::Color4B heroBody = harness->pixel(300, kGround + 65);
    EXPECT_GT(heroBody.b, 2 * heroBody.r) << "the hero's blue body above the ground line";
    const engine::Color4B enemyBody = harness->pixel(820, kGround + 20);
    EXPECT_GT(enemyBody.r, 2 * enemyBody.b) << "the enemy's red body above the ground line";
    EXPECT_TRUE(testsupport::near(harness->pixel(600, kGround - 40), engine::Color4B(24, 28, 48, 255), 4))
        << "below the ground line only the sky layer";
}

}  // namespace
