// The result screen on a filled battle manager: the score lines and their rates, the experience on the
// level gauge, the outcome written to the save data, the reward downloads with their retry or their
// abandonment, and OK back to the stage map.

#include "tests/game/scenes/StageTestSupport.h"

#include <chrono>
#include <thread>

#include "engine/media/TextureContainer.h"
#include "game/common/LocalizationTable.h"
#include "host/DefaultSecrets.h"

#include "engine/base/WeakRef.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/sprites/Sprite.h"
#include "engine/ui/controls/Button.h"
#include "game/actors/items/Armor.h"
#include "game/actors/items/Parts.h"
#include "game/actors/items/Weapon.h"
#include "game/battle/manager/MngGame.h"
#include "game/common/Util.h"
#include "game/common/ui/LabelAttributedBMFont.h"
#include "game/common/ui/LayerGauge.h"
#include "game/common/ui/LayerMsgWindow.h"
#include "game/data/save/PlaydataRecords.h"
#include "game/scenes/result/ResultRules.h"
#include "game/scenes/result/SceneResult.h"
#include "game/scenes/title/SceneTitle.h"
#include "game/shop/windows/LayerGetItemSelect.h"
#include "game/shop/windows/LayerItemSummary.h"

using namespace stagetest;
using engine::Vec2;
using zr::EQuestMode;
namespace result = zr::result;

