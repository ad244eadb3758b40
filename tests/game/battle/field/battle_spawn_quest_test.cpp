// The first quest a new player plays, read from the sample content's own sources: a small kill target of weak
// counted enemies and no boss, mob lines of every kind drawing the enemies of their areas, objects of the
// four kinds and a drop.

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "tests/game/battle/field/BattleSpawnSupport.h"

namespace {

using spawntest::SpawnFixture;
using zr::MngGame;

class SpawnQuestOne : public SpawnFixture {
protected:
    void SetUp() override {
        SpawnFixture::SetUp();
        const std::string src = std::string(TOLVARN_SOURCE_DIR) + "/content/records/";
        const std::string generated = std::string(TOLVARN_ASSETS_DIR) + "/../content-gen/records/";
        packSource(generated + "quest/quest_no1.xml", "quest_no1");
        for (const char* enemy : {"enemy_no3", "enemy_no5", "enemy_no6"}) packSource(src + "enemy/" + enemy + ".xml", enemy);
        packSource(generated + "enemy/enemy_no7.xml", "enemy_no7");
        for (const char* obj : {"obj_no8000", "obj_no8001", "obj_no8002", "obj_no8003"}) packSource(src + "obj/" + obj + ".xml", obj);
        packSource(src + "option/option_no8000.xml", "option_no8000");
    }
    void packSource(const std::string& path, const std::string& name) {
        std::ifstream in(path);
        ASSERT_TRUE(in) << path;
        std::stringstream text;
        text << in.rdbuf();
        packRecord(name, text.str());
    }
};

TEST_F(SpawnQuestOne, TheFirstQuestIsASmallWinnableFieldOfEveryKind) {
    MngGame* mng = play(1, 1);
    const zr::SDataQuest& q = mng->questQ();
    EXPECT_EQ(mng->enemies, 5u) << "about five counted enemies to win";
    EXPECT_FALSE(mng->lastBoss);
    for (const zr::SDataQuestEnemy& entry : q.enemies) EXPECT_EQ(entry.type, zr::EEnemyType::None) << "no boss";
    EXPECT_EQ(mng->dropRateList, std::vector<float>{40});

    std::set<zr::EObjCategory> kinds;
    for (zr::Obj* obj : mng->objList) kinds.insert(obj->getData().category);
    EXPECT_EQ(kinds.size(), 4u) << "a tree, grass, a figurine and a building";
    EXPECT_EQ(mng->treeEntryList.size(), 2u);

    // Each line draws only the enemies of its area: grazers far and in the middle, gliders near.
    ASSERT_EQ(mng->mobPathList.size(), 3u);
    const auto& lines = mng->questS().map.lines;
    EXPECT_TRUE(lines[0].revers);
    EXPECT_TRUE(lines[1].wave);
    const std::set<uint32_t> allowed[3] = {{5}, {5}, {6}};
    for (size_t i = 0; i < lines.size(); ++i) {
        int spawned = 0;
        for (int n = 0; n < 40; ++n) {
            mng->enemyFieldMap.clear();  // keep under the field limit
            const size_t before = mng->mobList.size();
            mng->addMob(mng->mobPathList.at(i), lines[i]);
            if (mng->mobList.size() == before) continue;
            ++spawned;
            EXPECT_EQ(allowed[i].count(mng->mobList.back()->getData().no), 1u) << "line " << i;
        }
        EXPECT_GT(spawned, 0) << "line " << i;
    }
    for (zr::Enemy* mob : mng->mobList) mob->removeFromParent();
    mng->mobList.clear();
    mng->enemyFieldMap.clear();

    // Forty seconds of enemy ticks (every 2 s) bring the kill target's crawlers, each weak and counted.
    EXPECT_FLOAT_EQ(q.cyc, 2.0f);
    ticks(mng, 20);
    EXPECT_EQ(at(mng->enemyFieldMap, 0), 5u);
    for (zr::Enemy* e : mng->enemyList) {
        if (e->getEnemyIndex() != 0) continue;
        EXPECT_TRUE(e->getDeadCnt());
        EXPECT_LE(e->getStatusMax().hp, 60u);
    }
}

}  // namespace
