#pragma once
// The battle's test bench: the actor field with a hero, two weapons and two armours, their shot and strike
// skills, a few quests and the display's frames, and a battle built on six layers of the running scene
// without the downloads. The engine clock starts at 0 and moves 1000 ms per 60 frames.

#include <map>
#include <string>
#include <vector>

#include "engine/media/SpriteFrameCache.h"
#include "engine/platform/Clock.h"
#include "engine/platform/DesktopTouches.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Layer.h"
#include "engine/scene/sprites/SpriteFrame.h"
#include "game/battle/manager/MngGame.h"
#include "tests/game/actors/ActorsTestSupport.h"

namespace battletest {

using engine::Vec2;

/// The battle fixture.
class BattleFixture : public actorstest::ActorsFixture {
protected:
    void SetUp() override {
        ActorsFixture::SetUp();
        zr::MngGame::destroyIns();
        addFrames();
        packRecord("hero_no1", R"(<root no="1"><char image="spine" level="1"><status hp="120" atk="14" def="10" en="60"/>
            <weapon no="2"/><armor no="2"/><hitbox width="70" height="150" rate="1.0"/></char>
            <hero levelup="1"/></root>)");
        packRecord("hero_no2", R"(<root no="2"><char image="spine" level="1"/><hero levelup="1"><spskill>
            <up acting="shot" name="HaloBeam" en="30" time="5"/><down acting="launch" name="MeteoriteGravity" en="40" time="0"/>
            <outside acting="shot" name="WarpMissile" en="45" time="2"/></spskill></hero></root>)");
        packWeapon(2, 3);
        packWeapon(3, 1);
        packItem("armor", 2, 0, 1.0f, 0);
        packItem("armor", 3, 0, 1.0f, 0);
        packSkill(1, 0);
        packSkill(2, 0);
        packSkill(1002, 0);
        zr::SPlaydataHero& hero = zr::Playdata::getIns()->getPdataForDebug().hero;
        hero.level = 1;
        hero.weapon = 2;
        hero.armor = 2;
        hero.weaponSub = 0;
        hero.armorSub = 0;
        hero.partsWeapon = hero.partsArmor = hero.partsWeaponSub = hero.partsArmorSub = {};
        engine::Clock::setNowMs(100000);  // the engine clock stands at 0 only at launch
    }
    void TearDown() override {
        zr::MngGame::destroyIns();
        ActorsFixture::TearDown();
    }

