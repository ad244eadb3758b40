// Every sample quest played from its own downloads: a new player's empty data folder, the base package and
// the quest's downloads fetched by the real loading layers from the built cloud, then the quest's battle on
// nothing but those files and the app's own assets, driven through what loads content late: both hero forms,
// every special attack, every boss entry, the bonus and support characters, the weathers of a falling
// stamina, the pause, every boss beaten with its kill scene, transformation and drops, the clear and the result
// screen; and, in a run of its own, the planet lost through the destruction screen and the game-over banner.
// A line logged about missing content fails the quest, and so does a battle with nothing to fight or one that
// cannot be won by its own rule: every counted enemy beaten clears a kill quest, the time running out a time
// quest. Each run fires every attack pattern its enemies and its weapon carry; together the runs meet all. A
// first win, in a run of its own, brings the bosses by their own rules and plays the story to its end scene.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <mutex>
#include <ostream>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/files/FileUtils.h"
#include "engine/media/TextureContainer.h"
#include "engine/platform/Random.h"
#include "engine/scene/Director.h"
#include "engine/testing/Harness.h"
#include "game/actors/enemies/Boss.h"
#include "game/actors/heroes/Hero.h"
#include "game/actors/patterns/FixSkillEnemy.h"
#include "game/actors/patterns/FixSkillHeroShots.h"
#include "game/battle/destroy/LayerDestory.h"
#include "game/battle/manager/MngGame.h"
#include "game/battle/pause/ScenePause.h"
#include "game/battle/scene/SceneGame.h"
#include "game/common/media/MngSpine.h"
#include "game/common/Pool.h"
#include "game/common/ui/LayerGauge.h"
#include "game/common/ui/LayerYesNo.h"
#include "game/common/Util.h"
#include "game/data/records/CmUtil.h"
#include "game/data/save/Playdata.h"
#include "game/events/LayerEvent.h"
#include "game/scenes/result/SceneResult.h"
#include "game/scenes/tutorial/SceneTuto.h"
#include "tests/game/MissingContentLog.h"
#include "tests/game/battle/flow/BattleReplaySupport.h"
#include "tests/game/data/LoadingTestSupport.h"
#include "tests/game/scenes/StageTestSupport.h"

namespace {

namespace fs = std::filesystem;
using engine::Vec2;
using stagetest::runningLayer;
using zr::EMngGameState;
using zr::MngGame;

/// A quest of the sample content, the planet whose map opens it and the weapon the hero takes into it (0: the
/// new player's own).
struct QuestCase {
    uint32_t quest;
    uint32_t planet;
    uint32_t weapon = 0;
};

/// A case as test listings name it.
void PrintTo(const QuestCase& c, std::ostream* os) {
    *os << "quest " << c.quest << " on planet " << c.planet << (c.weapon ? " with weapon " + std::to_string(c.weapon) : "");
}

// The shop's weapons go along in turn, so that their shot patterns are fired too.
constexpr QuestCase kQuests[] = {{1, 1},     {2, 2},     {3, 3, 3},  {4, 4, 4},  {5, 5, 5},
                                 {6, 6},     {7, 7},     {8, 8},     {9, 9},     {10, 10},
                                 {101, 1},   {102, 1},   {103, 1},   {108, 9},   {312, 10}};

/// The hero's shot patterns by number, as the pattern maker makes them.
int heroPatternNo(const zr::FixSkill* pattern) {
    const std::type_info& type = typeid(*pattern);
    if (type == typeid(zr::FixSkillHero_1)) return 1;
    if (type == typeid(zr::FixSkillHero_2)) return 2;
    if (type == typeid(zr::FixSkillHero_3)) return 3;
    if (type == typeid(zr::FixSkillHero_4)) return 4;
    if (type == typeid(zr::FixSkillHero_5)) return 5;
    if (type == typeid(zr::FixSkillHero_6)) return 6;
    return 0;
}

/// The attack patterns an enemy record carries.
std::set<uint32_t> enemyPatterns(uint32_t enemy) {
    std::set<uint32_t> out;
    if (const zr::SDataEnemy* record = zr::CmUtil::getIns()->getDataEnemy(enemy))
        for (const zr::SDataEnemyAttack& attack : record->attacks)
            if (attack.fixSkill != 0) out.insert(attack.fixSkill);
    return out;
}

/// The shot patterns a weapon record carries.
std::set<uint32_t> weaponPatterns(uint32_t weapon) {
    std::set<uint32_t> out;
    if (const zr::SDataWeapon* record = zr::CmUtil::getIns()->getDataWeapon(weapon))
        for (const zr::SDataWeaponAttack& attack : record->shot.attack)
            if (attack.fixSkill != 0) out.insert(attack.fixSkill);
    return out;
}

/// A loading layer is waited for until it reports: its transfers run off the frame thread, so no count of
/// frames bounds them (the test's own time limit does).
constexpr int kUntilDone = 1'000'000;

class EveryQuest : public loadingtest::LoadingFixture, public testing::WithParamInterface<QuestCase> {
protected:
    void SetUp() override {
        LoadingFixture::SetUp();
        replaytest::startBattleRun(settings, data);
        // The built cloud, as the desktop host reaches it; the data folder starts empty.
        host::cloud::App::destroyInstance();
        useCloud(replaytest::builtCloud());
        zr::CmUtil::getIns()->setSearchPath();
        engine::setLogLevel(engine::LogLevel::Info);
        log.install();
    }
    void TearDown() override {
        missingtest::LogLines::uninstall();
        replaytest::endBattle(*harness);
        LoadingFixture::TearDown();
        replaytest::restoreDefaults();
    }

