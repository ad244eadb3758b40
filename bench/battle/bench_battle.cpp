// The battle's play frame on the built sample content: quest 1 in play with 200 live enemies (the sample
// enemy record with its reckoned maximum HP raised, so that no strike fells one), 400 live hero shots and
// 500 landed coins carrying gold on the field, and a right-half touch held (shooting and charging). The
// field is kept full frame after frame: spent shots are replaced and taken coins thrown in again. Prints
// the logic time per frame (the whole engine frame: actions, node updates and the battle scene's play
// sequence) and the share of each of the play frame's updates, measured apart; then, with the field still
// full, the frame's drawing against its own geometry replayed through bare SDL (baseline: the blend modes
// asked for; limit: blending off where the texture is opaque), as ratios taken pass by pass.
//
// Targets: the logic of a frame under 4 ms; drawing within 1.1 times its baseline.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/common/BattleStart.h"
#include "bench/common/Passes.h"
#include "bench/common/SampleContent.h"
#include "engine/base/Log.h"
#include "engine/base/WeakRef.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/sprites/Sprite.h"
#include "engine/testing/FrameReplay.h"
#include "engine/testing/Harness.h"
#include "game/actors/skills/Skill.h"
#include "game/battle/manager/MngGame.h"
#include "game/battle/scene/SceneGame.h"
#include "game/common/GoldUnit.h"
#include "game/common/Util.h"
#include "game/data/records/CmUtil.h"
#include "game/data/save/Playdata.h"

namespace fs = std::filesystem;

namespace {

constexpr int kEnemies = 200, kShots = 400, kCoins = 500;
constexpr uint32_t kEnemyHp = 100000000;
std::vector<std::pair<engine::WeakRef<zr::Enemy>, engine::Vec2>> g_homes;  // the crowd and its places

void addShot(zr::MngGame* mng, int i) {
    zr::Hero* hero = mng->getHero();
    const zr::SDataSkill* shot = zr::CmUtil::getIns()->getDataSkill(1);
    zr::Skill* skill = hero && shot ? zr::Skill::createSkill(*shot, hero, false) : nullptr;
    if (!skill) return;
    skill->setPosition(350.0f + static_cast<float>(i % 80) * 10.0f, 200.0f + static_cast<float>((i / 80) % 5) * 40.0f);
    skill->setVector(engine::Vec2(0.01f, 0));
    mng->getGame().layers[3]->addChild(skill);
    mng->heroSkillList.pushBack(skill);
}

// A landed coin: the game's own coin sprite, named after the gold it carries.
void addCoin(zr::MngGame* mng, int i) {
    engine::Sprite* coin = zr::CmUtil::getIns()->makeGold(zr::EGoldUnit::Ten, 0.1f, false);
    if (!coin) return;
    coin->setName(zr::goldUnitText(zr::EGoldUnit::Ten));
    coin->setPosition(200.0f + static_cast<float>(i % 100) * 8.0f, 160.0f + static_cast<float>((i / 100) % 5) * 10.0f);
    mng->getGame().layers[2]->addChild(coin);
    mng->goldList.pushBack(coin);
}

// Keeps the field full: every enemy alive and back at its place (the crowd walks toward the hero and is
// knocked back), spent shots replaced, taken coins thrown in again.
void keepFull(zr::MngGame* mng, int& made) {
    for (auto& [enemy, home] : g_homes)
        if (zr::Enemy* e = enemy.get()) e->setPosition(home);
    for (zr::Enemy* e : mng->enemyList)
        if (e->getStatusNow().hp < kEnemyHp / 2) {
            e->getStatusMax().hp = kEnemyHp;
            e->setHP(kEnemyHp);
        }
    while (mng->heroSkillList.size() < static_cast<size_t>(kShots)) addShot(mng, made++);
    while (mng->goldList.size() < static_cast<size_t>(kCoins)) addCoin(mng, made++);
}

void fillField(zr::MngGame* mng) {
    const zr::SDataEnemy enemyData = benchsupport::sampleEnemyRecord();
    for (int i = 0; i < kEnemies; ++i) {
        // The game's own ground spawn: its record, facing, hit box, attack timing, walk and shadow.
        zr::Enemy* enemy = mng->addGEnemy(-1, enemyData.no, 0, false, false, 0, false, nullptr);
        if (!enemy) break;
        enemy->getStatusMax().hp = kEnemyHp;
        enemy->setHP(kEnemyHp);
        enemy->setPosition(600.0f + static_cast<float>(i % 50) * 10.0f, 150.0f + static_cast<float>(i / 50) * 20.0f);
        g_homes.emplace_back(enemy, enemy->getPosition());
    }
    int made = 0;
    keepFull(mng, made);
    std::printf("field: %zu of %zu enemies alive, %zu shots, %zu coins\n", benchsupport::liveEnemies(mng), mng->enemyList.size(),
                mng->heroSkillList.size(), mng->goldList.size());
}
}  // namespace

