// The boss-kill and special-attack scenes of the crowded-field bench. The battle scene's own update is held
// while they run, so that each frame's play logic runs once, here, where it is timed; the engine frame
// (actions, characters' updates) still runs between the timed calls.

#include "bench/battle/reward_attack_scenes.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "bench/common/BattleStart.h"
#include "bench/common/Passes.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"
#include "engine/scene/sprites/Sprite.h"
#include "engine/testing/Harness.h"
#include "game/actors/enemies/Boss.h"
#include "game/actors/enemies/Mob.h"
#include "game/actors/objects/Tree.h"
#include "game/battle/manager/MngGame.h"
#include "game/data/records/CmUtil.h"

namespace benchbattle {

namespace {

using benchsupport::median;

// The battle scene node: the one whose update runs the play frame.
engine::Node* battleNode(zr::MngGame* mng) { return mng->getGame().sceneNode; }

// Times frames frames of play logic, each followed by one engine frame; the median and worst frame.
std::pair<double, double> timeFrames(engine::Harness& harness, zr::MngGame* mng, int frames,
                                     const std::function<void(int)>& before = {}) {
    std::vector<double> ms;
    ms.reserve(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        benchsupport::keepInPlay(mng);
        if (before) before(i);
        const double a = benchsupport::threadCpuMs();
        mng->updatePlay();
        ms.push_back(benchsupport::threadCpuMs() - a);
        benchsupport::keepInPlay(mng);  // a level-up in this frame must not let the engine frame's damage fell the hero
        harness.step();
    }
    return {median(ms), ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end())};
}

// Takes every coin off the field, so that each pass starts alike.
void clearCoins(zr::MngGame* mng) {
    for (engine::Sprite* coin : mng->goldList) coin->removeFromParent();
    mng->goldList.clear();
}

SceneFigures summary(const std::string& name, const std::vector<std::pair<double, double>>& passes, int frames,
                     const std::string& detail) {
    std::vector<double> medians, worsts;
    for (const auto& [m, w] : passes) {
        medians.push_back(m);
        worsts.push_back(w);
    }
    return {name, median(medians), median(worsts), frames, detail};
}

// A boss record whose reward under the combined boost is some three hundred coins: gold 5065 (as after the
// boss's own multiplier) at level 30 gives 5065 x 4 x 15 = 303,900, that is 303 coins of 1000 and 9 of 100.
zr::SDataEnemy bossRecord() {
    zr::SDataEnemy data;
    zr::CmUtil::getIns()->getDataEnemy(40, data);
    data.image = zr::EImage::Spine;
    data.level = 30;
    data.gold = 5065;
    data.exp = 100;
    data.boss.bgm = 0;  // the field's music goes on
    return data;
}

constexpr int kBossFrames = 360;  // 6 s: the slowest coin falls for 3 s, then it is pulled in

// Background targets of a special attack: 100 mobs and 100 objects spread over the four areas along the
// band where the attacks' hit boxes lie, weak enough that one strike fells them.
struct Targets {
    std::vector<engine::RefPtr<zr::Mob>> mobs;  // held: a felled target leaves the lists on its own
    std::vector<engine::RefPtr<zr::Obj>> objs;
};

Targets placeTargets(zr::MngGame* mng) {
    Targets t;
    engine::Node* background = mng->getGame().layers[0];
    if (!background) return t;
    zr::SDataEnemy mob;
    mob.no = 1;
    mob.image = zr::EImage::Spine;
    mob.level = 1;
    mob.status.hp = 20;
    mob.gold = 12;
    mob.hitbox = {60, 80, 1.0f, 0, 0};
    zr::SDataObj tree;
    tree.no = 1;
    tree.image = zr::EImage::Sprite;
    tree.level = 1;
    tree.status.hp = 20;
    tree.hitbox = {40, 120, 1.0f, 0, 0};
    for (int i = 0; i < 100; ++i) {
        const auto area = static_cast<zr::EQuestArea>(1 + i % 4);
        const float x = 300.0f + static_cast<float>(i % 25) * 22.0f;
        const float y = 160.0f + static_cast<float>(i / 25) * 30.0f;
        if (zr::Mob* m = zr::Mob::createMob(mob)) {
            // A record without equipment reckons a maximum of 0, which would fell the mob as it enters.
            m->getStatusMax().hp = mob.status.hp;
            m->setHP(mob.status.hp);
            m->setPosition(x, y);
            m->setScale(0.5f);
            m->setArea(area);
            background->addChild(m);
            m->walk();
            m->setDirection(zr::EDirection::Left);  // builds its hit box, as a mob line does
            mng->mobList.pushBack(m);
            t.mobs.push_back(m);
        }
        if (zr::Tree* o = zr::Tree::createTree(tree)) {
            o->getStatusMax().hp = tree.status.hp;
            o->setHP(tree.status.hp);
            o->setPosition(x + 20.0f, y + 20.0f);
            o->setScale(0.5f);
            o->setArea(area);
            o->setDirection(zr::EDirection::Left);
            background->addChild(o);
            mng->objList.pushBack(o);
            t.objs.push_back(o);
        }
    }
    return t;
}

// How many of a pass's targets were struck (gone, felled or with damage still queued, which the characters
// take in at their own pace); then the rest leave the field.
int clearTargets(zr::MngGame* mng, const Targets& t) {
    int struck = 0;
    for (zr::Mob* m : t.mobs) {
        if (!mng->mobList.contains(m)) {
            ++struck;
            continue;
        }
        if (m->getStatusNow().hp == 0 || !m->getDamageQueue().empty()) ++struck;
        m->removeFromParent();
        mng->mobList.eraseObject(m);
    }
    for (zr::Obj* o : t.objs) {
        if (!mng->objList.contains(o)) {
            ++struck;
            continue;
        }
        if (o->getStatusNow().hp == 0 || !o->getDamageQueue().empty()) ++struck;
        o->removeFromParent();
        mng->objList.eraseObject(o);
    }
    return struck;
}

}  // namespace