    /// Steps until cond holds, each frame after the downloads under way (stepFrame); false after limit frames.
    bool until(const std::function<bool()>& cond, int limit) {
        for (int frame = 0; frame < limit; ++frame) {
            if (cond()) return true;
            playFrame();
        }
        return cond();
    }
    /// One frame; with heroKeptWhole, the hero and the planet are made whole first while the battle plays,
    /// so that the quest's crowd cannot end a run that means to reach every path.
    void playFrame() {
        if (heroKeptWhole && MngGame::existIns() && MngGame::getIns()->getMngGameState() == EMngGameState::Play)
            keepWhole(MngGame::getIns());
        stepFrame();
    }
    bool heroKeptWhole = false;
    void frames(int n) {
        for (int frame = 0; frame < n; ++frame) playFrame();
    }
    void seconds(float s) { frames(static_cast<int>(s * 60.0f + 0.5f)); }
    bool heroStands(MngGame* mng, int limit = 240) {
        return until([mng] { return mng->getHero() && mng->getHero()->getState() == zr::EHeroState::Stand; }, limit);
    }
    void tapButton(engine::Node* button) { replaytest::tapButton(*harness, button); }

    /// The quest of c brought to play from an empty data folder, as a returning player starts it from the map
    /// (one who has not won it yet with firstTime, whom its story scenes play for):
    /// the base package, the planet's and the battle's downloads, a first-time page and an opening story
    /// scene read through. battle is the scene layer that runs it.
    void startQuest(const QuestCase& c, zr::SceneGame*& battle, bool firstTime = false) {
        // As on the title: the base package arrives before the save data is read, which reads records.
        ASSERT_EQ(run(zr::ELayerLoadingPackage, nullptr, kUntilDone), std::vector<int>{zr::ELayerLoadingResultDone}) << "the base package";
        zr::Playdata* playdata = zr::Playdata::getIns();
        // A returning player with the map's notices and the battle's explanations seen, and a bonus and a
        // support whistle in the bag.
        for (int32_t flag : {24, 19, 20, 21, 22, 23, 26, 18, 14, 27, 28, 29, 3, 15})
            playdata->setEventFlag(static_cast<zr::EEventFlag>(flag), true);

        enter("planet downloads");
        zr::SVariables planet;
        planet.num2 = c.planet;
        ASSERT_EQ(run(zr::ELayerLoadingQuest, &planet, kUntilDone), std::vector<int>{zr::ELayerLoadingResultDone}) << "the planet";
        playdata->setQuestState(c.planet, zr::EQuestState::Enable);
        playdata->setQuestState(c.quest, zr::EQuestState::Enable);
        if (!firstTime) playdata->setQuestClear(c.quest, 1);
        playdata->setQuestStamina(c.planet, 100);
        playdata->getPdata().skipEvent = true;
        playdata->getPdata().tools[1] = 1;
        playdata->getPdata().tools[5] = 1;
        if (c.weapon != 0) {
            ASSERT_NO_FATAL_FAILURE(takeWeapon(c.weapon));
        }

        enter("battle downloads and start");
        // The battle scene as the map starts it: its downloads, the field, the preload, the start caption.
        zr::SGame game{c.planet, c.quest, nullptr, {}};
        engine::Scene* engineScene = zr::SceneGame::createScene(game);
        ASSERT_NE(engineScene, nullptr);
        battle = dynamic_cast<zr::SceneGame*>(engineScene->getChildren().at(1));
        engine::Director::getInstance()->replaceScene(engineScene);
        // A first-time page is closed by its OK and a story scene at the start read through by taps, as a
        // player does.
        const auto playing = [] {
            return MngGame::existIns() && MngGame::getIns()->getMngGameState() == EMngGameState::Play;
        };
        for (int taps = 0; taps < 1000 && !playing(); ++taps) {
            if (until(playing, 15)) break;
            if (auto* page = runningLayer<zr::SceneTuto>()) {
                seconds(0.5f);
                tapButton(engine::Harness::findByTag(page, zr::LayerYesNo::kTagYes));
            } else if (storyLayer() ||
                       (MngGame::existIns() && MngGame::getIns()->getMngGameState() == EMngGameState::Event)) {
                harness->tap(Vec2(600, 300));
            }
        }
        const zr::LayerEvent* story = storyLayer();
        ASSERT_TRUE(playing()) << "quest " << c.quest << " comes to play; the story at " << (story ? story->seq : -1)
                               << "/" << (story ? story->step : -1) << "; the scene is at " << battle->seq
                               << ", the battle in state "
                               << (MngGame::existIns() ? static_cast<int>(MngGame::getIns()->getMngGameState()) : -1);
    }

