#pragma once
// The field update's bench: a battle in play with the hero at x 300 on the ground line, enemies, mobs
// and objects placed straight into the manager's lists, and frames that run the engine and then one of
// the manager's field members.

#include <algorithm>
#include <functional>
#include <string>

#include "game/actors/enemies/Enemy.h"
#include "game/actors/enemies/Mob.h"
#include "game/actors/skills/Skill.h"
#include "game/battle/layers/LayerShadow.h"
#include "tests/game/battle/BattleTestSupport.h"

namespace battlefieldtest {

using battletest::Vec2;

/// The field fixture.
class FieldFixture : public battletest::BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        packPlainEquipment();
        packQuest(1, R"(mode="kill" cyc="600")", R"(no="1" stamina="100" cyc="600")", "",
                  R"(<enemies><enemy no="1" num="4"/></enemies>)");
        packRecord("enemy_no1", R"(<root no="1"><char level="1"><status hp="10"/></char><enemy/></root>)");
        // A skill that outlives every test unless it leaves: no particle end, no own duration.
        packRecord("skill_no8300", R"(<root no="8300"><skill image="ps" name="shot_bullet" start="0" wait="0"
            duration="-1" hit="-1"><status hp="1" atk="5"/><rate hp="1" atk="1" def="1" en="1"/>
            <hitbox width="30" height="20" rate="1.0"/></skill></root>)");
        zr::Playdata::getIns()->setQuestStamina(1, 100);
        mng = play(1, 1);
        hero = mng->getHero();
        ASSERT_NE(hero, nullptr);
        hero->setPosition(300, 150);
        if (!shadow()) mng->getGame().layers[1]->addChild(zr::LayerShadow::createLayer(), -1);
        ASSERT_NE(shadow(), nullptr);
    }

    /// An enemy record of the sample skeleton 1 with the given actions and attacks.
    static zr::SDataEnemy enemyRecord(std::vector<zr::SDataEnemyAction> actions = {},
                                      std::vector<zr::SDataEnemyAttack> attacks = {}) {
        zr::SDataEnemy e;
        e.no = 1;
        e.image = zr::EImage::Spine;
        e.level = 1;
        e.status.hp = 100;
        e.weapon = 1;
        e.armor = 1;
        e.hitbox = {-1, -1, 1.0f, 0, 0};
        e.cyc = 1.0f;
        e.range = -1;
        e.actions = std::move(actions);
        e.attacks = std::move(attacks);
        return e;
    }
    /// An action of the list that is always drawn.
    static zr::SDataEnemyAction always(zr::EEnemyAction type, uint32_t no = 0, float value = 0) {
        return {type, no, 100.0f, value};
    }

    /// The shadow layer of the field.
    zr::LayerShadow* shadow() const {
        return dynamic_cast<zr::LayerShadow*>(mng->layerChild(1, zr::LayerShadow::kTagLayer));
    }
    /// An enemy standing at x on the ground, listed on the field with its shadow, once it stands by.
    template <class T = zr::Enemy>
    T* addFieldEnemy(float x, const zr::SDataEnemy& record, int range = -1, float cycle = 1.0f) {
        T* enemy = nullptr;
        if constexpr (std::is_same_v<T, zr::Mob>)
            enemy = zr::Mob::createMob(record);
        else
            enemy = static_cast<T*>(zr::Enemy::createEnemy(record));
        EXPECT_NE(enemy, nullptr);
        if (!enemy) return nullptr;
        enemy->setPosition(x, 150);
        enemy->setAttackRange(range);
        enemy->setAttackCyc(cycle);
        enemy->setDirection(zr::EDirection::Left);
        mng->getGame().layers[1]->addChild(enemy);
        if constexpr (std::is_same_v<T, zr::Mob>)
            mng->mobList.pushBack(enemy);
        else
            mng->enemyList.pushBack(enemy);
        if (shadow()) shadow()->add(enemy);
        harness->step(2);  // init, then standby
        return enemy;
    }

    /// Runs n frames of the engine, each followed by the member.
    void run(int n, void (zr::MngGame::*member)()) {
        for (int i = 0; i < n; ++i) {
            harness->step(1);
            (mng->*member)();
        }
    }
    /// Runs frames (at most limit) until the condition holds; whether it did.
    bool runUntil(const std::function<bool()>& done, void (zr::MngGame::*member)(), int limit = 600) {
        for (int i = 0; i < limit && !done(); ++i) run(1, member);
        return done();
    }
    /// How many times sound effect n was played.
    static long effectCount(int n) {
        const std::vector<std::string> played = playedEffects();
        const std::string name = "se_no" + std::to_string(n) + ".ogg";
        return std::count_if(played.begin(), played.end(),
                             [&](const std::string& f) { return f.find(name) != std::string::npos; });
    }

    zr::MngGame* mng = nullptr;
    zr::Hero* hero = nullptr;
};

}  // namespace battlefieldtest
