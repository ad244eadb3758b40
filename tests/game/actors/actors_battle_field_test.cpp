// A battle field drawn headless from the sample content: the hero at its three standing places, a plain
// enemy floating and a boss guarding, of two different bodies, a ground enemy crossing, a building collapsing into smoke and a
// weapon dropped with its secret look. Writes actors_battle.png beside the test and probes a few pixels.

#include <gtest/gtest.h>

#include "engine/draw/DrawNode.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/TextureContainer.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Layer.h"
#include "game/actors/enemies/Boss.h"
#include "game/actors/enemies/GEnemy.h"
#include "game/actors/heroes/MyHero.h"
#include "game/actors/items/Weapon.h"
#include "game/actors/objects/Building.h"
#include "host/DefaultSecrets.h"
#include "tests/common/PixelAssert.h"
#include "tests/game/actors/ActorsTestSupport.h"

namespace {

class BattleFieldTest : public actorstest::ActorsFixture {
protected:
    // The base comes first: it creates the records folder that packPlainEquipment writes into, and
    // it sets the whole search path list, to which the two folders are then added.
    void SetUp() override {
        ActorsFixture::SetUp();
        packPlainEquipment();
        const std::string package = std::string(TOLVARN_ASSETS_DIR) + "/../cloud/Package/";
        for (const char* folder : {"Character/Obj", "Item/Weapon"}) engine::FileUtils::getInstance()->addSearchPath(package + folder);
        // The key and the frame cache outlive a single test. The key has to be set before the
        // first texture is loaded, and the cache is dropped so that frames from an earlier test
        // aren't reused.
        const auto& key = host::kDefaultTextureKey;
        engine::TextureContainer::setKey(key[0], key[1], key[2], key[3]);
        engine::SpriteFrameCache::destroyInstance();
    }
    void TearDown() override {
        engine::SpriteFrameCache::destroyInstance();
        engine::TextureContainer::clearKey();
        ActorsFixture::TearDown();
    }
    // Fills the fields that hero, object and enemy records share. Weapon and armour 1 are the pair
    // packed in SetUp with status 0 and rate 1, so the 100 HP given here isn't altered by
    // equipment.
    template <class T>
    static T record(uint32_t no, zr::EImage image) {
        T r;
        r.no = no;
        r.image = image;
        r.level = 1;
        r.status.hp = 100;
        r.weapon = 1;
        r.armor = 1;
        r.hitbox = {-1, -1, 1.0f, 0, 0};
        return r;
    }
};

TEST_F(BattleFieldTest, HeroesEnemiesABuildingAndADrop) {
    constexpr float kGround = zr::Hero::kGroundY;
    // Draw order runs from back to front: sky -2, ground line -1, building 1, enemies 2, heroes 3,
    // dropped weapon 4.
    scene->addChild(engine::LayerColor::create(engine::Color4B(24, 28, 48, 255)), -2);
    auto* ground = engine::DrawNode::create();
    ground->drawSegment(engine::Vec2(0, kGround), engine::Vec2(1136, kGround), 2, engine::Color4F(0.5f, 0.8f, 0.4f, 1));
    scene->addChild(ground, -1);

    zr::SPlaydataHero save;
    save.level = 1;
    save.weapon = 1;
    save.armor = 1;
    zr::MyHero* heroes[3] = {};
    // All three heroes start on the same spot and overlap until two of them dash away.
    for (auto*& hero : heroes) {
        hero = zr::MyHero::createMyHero(record<zr::SDataHero>(1, zr::EImage::Spine), save);
        ASSERT_NE(hero, nullptr);
        hero->setPosition(zr::Hero::kStandX, kGround);
        hero->setDirection(zr::EDirection::Right);
        scene->addChild(hero, 3);
    }
    zr::Building* building = zr::Building::createBuilding(record<zr::SDataObj>(4, zr::EImage::Sprite));
    ASSERT_NE(building, nullptr);
    building->setPosition(110, kGround);
    scene->addChild(building, 1);

    zr::SDataEnemy plain = record<zr::SDataEnemy>(1, zr::EImage::Spine);
    zr::Enemy* enemy = zr::Enemy::createEnemy(plain);
    zr::SDataEnemy bossData = record<zr::SDataEnemy>(102, zr::EImage::Spine);
    bossData.boss.posX = 1020;
    zr::Boss* boss = zr::Boss::createBoss(bossData);
    zr::SDataEnemy walker = record<zr::SDataEnemy>(4, zr::EImage::Spine);
    walker.speed = 20.0f;
    walker.orbit = {zr::EEnemyOrbit::Wave, 1.0f, 30};
    zr::GEnemy* gEnemy = zr::GEnemy::createGEnemy(walker);
    // Checked together before the first use, since the calls below go through these pointers.
    ASSERT_TRUE(enemy && boss && gEnemy);
    enemy->setPosition(890, kGround);
    boss->setPosition(1020, kGround);
    gEnemy->setPosition(1136, 470);
    // The casts give the braced list one element type; without them the three different pointer
    // types would not deduce.
    for (zr::Enemy* e : {static_cast<zr::Enemy*>(enemy), static_cast<zr::Enemy*>(boss), static_cast<zr::Enemy*>(gEnemy)}) {
        e->setDirection(zr::EDirection::Left);
        scene->addChild(e, 2);
    }
    frames(2);

    // The hero's three places: one stays home, one dashes back to the forward stand, one forward to the fight.
    ASSERT_TRUE(heroes[1]->dash(true));
    ASSERT_TRUE(heroes[2]->dash(false));
    ASSERT_TRUE(gEnemy->walk());
    ASSERT_TRUE(enemy->floating(5.0f));
    ASSERT_TRUE(boss->guard());
    zr::SDataWeapon dropped;
    dropped.no = 2;
    zr::Weapon* drop = zr::Weapon::createWeapon(dropped, true);
    ASSERT_NE(drop, nullptr);
    drop->setPosition(430, kGround);
    scene->addChild(drop, 4);
    ASSERT_TRUE(building->blowoff(nullptr));
    // At 1/60 s a frame this is 2 s. Both dashes have to be over by then, as their states and
    // exact positions are compared below, while the building must still be below its starting
    // height.
    frames(120);

    EXPECT_EQ(heroes[0]->getState(), zr::EHeroState::Stand);
    EXPECT_EQ(heroes[1]->getState(), zr::EHeroState::Forward);
    EXPECT_EQ(heroes[2]->getState(), zr::EHeroState::Fight);
    EXPECT_EQ(heroes[1]->getPosition(), engine::Vec2(zr::Hero::kForwardX, kGround));
    EXPECT_EQ(heroes[2]->getPosition(), engine::Vec2(zr::Hero::kFightX, kGround));
    EXPECT_LT(building->getPositionY(), kGround) << "the building is sinking";
    EXPECT_NEAR(enemy->getPositionY(), kGround + 200, 1) << "the plain enemy floats above the fight stance";
    // It started at x 1136, so it must have got past 1036 to the left.
    EXPECT_LT(gEnemy->getPositionX(), 1136 - 100) << "the ground enemy is crossing";
    EXPECT_TRUE(harness->screenshot("actors_battle.png"));

    // The test is a ratio, so shading doesn't matter, and bare sky fails it: with blue 48 and red
    // 24, 48 is not greater than 2 * 24. A hero that is missing or elsewhere is therefore noticed.
    // The x values are plain numbers, so moving a standing place means moving its probe too.
    const engine::Color4B homeHero = harness->pixel(300, kGround + 65);
    EXPECT_GT(homeHero.b, 2 * homeHero.r) << "the blue hero at x 300";
    const engine::Color4B forwardHero = harness->pixel(550, kGround + 65);
    EXPECT_GT(forwardHero.b, 2 * forwardHero.r) << "the blue hero at x 550";
    const engine::Color4B fightHero = harness->pixel(800, kGround + 65);
    EXPECT_GT(fightHero.b, 2 * fightHero.r) << "the blue hero at x 800";
    // Probed 20 to the right of the boss's own x of 1020, and higher than the heroes, to land on
    // its body.
    const engine::Color4B bossBody = harness->pixel(1040, kGround + 80);
    EXPECT_GT(bossBody.b, 2 * bossBody.r) << "the boss's dark blue body";
    // This spot is clear of the sinking building at x 110, so the sky colour should come back
    // within a tolerance of 4.
    EXPECT_TRUE(testsupport::near(harness->pixel(600, kGround - 40), engine::Color4B(24, 28, 48, 255), 4))
        << "below the ground line only the sky";
}

}  // namespace