    /// The hero fights with weapon, whose record reaches the device as a won weapon's does (a bought one's
    /// comes with the shop's downloads).
    void takeWeapon(uint32_t weapon) {
        zr::SVariables won;
        won.num2 = 1;
        won.nums = {static_cast<int>(weapon)};
        ASSERT_EQ(run(zr::ELayerLoadingReward, &won, kUntilDone), std::vector<int>{zr::ELayerLoadingResultDone}) << weapon;
        zr::Playdata::getIns()->getPdata().hero.weapon = weapon;
    }

    /// Every shot pattern of the hero's weapon, one charge level after another, and every pattern and special
    /// action of every enemy record the quest sends, each by an enemy of that record that stands on the field.
    void fireEveryPattern(MngGame* mng, const zr::SDataQuest& quest) {
        zr::Hero* hero = mng->getHero();
        ASSERT_NE(hero, nullptr);
        hero->setInvincible(true);
        const uint32_t weapon = zr::Playdata::getIns()->getPdata().hero.weapon;
        const zr::SDataWeapon* weaponRecord = zr::CmUtil::getIns()->getDataWeapon(weapon);
        ASSERT_NE(weaponRecord, nullptr) << "weapon " << weapon;
        const std::vector<zr::SDataWeaponAttack> shots = weaponRecord->shot.attack;
        std::set<uint32_t> heroMet;
        for (size_t level = 0; level < shots.size(); ++level) {
            if (shots[level].fixSkill == 0) continue;
            const size_t before = mng->heroFixSkillList.size();
            mng->runShot(Vec2(900, 250), static_cast<int>(level));
            for (size_t k = before; k < mng->heroFixSkillList.size(); ++k)
                heroMet.insert(static_cast<uint32_t>(heroPatternNo(mng->heroFixSkillList.at(k))));
            seconds(1.5f);
        }
        EXPECT_EQ(heroMet, weaponPatterns(weapon)) << "the shot patterns of weapon " << weapon;

        std::set<uint32_t> carried, met;
        for (const zr::SDataQuestEnemy& entry : quest.enemies) {
            const zr::SDataEnemy* found = zr::CmUtil::getIns()->getDataEnemy(entry.no);
            if (!found) continue;
            const zr::SDataEnemy record = *found;
            std::vector<zr::SDataEnemyAction> specials;
            for (const auto* actions : {&record.actions, &record.boss.actions})
                for (const zr::SDataEnemyAction& action : *actions)
                    if (action.type == zr::EEnemyAction::Sp) specials.push_back(action);
            if (enemyPatterns(entry.no).empty() && specials.empty()) continue;
            const std::set<uint32_t> patterns = enemyPatterns(entry.no);
            carried.insert(patterns.begin(), patterns.end());
            engine::RefPtr<zr::Enemy> enemy(mng->addGEnemy(-1, entry.no, entry.level, false, true, 0, false, nullptr));
            ASSERT_TRUE(enemy.get()) << "enemy " << entry.no;
            enemy->setInvincible(true);
            harness->step(2);
            for (const zr::SDataEnemyAttack& attack : record.attacks) {
                if (attack.fixSkill == 0) continue;
                float value = 0.0f;
                for (const zr::SDataEnemyAction& action : record.actions)
                    if (action.type == zr::EEnemyAction::Attack && action.no == attack.no) value = action.value;
                // An enemy still busy with its last attack takes the next one a little later.
                const auto fired = [&] {
                    const size_t before = mng->enemyFixSkillList.size();
                    mng->runEnemyAttack(enemy.get(), mng->getHero(), attack.no, value);
                    for (size_t k = before; k < mng->enemyFixSkillList.size(); ++k) {
                        auto* pattern = dynamic_cast<zr::FixSkillEnemy*>(mng->enemyFixSkillList.at(k));
                        if (pattern && pattern->getAttack().fixSkill == attack.fixSkill) return true;
                    }
                    return false;
                };
                if (until(fired, 180)) met.insert(attack.fixSkill);
                seconds(1.5f);
            }
            // Its special actions too, which bring what they summon and raise.
            for (const zr::SDataEnemyAction& action : specials) {
                mng->runSpAction(action.no, enemy.get(), mng->getHero(), action.value);
                seconds(2.0f);
            }
            enemy->setInvincible(false);
            enemy->forceDeath();
            seconds(1.0f);
        }
        EXPECT_EQ(met, carried) << "the attack patterns of quest " << quest.no << "'s enemies";
        seconds(2.0f);
        // The hero stays invincible from here on: the bosses at their posts strike as often as the machine
        // is slow, and the run is about what they load, not whether the hero outlasts them.
        mng->setStamina(mng->gauge(MngGame::kTagStamina)->getGaugeMax());
    }

