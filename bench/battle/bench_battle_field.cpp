// A crowded battle field on the built sample content: quest 1 in play with 200 enemies acting, 400 live
// skills (hero shots and fights, enemy shots around the hero, some of each in attack patterns), 100 mobs, 100 field objects, 500 coins
// pulled toward the hero and a ground shadow under every character. Each frame a tenth of the hero's
// skills is replaced by fresh ones, so that strikes keep landing instead of every skill having struck its
// enemies once. Prints the engine frame, the play frame's logic (the manager's updatePlay) and each of its
// updates measured apart.
//
// Target: the logic of a frame (updatePlay) at most 4 ms.

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench/battle/reward_attack_scenes.h"
#include "bench/common/BattleStart.h"
#include "bench/common/SampleContent.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/sprites/Sprite.h"
#include "engine/testing/Harness.h"
#include "game/actors/enemies/Mob.h"
#include "game/actors/objects/Tree.h"
#include "game/actors/patterns/FixSkill.h"
#include "game/actors/skills/Skill.h"
#include "game/battle/layers/LayerShadow.h"
#include "game/battle/manager/MngGame.h"
#include "game/battle/scene/SceneGame.h"
#include "game/common/Util.h"
#include "game/data/records/CmUtil.h"
#include "game/data/save/Playdata.h"

using Clock = std::chrono::steady_clock;

