#pragma once
// A bare battle field for the hit tests: the manager on six layers of the running scene without a quest,
// a hero and enemies without bodies whose hit boxes are plain squares, and characters that note every
// amount their damage rule is handed and every knock-back they are asked for.

#include <vector>

#include "engine/scene/Layer.h"
#include "game/actors/enemies/Enemy.h"
#include "game/actors/heroes/MyHero.h"
#include "game/actors/patterns/FixSkill.h"
#include "game/actors/skills/Skill.h"
#include "game/battle/manager/MngGame.h"
#include "tests/game/battle/BattleTestSupport.h"

namespace battlehits {

using engine::Vec2;

/// One knock-back request.
struct Knock {
    uint32_t amount;
    bool fight;
    Vec2 toward;
};

/// An enemy that notes what reaches its damage rule.
class ProbeEnemy : public zr::Enemy {
public:
    static ProbeEnemy* create(const zr::SDataEnemy& data) { return engine::makeAutoreleased<ProbeEnemy>(data); }
    bool damage(uint32_t amount, bool direct) override {
        amounts.push_back(amount);
        return zr::Enemy::damage(amount, direct);
    }
    bool knockback(uint32_t amount, bool fight, Vec2 toward) override {
        knocks.push_back({amount, fight, toward});
        return zr::Enemy::knockback(amount, fight, toward);
    }
    std::vector<uint32_t> amounts;
    std::vector<Knock> knocks;
};

/// The controlled hero, noting what reaches its damage rule.
class ProbeHero : public zr::MyHero {
public:
    static ProbeHero* create(const zr::SDataHero& data, const zr::SPlaydataHero& save) {
        return engine::makeAutoreleased<ProbeHero>(data, save);
    }
    bool damage(uint32_t amount, bool direct) override {
        amounts.push_back(amount);
        return zr::MyHero::damage(amount, direct);
    }
    std::vector<uint32_t> amounts;
};

/// A pattern the test fills and ends by hand.
class ProbePattern : public zr::FixSkill {
public:
    static ProbePattern* create(zr::Char* owner) { return engine::makeAutoreleased<ProbePattern>(owner, Vec2(0, 0)); }
    void add(zr::Skill* skill) { keep(skill, false); }
    void end() { finish = true; }
};

/// The bare field.
class HitsFixture : public battletest::BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        packPlainEquipment();
        mng = zr::MngGame::getIns();
        root = engine::Layer::create();
        scene->addChild(root);
        for (size_t i = 0; i < 6; ++i) {
            mng->game.layers[i] = engine::Layer::create();
            root->addChild(mng->game.layers[i], static_cast<int>(i));
        }
        hero = makeHero(Vec2(300, 150), zr::MngGame::kTagHero);
        ASSERT_NE(hero, nullptr);
    }

    /// A hero of a 60 x 100 hit box, no attack and no defence, in layer 1 under tag.
    ProbeHero* makeHero(Vec2 at, int tag) {
        zr::SDataHero data = *zr::CmUtil::getIns()->getDataHero(1);
        data.image = zr::EImage::None;
        data.status.atk = 0;
        data.status.def = 0;
        data.hitbox = {60, 100, 1.0f, 0, 0};
        ProbeHero* h = ProbeHero::create(data, zr::Playdata::getIns()->getPdata().hero);
        EXPECT_NE(h, nullptr);
        if (!h) return nullptr;
        h->setPosition(at);
        h->setDirection(zr::EDirection::Right);
        layer(1)->addChild(h, 0, tag);
        return h;
    }

    engine::Layer* layer(int n) const { return static_cast<engine::Layer*>(mng->game.layers[static_cast<size_t>(n)]); }

    /// An enemy of a 40 x 40 hit box at a point of layer 1, listed on the field unless told otherwise.
    ProbeEnemy* enemy(Vec2 at, uint32_t def = 0, bool listed = true) {
        zr::SDataEnemy data;
        data.no = 1;
        data.image = zr::EImage::None;
        data.level = 1;
        data.status.hp = 1000;
        data.status.def = def;
        data.weapon = 1;
        data.armor = 1;
        data.hitbox = {40, 40, 1.0f, 0, 0};
        ProbeEnemy* e = ProbeEnemy::create(data);
        EXPECT_NE(e, nullptr);
        e->setPosition(at);
        e->setDirection(zr::EDirection::Left);
        layer(1)->addChild(e);
        if (listed) mng->enemyList.pushBack(e);
        return e;
    }

    /// A skill record of a 20 x 20 hit box, power atk and durability hp, hitting without limit.
    static zr::SDataSkill record(int atk, int hp = 1, zr::ESkillKind kind = zr::ESkillKind::Shot) {
        zr::SDataSkill r;
        r.no = 1;
        r.image = zr::EImage::Ps;
        r.name = "shot_bullet";
        r.hit = -1;
        r.status.atk = atk;
        r.status.hp = hp;
        r.rate.atk = 1.0f;
        r.kind = kind;
        r.hitbox = {20, 20, 1.0f, 0, 0};
        return r;
    }
    /// A skill of owner at a point of layer 3, kept in list (null: in none).
    zr::Skill* skill(zr::Char* owner, const zr::SDataSkill& r, Vec2 at, engine::Vector<zr::Skill>* list) {
        zr::Skill* s = zr::Skill::createSkill(r, owner, false);
        EXPECT_NE(s, nullptr);
        s->setPosition(at);
        layer(3)->addChild(s);
        if (list) list->pushBack(s);
        return s;
    }

    zr::MngGame* mng = nullptr;
    ProbeHero* hero = nullptr;
};

}  // namespace battlehits
