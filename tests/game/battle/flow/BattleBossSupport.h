#pragma once
// The boss tests' bench: the battle fixture with two boss records (1, and 2 that a transformation becomes),
// an option, a weapon and the hero's level table, and quest 1 built from the boss entries a test gives.

#include <cmath>
#include <string>

#include "engine/base/WeakRef.h"
#include "engine/scene/sprites/Scale9Sprite.h"
#include "game/actors/enemies/Boss.h"
#include "game/common/ui/LayerGauge.h"
#include "tests/game/battle/BattleTestSupport.h"

namespace bosstest {

/// The boss fixture.
class BossFixture : public battletest::BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        const std::string package = std::string(TOLVARN_ASSETS_DIR) + "/../cloud/Package/";
        engine::FileUtils::getInstance()->addSearchPath(package + "Sound/BGM");  // music really plays and stops
        engine::FileUtils::getInstance()->addSearchPath(package + "Item/Option");
        packBoss(1, 850, 8);
        packBoss(2, 900, 9);
        packRecord("option_no1", R"(<root no="1"><item><status hp="1"/></item><option duration="5"/></root>)");
        packRecord("levelup_no1", R"(<root no="1"><levelup><lv1 exp="10"/><lv2 exp="20"/><lv3 exp="40"/></levelup></root>)");
    }
    /// An enemy record with a boss block: post x, music, exp 20, gold 7, HP 40 at level 1.
    void packBoss(uint32_t no, int posX, int bgm) {
        const std::string n = std::to_string(no);
        packRecord("enemy_no" + n, "<root no=\"" + n + R"("><char image="spine" level="1"><status hp="40" atk="6" def="4" en="3"/>
            <weapon no="2"/><armor no="2"/><hitbox width="80" height="110" rate="1.0"/></char>
            <enemy exp="20" gold="7" category="walk"><boss bgm=")" + std::to_string(bgm) + R"(" posX=")" +
                                       std::to_string(posX) + R"(" posY="150" scale="1.0"><actions cyc="3.0" cycRand="0"/></boss>
            <actions cyc="3.0" cycRand="0" range="200"/></enemy></root>)");
    }
    /// Plays quest 1 (map music 4) whose enemy list is `entries`, with the quest attributes given.
    zr::MngGame* playWith(const std::string& entries, const std::string& questAttrs = R"(mode="kill" cyc="5")") {
        packQuest(1, questAttrs, R"(no="1" bgm="4" stamina="100")", "", "<enemies>" + entries + "</enemies>");
        return play(1, 1);
    }
    /// Steps frames for about s seconds.
    void seconds(float s) { harness->step(static_cast<int>(std::ceil(s * 60.0f))); }
    /// A boss gauge (tag 42026) in layer 4 holding value of maximum.
    static zr::LayerGauge* addBossGauge(zr::MngGame* mng, uint32_t value, uint32_t maximum) {
        const engine::Rect insets(10, 10, 30, 30);
        auto* frame = engine::Scale9Sprite::createWithSpriteFrameName("ui_cmg_window.png", insets);
        auto* bar = engine::Scale9Sprite::createWithSpriteFrameName("ui_cmg_gauge_green.png", insets);
        zr::LayerGauge* gauge = zr::LayerGauge::createLayer(frame, bar, value, maximum, zr::EDirection::Left,
                                                             zr::ESoundSeNone, zr::ESoundSeNone, zr::MngGame::kTagBossGauge);
        if (gauge) mng->getGame().layers[4]->addChild(gauge);
        return gauge;
    }
    /// The boss of entry `index` entered and walked to its post (about 4.5 s).
    zr::Boss* enterBoss(zr::MngGame* mng, uint32_t index) {
        mng->addBoss(index);
        seconds(4.5f);
        for (zr::Enemy* e : mng->enemyList)
            if (e->getEnemyIndex() == static_cast<int>(index)) return dynamic_cast<zr::Boss*>(e);
        return nullptr;
    }
    static zr::ESoundBgm music() { return zr::Sound::getIns()->getPlaying(); }
};

}  // namespace bosstest