SceneFigures runBossKill(engine::Harness& harness, zr::MngGame* mng, int passes) {
    engine::Node* battle = battleNode(mng);
    if (battle) battle->unscheduleUpdate();
    mng->setAllBoost(true);
    const engine::Vec2 pull = mng->goldPull;
    mng->goldPull = engine::Vec2(20, 20);
    const zr::SDataEnemy record = bossRecord();
    std::vector<std::pair<double, double>> figures;
    size_t coins = 0;
    uint32_t collected = 0;
    for (int p = 0; p < passes; ++p) {
        clearCoins(mng);
        const uint32_t goldBefore = mng->goldCnt;
        // Held for the pass: the boss's dead end takes it off the field and out of the list on its own.
        engine::RefPtr<zr::Boss> boss(zr::Boss::createBoss(record));
        if (!boss || !mng->getGame().layers[1]) break;
        boss->setPosition(850, 150);
        mng->getGame().layers[1]->addChild(boss.get());
        mng->enemyList.pushBack(boss.get());
        boss->forceDeath();
        figures.push_back(timeFrames(harness, mng, kBossFrames, [&](int i) {
            if (i == 1) coins = mng->goldList.size();
        }));
        collected = mng->goldCnt - goldBefore;
        mng->enemyList.eraseObject(boss.get());
        boss->removeFromParent();
    }
    clearCoins(mng);
    mng->goldPull = pull;
    mng->setAllBoost(false);
    if (battle) battle->scheduleUpdate();
    return summary("boss killed, combined boost", figures, kBossFrames,
                   std::to_string(coins) + " coins thrown, " + std::to_string(collected) + " gold pulled in");
}

std::vector<SceneFigures> runSpAttacks(engine::Harness& harness, zr::MngGame* mng, int passes) {
    struct Attack {
        const char* name;
        void (zr::MngGame::*run)();
        int frames;  // to the end of its last hit skill
    };
    const Attack attacks[] = {
        {"halo beam", &zr::MngGame::runHaloBeam, 8 * 60 + 15},
        {"meteorite gravity", &zr::MngGame::runMeteoriteGravity, 7 * 60 + 30},
        {"black bomb", &zr::MngGame::runBlackBomb, 7 * 60 + 15},
        {"warp missile", &zr::MngGame::runWarpMissile, 8 * 60 + 45},
    };
    engine::Node* battle = battleNode(mng);
    if (battle) battle->unscheduleUpdate();
    std::vector<SceneFigures> scenes;
    for (const Attack& attack : attacks) {
        std::vector<std::pair<double, double>> figures;
        int struck = 0;
        for (int p = 0; p < passes; ++p) {
            clearCoins(mng);
            const Targets targets = placeTargets(mng);
            harness.step(5);  // the hit boxes are built a frame after the facing
            (mng->*attack.run)();
            figures.push_back(timeFrames(harness, mng, attack.frames));
            struck = clearTargets(mng, targets);
            // What the attack leaves behind (a fading meteor, the last removals) ends before the next pass.
            for (int i = 0; i < 180; ++i) {
                benchsupport::keepInPlay(mng);
                mng->updatePlay();
                benchsupport::keepInPlay(mng);
                harness.step();
            }
        }
        scenes.push_back(summary(std::string("special: ") + attack.name, figures, attack.frames,
                                 std::to_string(struck) + " of 200 struck"));
    }
    clearCoins(mng);
    if (battle) battle->scheduleUpdate();
    return scenes;
}

void printScenes(const std::vector<SceneFigures>& scenes, double targetMs) {
    std::printf("%-40s %10s %10s %7s  %s\n", "scene (play logic per frame)", "median ms", "worst ms", "frames",
                "goal");
    for (const SceneFigures& s : scenes) {
        const bool met = s.worstMs <= targetMs && s.medianMs <= targetMs;
        std::printf("%-40s %10.3f %10.3f %7d  worst and median at most %.1f: %s  (%s)\n", s.name.c_str(), s.medianMs,
                    s.worstMs, s.frames, targetMs, met ? "met" : "MISSED", s.detail.c_str());
    }
}

}  // namespace benchbattle
