#pragma once
// The bench of the hero's forms, companions and special attacks: the battle fixture with an EN gauge well
// above the super line, the form figures 2 to 4, the aura and attack skill records, the support character
// and a shadow layer on the characters' layer; a quest in play with its own music.

#include <vector>

#include "engine/ui/controls/Button.h"
#include "game/battle/layers/LayerShadow.h"
#include "game/common/ui/LayerGauge.h"
#include "game/data/save/Playdata.h"
#include "tests/game/battle/BattleTestSupport.h"

namespace battletest {

/// The hero bench.
class BattleHeroFixture : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        const std::string body = R"(<char image="spine" level="1"><status hp="120" atk="14" def="10" en="100"/>
            <weapon no="2"/><armor no="2"/><hitbox width="70" height="150" rate="1.0"/></char>)";
        const std::string sp = R"(<spskill><up acting="shot" name="HaloBeam" en="-30" time="5"/>
            <down acting="launch" name="MeteoriteGravity" en="40" time="6"/><inside acting="call" name="BlackBomb" en="0" time="4"/>
            <outside acting="shot" name="WarpMissile" en="45" time="5"/></spskill>)";
        for (int no : {1, 2, 3, 4})
            packRecord("hero_no" + std::to_string(no), "<root no=\"" + std::to_string(no) + "\">" + body +
                                                           "<hero levelup=\"1\">" + (no <= 2 ? sp : "") + "</hero></root>");
        packRecord("skill_no4001", R"(<root no="4001"><skill image="ps" name="shot_bullet" duration="-1" hit="-1">
            <status hp="99" atk="8"/><rate hp="1" atk="1.5" def="1" en="1"/><hitbox width="120" height="160" rate="1.0"/></skill></root>)");
        packRecord("skill_no3001", R"(<root no="3001"><skill image="ps" name="shot_bullet" duration="4" hit="-1" reaction="blowoff">
            <status hp="99" atk="12"/><rate hp="1" atk="1.5" def="1" en="1"/><hitbox width="400" height="60" rate="1.0"/></skill></root>)");
        packRecord("skill_no3002", R"(<root no="3002"><skill image="ps" name="shot_bullet" duration="5" hit="-1" reaction="sucked">
            <status hp="99" atk="10"/><rate hp="1" atk="2" def="1" en="1"/><hitbox width="400" height="400" rate="1.0"/></skill></root>)");
        packRecord("enemy_no1000", R"(<root no="1000"><char image="spine" level="1"><status hp="999" atk="10" def="10"/>
            <weapon no="2"/><armor no="2"/><hitbox width="70" height="120" rate="1.0"/></char><enemy/></root>)");
        packRecord("enemy_no1", R"(<root no="1"><char level="1"><status hp="10"/></char><enemy/></root>)");
        packQuest(1, R"(mode="survival" cyc="600")", R"(no="1" stamina="100" bgm="4" cyc="600" objCyc="0")", "", "");
        zr::Playdata::getIns()->setQuestStamina(1, 100);
        // The first super form's page is pushed over the running scene; the tests that want it clear the flag.
        zr::Playdata::getIns()->setEventFlag(static_cast<zr::EEventFlag>(15), true);
    }

    /// A battle of quest 1 in play; the set-up's shadow layer lists the hero.
    zr::MngGame* start() {
        zr::MngGame* mng = play(1, 1);
        shadows = dynamic_cast<zr::LayerShadow*>(mng->layerChild(1, zr::LayerShadow::kTagLayer));
        if (!shadows) {
            shadows = zr::LayerShadow::createLayer();
            mng->game.layers[1]->addChild(shadows, -1);
            shadows->add(mng->getHero());
        }
        return mng;
    }
    /// Frames of 1/60 s, each followed by the hero's update.
    void heroFrames(zr::MngGame* mng, int n) {
        for (int i = 0; i < n; ++i) {
            harness->step(1);
            mng->updateHero();
        }
    }
    /// The EN gauge.
    static zr::LayerGauge* en(zr::MngGame* mng) { return mng->gauge(zr::MngGame::kTagEnGauge); }
    /// Whether a display button is enabled.
    static bool enabled(zr::MngGame* mng, int tag) {
        auto* button = dynamic_cast<engine::ui::Button*>(mng->layerChild(4, tag));
        return button && button->isEnabled();
    }
    /// The hero of the current form turned super at EN 60.
    zr::Hero* toSuper(zr::MngGame* mng) {
        mng->setEN(60);
        heroFrames(mng, 1);
        return mng->getHero();
    }

    /// A bare bonus character (no body) with a hit box of 40 x 40.
    static zr::Enemy* bonusChar() {
        zr::SDataEnemy data;
        static_cast<zr::SDataChar&>(data) = charRecord(zr::EImage::None, 10, 0);
        data.hitbox = {40, 40, 1.0f, 0, 0};
        return zr::Enemy::createEnemy(data);
    }

    zr::LayerShadow* shadows = nullptr;
};

}  // namespace battletest