    /// The battle played to its end by its own rule, every enemy and boss that comes beaten at once and the
    /// hero and planet kept whole: a kill quest clears once its counted enemies are down (its spawn ticks run sooner
    /// than their timer), a time quest when its time is up; either must have had something to fight.
    void winByTheRule(MngGame* mng, const zr::SDataQuest& quest) {
        // The boss entries must come by their own rule: a kill count that the quest's defeats can reach.
        uint32_t reachable = 0, weights = 0;
        bool endless = false;
        for (const zr::SDataQuestEnemy& entry : quest.enemies) {
            if (entry.type != zr::EEnemyType::None || entry.encount <= 0.0f) continue;
            if (static_cast<float>(weights) + entry.encount > 100.0f) continue;  // never drawn
            weights += static_cast<uint32_t>(entry.encount);
            if (entry.num == 0) endless = true;
            reachable += entry.num;
        }
        for (const zr::SDataQuestEnemy& entry : quest.enemies) {
            if (entry.type == zr::EEnemyType::Kill) {
                EXPECT_TRUE(endless || entry.value <= static_cast<float>(reachable))
                    << "boss " << entry.no << " comes after " << entry.value << " defeats; at most " << reachable;
            }
            if (entry.type == zr::EEnemyType::Last) {
                EXPECT_GT(mng->enemies, 0u) << "a last boss comes only once a kill target is met";
            }
        }
        if (quest.mode == zr::EQuestMode::Kill) {
            ASSERT_GT(mng->enemies, 0u) << "quest " << quest.no << " has no counted enemy: it never clears";
        }
        if (quest.mode == zr::EQuestMode::Survival) ADD_FAILURE() << "quest " << quest.no << " survives, never wins";
        const bool timed = quest.mode == zr::EQuestMode::Time;
        int beaten = 0;
        const int rounds = timed ? static_cast<int>(quest.time) * 10 + 100 : 900;
        for (int round = 0; round < rounds && mng->getMngGameState() != EMngGameState::Clear; ++round) {
            if (mng->getMngGameState() == EMngGameState::Event) {
                harness->tap(Vec2(600, 300));
                harness->step(5);
                continue;
            }
            if (mng->getMngGameState() != EMngGameState::Play) break;
            keepWhole(mng);
            if (!timed && round % 2 == 0) mng->addEnemy();
            for (auto* list : {&mng->enemyList, &mng->mobList})
                for (zr::Enemy* e : *list) {
                    if (e->getDeathFlag() || e->getTag() == MngGame::kTagBonus) continue;
                    // A boss that came by its rule falls once it has started at its post.
                    if (auto* boss = dynamic_cast<zr::Boss*>(e)) {
                        if (boss->getStart()) boss->forceDeath();
                        continue;
                    }
                    e->forceDeath();
                    ++beaten;
                }
            harness->step(6);
        }
        EXPECT_GT(beaten, 0) << "quest " << quest.no << "'s field has nothing to fight";
        EXPECT_EQ(mng->getMngGameState(), EMngGameState::Clear)
            << "quest " << quest.no << " is not won by its rule: " << zrutil::Util::getIns()->getMapSum(mng->enemyKillMap)
            << " of " << mng->enemies << " counted kills, " << beaten << " enemies beaten";
    }

    /// The story scene over the battle, while the battle scene runs; null otherwise.
    static zr::LayerEvent* storyLayer() {
        if (!runningLayer<zr::SceneGame>() || !MngGame::existIns()) return nullptr;
        return dynamic_cast<zr::LayerEvent*>(MngGame::getIns()->layerChild(1, zr::LayerEvent::kTagLayer));
    }