namespace {

constexpr int kFrames = 600;
constexpr double kTargetMs = 4.0;
constexpr int kScenePasses = 5;  // passes of each busy stretch; the figures are their medians

double msSince(Clock::time_point a) { return std::chrono::duration<double, std::milli>(Clock::now() - a).count(); }

zr::SDataEnemy enemyRecord() {
    zr::SDataEnemy data;
    data.no = 1;
    data.image = zr::EImage::Spine;
    data.level = 1;
    data.status.hp = 1000000;  // the bench's enemies never die: nothing here removes them
    return data;
}

// A skill record that lasts the whole run.
zr::SDataSkill lasting(const zr::SDataSkill& base) {
    zr::SDataSkill r = base;
    r.duration = -1.0f;
    r.start = 0.0f;
    r.wait = 0.0f;
    return r;
}

// A pattern that only holds the skills the bench gives it, as a pattern in mid-flight does.
class HeldPattern : public zr::FixSkill {
public:
    static HeldPattern* create(zr::Char* owner) { return engine::makeAutoreleased<HeldPattern>(owner, engine::Vec2(0, 0)); }
    void add(zr::Skill* skill) { keep(skill, false); }
};

struct Field {
    zr::SDataSkill heroShot, heroFight, enemyShot;
    int next = 0;
};

zr::Skill* heroSkill(zr::MngGame* mng, Field& f, int i) {
    zr::Hero* hero = mng->getHero();
    const bool fight = i % 4 == 0;
    zr::Skill* s = zr::Skill::createSkill(fight ? f.heroFight : f.heroShot, hero, false);
    if (!s) return nullptr;
    s->setPosition(400.0f + static_cast<float>(i % 70) * 10.0f, 150.0f + static_cast<float>((i / 70) % 4) * 25.0f);
    mng->getGame().layers[3]->addChild(s);
    mng->heroSkillList.pushBack(s);
    return s;
}

void fillField(zr::MngGame* mng, Field& f) {
    const zr::SGame& game = mng->getGame();
    engine::Node* characters = game.layers[1];
    auto* shadows = dynamic_cast<zr::LayerShadow*>(characters->getChildByTag(zr::LayerShadow::kTagLayer));
    if (!shadows && (shadows = zr::LayerShadow::createLayer())) characters->addChild(shadows, -1);
    zr::Hero* hero = mng->getHero();
    if (shadows && hero && !shadows->has(hero)) shadows->add(hero);

    const zr::SDataEnemy data = enemyRecord();
    for (int i = 0; i < 200; ++i) {
        zr::Enemy* e = zr::Enemy::createEnemy(data);
        if (!e) break;
        e->setPosition(600.0f + static_cast<float>(i % 50) * 10.0f, 150.0f + static_cast<float>(i / 50) * 20.0f);
        characters->addChild(e);
        if (i % 2) e->walk();  // half of them walk, half stand: both are animated
        mng->enemyList.pushBack(e);
        if (shadows) shadows->add(e);
    }
    for (int i = 0; i < 100; ++i) {
        zr::Mob* m = zr::Mob::createMob(data);
        if (!m) break;
        m->setPosition(static_cast<float>(i) * 11.0f, 420.0f);
        m->setScale(0.5f);
        game.layers[0]->addChild(m);
        m->walk();
        mng->mobList.pushBack(m);
    }
    zr::SDataObj tree;
    tree.no = 1;
    tree.image = zr::EImage::Sprite;
    tree.level = 1;
    tree.status.hp = 100;
    tree.hitbox = {40, 120, 1.0f, 0, 0};
    for (int i = 0; i < 100; ++i) {
        zr::Tree* o = zr::Tree::createTree(tree);
        if (!o) break;
        o->setPosition(static_cast<float>(i) * 11.0f, 150.0f);
        characters->addChild(o);
        mng->objList.pushBack(o);
        if (shadows) shadows->add(o);
    }
    for (int i = 0; i < 280; ++i) heroSkill(mng, f, i);
    zr::Hero* shooter = mng->getHero();
    for (int i = 0; shooter && i < 10; ++i) {
        HeldPattern* pattern = HeldPattern::create(shooter);
        if (!pattern) break;
        game.layers[3]->addChild(pattern);
        mng->heroFixSkillList.pushBack(pattern);
        for (int k = 0; k < 2; ++k)
            if (zr::Skill* s = zr::Skill::createSkill(f.heroShot, shooter, false)) {
                s->setPosition(620.0f + static_cast<float>(i) * 40.0f, 160.0f + static_cast<float>(k) * 30.0f);
                pattern->add(s);
            }
    }
    for (int i = 0; i < 20 && !mng->enemyList.empty(); ++i) {
        zr::Enemy* owner = mng->enemyList.at(static_cast<size_t>(i) * 7 % mng->enemyList.size());
        HeldPattern* pattern = HeldPattern::create(owner);
        if (!pattern) break;
        game.layers[3]->addChild(pattern);
        mng->enemyFixSkillList.pushBack(pattern);
        for (int k = 0; k < 3; ++k)
            if (zr::Skill* s = zr::Skill::createSkill(f.enemyShot, owner, false)) {
                s->setPosition(250.0f + static_cast<float>(i) * 20.0f, 180.0f + static_cast<float>(k) * 50.0f);
                pattern->add(s);
            }
    }
    for (int i = 0; i < 40; ++i) {
        zr::Enemy* owner = mng->enemyList.empty() ? nullptr : mng->enemyList.at(static_cast<size_t>(i) % mng->enemyList.size());
        zr::Skill* s = owner ? zr::Skill::createSkill(f.enemyShot, owner, false) : nullptr;
        if (!s) break;
        s->setPosition(250.0f + static_cast<float>(i % 40) * 8.0f, 160.0f + static_cast<float>(i / 40) * 60.0f);
        game.layers[3]->addChild(s);
        mng->enemySkillList.pushBack(s);
    }
    for (int i = 0; i < 500; ++i) {
        engine::Sprite* coin = zrutil::Util::getIns()->getSprite("ui_game_gold1_seq1.png");
        if (!coin) break;
        coin->setPosition(200.0f + static_cast<float>(i % 100) * 8.0f, 160.0f + static_cast<float>(i / 100) * 10.0f);
        game.layers[2]->addChild(coin);
        mng->goldList.pushBack(coin);
    }
    mng->goldPull = engine::Vec2(20, 20);
    size_t heroSkills = mng->heroSkillList.size(), enemySkills = mng->enemySkillList.size();
    for (zr::FixSkill* p : mng->heroFixSkillList) heroSkills += p->getSkillList().size();
    for (zr::FixSkill* p : mng->enemyFixSkillList) enemySkills += p->getSkillList().size();
    std::printf("field: %zu enemies, %zu hero + %zu enemy skills (%zu + %zu patterns), %zu mobs, %zu objects, %zu coins, "
                "%zu shadows\n",
                mng->enemyList.size(), heroSkills, enemySkills, mng->heroFixSkillList.size(),
                mng->enemyFixSkillList.size(), mng->mobList.size(),
                mng->objList.size(), mng->goldList.size(), shadows ? shadows->getChars().size() : 0);
}

// Keeps the field as it was: a tenth of the hero's skills fresh, the hero alive, the planet full.
void refresh(zr::MngGame* mng, Field& f) {
    for (int k = 0; k < 28 && !mng->heroSkillList.empty(); ++k) {
        zr::Skill* old = mng->heroSkillList.front();
        old->removeFromParent();
        mng->heroSkillList.erase(0);
    }
    while (mng->heroSkillList.size() < 280) heroSkill(mng, f, f.next++);
    benchbattle::keepInPlay(mng);
}

}  // namespace

