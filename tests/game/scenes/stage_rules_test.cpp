// The stage map's rules on their own: the drag bounds, the planet a quest is played on, the prices, the
// enemy level line and where the quest chooser puts its buttons.

#include <gtest/gtest.h>

#include <map>

#include "game/scenes/stage/StageMapRules.h"

namespace {

using namespace zr::stagemap;

// Checks the map's rules as plain functions, with hand-made records and no scene. The rules that
// need quest data receive it through small lookup functions that return null for an unknown
// number, so the tests can leave records out on purpose. The limit computed by scrollLimit is what
// clampScroll takes, which is why both must agree on kNoScrollLimit and on 0 as a map that stands
// still.
zr::SDataQuest planetAt(int x, float scale) {
    zr::SDataQuest quest;
    quest.view.x = x;
    quest.view.scale = scale;
    return quest;
}

TEST(StageMapRules, ScrollLimitStopsAtTheFirstUnclearedPlanet) {
    const std::map<uint32_t, zr::SDataQuest> quests = {
        {1, planetAt(420, 0.75f)}, {2, planetAt(1400, 1.0f)}, {3, planetAt(2000, 0.5f)}, {4, planetAt(1125, 1.0f)}};
    // Points into the map above, which is const and outlives the calls, so the address stays
    // valid.
    auto record = [&](uint32_t no) -> const zr::SDataQuest* {
        auto found = quests.find(no);
        return found == quests.end() ? nullptr : &found->second;
    };
    struct Case {
        const char* what;
        std::vector<uint32_t> list;
        std::map<uint32_t, uint32_t> clears;
        int limit;
    };
    // The limit is x - 1136 + 10 * scale of the first planet without a clear, and at least 0.
    // Planet 1 at 420 gives 420 - 1136 + 7.5, well below zero, hence 0.
    const Case cases[] = {
        {"beyond the first screen", {1, 2, 3}, {{1, 1}}, 274},       // (1400 - 1136) + 10
        {"later planets do not count", {1, 2, 3}, {{1, 1}, {3, 1}}, 274},
        {"the third planet", {1, 2, 3}, {{1, 1}, {2, 2}}, 869},     // (2000 - 1136) + 5
        {"inside the first screen: no drag, never negative", {1, 2}, {}, 0},
        {"a raw -1 is not the no-limit marker", {4}, {}, 0},         // (1125 - 1136) + 10
        {"all cleared", {1, 2, 3}, {{1, 1}, {2, 1}, {3, 1}}, kNoScrollLimit},
        {"an empty list", {}, {}, kNoScrollLimit},
        {"an unreadable record keeps the start", {9}, {}, 0},
    };
    for (const Case& c : cases) {
        // A number missing from the table counts as 0 clears, that is, as not cleared. Any higher
        // count is a clear, as the 2 for planet 2 shows.
        auto clears = [&](uint32_t no) {
            auto found = c.clears.find(no);
            return found == c.clears.end() ? 0u : found->second;
        };
        EXPECT_EQ(scrollLimit(c.list, clears, record), c.limit) << c.what;
    }
}

TEST(StageMapRules, DragStaysBetweenTheStartAndItsLimits) {
    struct Case {
        const char* what;
        float current, wanted;
        int limit;
        float x;
    };
    // Positions are negative to the left, limits positive: 274 allows x down to -274. Without a
    // limit the bound depends on the current position, as 0.93 * current - 128.
    const Case cases[] = {
        {"never right of the start", 0, 40, 274, 0},
        {"free inside the limit", -100, -150, 274, -150},
        {"stops at the limit", -250, -300, 274, -274},
        {"a limit of 0 keeps the map still", 0, -30, 0, 0},
        {"no limit: the background's edge", -1828.5f, -1900, kNoScrollLimit, -1828.5f * 0.93f - 128.0f},
        {"no limit, well inside", -500, -520, kNoScrollLimit, -520},
    };
    for (const Case& c : cases) EXPECT_NEAR(clampScroll(c.current, c.wanted, c.limit), c.x, 0.01f) << c.what;
    // Dragging on and on without a limit settles where the background's left edge meets the screen's.
    float x = 0;
    // Beyond about -1114 a step of 50 overshoots the bound, so every further pass is clamped and
    // cuts the remaining distance to 0.93 of itself. It settles where x = 0.93x - 128, about
    // -1828.57.
    for (int i = 0; i < 400; ++i) x = clampScroll(x, x - 50, kNoScrollLimit);
    EXPECT_NEAR(x, -128.0f / 0.07f, 0.5f);
}

TEST(StageMapRules, AQuestIsPlayedOnItsPlanet) {
    std::map<uint32_t, zr::SDataQuest> quests;
    // Only planets 2 and 3 have records, so a search has to pass over the null of planet 1. Quest
    // 102 is listed twice to show that the lower planet wins.
    quests[2].sub = {101, 102};
    quests[3].sub = {102};
    auto record = [&](uint32_t no) -> const zr::SDataQuest* {
        auto found = quests.find(no);
        return found == quests.end() ? nullptr : &found->second;
    };
    EXPECT_EQ(stageNoOf(3, 5, record), 3u);
    // The second argument is the highest planet number and belongs to the planets: 5 is returned
    // as it is, though it has no record.
    EXPECT_EQ(stageNoOf(5, 5, record), 5u);
    EXPECT_EQ(stageNoOf(102, 5, record), 2u) << "the first planet that lists it";
    EXPECT_EQ(stageNoOf(150, 5, record), 1u) << "listed by no planet";
}

TEST(StageMapRules, PricesAndPayment) {
    // A quarter of the amount, rounded down, but at least 100: 300 / 4 = 75 is raised to 100, 1000
    // / 4 = 250 stands, and 401 / 4 gives 100.
    EXPECT_EQ(recoveryPrice(300), 100u);
    EXPECT_EQ(recoveryPrice(1000), 250u);
    EXPECT_EQ(recoveryPrice(0), 100u);
    EXPECT_EQ(recoveryPrice(401), 100u);
    EXPECT_TRUE(canPay(300, 300)) << "exactly the price";
    EXPECT_FALSE(canPay(301, 300));
    // Compared as unsigned, -1 would become a huge balance and pay for anything.
    EXPECT_FALSE(canPay(0, -1)) << "a negative balance pays nothing";
    // The price does not fit a signed 32-bit number; narrowed to one it would turn negative and
    // look affordable.
    EXPECT_FALSE(canPay(3000000000u, 999999999));
}

TEST(StageMapRules, EnemyLevelLine) {
    auto levels = [](std::initializer_list<uint32_t> list) {
        std::vector<zr::SDataQuestEnemy> enemies;
        // The comma keeps both steps in the loop body: append an empty enemy, then set its level.
        for (uint32_t l : list) enemies.push_back(zr::SDataQuestEnemy{}), enemies.back().level = l;
        return enemies;
    };
    // Level 0 is skipped, and equal ends collapse to a single number.
    EXPECT_EQ(enemyLevelRange(levels({12, 12, 0})), "12");
    // The space after the last escape is needed: a digit right behind it would be read as part of
    // the hex number.
    EXPECT_EQ(enemyLevelRange(levels({15, 10})), "10 \xE3\x80\x9C 15");
    EXPECT_EQ(enemyLevelRange(levels({120, 150})), "99 \xE3\x80\x9C 150") << "the lowest starts at 99";
    EXPECT_EQ(enemyLevelRange(levels({0, 0})), "-");
    EXPECT_EQ(enemyLevelRange({}), "-");
}

// A page holds 18 buttons in 6 columns of 3, filled downwards first: page = i / 18, column = i %
// 18 / 3, row = i % 3. Index 17 lands in column 5, row 2.
TEST(StageMapRules, ChooserPagesAndSlots) {
    // Even an empty list has one page.
    EXPECT_EQ(questPageCount(0), 1);
    EXPECT_EQ(questPageCount(17), 1);
    EXPECT_EQ(questPageCount(18), 1);
    EXPECT_EQ(questPageCount(19), 2);
    EXPECT_EQ(questPageCount(37), 3);
    const QuestSlot last = questSlot(17), next = questSlot(18), fourth = questSlot(3);
    EXPECT_EQ((std::vector<int>{last.page, last.column, last.row}), (std::vector<int>{0, 5, 2}));
    EXPECT_EQ((std::vector<int>{next.page, next.column, next.row}), (std::vector<int>{1, 0, 0}));
    EXPECT_EQ((std::vector<int>{fourth.page, fourth.column, fourth.row}), (std::vector<int>{0, 1, 0}));
}

}  // namespace