    /// Touches, as a player reads on, until the result screen has come (at most taps of them); each frame
    /// between them, watch looks on.
    void toResult(int taps, const std::function<void()>& watch = nullptr) {
        const auto arrived = [&watch] {
            if (watch) watch();
            return runningLayer<zr::SceneResult>() != nullptr;
        };
        for (int tap = 0; tap < taps && !runningLayer<zr::SceneResult>(); ++tap) {
            harness->tap(Vec2(600, 300));
            until(arrived, 14);
        }
        const zr::LayerEvent* story = storyLayer();
        EXPECT_NE(runningLayer<zr::SceneResult>(), nullptr)
            << "the result screen; the story at " << (story ? story->seq : -1) << "/" << (story ? story->step : -1);
    }

    /// The hero and the planet kept whole, so that what the run drives plays out whatever the field does.
    void keepWhole(MngGame* mng) {
        if (zr::Hero* hero = mng->getHero()) {
            hero->setInvincible(true);
            hero->setHP(hero->getStatusMax().hp);
        }
        mng->setStamina(mng->gauge(MngGame::kTagStamina)->getGaugeMax());
    }

    /// What the run does next, named in the lines it logs.
    void enter(const char* name) { log.enter(name); }
    /// The lines logged so far that tell of missing content, each once with the phase that first logged it.
    std::string missing(size_t& count) { return log.missing(count, allowed); }

    using Line = missingtest::LogLines::Line;
    static bool allowed(const Line& line);