namespace {

// ---- The rules alone ---------------------------------------------------------------------------------

TEST(ResultRules, RatesOfEveryLine) {
    // The computed rate is stored while the table is built, so a row holds both sides of its
    // comparison and the loop has no rule of its own. The name tells which row failed.
    struct Case {
        const char* name;
        result::Rate got, expected;
    };
    // A default-made Rate stands for a line that earns nothing. It leaves the score as it is, as
    // the 226 further down shows.
    const result::Rate none;
    // Most rows sit on a limit. Kill times count whole seconds, so 60.9 s still passes as 60; the
    // next limits are 72 s (1.2 times the target) and 90 s (1.5 times). Survival runs the other
    // way, with limits at 100, 80 and 60 percent of the target, and 99999 ms counts as 99 s. Life
    // of 0.995 is cut to 99 percent and misses the top rate. With a kill target of 0 there is
    // nothing to divide by: a chain above 0 counts as full, and none earns nothing.
    const std::vector<Case> cases = {
        {"kill 60.9 s of 60", result::timeRate(EQuestMode::Kill, 60900, 60), 1.5f},
        {"kill 72 s", result::timeRate(EQuestMode::Kill, 72000, 60), 1.3f},
        {"kill 90 s", result::timeRate(EQuestMode::Kill, 90000, 60), 1.1f},
        {"kill 91 s", result::timeRate(EQuestMode::Kill, 91000, 60), none},
        {"survival 100 s of 100", result::timeRate(EQuestMode::Survival, 100000, 100), 1.5f},
        {"survival 99 s", result::timeRate(EQuestMode::Survival, 99999, 100), 1.3f},
        {"survival 80 s", result::timeRate(EQuestMode::Survival, 80000, 100), 1.3f},
        {"survival 79 s", result::timeRate(EQuestMode::Survival, 79000, 100), 1.1f},
        {"survival 60 s", result::timeRate(EQuestMode::Survival, 60000, 100), 1.1f},
        {"survival 59 s", result::timeRate(EQuestMode::Survival, 59000, 100), none},
        {"time quest", result::timeRate(EQuestMode::Time, 1, 100), 1.5f},
        {"no mode", result::timeRate(EQuestMode::None, 1, 100), none},
        {"life 0.995", result::lifeRate(result::lifePercent(0.995f)), 1.3f},
        {"life 1.0", result::lifeRate(result::lifePercent(1.0f)), 1.5f},
        {"life 0.6", result::lifeRate(result::lifePercent(0.6f)), 1.1f},
        {"life 0.59", result::lifeRate(result::lifePercent(0.59f)), none},
        {"missed 0", result::missedRate(0), 1.5f},
        {"missed 3", result::missedRate(3), 1.3f},
        {"missed 4", result::missedRate(4), 1.1f},
        {"missed 10", result::missedRate(10), 1.1f},
        {"missed 11", result::missedRate(11), none},
        {"wild 0", result::countRate(0), 1.5f},
        {"wild 1", result::countRate(1), 1.3f},
        {"wild 2", result::countRate(2), 1.1f},
        {"wild 3", result::countRate(3), none},
        {"chain full", result::chainRate(EQuestMode::Kill, 10, 10), 1.5f},
        {"chain 0.8", result::chainRate(EQuestMode::Kill, 8, 10), 1.3f},
        {"chain 0.6", result::chainRate(EQuestMode::Kill, 6, 10), 1.1f},
        {"chain 0.5", result::chainRate(EQuestMode::Kill, 5, 10), none},
        {"chain without a kill target", result::chainRate(EQuestMode::Kill, 3, 0), 1.5f},
        {"no chain without a kill target", result::chainRate(EQuestMode::Kill, 0, 0), none},
        {"chain of a survival quest", result::chainRate(EQuestMode::Survival, 10, 10), none},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.name;

    // Rates compound in line order, truncated after each.
    uint32_t score = 101;
    // 101 * 1.5 = 151.5 becomes 151, and 151 * 1.5 = 226.5 becomes 226. Multiplying both rates
    // first would give 101 * 2.25 = 227.25, so the cut after each line changes the result.
    score = result::applyRate(score, 1.5f);
    EXPECT_EQ(score, 151u);
    score = result::applyRate(score, 1.5f);
    EXPECT_EQ(score, 226u);
    EXPECT_EQ(result::applyRate(226, none), 226u);
    // 4000000000 * 1.5 is 6000000000, above the 4294967295 that 32 bits can hold, so the score
    // stops at the top value.
    EXPECT_EQ(result::applyRate(4000000000u, 1.5f), UINT32_MAX) << "no wrap at the top";
    EXPECT_EQ(result::rateText(1.5f), "x1.5");
    EXPECT_EQ(result::rateText(1.3f), "x1.3");
    EXPECT_EQ(result::rateText(1.1f), "x1.1");
}

TEST(ResultRules, LevelGaugeKeepsEditedSavesInRange) {
    // The index is the level and the entry is the experience for its next step: level 1 takes 10,
    // level 2 takes 20. The 0 at index 3 is there to end the climb before the table does.
    const std::vector<uint32_t> steps = {0, 10, 20, 0, 50};
    struct Case {
        const char* name;
        uint32_t level, needed;
        bool atMax;
        uint32_t span, shownNeeded;
    };
    // Below the maximum the needed value is kept between 1 and the step, so 0 becomes 1 and 999
    // becomes 20. Three things count as the maximum: a step of 0, the last entry even though it
    // says 50, and a level past the end. The span is then 1 and not 0, which leaves the gauge a
    // usable range.
    for (const Case& c : {Case{"in range", 1, 4, false, 10, 4}, Case{"nothing needed", 1, 0, false, 10, 1},
                          Case{"more than the step", 2, 999, false, 20, 20}, Case{"a step of 0", 3, 7, true, 1, 0},
                          Case{"the table's last entry", 4, 50, true, 1, 0}, Case{"past the table", 9, 5, true, 1, 0}}) {
        const result::LevelGauge g = result::levelGauge(steps, c.level, c.needed);
        EXPECT_EQ(g.atMax, c.atMax) << c.name;
        EXPECT_EQ(g.span, c.span) << c.name;
        EXPECT_EQ(g.needed, c.shownNeeded) << c.name;
    }
    // With an empty table every level lies past the end.
    EXPECT_TRUE(result::levelGauge({}, 1, 0).atMax);
}

// ---- The scene on a filled battle manager -------------------------------------------------------------

class Result : public StageFixture {
protected:
    // Prepares a hero at level 1, four quest files and a battle on quest 1. A test changes the
    // battle's figures afterwards and then calls show(), which builds the result screen from them.
    void SetUp() override {
        StageFixture::SetUp();
        engine::FileUtils::getInstance()->addSearchPath(std::string(TOLVARN_ASSETS_DIR) + "/Font");
        // Copies the current records and replaces one entry, so the rest behave as before. The
        // copy is a member because its address is handed over and has to stay valid until TearDown
        // takes it back.
        records = zr::playdataRecords();
        // Levels 1, 2 and 3 take 10, 20 and 40, and level 4 is the maximum.
        records.levelTable = [] { return std::vector<uint32_t>{0, 10, 20, 40, 0}; };
        zr::setPlaydataRecords(&records);
        // Quest 1 kills within a minute and opens 2 and 3; 2 is a survival quest, 3 a time quest, 4 has no mode.
        resultQuest(1, "kill", 60, R"(<next><unlock no="2" open="clear"/><unlock no="3" open="clear"/></next>)");
        resultQuest(2, "survival", 100, "");
        resultQuest(3, "time", 90, "");
        resultQuest(4, "none", 0, "");
        zr::CmUtil::getIns()->clearData();
        // The word the chain line puts after its number, as in "10 chain".
        zrutil::Util::getIns()->localized["word_chain"] = "chain";
        playdata->getPdata().hero.level = 1;
        // This field counts down: it holds what is still missing to the next level. At level 1 a
        // value of 10 therefore means that nothing has been gained yet.
        playdata->getPdata().hero.exp = 10;
        mng = zr::MngGame::getIns();
        play(1);
    }
    // Undoes SetUp backwards: the battle manager goes first, then the pointer to the records
    // member, which must not outlive this fixture, and the base fixture last.
    void TearDown() override {
        zr::MngGame::destroyIns();
        zr::setPlaydataRecords(nullptr);
        StageFixture::TearDown();
    }
    // Writes the quest file to the place local() gives. The extra text lands inside the quest
    // element and is used for the unlocks of quest 1. The x position grows by 300 per number, so
    // no two quests share a spot.
    void resultQuest(uint32_t no, const char* mode, uint32_t seconds, const std::string& extra) {
        const std::string n = std::to_string(no);
        writeText(local("Quest/quest_no" + n + ".atc"),
                  archive("<root no=\"" + n + "\"><cm name=\"quest_name_no" + n + "\" summary=\"s\"/><quest mode=\"" +
                          mode + "\" time=\"" + std::to_string(seconds) + "\">" + extra +
                          "<view state=\"disable\" x=\"" + std::to_string(300 * no) +
                          "\" y=\"300\" scale=\"1\" time=\"2.0\"/><map stamina=\"100\" gold=\"10\"/></quest></root>"));
    }
    // The battle of quest q on planet q with figures that earn nothing beyond what a test sets.
    void play(uint32_t q) {
        zr::SGame game;
        game.stageNo = q;
        game.questNo = q;
        // init comes before the figures so that the values set below are the ones that remain.
        // Tests that call play() again have to repeat their own changes after it for the same
        // reason.
        mng->init(game);
        mng->scoreCnt = 100;
        mng->chainMaxCnt = 0;
        mng->enemies = 10;
        mng->startTime = 1000;
        // 500 s is far beyond the 90 s up to which quest 1, with its 60 s target, still earns a
        // rate. The other figures miss theirs as well: no chain out of 10 enemies, 10 percent
        // life, 50 missed against a limit of 10, and 9 where 2 is the most that counts.
        mng->endTime = 1000 + 500000;
        mng->hpMinRate = 0.1f;
        mng->missedCnt = 50;
        mng->wildCnt = 9;
        mng->destoryCnt = 9;
    }
    // The new scene takes over while the director steps, hence the two frames before the lookup.
    // The result is null if another layer is running, so the tests assert it before use.
    zr::SceneResult* show() {
        engine::Director::getInstance()->replaceScene(zr::SceneResult::createScene());
        harness->step(2);
        return runningLayer<zr::SceneResult>();
    }
    // Steps until cond holds (at most limit frames); the frames it took, or -1. Frames spent on a download
    // give the cloud's threads a moment and are not counted, for at most 20 s.
    int until(const std::function<bool()>& cond, int limit = 6000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (int frame = 0; frame < limit;) {
            // Tested before the first step, so 0 is a valid answer meaning that it already held.
            // Callers therefore compare with 0 and do not treat the result as a truth value.
            if (cond()) return frame;
            harness->step();
            // Looked up again in each round because a step may replace the scene, after which an
            // older pointer would no longer be valid.
            auto* r = runningLayer<zr::SceneResult>();
            // Frames run much faster than real time, so a download on another thread could outlast
            // the frame limit. Once the deadline has passed, frames count again even while the
            // loading layer is up, so the loop still ends.
            if (r && r->layerZ2->getChildByTag(zr::SceneStage::kTagLoading) &&
                std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            } else {
                ++frame;
            }
        }
        return -1;
    }
    static bool okShown(zr::SceneResult* r) { return r->getChildByTag(zr::SceneResult::kTagOk) != nullptr; }
    // The typed figures in child order, which is the order the lines were added in.
    std::vector<std::string> typed(zr::SceneResult* r) {
        std::vector<std::string> out;
        for (engine::Node* child : r->getChildren())
            if (auto* line = dynamic_cast<LabelAttributedBMFont*>(child)) out.push_back(line->getString());
        return out;
    }
    std::vector<std::string> rates(zr::SceneResult* r) {
        std::vector<std::string> out;
        for (engine::Node* child : r->getChildren()) {
            auto* label = dynamic_cast<engine::Label*>(child);
            // rfind with position 0 looks at the start of the text alone, so this is a test for a
            // leading x. The second cast keeps typed lines out, which typed() already collects.
            if (label && !dynamic_cast<LabelAttributedBMFont*>(label) && label->getString().rfind('x', 0) == 0)
                out.push_back(label->getString());
        }
        return out;
    }
    zr::SPlaydataRecords records;
    // The singleton, not owned here; TearDown destroys it through destroyIns.
    zr::MngGame* mng = nullptr;
};

TEST_F(Result, LinesTypeTheirFiguresAndCompoundTheirRates) {
    // Two lines earn a rate, so the score goes from 101 to 151 to 226. The time line cuts its 60.9
    // s to 01:00, in step with the rule that grants the rate.
    mng->scoreCnt = 101;
    mng->chainMaxCnt = 10;                 // a full chain: x1.5
    mng->endTime = mng->startTime + 60900;  // 60.9 s of 60: x1.5
    zr::SceneResult* r = show();
    ASSERT_NE(r, nullptr);
    // At this point the total stands and no experience has been spent yet, which is why restExp
    // still equals the score.
    ASSERT_GE(until([&] { return r->seq == 1; }), 0);
    EXPECT_EQ(typed(r), (std::vector<std::string>{"101", "10 chain", "01:00", "10%", "50", "9", "9"}));
    EXPECT_EQ(rates(r), (std::vector<std::string>{"x1.5", "x1.5"}));
    EXPECT_EQ(r->score, 226u);
    EXPECT_EQ(r->restExp, 226u);
    EXPECT_TRUE(r->touched) << "the total line makes later taps inert";
}

TEST_F(Result, ATapBeforeTheFirstLineMakesEveryLineInstant) {
    struct Case {
        bool tap;
        int atLeast, atMost;  // frames until the total
    };
    // Without a tap each character takes five frames and each line half a second more.
    for (const Case& c : {Case{false, 300, 2000}, Case{true, 60, 120}}) {
        // Both passes use the battle from SetUp, so the tap is the one difference between them.
        zr::SceneResult* r = show();
        ASSERT_NE(r, nullptr);
        // Comes directly after the two frames of show(), before a line has been typed. The other
        // tests tap at the same place to shorten their run.
        if (c.tap) harness->tap(Vec2(500, 300));
        // The fixture has no sounds: each typing sound asked for leaves its line in the log.
        ::testing::internal::CaptureStderr();
        const int frames = until([&] { return r->seq == 1; });
        const std::string log = ::testing::internal::GetCapturedStderr();
        // Checks both directions at once: the sound must be asked for without a tap and must be
        // absent after one.
        EXPECT_EQ(log.find("se_no5.ogg") != std::string::npos, !c.tap) << "typing sound, tap " << c.tap;
        // Without a tap the lines hold roughly 22 characters, so 110 frames, and seven pauses of
        // half a second add 210 at 60 frames a second. That makes about 320, just above the lower
        // bound of 300.
        EXPECT_GE(frames, c.atLeast) << c.tap;
        EXPECT_LE(frames, c.atMost) << c.tap;
        EXPECT_EQ(typed(r).size(), 7u);
    }
}

TEST_F(Result, ModesDecideTheLinesAndTheirRates) {
    struct Case {
        uint32_t quest;
        size_t lines;
        std::vector<std::string> rates;
    };
    // A survival quest shows its chain without a rate; 100 s of 100 earn x1.5. A time quest always earns
    // its x1.5 and shows the quest's own time. No mode: score and chain only.
    for (const Case& c : {Case{2, 7, {"x1.5"}}, Case{3, 7, {"x1.5"}}, Case{4, 2, {}}}) {
        play(c.quest);
        // A full chain of 10 out of 10 would earn x1.5 in a kill quest. Here the single x1.5 of
        // quests 2 and 3 comes from the time line, so the chain adds none.
        mng->chainMaxCnt = 10;
        mng->endTime = mng->startTime + 100000;
        zr::SceneResult* r = show();
        ASSERT_NE(r, nullptr);
        harness->tap(Vec2(500, 300));
        ASSERT_GE(until([&] { return r->seq == 1; }), 0) << c.quest;
        const std::vector<std::string> lines = typed(r);
        EXPECT_EQ(lines.size(), c.lines) << c.quest;
        EXPECT_EQ(rates(r), c.rates) << c.quest;
        if (c.quest == 3) {
            // 01:30 is the 90 s from the quest file; the battle itself lasted 100 s and would read
            // 01:40.
            EXPECT_EQ(lines.at(2), "01:30");
        }
        // The time line is also looked up by its tag, so quest 4 is shown to lack this very line
        // and not just some five lines.
        EXPECT_EQ(r->getChildByTag(zr::SceneResult::kTagTime) != nullptr, c.quest != 4);
    }
}

TEST_F(Result, ExperienceFillsTheGaugeLevelByLevel) {
    struct Case {
        const char* name;
        uint32_t level, needed;
        int32_t score;
        uint32_t level2, needed2;
        std::vector<std::string> effects;
    };
    // Steps 10, 20, 40, then the maximum. No rate is earned here, so the score is the experience.
    const std::vector<Case> cases = {
        {"several levels", 1, 10, 35, 3, 35, {"2", "3"}},
        {"exactly one level", 1, 10, 10, 2, 20, {"2"}},
        {"a score of 0", 1, 10, 0, 1, 10, {}},
        {"up to the maximum, the rest dropped", 3, 40, 100, 4, 0, {"MAX"}},
        {"at the maximum already", 4, 0, 50, 4, 0, {"MAX"}},
        {"an edited save", 1, 500, 5, 1, 5, {}},
    };
    for (const Case& c : cases) {
        playdata->getPdata().hero.level = c.level;
        playdata->getPdata().hero.exp = c.needed;
        mng->scoreCnt = c.score;
        zr::SceneResult* r = show();
        ASSERT_NE(r, nullptr);
        harness->tap(Vec2(500, 300));
        // Later than the waits for 1 above: at 2 the experience has been handed out, so the hero's
        // level and remaining need are final.
        ASSERT_GE(until([&] { return r->seq == 2; }), 0) << c.name;
        EXPECT_EQ(playdata->getPdata().hero.level, c.level2) << c.name;
        EXPECT_EQ(playdata->getPdata().hero.exp, c.needed2) << c.name;
        // The level effects share one tag, so they are gathered in child order, which shows the
        // order the levels were reached in.
        std::vector<std::string> effects;
        for (engine::Node* child : r->getChildren())
            if (child->getTag() == zr::SceneResult::kTagLevelEffect)
                effects.push_back(dynamic_cast<engine::Label*>(child)->getString());
        EXPECT_EQ(effects, c.effects) << c.name;
        auto* level = dynamic_cast<engine::Label*>(r->getChildByTag(zr::SceneResult::kTagLevel));
        EXPECT_EQ(level->getString(), std::to_string(c.level2)) << c.name;
        auto* gauge = dynamic_cast<zr::LayerGauge*>(r->getChildByTag(zr::SceneResult::kTagGauge));
        ASSERT_NE(gauge, nullptr);
        // At the maximum no step remains, so there is nothing to compare. Otherwise the gauge
        // shows the part already gained: 40 - 35 = 5 in the first case. The 40 frames let its
        // animation arrive there.
        if (c.effects.empty() || c.effects.back() != "MAX") {
            harness->step(40);
            EXPECT_EQ(gauge->getGaugeAnime(), gauge->getGaugeMax() - c.needed2) << c.name;
        }
    }
}

TEST_F(Result, OutcomeIsSavedBeforeAnyDownload) {
    struct Case {
        uint32_t quest;
        bool gameOver;
        uint32_t clears;  // from 0
    };
    // A game over costs quest 1 its clear, while survival quest 2 counts as cleared in spite of
    // it.
    for (const Case& c : {Case{1, false, 1}, Case{1, true, 0}, Case{2, true, 1}}) {
        // The passes share one save, so clears and states are put back before each of them.
        for (uint32_t q : {1u, 2u, 3u}) {
            playdata->setQuestClear(q, 0);
            playdata->setQuestState(q, zr::EQuestState::Disable);
        }
        playdata->setQuestState(c.quest, zr::EQuestState::Enable);
        // Follows the reset because quest 3 is one of the quests it disables. Quest 1 would unlock
        // 3, so this checks that an unlock does not revive a destroyed planet.
        playdata->setQuestState(3, zr::EQuestState::Destroy);
        playdata->getPdata().quests[c.quest].score = 0;
        // The battle scores 100 at first, so the saved 5000 has to survive the write.
        playdata->setQuestScore(c.quest, 5000);  // a better score stays
        playdata->getPdata().gold = 7;
        play(c.quest);
        mng->gameOver = c.gameOver;
        mng->goldCnt = 120;
        mng->chainMaxCnt = 4;
        mng->lastStamina = 33;
        // The number is the one field that matters here. It makes the screen start a download,
        // which gives the test a moment to look between saving and receiving the items.
        mng->gotItemList.pushBack(zr::Weapon::createWeapon([] {
            zr::SDataWeapon w;
            w.no = 7;
            return w;
        }(), false));
        zr::SceneResult* r = show();
        ASSERT_NE(r, nullptr);
        harness->tap(Vec2(500, 300));
        // Waits for the pause in which the outcome is written and the download is under way. The
        // checks below hold for that moment; the weapon, for one, would be owned later.
        ASSERT_GE(until([&] { return r->seq == 2 && r->step == -1; }), 0);
        EXPECT_FALSE(playdata->isDirty()) << "written before the download";
        EXPECT_NE(r->layerZ2->getChildByTag(zr::SceneStage::kTagLoading), nullptr) << "the weapon's download";
        EXPECT_EQ(playdata->getQuestClear(c.quest), c.clears) << c.quest << " " << c.gameOver;
        if (c.quest == 1) {
            EXPECT_EQ(playdata->getQuestState(2), 1u) << "opened, after a game over too";
            EXPECT_EQ(playdata->getQuestState(3), 3u) << "a destroyed planet stays destroyed";
        }
        // The gold of the battle is added to what was there: 7 + 120.
        EXPECT_EQ(playdata->getPdata().gold, 127);
        EXPECT_EQ(playdata->getQuestScore(c.quest), 5000u);
        EXPECT_EQ(playdata->getQuestChain(c.quest), 4u);
        EXPECT_EQ(playdata->getQuestStamina(c.quest), 33u);
        EXPECT_FALSE(playdata->isWeapon(7)) << "items only after every download";
        // Takes this pass's weapon out again, so the weapons do not pile up from pass to pass.
        mng->gotItemList.clear();
    }
}

// Starts offline with three items won, so the first download is bound to fail and each test
// decides how to answer the message.
class ResultDownloads : public Result {
protected:
    void SetUp() override {
        Result::SetUp();
        // Brings weapons and armour to their common base, the type in which the list takes them.
        auto item = [](auto* node) { return static_cast<zr::Item*>(node); };
        zr::SDataWeapon w7, w8;
        w7.no = 7;
        w8.no = 8;
        zr::SDataArmor a9;
        a9.no = 9;
        // The armour sits between the two weapons on purpose, so that fetching by kind can be told
        // from fetching in the order of the list.
        mng->gotItemList.pushBack(item(zr::Weapon::createWeapon(w7, false)));
        mng->gotItemList.pushBack(item(zr::Armor::createArmor(a9, false)));
        mng->gotItemList.pushBack(item(zr::Weapon::createWeapon(w8, false)));
        mng->goldCnt = 55;
        settings.networkOffline = true;
        // The changed setting is passed on by this call, so the retry test repeats it after going
        // online again.
        host::HostActivity::install(settings);
    }
    // Null while no message is up, which lets until() wait for one.
    zr::LayerMsgWindow* message(zr::SceneResult* r) {
        return dynamic_cast<zr::LayerMsgWindow*>(r->layerZ2->getChildByTag(zr::LayerMsgWindow::kTagLayer));
    }
    // Asserts nothing itself, because a fatal assertion cannot be used in a function that returns
    // a value. Each test checks the message before answering it.
    zr::SceneResult* toFailure() {
        zr::SceneResult* r = show();
        harness->tap(Vec2(500, 300));
        until([&] { return message(r) != nullptr; });
        return r;
    }
};

TEST_F(ResultDownloads, ARetryFetchesBothWeaponsThenTheArmour) {
    zr::SceneResult* r = toFailure();
    ASSERT_NE(message(r), nullptr);
    // The failure came on the first kind, before the armour's turn.
    EXPECT_EQ(r->dlKind, 1);
    EXPECT_EQ(r->dlResult, zr::ELayerLoadingResultNoNetwork);
    settings.networkOffline = false;
    host::HostActivity::install(settings);
    // The files and the database that lists them have to be in place before the yes below, since
    // that answer starts the download again.
    publish("Item/Weapon/weapon_no7.atc", archive("<root no=\"7\"/>"), 20, 1);
    publish("Item/Weapon/weapon_no8.atc", archive("<root no=\"8\"/>"), 21, 1);
    publish("Item/Armor/armor_no9.atc", archive("<root no=\"9\"/>"), 22, 1);
    writeDatabase();
    message(r)->yesnoCb(true);
    // OK appears once every download is done and the items have been handed over, so the files and
    // the save can be checked from here on.
    ASSERT_GE(until([&] { return okShown(r); }), 0);
    for (const char* file : {"Item/Weapon/weapon_no7.atc", "Item/Weapon/weapon_no8.atc", "Item/Armor/armor_no9.atc"})
        EXPECT_TRUE(fs::exists(local(file))) << file;
    EXPECT_TRUE(playdata->isWeapon(7));
    EXPECT_TRUE(playdata->isWeapon(8));
    EXPECT_TRUE(playdata->isArmor(9));
    auto* gold = dynamic_cast<engine::Label*>(r->getChildByTag(zr::SceneResult::kTagGold));
    ASSERT_NE(gold, nullptr);
    EXPECT_NE(gold->getString().find("55"), std::string::npos);
    ASSERT_NE(r->getChildByTag(zr::SceneResult::kTagItems), nullptr) << "the won items";

    // One summary at a time, whichever icon is tapped.
    auto* items = dynamic_cast<zr::LayerGetItemSelect*>(r->getChildByTag(zr::SceneResult::kTagItems));
    ASSERT_NE(items, nullptr);
    harness->step(60);  // the window has opened
    // The second tap comes while the first summary is open. Counting by tag then shows that the
    // summaries did not stack.
    for (int i : {0, 2}) {
        ASSERT_NE(items->getButton(i), nullptr);
        items->onButtonClicked(items->getButton(i), engine::ui::Widget::TouchEventType::ENDED);
    }
    size_t summaries = 0;
    // The comparison adds 1 for each child that carries the tag.
    for (engine::Node* child : r->getChildren()) summaries += child->getTag() == zr::SceneResult::kTagSummary;
    EXPECT_EQ(summaries, 1u);
    EXPECT_NE(r->getChildByTag(zr::SceneResult::kTagSummaryClose), nullptr);
}

TEST_F(ResultDownloads, GivingUpGoesToTheTitleWithoutTheItems) {
    zr::SceneResult* r = toFailure();
    ASSERT_NE(message(r), nullptr);
    message(r)->yesnoCb(false);
    // The first no leads to a second question instead of leaving at once. The 40 frames that
    // follow give a closing first window time to disappear, so the message found afterwards is the
    // new one.
    ASSERT_GE(until([&] { return message(r) != nullptr && r->step == -1 && r->seq == 2; }), 0);
    harness->step(40);
    ASSERT_NE(message(r), nullptr) << "asked once more";
    message(r)->yesnoCb(false);
    ASSERT_GE(until([] { return runningLayer<zr::SceneTitle>() != nullptr; }, 200), 0);
    // Neither weapon nor armour is handed over, because that waits for downloads which never
    // finished. The clear was saved before they began and so remains.
    EXPECT_FALSE(playdata->isWeapon(7));
    EXPECT_FALSE(playdata->isArmor(9));
    EXPECT_EQ(playdata->getQuestClear(1), 1u) << "the outcome stays saved";
}

TEST_F(Result, OkEmptiesTheCachesWhileTheBattleStillHoldsItsNodesAndReturnsToTheMap) {
    // Published so that the download succeeds and OK can appear.
    publish("Item/Parts/parts_no41.atc", archive("<root no=\"41\"/>"), 23, 1);
    zr::SDataParts p;
    p.no = 41;
    mng->gotItemList.pushBack(zr::Parts::createParts(p, false));
    // What a battle node draws: only the node keeps its texture once the caches are emptied.
    std::vector<uint8_t> pixels(8 * 8 * 4, 90);
    engine::Texture2D* texture = engine::Texture2D::createWithPixels(pixels.data(), 8, 8);
    // After these two lines the cache and the sprite both refer to the texture. The sprite hangs
    // on an item in the battle's list, so it lives as long as that list holds the item.
    engine::TextureCache::getInstance()->addTexture("battle.png", texture);
    mng->gotItemList.at(0)->addChild(engine::Sprite::createWithTexture(texture));
    // Watches the texture without keeping it alive; a strong reference here would hide the moment
    // it is freed.
    engine::WeakRef<engine::Texture2D> watched(texture);
    zr::SceneResult* r = show();
    ASSERT_NE(r, nullptr);
    harness->tap(Vec2(500, 300));
    ASSERT_GE(until([&] { return okShown(r); }), 0);
    ASSERT_TRUE(okShown(r));
    EXPECT_TRUE(playdata->isParts(41));
    auto* ok = dynamic_cast<engine::ui::Button*>(r->getChildByTag(zr::SceneResult::kTagOk));
    harness->step(40);
    // The button's position is relative to its parent, while a tap needs world coordinates.
    harness->tap(ok->getParent()->convertToWorldSpace(ok->getPosition()));
    // The button is disabled by the first tap, so a second one cannot start the change of scene
    // again.
    EXPECT_FALSE(ok->isEnabled());
    // The order matters from here on: the cache has let go while the battle still stands, so the
    // texture must be alive. It may expire once the manager is gone, which happens some frames
    // later.
    EXPECT_EQ(engine::TextureCache::getInstance()->getTextureForKey("battle.png"), nullptr);
    EXPECT_FALSE(watched.expired()) << "the battle's node still holds what it draws";
    ASSERT_GE(until([] { return !zr::MngGame::existIns(); }, 300), 0) << "the map frees the battle";
    EXPECT_TRUE(watched.expired()) << "and it goes with the battle";
    harness->step(2);
    EXPECT_NE(runningLayer<zr::SceneStage>(), nullptr);
    EXPECT_EQ(playdata->getQuestClear(1), 1u);
    // 100 is the battle's plain score, as its figures earn no rate.
    EXPECT_EQ(playdata->getQuestScore(1), 100u);
}

// ---- A look at the finished screen on the built sample content ----------------------------------------

TEST_F(Result, ScreenshotOfTheFinishedScreen) {
    // Runs on the built assets instead of the fixture's plain frames, so the content has to exist
    // before the test starts.
    const fs::path assets = TOLVARN_ASSETS_DIR;
    ASSERT_TRUE(fs::exists(assets / "Local/UI/Utility/ui_utility.plist")) << "build the content first";
    engine::SpriteFrameCache::destroyInstance();  // the plain frames give way to the sheet
    const auto& key = host::kDefaultTextureKey;
    // Set before the sheet is loaded, since loading it is what reads the texture that goes with
    // it.
    engine::TextureContainer::setKey(key[0], key[1], key[2], key[3]);
    engine::FileUtils::getInstance()->addSearchPath((assets / "Local/UI/Utility").string());
    ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ui_utility.plist"));
    // Drops the word SetUp put in, so the texts on the picture come from the English table.
    zrutil::Util::getIns()->localized.clear();
    zrutil::parseLocalizedTable(readText(fs::path(TOLVARN_SOURCE_DIR) / "content/language/en.lproj/Localizable.strings"),
                                zrutil::Util::getIns()->localized);
    // Without this file the weapon's download would fail and the wait for OK below would not end
    // in time.
    publish("Item/Weapon/weapon_no7.atc", archive("<root no=\"7\"><cm name=\"w\" summary=\"s\"/></root>"), 20, 1);
    zr::SDataWeapon w;
    w.no = 7;
    w.name = "word_gold";
    mng->gotItemList.pushBack(zr::Weapon::createWeapon(w, false));
    mng->scoreCnt = 1234;
    mng->chainMaxCnt = 9;
    mng->goldCnt = 320;
    // 58 s is within the 60 s of quest 1, so the time line shows its best rate. The other figures
    // are good ones too, which fills the picture with rates.
    mng->endTime = mng->startTime + 58000;
    mng->hpMinRate = 0.85f;
    mng->missedCnt = 2;
    mng->wildCnt = 0;
    mng->destoryCnt = 0;
    zr::SceneResult* r = show();
    ASSERT_NE(r, nullptr);
    harness->tap(Vec2(500, 300));
    ASSERT_GE(until([&] { return okShown(r); }), 0);
    harness->step(60);
    // The three steps add up to 70, so 1234 points go past them even without a rate.
    EXPECT_GT(playdata->getPdata().hero.level, 1u) << "the score carried the hero up a level";
    harness->step(1, true);
    EXPECT_TRUE(harness->screenshot(TOLVARN_TEST_OUTPUT_DIR "/result_screen.png"));
    // Samples one point inside the level bar: enough to notice a blank or badly drawn screen
    // without comparing whole pictures.
    const engine::Color4B bar = harness->pixel(210, 40);
    EXPECT_GT(bar.r, 120) << "the red level bar";
}

}  // namespace
