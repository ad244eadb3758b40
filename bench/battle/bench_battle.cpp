// The battle's play frame on the built sample content: quest 1 in play with 200 enemies, 400 live skills
// and 500 gold coins on the field and a right-half touch held (shooting and charging). Prints the logic
// time per frame (the whole engine frame: actions, node updates and the battle scene's play sequence) and
// the share of each of the play frame's updates, measured apart; then the frame's drawing against its own
// geometry replayed through bare SDL (baseline: the blend modes asked for; limit: blending off where the
// texture is opaque).
//
// Targets: the logic of a frame under 4 ms; drawing within 1.1 times its baseline.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/common/BattleStart.h"
#include "bench/common/SampleContent.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/sprites/Sprite.h"
#include "engine/testing/FrameReplay.h"
#include "engine/testing/Harness.h"
#include "game/actors/skills/Skill.h"
#include "game/battle/manager/MngGame.h"
#include "game/battle/scene/SceneGame.h"
#include "game/common/Util.h"
#include "game/data/records/CmUtil.h"
#include "game/data/save/Playdata.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {
double msSince(Clock::time_point a) { return std::chrono::duration<double, std::milli>(Clock::now() - a).count(); }

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void fillField(zr::MngGame* mng) {
    const zr::SGame& game = mng->getGame();
    zr::CmUtil* cm = zr::CmUtil::getIns();
    zr::SDataEnemy enemyData;
    enemyData.no = 1;
    enemyData.image = zr::EImage::Spine;
    enemyData.level = 1;
    enemyData.status.hp = 100;
    for (int i = 0; i < 200; ++i) {
        zr::Enemy* enemy = zr::Enemy::createEnemy(enemyData);
        if (!enemy) break;
        enemy->setPosition(600.0f + static_cast<float>(i % 50) * 10.0f, 150.0f + static_cast<float>(i / 50) * 20.0f);
        enemy->setInvincible(true);  // the shots must not empty the field while it is timed
        game.layers[1]->addChild(enemy);
        mng->enemyList.pushBack(enemy);
    }
    zr::Hero* hero = mng->getHero();
    const zr::SDataSkill* shot = cm->getDataSkill(1);
    for (int i = 0; hero && shot && i < 400; ++i) {
        zr::Skill* skill = zr::Skill::createSkill(*shot, hero, false);
        if (!skill) break;
        skill->setPosition(350.0f + static_cast<float>(i % 80) * 10.0f, 200.0f + static_cast<float>(i / 80) * 40.0f);
        skill->setVector(engine::Vec2(0.01f, 0));
        game.layers[3]->addChild(skill);
        mng->heroSkillList.pushBack(skill);
    }
    for (int i = 0; i < 500; ++i) {
        engine::Sprite* coin = zrutil::Util::getIns()->getSprite("ui_game_gold1_seq1.png");
        if (!coin) break;
        coin->setPosition(200.0f + static_cast<float>(i % 100) * 8.0f, 160.0f + static_cast<float>(i / 100) * 10.0f);
        game.layers[2]->addChild(coin);
        mng->goldList.pushBack(coin);
    }
    std::printf("field: %zu enemies, %zu skills, %zu coins\n", mng->enemyList.size(), mng->heroSkillList.size(),
                mng->goldList.size());
}
}  // namespace

int main() {
    benchsupport::SampleContent content("battle");
    if (!content.ok()) return 1;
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
        for (int i = 0; i < frames; ++i) {
            const auto a = Clock::now();
            director->mainLoop(false);
            logicMs += msSince(a);
        }
        if (mng->getMngGameState() != zr::EMngGameState::Play)
            std::fprintf(stderr, "the battle left play: state %d, hero hp %u seq %d, stamina %u\n",
                         static_cast<int>(mng->getMngGameState()), mng->getHero() ? mng->getHero()->getStatusNow().hp : 0,
                         mng->getHero() ? mng->getHero()->getSeqChar() : -1, mng->getStamina());
        std::printf("left on the field after the timed frames: %zu enemies, %zu hero skills, %zu coins\n",
                    mng->enemyList.size(), mng->heroSkillList.size(), mng->goldList.size());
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
            const auto a = Clock::now();
            for (int i = 0; i < frames; ++i) run();
            each.push_back(msSince(a) / frames);
            total += each.back();
        }
        for (size_t i = 0; i < each.size(); ++i)
            std::printf("  %-38s %10.4f %6.1f %%\n", parts[i].first, each[i], total > 0 ? 100.0 * each[i] / total : 0.0);
        std::printf("  %-38s %10.4f (the rest of the frame is the engine: actions, node and particle updates)\n",
                    "battle manager, sum", total);

        // The same crowded frame drawn by the engine against its own geometry replayed through bare SDL,
        // alternating pass by pass as the engine benchmark does for its scene kinds.
        const std::vector<engine::RecordedBatch> batches = engine::recordFrame();
        engine::GLView* view = director->getOpenGLView();
        std::vector<double> drawn, baseline, limit;
        engine::drawEngineFrames(2);
        for (int p = 0; p < 7; ++p) {
            drawn.push_back(engine::drawEngineFrames(30));
            baseline.push_back(engine::replayFrame(view, batches, 30, engine::ReplayBlend::AsRequested));
            limit.push_back(engine::replayFrame(view, batches, 30, engine::ReplayBlend::AsDrawn));
        }
        const double e = median(drawn), b = median(baseline), l = median(limit);
        std::printf("%-40s %10s %10s %10s %8s %8s\n", "battle draw (medians of 7)", "engine", "baseline", "limit",
                    "/base", "/limit");
        std::printf("%-40s %10.3f %10.3f %10.3f %8.2f %8.2f  (goal: within 1.1 of the baseline)\n",
                    "crowded field", e, b, l, b > 0 ? e / b : 0.0, l > 0 ? e / l : 0.0);

        input->queueTouchEvent(engine::TouchPhase::Ended, 1, engine::Vec2(900, 300));
        harness.step();
        zr::MngGame::destroyIns();
        zr::CmUtil::destroyIns();
        zr::Playdata::destroyIns();
    }
    return 0;
}
