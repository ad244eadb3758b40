// Field objects and item nodes: an object's standing behaviour and its one reaction, the building's
// collapse into smoke, item bodies by kind (skeleton or frame, the secret frame of a drop), the composed
// parts icon, and the option unit's jump, attack and acting.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/media/SpriteFrameCache.h"
#include "engine/media/TextureContainer.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/sprites/Scale9Sprite.h"
#include "engine/scene/sprites/Sprite.h"
#include "engine/scene/sprites/SpriteFrame.h"
#include "engine/skeleton/SkeletonNode.h"
#include "game/actors/items/Armor.h"
#include "game/actors/items/Option.h"
#include "game/actors/items/Parts.h"
#include "game/actors/items/Tool.h"
#include "game/actors/items/Weapon.h"
#include "game/actors/objects/Building.h"
#include "game/actors/objects/Figurine.h"
#include "game/actors/objects/Grass.h"
#include "game/actors/objects/Tree.h"
#include "host/DefaultSecrets.h"
#include "tests/game/actors/ActorsTestSupport.h"

namespace {

// Builds objects and items from small records, puts them on a live scene and steps frames until a
// reaction, pose or body can be read back. Data runs from a record through a static create
// function into place, which adds the node and lets it settle; the tests then call reactions and
// count their callbacks. Time is counted in frames at 60 a second, so the waits are frame counts.
// The sprite frame cache and the texture key are shared by the whole process, so they are reset on
// both sides of a test. The base set-up has to run first and the base teardown last.
class ObjItemTest : public actorstest::ActorsFixture {
protected:
    void SetUp() override {
        ActorsFixture::SetUp();
        packPlainEquipment();
        const std::string package = std::string(TOLVARN_ASSETS_DIR) + "/../cloud/Package/";
        auto* files = engine::FileUtils::getInstance();
        // The sample package lies beside the assets directory, and bodies are looked up by bare
        // file name, so the folder of each kind used below has to be on the search path before a
        // node is created.
        for (const char* folder : {"Character/Obj", "Item/Option", "Item/Weapon", "Item/Armor", "Item/Parts", "Item/Tool"})
            files->addSearchPath(package + folder);
        files->addSearchPath(std::string(TOLVARN_ASSETS_DIR) + "/Local/UI/Utility");
        const auto& key = host::kDefaultTextureKey;
        // The key is static state and must be in place before the .pvr.ccz sheet at the end of
        // this method is opened; TearDown clears it so that later tests do not inherit it.
        engine::TextureContainer::setKey(key[0], key[1], key[2], key[3]);
        engine::SpriteFrameCache::destroyInstance();  // frames of other tests give way to the sample sheets
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ui_utility.plist", "ui_utility.pvr.ccz");
    }
    void TearDown() override {
        engine::SpriteFrameCache::destroyInstance();
        engine::TextureContainer::clearKey();
        ActorsFixture::TearDown();
    }
    // The objects in this file all come from this record, so trees, grass, figurines and buildings
    // differ only in their create function and in the number passed here.
    static zr::SDataObj objRecord(uint32_t no) {
        zr::SDataObj o;
        o.no = no;
        o.image = zr::EImage::Sprite;
        o.level = 1;
        o.status.hp = 50;
        o.weapon = 1;
        o.armor = 1;
        o.hitbox = {-1, -1, 1.0f, 0, 0};
        return o;
    }
    // Adds a node to the scene and returns it for chaining. A function that returns a value cannot
    // use the ASSERT macros, so a null node is recorded as a failure and handed back as null.
    template <class T>
    T* place(T* node, float x = 500, float y = 150) {
        EXPECT_NE(node, nullptr);
        if (!node) return nullptr;
        node->setPosition(x, y);
        scene->addChild(node, 3);
        // Two frames pass before the caller looks at the node, so a reaction's time is counted
        // from after these frames and not from its creation.
        frames(2);
        return node;
    }
    // Rounds up and adds one frame, so that an action due exactly at s has ended. For 0.9 s this
    // is 54 + 1 = 55 frames.
    void seconds(float s) { frames(static_cast<int>(std::ceil(s * 60.0f)) + 1); }
    // Whether sprite shows the frame of that name.
    static bool shows(engine::Sprite* sprite, const std::string& name) {
        // Frames of one sheet share a texture, so the rectangle must match as well, or a
        // neighbouring frame would pass. A null sprite or an unknown frame name gives false, which
        // lets callers pass in the result of a failed cast.
        engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
        return sprite && frame && sprite->getTexture() == frame->getTexture() && sprite->getTextureRect() == frame->getRect();
    }
};

// The first tree is frozen and then refuses everything else; the second one is needed for the
// suction because a reaction uses an object up.
TEST_F(ObjItemTest, AnObjectStandsUntilItsOneReaction) {
    zr::Tree* tree = place(zr::Tree::createTree(objRecord(1)));
    EXPECT_FALSE(tree->getViewHpEnable()) << "no damage numbers";
    EXPECT_FALSE(tree->getRunDeath()) << "no shared death effect";
    EXPECT_LT(tree->getWaitDeath(), 0.0f) << "waits dead until its reaction ends";
    EXPECT_EQ(tree->getObjState(), zr::Obj::kStateStanding);
    EXPECT_TRUE(tree->knockback(30, false, engine::Vec2())) << "a standing sprite body takes the knockback";
    tree->setArea(zr::EQuestArea::Far);
    EXPECT_EQ(tree->getArea(), zr::EQuestArea::Far);

    int calls = 0;
    ASSERT_TRUE(tree->freeze([&calls] { ++calls; }, 1.0f));
    // The refused callback would add 10, so the later check for exactly 1 also shows that it was
    // not kept and run.
    EXPECT_FALSE(tree->blowoff([&calls] { calls += 10; })) << "a second reaction is ignored";
    EXPECT_FALSE(tree->knockback(30, false, engine::Vec2())) << "no knockback once reacting";
    EXPECT_FALSE(tree->idle(false));
    // 55 frames are short of the 60 that a freeze of 1 s takes; the next 13 bring the total to 68
    // and carry it past the end.
    seconds(0.9f);
    EXPECT_EQ(calls, 0);
    seconds(0.2f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(tree->getPosition(), engine::Vec2(500, 150)) << "frozen in place";
    EXPECT_FLOAT_EQ(tree->getRotation(), 0.0f);
    EXPECT_FLOAT_EQ(tree->getScale(), 1.0f);

    zr::Tree* sucked = place(zr::Tree::createTree(objRecord(1)), 300);
    // Read before the reaction, which may move the anchor while it runs; the object must end with
    // this value again.
    const engine::Vec2 anchor = sucked->getAnchorPoint();
    bool done = false;
    ASSERT_TRUE(sucked->sucked([&done] { done = true; }, engine::Vec2(700, 400)));
    seconds(2.0f);
    ASSERT_TRUE(done);
    EXPECT_EQ(sucked->getPosition(), engine::Vec2(700, 400));
    EXPECT_FLOAT_EQ(sucked->getScaleX(), 0.0f);
    EXPECT_EQ(sucked->getAnchorPoint(), anchor) << "its remembered anchor back";
}

TEST_F(ObjItemTest, TreesGrassAndFigurinesLeaveOnceAndGetTheirAnchorBack) {
    using Make = std::function<zr::Obj*(uint32_t)>;
    // The create functions return different types; wrapping them as functions that return the base
    // pointer lets one loop drive all three through the shared interface.
    const Make kinds[] = {
        [](uint32_t no) -> zr::Obj* { return zr::Tree::createTree(objRecord(no)); },
        [](uint32_t no) -> zr::Obj* { return zr::Grass::createGrass(objRecord(no)); },
        [](uint32_t no) -> zr::Obj* { return zr::Figurine::createFigurine(objRecord(no)); },
    };
    uint32_t no = 1;
    for (const Make& make : kinds) {
        for (bool blow : {true, false}) {
            // A fresh object for each reaction, since the one before has spent its own. The number
            // stays the same for both reactions of a kind: 1 for the tree, 2 for the grass, 3 for
            // the figurine.
            zr::Obj* obj = place(make(no));
            const engine::Vec2 anchor = obj->getAnchorPoint();
            int calls = 0;
            const auto done = [&calls] { ++calls; };
            ASSERT_TRUE(blow ? obj->blowoff(done) : obj->flyaway(done)) << no;
            // It shares the counter with the accepted reaction, so a count of 1 at the end also
            // rules out a callback from this refused call.
            EXPECT_FALSE(obj->flyaway(done)) << "a second reaction is ignored";
            // 19 frames in, the motion is still under way and the anchor sits at the middle; after
            // the next wait the callback has come and the old anchor must be back.
            seconds(0.3f);
            EXPECT_EQ(obj->getAnchorPoint(), engine::Vec2(0.5f, 0.5f)) << "turning around its middle";
            seconds(1.8f);
            EXPECT_EQ(calls, 1) << no << (blow ? " blown off" : " flown away");
            EXPECT_EQ(obj->getAnchorPoint(), anchor);
            if (!blow) {
                EXPECT_FLOAT_EQ(obj->getScaleX(), 0.0f) << "a flyaway shrinks to nothing";
            }
            obj->removeFromParent();
        }
        ++no;
    }
}

// Whatever the reaction, the collapse is the same and its arguments do not shape it: the freeze
// asks for 0.1 s, yet its callback may not come before 2.9 s either.
TEST_F(ObjItemTest, ABuildingCollapsesIntoSmokeWhateverTheReaction) {
    using Reaction = std::function<bool(zr::Building*, const zr::Obj::Callback&)>;
    const Reaction reactions[] = {
        [](zr::Building* b, const zr::Obj::Callback& done) { return b->blowoff(done); },
        [](zr::Building* b, const zr::Obj::Callback& done) { return b->sucked(done, engine::Vec2(0, 0)); },
        [](zr::Building* b, const zr::Obj::Callback& done) { return b->freeze(done, 0.1f); },
        [](zr::Building* b, const zr::Obj::Callback& done) { return b->flyaway(done); },
    };
    for (const Reaction& react : reactions) {
        zr::Building* building = place(zr::Building::createBuilding(objRecord(4)), 600);
        const float height = building->getContentSize().height;
        // With a height of zero the sinking distance would be zero too, and the position check at
        // the end would prove nothing.
        ASSERT_GT(height, 0.0f);
        int calls = 0;
        ASSERT_TRUE(react(building, [&calls] { ++calls; }));
        EXPECT_EQ(building->getObjState(), zr::Obj::kStateStanding) << "a building stays standing while it collapses";
        engine::ParticleSystem* smoke = nullptr;
        // The smoke is added to the building's parent and not to the building, so it is looked for
        // among the scene's children; the last particle system found is kept.
        for (engine::Node* child : scene->getChildren())
            if (auto* p = dynamic_cast<engine::ParticleSystem*>(child)) smoke = p;
        ASSERT_NE(smoke, nullptr) << "the smoke beside the building";
        EXPECT_EQ(smoke->getPosition(), engine::Vec2(600, 100));
        EXPECT_FLOAT_EQ(smoke->getScale(), zr::Building::smokeScale(building->getContentSize().width, smoke->getPosVar().x));
        // This is 175 frames, under the 180 of a 3 s collapse. The second wait brings the total to
        // 308, about 5.1 s, by which time the callback must have come.
        seconds(2.9f);
        EXPECT_EQ(calls, 0) << "sinking for at least 3 s";
        seconds(2.2f);
        EXPECT_EQ(calls, 1);
        // A building 100 high would end near 150 - 120 = 30; the tolerance of 6 leaves room for
        // the shake.
        EXPECT_NEAR(building->getPositionY(), 150 - 1.2f * height, 6.0f) << "sunk by 1.2 times its height (with the shake)";
        building->removeFromParent();
    }
    // Since a building keeps its standing state, it accepts another reaction. The last wait is
    // long enough for both collapses, so a first count of 0 means stopped and not merely late.
    zr::Building* twice = place(zr::Building::createBuilding(objRecord(4)), 600);
    int first = 0, second = 0;
    ASSERT_TRUE(twice->blowoff([&first] { ++first; }));
    seconds(1.0f);
    ASSERT_TRUE(twice->flyaway([&second] { ++second; })) << "a second reaction restarts the collapse";
    seconds(5.1f);
    EXPECT_EQ(first, 0) << "the first collapse's actions were stopped";
    EXPECT_EQ(second, 1);
}

TEST_F(ObjItemTest, SmokeScaleCoversTheWidthAndStaysOneWithoutSpread) {
    // Particles start up to the spread on either side of the emitter, so a spread of 40 covers 80
    // points and a width of 160 needs twice that.
    EXPECT_FLOAT_EQ(zr::Building::smokeScale(160, 40), 2.0f);
    EXPECT_FLOAT_EQ(zr::Building::smokeScale(160, 0), 1.0f) << "an emitter without spread is not divided by";
}

TEST_F(ObjItemTest, ItemBodiesByKind) {
    zr::SDataWeapon weapon;
    weapon.no = 2;
    // The second argument chooses the frame: false shows the weapon's own icon, true the secret
    // frame shared by drops. The record is the same for both.
    zr::Weapon* icon = place(zr::Weapon::createWeapon(weapon, false));
    EXPECT_EQ(icon->getItemType(), zr::EItemType::Sprite);
    EXPECT_EQ(icon->getSpineBody(), nullptr);
    EXPECT_TRUE(shows(icon->getSpriteBody(), "weapon_icon_no2.png"));
    zr::Weapon* drop = place(zr::Weapon::createWeapon(weapon, true));
    EXPECT_TRUE(shows(drop->getSpriteBody(), "weapon_secret.png")) << "a drop not identified yet";
    EXPECT_EQ(drop->getIconFileName(), "weapon_icon_no2.png") << "the icon name is still its own";
    EXPECT_FALSE(drop->idle()) << "a frame body plays no motion";
    EXPECT_FALSE(drop->fight());
    EXPECT_FALSE(drop->damage(10));
    EXPECT_FALSE(drop->addHP(0));
    EXPECT_NE(drop->getHitBox(), nullptr);

    zr::SDataArmor armor;
    armor.no = 2;
    EXPECT_TRUE(shows(place(zr::Armor::createArmor(armor, true))->getSpriteBody(), "armor_secret.png"));
    zr::SDataTool tool;
    tool.no = 1;
    zr::Tool* toolIcon = place(zr::Tool::createTool(tool));
    EXPECT_TRUE(shows(toolIcon->getSpriteBody(), "tool_icon_no1.png"));
    // No frame exists for number 99. The item still gets a body, with opacity 0 and a size of 16
    // by 16, so code that uses the body or its size keeps working.
    tool.no = 99;
    zr::Tool* missing = place(zr::Tool::createTool(tool));
    ASSERT_NE(missing->getSpriteBody(), nullptr) << "a missing frame gives an invisible body, not a failure";
    EXPECT_EQ(missing->getSpriteBody()->getOpacity(), 0);
    EXPECT_EQ(missing->getContentSize(), engine::Size(16, 16));

    // Of the items in this test, the option has a skeleton for its body; getBody returns that
    // skeleton, while the icon name is still available.
    zr::SDataOption option;
    option.no = 1;
    zr::Option* unit = place(zr::Option::createOption(option));
    EXPECT_EQ(unit->getItemType(), zr::EItemType::Spine);
    ASSERT_NE(unit->getSpineBody(), nullptr);
    EXPECT_EQ(unit->getBody(), unit->getSpineBody());
    EXPECT_EQ(unit->getIconFileName(), "option_icon_no1.png");
    EXPECT_EQ(unit->getSeqItem(), zr::Item::kItemSeqDeath) << "status left at zero: the item passes to state 2";
}

TEST_F(ObjItemTest, TheComposedPartsIcon) {
    // One row: fill changes a neutral record, and the three names are the frames then expected on
    // the rare, body and light layers.
    struct Case {
        const char* what;
        std::function<void(zr::SDataParts&)> fill;
        const char* rare;
        const char* body;
        const char* light;
    };
    // Read down the table, the body frame is 1 with nothing raised, 2 for the weapon, 3 for the
    // armour and 4 for both. The light depends on the plain status and rates: 1 for none, 2 for
    // atk, 4 for en, 6 for hp with def.
    const Case cases[] = {
        {"nothing raised", [](zr::SDataParts&) {}, "parts_rare_0.png", "parts_body_1.png", "parts_light_1.png"},
        {"rare 5 counts as none", [](zr::SDataParts& p) { p.rare = 5; }, "parts_rare_0.png", "parts_body_1.png", "parts_light_1.png"},
        {"a charge rate of 1.2 raises the weapon", [](zr::SDataParts& p) { p.rare = 2; p.rateAssist.charge = 1.2f; },
         "parts_rare_2.png", "parts_body_2.png", "parts_light_1.png"},
        {"heal 3 and reticle 1 raise both", [](zr::SDataParts& p) { p.statusAssist.heal = 3; p.statusAssist.reticle = 1; },
         "parts_rare_0.png", "parts_body_4.png", "parts_light_1.png"},
        {"a barrier raises the armour", [](zr::SDataParts& p) { p.rare = 3; p.statusAssist.barier = 5; },
         "parts_rare_3.png", "parts_body_3.png", "parts_light_1.png"},
        {"hp and def", [](zr::SDataParts& p) { p.status.hp = 1; p.rate.def = 1.5f; }, "parts_rare_0.png", "parts_body_1.png",
         "parts_light_6.png"},
        {"only atk", [](zr::SDataParts& p) { p.rare = 1; p.status.atk = 4; }, "parts_rare_1.png", "parts_body_1.png",
         "parts_light_2.png"},
        {"only en", [](zr::SDataParts& p) { p.rate.en = 1.1f; }, "parts_rare_0.png", "parts_body_1.png", "parts_light_4.png"},
    };
    for (const Case& k : cases) {
        zr::SDataParts part;
        part.no = 41;
        // A rate of 1 raises nothing, as the first row shows. This has to be set before fill runs,
        // or it would wipe out the row's own rates, such as def 1.5.
        part.rate = {1, 1, 1, 1, 1};
        k.fill(part);
        zr::Parts* icon = place(zr::Parts::createParts(part, false));
        EXPECT_TRUE(shows(icon->getSpriteBody(), "parts_icon.png")) << k.what;
        // The layers are children found by tag. A missing layer casts to null, and shows turns
        // that into a failed check and not a crash.
        EXPECT_TRUE(shows(dynamic_cast<engine::Sprite*>(icon->getChildByTag(zr::Parts::kTagRare)), k.rare)) << k.what;
        EXPECT_TRUE(shows(dynamic_cast<engine::Sprite*>(icon->getChildByTag(zr::Parts::kTagBody)), k.body)) << k.what;
        EXPECT_TRUE(shows(dynamic_cast<engine::Sprite*>(icon->getChildByTag(zr::Parts::kTagLight)), k.light)) << k.what;
        engine::Node* window = icon->getChildByTag(zr::Parts::kTagWindow);
        ASSERT_NE(window, nullptr) << k.what;
        EXPECT_EQ(window->getColor(), engine::Color3B(255, 255, 255)) << "element 0: a white window";
        EXPECT_EQ(window->getContentSize(), engine::Size(100, 100));
        icon->removeFromParent();
    }
    zr::SDataParts fire;
    fire.element = 1;
    zr::Parts* icon = place(zr::Parts::createParts(fire, false));
    EXPECT_EQ(icon->getChildByTag(zr::Parts::kTagWindow)->getColor(), engine::Color3B(255, 40, 40)) << "the element's colour";
    // The anchor set on the icon must be passed on to its layers, or they would drift away from
    // the frame; the light layer stands for them here.
    icon->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    EXPECT_EQ(icon->getChildByTag(zr::Parts::kTagLight)->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    zr::Parts* secret = place(zr::Parts::createParts(fire, true));
    EXPECT_TRUE(shows(secret->getSpriteBody(), "parts_secret.png"));
    EXPECT_EQ(secret->getChildByTag(zr::Parts::kTagWindow), nullptr) << "a secret part shows the frame alone";
}

TEST_F(ObjItemTest, OptionJumpsByItsActionAndAttacksOnceInAQuarterSecond) {
    zr::SDataOption record;
    record.no = 1;
    zr::Option* option = place(zr::Option::createOption(record));
    ASSERT_EQ(option->getState(), zr::Option::kStand);
    ASSERT_TRUE(option->jump());
    EXPECT_EQ(option->getState(), zr::Option::kJumping);
    EXPECT_FALSE(option->jump()) << "jumping already";
    EXPECT_FALSE(option->walk());
    float top = 150;
    // 41 frames are 0.683 s, just short of the 0.7 s jump (42 frames); the two frames after the
    // loop carry it past the landing. The peak is sampled once a frame, hence the tolerance on the
    // height.
    for (int i = 0; i < 41; ++i) {
        frames(1);
        top = std::max(top, option->getPositionY());
    }
    EXPECT_EQ(option->getState(), zr::Option::kJumping) << "still in the air before 0.7 s";
    frames(2);
    EXPECT_EQ(option->getState(), zr::Option::kStand);
    EXPECT_NEAR(top, 450, 3) << "300 points high";
    EXPECT_EQ(option->getPositionY(), 150);

    ASSERT_TRUE(option->attack());
    EXPECT_FALSE(option->attack()) << "within 0.25 s";
    // 16 frames are 0.267 s, one frame more than the 0.25 s during which a new attack is refused.
    frames(16);
    EXPECT_TRUE(option->attack());
    EXPECT_FALSE(option->fight());
}

TEST_F(ObjItemTest, OptionActingEndsWhenTrackOneEmpties) {
    zr::SDataOption record;
    record.no = 1;
    zr::Option* option = place(zr::Option::createOption(record));
    int calls = 0;
    ASSERT_TRUE(option->acting(zr::EActing::Shot, [&calls](zr::EActing) { ++calls; }));
    EXPECT_EQ(option->getState(), zr::Option::kActing);
    EXPECT_FALSE(option->jump());
    EXPECT_FALSE(option->acting(zr::EActing::Shot, nullptr));
    int frame = 0;
    // The cap of 120 frames makes a callback that never comes fail the check after the loop, where
    // an open loop would hang.
    while (calls == 0 && frame < 120) {
        frames(1);
        ++frame;
        if (calls == 0) {
            EXPECT_NE(option->getSpineBody()->getCurrent(1), nullptr) << "the callback waits for the acting to end";
        }
    }
    ASSERT_EQ(calls, 1);
    EXPECT_NEAR(frame, 0.6f * 60, 3) << "the 0.6 s acting of the sample option";
    EXPECT_EQ(option->getSpineBody()->getCurrent(1), nullptr);
    // The callback does not end the acting state: it still holds 181 frames later and is gone by
    // 183, so the option stands again about 3 s after the callback.
    frames(181);
    EXPECT_EQ(option->getState(), zr::Option::kActing);
    frames(2);
    EXPECT_EQ(option->getState(), zr::Option::kStand);
    EXPECT_EQ(calls, 1);

    int launches = 0;
    // Unlike the shot, a launch leaves the acting state within two frames, and its callback has
    // not been called by then.
    ASSERT_TRUE(option->acting(zr::EActing::Launch, [&launches](zr::EActing) { ++launches; }));
    frames(2);
    EXPECT_EQ(option->getState(), zr::Option::kStand) << "a launch goes straight back to stand";
    EXPECT_EQ(launches, 0);
}

}  // namespace