int main() {
    benchsupport::SampleContent content("battle");
    if (!content.ok()) return 1;
    int failed = 0;
    {
        engine::Harness harness;
        zr::MngGame* mng = benchsupport::startQuestOneBattle(content, harness);
        if (!mng) return 1;
        auto* battle = dynamic_cast<zr::SceneGame*>(engine::Director::getInstance()->getRunningScene()->getChildren().at(1));
        fillField(mng);
        engine::Director* director = engine::Director::getInstance();
        engine::EventDispatcher* input = director->getEventDispatcher();
        input->queueTouchEvent(engine::TouchPhase::Began, 1, engine::Vec2(900, 300));
        harness.step(30);

        const int frames = 600;
        double logicMs = 0;
        if (mng->getMngGameState() != zr::EMngGameState::Play) std::fprintf(stderr, "the battle left play early\n");
        int made = 0;
        const uint32_t goldBefore = mng->goldCnt;
        for (int i = 0; i < frames; ++i) {
            keepFull(mng, made);
            benchsupport::keepInPlay(mng);
            const double a = benchsupport::threadCpuMs();
            director->mainLoop(false);
            logicMs += benchsupport::threadCpuMs() - a;
        }
        const uint32_t gathered = mng->goldCnt - goldBefore;
        if (mng->getMngGameState() != zr::EMngGameState::Play)
            std::fprintf(stderr, "the battle left play: state %d, hero hp %u seq %d, stamina %u\n",
                         static_cast<int>(mng->getMngGameState()), mng->getHero() ? mng->getHero()->getStatusNow().hp : 0,
                         mng->getHero() ? mng->getHero()->getSeqChar() : -1, mng->getStamina());
        std::printf("on the field after the timed frames: %zu of %zu enemies alive, %zu hero skills, %zu coins; %u gold "
                    "picked up\n",
                    benchsupport::liveEnemies(mng), mng->enemyList.size(), mng->heroSkillList.size(), mng->goldList.size(), gathered);
        std::printf("%-40s %10s\n", "battle play frame", "ms/frame");
        std::printf("%-40s %10.3f\n", "whole logic frame", logicMs / frames);

        const std::pair<const char*, std::function<void()>> parts[] = {
            {"touch", [&] { mng->touch(battle->getTouchMap()); }},
            {"updateSkill", [&] { mng->updateSkill(); }},
            {"updateSp", [&] { mng->updateSp(); }},
            {"updateHero", [&] { mng->updateHero(); }},
            {"updateEnemy", [&] { mng->updateEnemy(); }},
            {"updateMob", [&] { mng->updateMob(); }},
            {"updateObj", [&] { mng->updateObj(); }},
            {"updateItem", [&] { mng->updateItem(); }},
            {"updateGold", [&] { mng->updateGold(); }},
            {"updateUI", [&] { mng->updateUI(); }},
        };
        double total = 0;
        std::vector<double> each;
        for (const auto& [name, run] : parts) {
            double ms = 0;
            for (int i = 0; i < frames; ++i) {
                keepFull(mng, made);
                benchsupport::keepInPlay(mng);
                const double a = benchsupport::threadCpuMs();
                run();
                ms += benchsupport::threadCpuMs() - a;
            }
            each.push_back(ms / frames);
            total += each.back();
        }
        for (size_t i = 0; i < each.size(); ++i)
            std::printf("  %-38s %10.4f %6.1f %%\n", parts[i].first, each[i], total > 0 ? 100.0 * each[i] / total : 0.0);
        std::printf("  %-38s %10.4f (the rest of the frame is the engine: actions, node and particle updates)\n",
                    "battle manager, sum", total);

        // The same crowded frame drawn by the engine against its own geometry replayed through bare SDL, the
        // field full again first; the sides alternate pass by pass, each ratio the median of the passes' own.
        keepFull(mng, made);
        harness.step();
        keepFull(mng, made);
        const size_t liveDrawn = benchsupport::liveEnemies(mng), shotsDrawn = mng->heroSkillList.size(), coinsDrawn = mng->goldList.size();
        const std::vector<engine::RecordedBatch> batches = engine::recordFrame();
        engine::GLView* view = director->getOpenGLView();
        std::vector<double> drawn, baseline, limit;
        benchsupport::SettlingRatios ratios(2);
        engine::drawEngineFrames(2);
        while (!ratios.settled()) {
            drawn.push_back(engine::drawEngineFrames(10));
            baseline.push_back(engine::replayFrame(view, batches, 10, engine::ReplayBlend::AsRequested));
            limit.push_back(engine::replayFrame(view, batches, 10, engine::ReplayBlend::AsDrawn));
            ratios.add({drawn.back() / baseline.back(), drawn.back() / limit.back()});
        }
        std::printf("drawn with %zu live enemies, %zu hero shots and %zu coins on the field (%zu batches)\n", liveDrawn,
                    shotsDrawn, coinsDrawn, batches.size());
        std::printf("%-40s %10s %10s %10s %8s %8s\n", "battle draw (medians)", "engine", "baseline", "limit", "/base",
                    "/limit");
        std::printf("%-40s %10.3f %10.3f %10.3f %8.2f %8.2f  (%d passes; goal: within 1.1 of the baseline: %s)\n",
                    "crowded field", benchsupport::median(drawn), benchsupport::median(baseline),
                    benchsupport::median(limit), ratios.ratio(0), ratios.ratio(1), ratios.passes(),
                    ratios.ratio(0) <= 1.1 ? "met" : "MISSED");
        if (liveDrawn < static_cast<size_t>(kEnemies) || shotsDrawn < static_cast<size_t>(kShots) || gathered == 0) {
            std::fprintf(stderr, "the field was not full as claimed: %zu live enemies, %zu shots drawn, %u gold picked up\n",
                         liveDrawn, shotsDrawn, gathered);
            failed = 1;
        }

        input->queueTouchEvent(engine::TouchPhase::Ended, 1, engine::Vec2(900, 300));
        harness.step();
        zr::MngGame::destroyIns();
        zr::CmUtil::destroyIns();
        zr::Playdata::destroyIns();
    }
    return failed;
}