    missingtest::LogLines log{"base package"};
};

TEST_P(EveryQuest, PlaysFromItsOwnDownloadsWithoutMissingContent) {
    const QuestCase c = GetParam();
    zr::SceneGame* battle = nullptr;
    ASSERT_NO_FATAL_FAILURE(startQuest(c, battle));
    MngGame* mng = MngGame::getIns();
    const zr::SDataQuest quest = *zr::CmUtil::getIns()->getDataQuest(c.quest);
    heroKeptWhole = true;

    enter("super form");
    // The super form and back.
    ASSERT_TRUE(heroStands(mng));
    mng->setEN(60);
    until([mng] { return mng->heroForm == 2; }, 30);
    EXPECT_EQ(mng->heroForm, 2) << "the super form";
    seconds(0.5f);
    mng->setEN(10);
    until([mng] { return mng->heroForm == 1; }, 60);

    enter("moves");
    // A jump and its landing, a dash from a stand and its strike, with the left thumb; then fight strikes.
    if (heroStands(mng)) {
        harness->flick(Vec2(200, 250), Vec2(200, 400));
        seconds(1.2f);
    }
    if (heroStands(mng)) {
        harness->flick(Vec2(200, 250), Vec2(350, 250));
        seconds(1.2f);
    }

    // Three strikes of a fight, each a right-thumb touch.
    if (heroStands(mng)) {
        for (int strike = 0; strike < 3; ++strike) {
            mng->getHero()->setState(zr::EHeroState::Fight);
            harness->tap(Vec2(900, 250), 1);
            seconds(0.4f);
        }
        seconds(1.0f);
    }

    enter("special attacks");
    // Every special attack the hero knows, each from a full gauge.
    for (uint32_t flick = 1; flick <= 4; ++flick) {
        zr::LayerGauge* sp = mng->gauge(MngGame::kTagHpGauge + static_cast<int>(flick));
        if (!sp || !heroStands(mng)) continue;
        sp->setGauge(sp->getGaugeMax(), false, false);
        mng->runSpSkill(static_cast<zr::EDoubleFlick>(flick));
        EXPECT_NE(mng->layerChild(1, MngGame::kTagSpPerformer), nullptr) << "special attack " << flick;
        seconds(2.0f);
    }

    enter("wild form");
    // The wild form from a full EN gauge, through its burst and collapse to the normal hero's return.
    mng->setStamina(mng->gauge(MngGame::kTagStamina)->getGaugeMax());
    if (heroStands(mng)) {
        mng->setEN(mng->gauge(MngGame::kTagEnGauge)->getGaugeMax());
        EXPECT_TRUE(until([mng] { return mng->heroForm == 3; }, 60)) << "the wild form";
        until([mng] { return mng->heroForm == 1 && mng->getHero()->isVisible(); }, 60 * 15);
    }
    mng->setStamina(mng->gauge(MngGame::kTagStamina)->getGaugeMax());

    enter("bonus and support");
    // The bonus and the support character.
    mng->setBonus(1);
    mng->setSupport(5);
    EXPECT_TRUE(until([mng] { return mng->getBonus() && mng->getSupport(); }, static_cast<int>(quest.cyc * 60) + 90))
        << "the bonus and the support character";
    seconds(1.0f);

    enter("attack patterns");
    ASSERT_NO_FATAL_FAILURE(fireEveryPattern(mng, quest));

    enter("bosses");
    // Each boss entry walks in and starts at its post, its scene read through by taps; the first is due as
    // its count would make it, behind the boss banner.
    std::vector<uint32_t> bosses;
    for (uint32_t i = 0; i < quest.enemies.size(); ++i) {
        if (quest.enemies[i].type == zr::EEnemyType::None) continue;
        if (bosses.empty()) {
            mng->bossEntryList.push_back(i);
            mng->bossQueue.push_back(i);
            EXPECT_TRUE(until([mng] { return mng->bossTitle; }, static_cast<int>(quest.cyc * 60) + 30))
                << "the boss banner";
        } else {
            mng->addBoss(i);
            seconds(0.5f);
        }
        bosses.push_back(i);
    }
    const auto started = [mng, &bosses] {
        size_t n = 0;
        for (zr::Enemy* e : mng->enemyList) {
            auto* boss = dynamic_cast<zr::Boss*>(e);
            if (boss && boss->getStart() &&
                std::find(bosses.begin(), bosses.end(), static_cast<uint32_t>(boss->getEnemyIndex())) != bosses.end())
                ++n;
        }
        return n >= bosses.size();
    };
    for (int taps = 0; taps < 60 && !(started() && mng->getMngGameState() == EMngGameState::Play); ++taps) {
        keepWhole(mng);
        if (mng->getMngGameState() == EMngGameState::Event) harness->tap(Vec2(600, 300));
        frames(15);
    }
    EXPECT_TRUE(started()) << "every boss entry at its post";

    enter("weather");
    // The weathers of a falling stamina (the field's own, which a side quest borrows from its planet), the
    // lowest last, then a full planet again.
    const uint32_t full = mng->gauge(MngGame::kTagStamina)->getGaugeMax();
    std::vector<float> rates;
    for (const zr::SDataQuestEnvChange& change : mng->map.map.envchanges) rates.push_back(change.rate);
    std::sort(rates.rbegin(), rates.rend());
    for (float rate : rates) {
        mng->setStamina(std::max<uint32_t>(1, static_cast<uint32_t>(rate * static_cast<float>(full)) - 1));
        seconds(1.2f);
    }
    mng->setStamina(full);

    enter("pause");
    // The pause and back.
    if (mng->getMngGameState() == EMngGameState::Play) {
        tapButton(mng->layerChild(4, MngGame::kTagPause));
        frames(2);
        zr::ScenePause* pause = runningLayer<zr::ScenePause>();
        EXPECT_NE(pause, nullptr) << "the pause";
        if (pause) {
            frames(30);
            tapButton(pause->getChildByTag(zr::ScenePause::kTagBackBtn));
            EXPECT_TRUE(until([battle] { return runningLayer<zr::SceneGame>() == battle; }, 60));
            frames(2);
        }
    }

    enter("bosses beaten");
    // Every boss on the field beaten, its kill scene read through by taps; a transforming boss comes back
    // as its next body, which is beaten in turn, and the last boss lies down. A battle that ends by itself
    // on its last boss comes to its clear.
    const auto standing = [mng] {
        std::vector<zr::Boss*> out;
        for (zr::Enemy* e : mng->enemyList)
            if (auto* boss = dynamic_cast<zr::Boss*>(e); boss && boss->getStart() && !boss->getDeathFlag())
                out.push_back(boss);
        return out;
    };
    // A kill scene starts once its boss has fallen, so the field must stay quiet a while before it counts
    // as done.
    int quiet = 0;
    for (int round = 0; round < 1500 && quiet < 8; ++round) {
        const EMngGameState state = mng->getMngGameState();
        if (state == EMngGameState::Event) {
            quiet = 0;
            harness->tap(Vec2(600, 300));
            frames(5);
            continue;
        } else if (state != EMngGameState::Play) {
            break;
        } else {
            keepWhole(mng);
            const std::vector<zr::Boss*> alive = standing();
            quiet = alive.empty() ? quiet + 1 : 0;
            for (zr::Boss* boss : alive) {
                // Whatever a boss can drop, it drops, so that the result screen fetches all of it.
                zr::SDataEnemyItem table = boss->getBossDropItem();
                for (auto* drops : {&table.option, &table.weapon, &table.armor, &table.parts})
                    for (zr::SDropItem& drop : *drops)
                        if (drop.rate > 0.0f) drop.rate = 100.0f;
                boss->setBossDropItem(table);
                boss->forceDeath();
            }
        }
        frames(15);
    }
    EXPECT_TRUE(standing().empty()) << "every boss beaten; the battle in state "
                                    << static_cast<int>(mng->getMngGameState()) << ", scene at " << battle->seq;

    enter("won by its own rule");
    ASSERT_NO_FATAL_FAILURE(winByTheRule(mng, quest));

    enter("clear and result");
    // The clear, its caption, and the touch that hands over to the result screen, which fetches what the
    // bosses dropped. (A battle its rule did not clear has failed above; the clear is forced to go on.)
    if (mng->getMngGameState() == EMngGameState::Play) mng->setMngGameState(EMngGameState::Clear);
    EXPECT_TRUE(until([battle] { return battle->seq >= 10; }, 30))
        << "the clear; the battle in state " << static_cast<int>(mng->getMngGameState()) << ", scene at " << battle->seq;
    seconds(3.5f);
    toResult(60);
    seconds(2);

    size_t count = 0;
    const std::string list = missing(count);
    EXPECT_EQ(count, 0u) << "quest " << c.quest << " misses content:" << list;
}

TEST_P(EveryQuest, AFirstWinPlaysItsStoryToTheEnd) {
    const QuestCase c = GetParam();
    zr::SceneGame* battle = nullptr;
    ASSERT_NO_FATAL_FAILURE(startQuest(c, battle, true));
    MngGame* mng = MngGame::getIns();
    const zr::SDataQuest quest = *zr::CmUtil::getIns()->getDataQuest(c.quest);

    enter("won by its own rule");
    // The bosses come by their own rule this time, their scenes read through.
    ASSERT_NO_FATAL_FAILURE(winByTheRule(mng, quest));
    for (const zr::SDataQuestEnemy& entry : quest.enemies) {
        if (entry.type == zr::EEnemyType::Last) {
            EXPECT_TRUE(mng->lastBossDead) << "the last boss " << entry.no << " came and fell";
        }
    }

    enter("end scene");
    // The end scene after the clear, read through to the result screen; the second side quest's opens the shop.
    EXPECT_TRUE(until([battle] { return battle->seq >= 10; }, 30)) << "the clear";
    seconds(3.5f);
    bool scene = false;
    toResult(1500, [&scene] {
        scene = scene || storyLayer() != nullptr;
    });
    EXPECT_EQ(scene, quest.event.end != 0) << "the end scene " << static_cast<int>(quest.event.end);
    if (c.quest == 102) {
        EXPECT_TRUE(zr::Playdata::getEventFlag(static_cast<zr::EEventFlag>(2))) << "the shop's flag";
    }

    size_t count = 0;
    const std::string list = missing(count);
    EXPECT_EQ(count, 0u) << "quest " << c.quest << " misses content:" << list;
}

TEST_P(EveryQuest, LosesItsPlanetWithoutMissingContent) {
    const QuestCase c = GetParam();
    zr::SceneGame* battle = nullptr;
    ASSERT_NO_FATAL_FAILURE(startQuest(c, battle));
    MngGame* mng = MngGame::getIns();

    enter("destruction");
    // The planet's stamina at 0 brings the destruction screen up; its break points are tapped as they come,
    // so the revival roll is drawn. A revived planet is emptied again until it is lost. The later attempts'
    // shorter time keeps the run short.
    mng->destoryCnt = 2;
    const auto lost = [mng] {
        const EMngGameState state = mng->getMngGameState();
        return state == EMngGameState::Death || state == EMngGameState::GameOver;
    };
    bool shown = false;
    for (int round = 0; round < 400 && !lost(); ++round) {
        if (mng->getMngGameState() == EMngGameState::Play) mng->setStamina(0);
        if (auto* screen = dynamic_cast<zr::LayerDestory*>(mng->layerChild(5, zr::LayerDestory::kTagLayer))) {
            shown = shown || screen->getModel() != nullptr;
            // Each tap steps frames, which may end the screen and its points: their places are taken first.
            std::vector<Vec2> spots;
            for (const auto& point : screen->getBreakPoints())
                if (!point.hit && point.node.get() && point.node->isVisible())
                    spots.push_back(point.node->getPosition() + Vec2(-20, -30));
            for (const Vec2& spot : spots) harness->tap(spot);
        }
        frames(6);
    }
    ASSERT_TRUE(lost()) << "the planet is lost";
    EXPECT_TRUE(shown) << "the destruction screen with its planet";

    enter("game over");
    // The game-over banner, and the touch after its wait that leaves the battle for the map or the result.
    EXPECT_TRUE(until([mng] { return mng->getMngGameState() == EMngGameState::GameOver; }, 60 * 5))
        << "the game-over banner";
    seconds(3.2f);
    for (int taps = 0; taps < 20 && runningLayer<zr::SceneGame>() == battle; ++taps) {
        harness->tap(Vec2(600, 300));
        until([battle] { return runningLayer<zr::SceneGame>() != battle; }, 15);
    }
    EXPECT_NE(runningLayer<zr::SceneGame>(), battle) << "the battle is left";
    seconds(1.5f);

    size_t count = 0;
    const std::string list = missing(count);
    EXPECT_EQ(count, 0u) << "quest " << c.quest << " misses content:" << list;
}

// The runs together: the patterns each quest's run fires, by its enemies' records and its weapon, as a
// player's downloads bring them, meet every enemy pattern and every hero pattern a shop weapon carries.
class EveryQuestTogether : public EveryQuest {};

TEST_F(EveryQuestTogether, MeetEveryAttackPattern) {
    ASSERT_EQ(run(zr::ELayerLoadingPackage, nullptr, kUntilDone), std::vector<int>{zr::ELayerLoadingResultDone}) << "the base package";
    zr::Playdata* playdata = zr::Playdata::getIns();
    const uint32_t own = playdata->getPdata().hero.weapon;
    std::set<uint32_t> enemy, hero;
    for (const QuestCase& c : kQuests) {
        zr::SVariables planet;
        planet.num2 = c.planet;
        ASSERT_EQ(run(zr::ELayerLoadingQuest, &planet, kUntilDone), std::vector<int>{zr::ELayerLoadingResultDone}) << c.planet;
        if (c.weapon != 0) {
            ASSERT_NO_FATAL_FAILURE(takeWeapon(c.weapon));
        } else {
            playdata->getPdata().hero.weapon = own;
        }
        zr::SVariables battle;
        battle.num2 = c.quest;
        ASSERT_EQ(run(zr::ELayerLoadingGameDL, &battle, kUntilDone), std::vector<int>{zr::ELayerLoadingResultDone}) << c.quest;
        const zr::SDataQuest* quest = zr::CmUtil::getIns()->getDataQuest(c.quest);
        ASSERT_NE(quest, nullptr) << "quest " << c.quest;
        for (const zr::SDataQuestEnemy& entry : quest->enemies) {
            const std::set<uint32_t> patterns = enemyPatterns(entry.no);
            enemy.insert(patterns.begin(), patterns.end());
        }
        const std::set<uint32_t> shots = weaponPatterns(playdata->getPdata().hero.weapon);
        hero.insert(shots.begin(), shots.end());
    }
    std::set<uint32_t> everyEnemy, shopHero;
    for (uint32_t n = 1; n <= 16; ++n) everyEnemy.insert(n);
    EXPECT_EQ(enemy, everyEnemy) << "the enemy patterns the runs fire";
    for (uint32_t n = 2; n <= 6; ++n)
        EXPECT_EQ(hero.count(n), 1u) << "hero pattern " << n << " on no weapon a run takes";
    size_t count = 0;
    const std::string list = missing(count);
    EXPECT_EQ(count, 0u) << "the downloads miss content:" << list;
}

// A new player, whose first battle may destroy the first planet before any gold is won (a lost battle keeps
// none), can always pay its revival: no other planet is open yet.
TEST_F(EveryQuestTogether, ANewPlayerCanAlwaysReviveTheFirstPlanet) {
    ASSERT_EQ(run(zr::ELayerLoadingPackage, nullptr, kUntilDone), std::vector<int>{zr::ELayerLoadingResultDone});
    const zr::SDataQuest* first = zr::CmUtil::getIns()->getDataQuest(1);
    ASSERT_NE(first, nullptr);
    zr::Playdata* playdata = zr::Playdata::getIns();
    EXPECT_TRUE(playdata->isGold(-static_cast<int32_t>(first->map.gold)))
        << "the revival costs " << first->map.gold << " gold; a new player has " << playdata->getPdata().gold;
}

// Lines the game's own rules make on purpose.
bool EveryQuest::allowed(const Line& line) {
    // The title plays its first sounds before the base package that holds them has arrived.
    if (line.phase == "base package" && (line.text.find("se_no1.ogg") != std::string::npos ||
                                         line.text.find("se_no24.ogg") != std::string::npos ||
                                         line.text.find("bgm_no13.ogg") != std::string::npos))
        return true;
    // The battle asks for the reaction skill of each option a quest drops, 0 for an option without one.
    if (line.text.find("Skill/skill_no0.atc") != std::string::npos) return true;
    return false;
}

INSTANTIATE_TEST_SUITE_P(SampleQuests, EveryQuest, testing::ValuesIn(kQuests),
                         [](const testing::TestParamInfo<QuestCase>& param) {
                             return "Quest" + std::to_string(param.param.quest);
                         });

}  // namespace