int main() {
    benchsupport::SampleContent content("battle_field");
    if (!content.ok()) return 1;
    {
        engine::Harness harness;
        zr::MngGame* mng = benchsupport::startQuestOneBattle(content, harness);
        if (!mng) return 1;
        mng->enemies = 0;  // no kill target: the bench's strikes must not clear the quest
        zr::CmUtil* cm = zr::CmUtil::getIns();
        const zr::SDataSkill* shot = cm->getDataSkill(1);
        const zr::SDataSkill* slash = cm->getDataSkill(2);
        const zr::SDataSkill* orb = cm->getDataSkill(3);
        if (!shot || !slash || !orb) {
            std::fprintf(stderr, "skill records 1 to 3 are missing\n");
            return 1;
        }
        // The two busy stretches first, on the quest field as it is, before the crowd is placed.
        std::vector<benchbattle::SceneFigures> scenes{benchbattle::runBossKill(harness, mng, kScenePasses)};
        for (benchbattle::SceneFigures& s : benchbattle::runSpAttacks(harness, mng, kScenePasses)) scenes.push_back(s);

        Field field{lasting(*shot), lasting(*slash), lasting(*orb)};
        fillField(mng, field);
        harness.step(2);
        engine::Director* director = engine::Director::getInstance();

        double engineMs = 0;
        for (int i = 0; i < kFrames; ++i) {
            refresh(mng, field);
            const auto a = Clock::now();
            director->mainLoop(false);
            engineMs += msSince(a);
        }

        double playMs = 0;
        for (int i = 0; i < kFrames; ++i) {
            refresh(mng, field);
            const auto a = Clock::now();
            mng->updatePlay();
            playMs += msSince(a);
            benchbattle::keepInPlay(mng);
            harness.step();
        }

        const std::pair<const char*, std::function<void()>> parts[] = {
            {"updateSkill", [&] { mng->updateSkill(); }}, {"updateSp", [&] { mng->updateSp(); }},
            {"updateHero", [&] { mng->updateHero(); }},   {"updateEnemy", [&] { mng->updateEnemy(); }},
            {"updateMob", [&] { mng->updateMob(); }},     {"updateObj", [&] { mng->updateObj(); }},
            {"updateItem", [&] { mng->updateItem(); }},   {"updateGold", [&] { mng->updateGold(); }},
            {"updateUI", [&] { mng->updateUI(); }},
        };
        std::vector<double> each(std::size(parts), 0.0);
        for (int i = 0; i < kFrames; ++i) {
            refresh(mng, field);
            for (size_t k = 0; k < std::size(parts); ++k) {
                const auto a = Clock::now();
                parts[k].second();
                each[k] += msSince(a);
            }
            benchbattle::keepInPlay(mng);
            harness.step();
        }
        double sum = 0;
        for (double& v : each) sum += (v /= kFrames);

        if (mng->getMngGameState() != zr::EMngGameState::Play)
            std::fprintf(stderr, "the battle left play: state %d\n", static_cast<int>(mng->getMngGameState()));
        std::printf("%-40s %10s\n", "crowded battle field", "ms/frame");
        std::printf("%-40s %10.3f\n", "whole engine frame", engineMs / kFrames);
        std::printf("%-40s %10.3f  (target %.1f: %s)\n", "play logic (updatePlay)", playMs / kFrames, kTargetMs,
                    playMs / kFrames <= kTargetMs ? "met" : "MISSED");
        for (size_t k = 0; k < each.size(); ++k)
            std::printf("  %-38s %10.4f %6.1f %%\n", parts[k].first, each[k], sum > 0 ? 100.0 * each[k] / sum : 0.0);
        std::printf("  %-38s %10.4f\n", "sum of the updates", sum);
        std::printf("\n");
        benchbattle::printScenes(scenes, kTargetMs);
        zr::MngGame::destroyIns();
        zr::CmUtil::destroyIns();
        zr::Playdata::destroyIns();
    }
    return 0;
}
