#pragma once
// Shared fixture of the battle actor tests: a headless director running a field scene, the sample skeletons
// and particles from the built content, game-data records packed into archives at test time, a save data
// with small tables and the engine clock from 0.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/files/UserDefault.h"
#include "engine/platform/Clock.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"
#include "game/actors/base/Char.h"
#include "game/app/LaunchConfig.h"
#include "game/common/Pool.h"
#include "game/common/media/MngSpine.h"
#include "game/common/media/Sound.h"
#include "game/data/records/CmUtil.h"
#include "game/data/save/Playdata.h"
#include "game/data/save/PlaydataRecords.h"
#include "tests/game/GameTestSupport.h"
#include "tools/atcpack/ArchiveWriter.h"

namespace actorstest {

namespace fs = std::filesystem;

/// The field the actor tests stand on.
class ActorsFixture : public gametest::HostFixture {
protected:
    static constexpr const char* kPass = "ActorsPass0123456789abcdefghijkl";

    void SetUp() override {
        HostFixture::SetUp();
        engine::setLogLevel(engine::LogLevel::Error);
        savedPass = zr::LaunchConfig::get().archivePassPhrase;
        zr::LaunchConfig::get().archivePassPhrase = kPass;
        records = fs::path(root) / "records";
        fs::create_directories(records);
        engine::FileUtils::getInstance()->setWritablePath(data.string());
        const std::string package = std::string(TOLVARN_ASSETS_DIR) + "/../cloud/Package/";
        engine::FileUtils::getInstance()->setSearchPaths(
            {records.string(), package + "Character/Hero", package + "Character/Enemy", package + "Particle",
             std::string(TOLVARN_ASSETS_DIR) + "/Local/Particle", std::string(TOLVARN_ASSETS_DIR) + "/Font"});
        playdataRecords.levelTable = [] { return std::vector<uint32_t>{0, 10, 20}; };
        playdataRecords.questCount = [] { return 1u; };
        playdataRecords.questStartState = [](uint32_t) { return zr::EQuestState::Enable; };
        playdataRecords.questMaxStamina = [](uint32_t) { return 100u; };
        playdataRecords.weaponSlots = [](uint32_t) { return 2u; };
        playdataRecords.armorSlots = [](uint32_t) { return 2u; };
        zr::setPlaydataRecords(&playdataRecords);
        zr::Playdata::destroyIns();
        harness = std::make_unique<engine::Harness>();
        scene = engine::Scene::create();
        harness->run(scene);
        engine::Clock::reset();
        engine::AudioEngine::getInstance()->clearJournal();
    }

    void TearDown() override {
        harness.reset();
        mng_spine::MngSpine::destroyIns();
        zr::Pool::destroyIns();
        zr::Sound::destroyIns();
        zr::CmUtil::destroyIns();
        zr::Playdata::destroyIns();
        zr::setPlaydataRecords(nullptr);
        engine::UserDefault::destroyInstance();
        engine::FileUtils::destroyInstance();
        zr::LaunchConfig::get().archivePassPhrase = savedPass;
        engine::Clock::reset();
        engine::setLogLevel(engine::LogLevel::Debug);
        HostFixture::TearDown();
    }

    /// Packs one record document as name + ".atc" where the game looks for records.
    void packRecord(const std::string& name, const std::string& xml) {
        atcpack::PackOptions options;
        options.passPhrase = kPass;
        const std::string archive = atcpack::packArchive({{name + ".xml", xml}}, options);
        ASSERT_FALSE(archive.empty());
        ASSERT_TRUE(engine::FileUtils::getInstance()->writeStringToFile(archive, (records / (name + ".atc")).string()));
        engine::FileUtils::getInstance()->purgeCachedEntries();
    }
    /// A weapon, armour or part record with one status block, a rate for every kind and an element.
    void packItem(const std::string& kind, uint32_t no, int hp, float rate, uint32_t element) {
        const std::string n = std::to_string(no);
        const std::string r = std::to_string(rate);
        packRecord(kind + "_no" + n, "<root no=\"" + n + "\"><item><status hp=\"" + std::to_string(hp) +
                                         "\" atk=\"0\" def=\"0\" en=\"0\"/><rate hp=\"" + r + "\" atk=\"" + r +
                                         "\" def=\"" + r + "\" en=\"" + r + "\"/></item><" + kind + " element=\"" +
                                         std::to_string(element) + "\"/></root>");
    }

    /// A record for a character with full-rate equipment 1 (no element) and the given HP and defence.
    static zr::SDataChar charRecord(zr::EImage image, uint32_t hp, uint32_t def) {
        zr::SDataChar c;
        c.image = image;
        c.level = 1;
        c.status.hp = hp;
        c.status.def = def;
        c.weapon = 1;
        c.armor = 1;
        c.hitbox = {-1, -1, 1.0f, 0, 0};
        return c;
    }
    /// Equipment 1 of status 0 and rate 1, so that a character's status is its record's own.
    void packPlainEquipment() {
        packItem("weapon", 1, 0, 1.0f, 0);
        packItem("armor", 1, 0, 1.0f, 0);
    }
    /// A character of the sample hero's skeleton (facing right) or of no body, added to the field.
    zr::Char* addChar(zr::EImage image, uint32_t hp, uint32_t def, const std::string& file = "hero_no1") {
        zr::Char* c = zr::Char::createChar(charRecord(image, hp, def), file, {}, {});
        EXPECT_NE(c, nullptr);
        if (c) scene->addChild(c);
        return c;
    }

    /// Steps whole frames of 1/60 s.
    void frames(int n) { harness->step(n); }
    /// The effect files played so far.
    static std::vector<std::string> playedEffects() {
        std::vector<std::string> out;
        for (const auto& e : engine::AudioEngine::getInstance()->getPlayedEffects()) out.push_back(e.file);
        return out;
    }

    fs::path records;
    std::string savedPass;
    zr::SPlaydataRecords playdataRecords;
    std::unique_ptr<engine::Harness> harness;
    engine::Scene* scene = nullptr;
};

}  // namespace actorstest