    /// A weapon whose shot list has `shots` entries (skill 1, moving right) and a three-step fight list; its rapid
    /// and charge assists of 100 keep the shot's reload (s) and charge times (ms) as they stand.
    void packWeapon(uint32_t no, int shots, float reload = 0.5f, int charge1 = 300, int charge2 = 600) {
        std::string list;
        for (int i = 0; i < shots; ++i)
            list += R"(<attack fixSkill="0" skill="1" start="-1" wait="0.5" addSelf="false" element="0" jumpX="5" jumpY="7">
                <motions duration="0" offsetX="40" offsetY="90" vectorX="18" vectorY="0" angle="0"/></attack>)";
        std::string fight;
        for (int i = 0; i < 3; ++i)
            fight += R"(<attack fixSkill="0" skill="2" start="0" wait="0" addSelf="true" element="0">
                <motions duration="0.2" offsetX=")" + std::to_string(60 + i) + R"(" offsetY="80"/></attack>)";
        const std::string n = std::to_string(no);
        packRecord("weapon_no" + n, "<root no=\"" + n + R"("><item><status atk="0"/><rate hp="1" atk="1" def="1" en="1"/></item>
            <weapon element="0"><status rapid="100" charge="100"/><shot reload=")" + std::to_string(reload) +
                                        R"(" rapid="3" interval="0.1" charge1=")" + std::to_string(charge1) + R"(" charge2=")" +
                                        std::to_string(charge2) + R"(">)" + list +
                                        "</shot><fight>" + fight + "</fight></weapon></root>");
    }
    void packSkill(uint32_t no, uint32_t element) {
        const std::string n = std::to_string(no);
        packRecord("skill_no" + n, "<root no=\"" + n + R"("><skill image="ps" name="shot_bullet" start="0.3" wait="0" duration="1.0"
            hit="1" element=")" + std::to_string(element) + R"("><status hp="1" atk="10"/><rate hp="1" atk="1" def="1" en="1"/>
            <hitbox width="30" height="20" rate="1.0"/></skill></root>)");
    }
    /// A quest record: its quest attributes, map attributes and any further children of the quest block.
    void packQuest(uint32_t no, const std::string& questAttrs, const std::string& mapAttrs, const std::string& mapBody,
                   const std::string& extra) {
        const std::string n = std::to_string(no);
        packRecord("quest_no" + n, "<root no=\"" + n + "\"><quest " + questAttrs + "><map " + mapAttrs + ">" + mapBody +
                                       "</map>" + extra + "</quest></root>");
    }

    /// Every frame the display names, from one white texture.
    static void addFrames() {
        std::vector<uint8_t> pixels(static_cast<size_t>(64 * 64 * 4), 255);
        engine::Texture2D* texture = engine::Texture2D::createWithPixels(pixels.data(), 64, 64);
        auto* cache = engine::SpriteFrameCache::getInstance();
        for (const char* name :
             {"ui_cmg_window.png", "ui_cmg_gauge_green.png", "ui_cmg_gauge_silver.png", "ui_cmg_gauge_brown.png",
              "ui_utility_window.png", "ui_utility_gauge.png", "ui_game_up_off.png", "ui_game_up_on.png",
              "ui_game_up_dis.png", "ui_game_down_off.png", "ui_game_down_on.png", "ui_game_down_dis.png",
              "ui_game_pause_off.png", "ui_game_pause_on.png", "ui_game_pause_dis.png", "ui_game_enemy_icon.png",
              "ui_game_banner.png", "bg_test_far.png", "bg_test_near.png"}) {
            cache->addSpriteFrame(engine::SpriteFrame::createWithTexture(texture, engine::Rect(0, 0, 60, 60)), name);
        }
    }

    /// Builds quest q of planet p on six fresh layers of the running scene.
    zr::MngGame* build(uint32_t q, uint32_t p) {
        root = engine::Layer::create();
        scene->addChild(root);
        zr::SGame game;
        game.questNo = q;
        game.stageNo = p;
        game.sceneNode = root;
        const int z[6] = {0, 1, 2, 3, 4, 7};
        for (size_t i = 0; i < 6; ++i) {
            game.layers[i] = engine::Layer::create();
            root->addChild(game.layers[i], z[i]);
        }
        zr::MngGame* mng = zr::MngGame::getIns();
        mng->init(game);
        harness->step(2);  // the one-frame step
        return mng;
    }
    /// Builds the battle and starts play at once.
    zr::MngGame* play(uint32_t q, uint32_t p) {
        zr::MngGame* mng = build(q, p);
        mng->startPlay();
        return mng;
    }

    /// A touch that began at `from` at `began` ms and is now at `to`.
    static zr::STouchInfo touchAt(int id, Vec2 from, Vec2 to, uint64_t began) {
        zr::STouchInfo info;
        info.id = id;
        info.startLocation = from;
        info.location = to;
        info.previousLocation = to;
        info.beganTime = began;
        return info;
    }
    static uint64_t now() { return engine::Clock::nowMs(); }
    /// The touches that the desktop's mouse and keys left down, as the battle scene keeps them, each begun
    /// `age` ms ago.
    static std::map<int, zr::STouchInfo> desktopTouches(engine::DesktopTouches& desktop, uint64_t age = 0) {
        std::map<int, zr::STouchInfo> down;
        for (const engine::DesktopTouches::Change& c : desktop.take()) {
            if (c.phase == engine::TouchPhase::Began) down[c.id] = touchAt(c.id, c.location, c.location, now() - age);
            else if (c.phase == engine::TouchPhase::Moved) down[c.id].location = c.location;
            else down.erase(c.id);
        }
        return down;
    }

    engine::Layer* root = nullptr;
};

}  // namespace battletest
