// Loading before a battle: the preload that fills the skeleton cache and the particle pool from the records
// (enemies met twice load once, a missing file is skipped, quest 0 loads the heroes and the weapon only), and
// the three download passes against the local cloud, with the attack patterns' files and the record the
// chosen-shot pattern fires.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/actors/patterns/MngFixSkill.h"
#include "game/battle/manager/MngGame.h"
#include "game/common/Pool.h"
#include "game/common/media/MngSpine.h"
#include "game/data/loading/LayerLoading.h"
#include "tests/game/actors/ActorsTestSupport.h"
#include "tests/game/data/LoadingTestSupport.h"

namespace {

// ---- The preload (kind 2) ----

class BattlePreload : public actorstest::ActorsFixture {
protected:
    void SetUp() override {
        ActorsFixture::SetUp();
        engine::FileUtils::getInstance()->addSearchPath(std::string(TOLVARN_ASSETS_DIR) + "/../cloud/Package/Item/Option");
        packRecord("hero_no1", R"(<root no="1"><char image="spine"/></root>)");
        packRecord("hero_no2", R"(<root no="2"><char image="sprite"/></root>)");
        // Shots: two without a skill, then the bolt; strikes: the blade, then a body that is not there.
        packRecord("weapon_no1", R"(<root no="1"><weapon><shot><attack skill="0"/><attack skill="0"/>)"
                                 R"(<attack skill="1"/></shot><fight><attack skill="2"/><attack skill="5"/>)"
                                 R"(</fight></weapon></root>)");
        packRecord("skill_no1", R"(<root no="1"><skill image="ps" name="shot_bullet"/></root>)");
        packRecord("skill_no2", R"(<root no="2"><skill image="ps" name="slash"/></root>)");
        packRecord("skill_no3", R"(<root no="3"><skill image="ps" name="enemy_orb"/></root>)");
        packRecord("skill_no5", R"(<root no="5"><skill image="ps" name="not_made"/></root>)");
        packRecord("skill_no6", R"(<root no="6"><skill image="ps" name="spark"/></root>)");
        packRecord("skill_no7", R"(<root no="7"><skill image="sprite" name="rock"/></root>)");
        // Enemy 1 uses skill 3 twice; enemy 2's chosen shots fire what its attack action names (6).
        packRecord("enemy_no1", R"(<root no="1"><char image="spine"/><enemy><attack no="1" skill="3"/>)"
                                R"(<attack no="2" skill="3"/><attack no="3" skill="7"/></enemy></root>)");
        packRecord("enemy_no2", R"(<root no="2"><char image="spine"/><enemy><attack no="1" fixSkill="8"/>)"
                                R"(<actions><action type="attack" no="1" rate="100" value="6.2"/></actions>)"
                                R"(</enemy></root>)");
        packRecord("option_no1", R"(<root no="1"><option/></root>)");
        packRecord("quest_no3", R"(<root no="3"><quest><enemies><enemy no="1"/><enemy no="2"/><enemy no="1"/>)"
                                R"(</enemies><item><option no="1"/><option no="1"/></item></quest></root>)");
        zr::Playdata::getIns()->getPdata().hero.weapon = 1;
    }
    void TearDown() override {
        zr::MngGame::destroyIns();
        ActorsFixture::TearDown();
    }
    // Runs the preload's frame of a kind-2 layer.
    void preload(uint32_t quest) {
        zr::SGame game;
        game.questNo = quest;
        zr::MngGame::getIns()->init(game);
        zr::LayerLoading* layer = zr::LayerLoading::createLayer(zr::ELayerLoadingGameMain, nullptr, nullptr);
        ASSERT_NE(layer, nullptr);
        engine::RefPtr<zr::LayerLoading> hold(layer);
        layer->step = 2;
        layer->seqGameMain(0);
        EXPECT_EQ(layer->step, 3) << "the layer goes on to report done";
    }
    static std::map<std::string, int> skeletons() {
        std::map<std::string, int> out;
        for (const auto& e : mng_spine::MngSpine::getIns()->getEntries()) out[e.atlasFile] = e.useCount;
        return out;
    }
    static size_t pooled(const std::string& file) { return zr::Pool::getIns()->getCount(file); }
};

TEST_F(BattlePreload, FillsTheCacheAndThePoolWithTheBattlesSkeletonsAndParticles) {
    preload(3);
    EXPECT_EQ(skeletons(), (std::map<std::string, int>{{"hero_no1.atlas", 1},
                                                       {"enemy_no1.atlas", 1},
                                                       {"enemy_no2.atlas", 1},
                                                       {"option_no1.atlas", 1}}))
        << "hero 2 has no skeleton; enemy 1 and option 1, met twice, load once";
    EXPECT_EQ(pooled("ps_shot_bullet.plist"), 2u) << "the third shot attack";
    EXPECT_EQ(pooled("ps_slash.plist"), 3u) << "the first strike";
    EXPECT_EQ(pooled("ps_enemy_orb.plist"), 3u) << "one pool for skill 3, used twice by enemy 1";
    EXPECT_EQ(pooled("ps_spark.plist"), 3u) << "the record enemy 2's chosen shots fire";
    EXPECT_EQ(pooled("ps_not_made.plist"), 0u) << "a missing file is skipped";
}

TEST_F(BattlePreload, WithoutAQuestOnlyTheHeroesAndTheWeaponLoad) {
    preload(0);
    EXPECT_EQ(skeletons(), (std::map<std::string, int>{{"hero_no1.atlas", 1}}));
    EXPECT_EQ(pooled("ps_shot_bullet.plist"), 2u);
    EXPECT_EQ(pooled("ps_enemy_orb.plist"), 0u);
}

// ---- The downloads (kind 1) ----

class BattleDownloads : public loadingtest::LoadingFixture {
protected:
    void TearDown() override {
        zr::MngFixSkill::destroyIns();
        LoadingFixture::TearDown();
    }
};

TEST_F(BattleDownloads, ThreePassesFetchTheQuestsEnemiesTheirPatternsAndTheBodies) {
    writeManifest("");
    // On the device already: the quest and the hero's weapon, whose shot is the spread pattern.
    writeText(local("Quest/quest_no4.atc"), archive(R"(<root no="4"><quest><dl><character><enemy no="7"/>)"
                                                    R"(</character></dl></quest></root>)"));
    writeText(local("Item/Weapon/weapon_no2.atc"),
              archive(R"(<root no="2"><weapon><shot><attack fixSkill="4" skill="1"/></shot></weapon></root>)"));
    zr::Playdata::getIns()->getPdata().hero.weapon = 2;
    zr::Playdata::getIns()->getPdata().hero.weaponSub = 0;
    zr::Playdata::getIns()->getPdata().tools.clear();
    // In the cloud: enemy 7, whose attacks are the falling rock and the chosen shots (the action picks 7),
    // and every file those name.
    const std::map<std::string, std::string> files = {
        {"Character/Enemy/enemy_no7.atlas", loadingtest::content::atlas()},
        {"Character/Enemy/enemy_no7.json", " \n{\"skeleton\": {}}"},
        {"Character/Enemy/enemy_no7.png", loadingtest::content::png()},
        {"Character/Enemy/enemy_no7.atc",
         archive(R"(<root no="7"><enemy><attack no="1" fixSkill="11"/><attack no="2" fixSkill="8"/>)"
                 R"(<actions><action type="attack" no="2" rate="50" value="7.9"/></actions></enemy></root>)")},
        {"Skill/skill_no1.atc", archive(R"(<root no="1"><skill image="ps" name="shot_bullet"/></root>)")},
        {"Skill/skill_no2.atc", archive(R"(<root no="2"><skill image="ps" name="shot_bullet"/></root>)")},
        {"Skill/skill_no25.atc", archive(R"(<root no="25"><skill image="ps" name="fire_bom"/></root>)")},
        {"Skill/skill_no11.atc", archive(R"(<root no="11"><skill image="ps" name="shot_bullet"/></root>)")},
        {"Skill/skill_no7.atc", archive(R"(<root no="7"><skill image="sprite" name="rock"/></root>)")},
        {"Sprite/sp_rock.png", loadingtest::content::png()},
        {"Particle/ps_fire_comet.plist", loadingtest::content::plist("particle")},
        {"Particle/ps_shot_bullet.plist", loadingtest::content::plist("particle")},
    };
    for (const auto& [path, bytes] : files) publish(path, bytes, 0, 0);

    zr::SVariables quest;
    quest.num2 = 4;
    EXPECT_EQ(run(zr::ELayerLoadingGameDL, &quest), std::vector<int>{1});
    for (const auto& [path, bytes] : files) {
        EXPECT_EQ(readText(local(path)), bytes) << path << " came down";
    }
}

}  // namespace
