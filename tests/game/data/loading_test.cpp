// The loading layer against a local cloud folder and a loopback web server: the application-state check, the
// base package's three passes on first and later starts, offline and developer-switch starts, the user's stop,
// hostile names from the cloud, the 30 s no-progress rule and the download window following the progress; a
// hostile server's bad files and versions, failures that are reported at once, and an emitter downloaded again.

#include "tests/game/data/LoadingTestSupport.h"

#include <set>

#include "engine/files/Plist.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/text/Label.h"
#include "engine/ui/controls/Button.h"
#include "game/common/ui/LayerGauge.h"
#include "host/activity/HostActivity.h"

using namespace loadingtest;
using zr::ELayerLoadingResult;

namespace {

// A weapon whose shot fires skill 1 and whose strike uses skill 2; the skills have a particle and a sprite body.
const char* kWeapon = R"(<root no="2"><cm name="w"/><weapon><shot><attack skill="1"/></shot>
    <fight><attack skill="2"/></fight></weapon></root>)";
const char* kSkill1 = R"(<root no="1"><cm name="s1"/><skill name="shot_bullet" image="ps"/></root>)";
const char* kSkill2 = R"(<root no="2"><cm name="s2"/><skill name="slash" image="sprite"/></root>)";

class Loading : public LoadingFixture {
protected:
    // The base package: the two localisation tables (one package), a quest, a weapon, a sheet and a tune;
    // the weapon's skills come in pass 2, their bodies in pass 3.
    void publishBasePackage(uint32_t version = 1) {
        writeManifest(R"(<files><file path="Language/ja.lproj/Localizable.atc"/>
            <file path="Language/en.lproj/Localizable.atc"/><file path="Quest/quest_no1.atc"/></files>
            <item><weapon no="2"/></item><ui><tag name="Title"/></ui><sound><bgm no="1"/></sound>)");
        publish("Language/ja.lproj/Localizable.atc", archive("\"hello\"=\"ja\";\n"), 1, version);
        publish("Language/en.lproj/Localizable.atc", archive("\"hello\"=\"en\";\n"), 1, version);
        publish("Quest/quest_no1.atc", archive(R"(<root no="1"><cm name="q"/></root>)"), 2, version);
        publish("Item/Weapon/weapon_no2.atc", archive(kWeapon), 3, version);
        publish("UI/Title/ui_title.plist", content::plist(), 4, version);
        publish("UI/Title/ui_title.pvr.ccz", content::sheet(), 5, version);
        publish("Sound/BGM/bgm_no1.ogg", content::ogg(64 * 1024), 10, version);
        publish("Skill/skill_no1.atc", archive(kSkill1), 6, version);
        publish("Skill/skill_no2.atc", archive(kSkill2), 7, version);
        publish("Particle/ps_shot_bullet.plist", content::plist("particle"), 8, version);
        publish("Sprite/sp_slash.png", content::png(), 9, version);
    }
    // Other whole bytes for a file of the base package, as a new version in the cloud would bring.
    std::string changedBytes(const std::string& file) {
        if (file == "Skill/skill_no1.atc") return archive(kSkill1 + std::string("<!-- 2 -->"));
        if (fs::path(file).extension() == ".atc") return archive("changed " + file);
        if (fs::path(file).extension() == ".plist") return content::plist("changed");
        if (fs::path(file).extension() == ".png") return content::png(2);
        if (fs::path(file).extension() == ".ogg") return content::ogg(2048);
        return content::sheet();  // a fresh seal: other bytes
    }
    static std::vector<std::string> baseFiles() {
        return {"Language/ja.lproj/Localizable.atc", "Language/en.lproj/Localizable.atc", "Quest/quest_no1.atc",
                "Item/Weapon/weapon_no2.atc", "UI/Title/ui_title.plist", "UI/Title/ui_title.pvr.ccz",
                "Sound/BGM/bgm_no1.ogg", "Skill/skill_no1.atc", "Skill/skill_no2.atc",
                "Particle/ps_shot_bullet.plist", "Sprite/sp_slash.png"};
    }
    // What package.plist holds: package number to version.
    std::map<uint32_t, uint32_t> recorded() {
        std::map<uint32_t, uint32_t> out;
        zr::Package::destroyIns();
        zr::Package::getIns()->load();
        for (const auto& [no, file] : zr::Package::getIns()->getPackage()) out[no] = file.version;
        return out;
    }
    // What package.plist holds on the disk this moment, read without touching the running list.
    std::map<uint32_t, uint32_t> recordedOnDisk() {
        std::map<uint32_t, uint32_t> out;
        std::optional<engine::Value> root = engine::Plist::parse(fileText(appStorage() / "package.plist"));
        if (!root || root->getType() != engine::Value::Type::Map) return out;
        for (const auto& [key, entry] : root->asValueMap()["file"].asValueMap()) {
            out[static_cast<uint32_t>(std::stoul(key))] =
                static_cast<uint32_t>(entry.asValueMap().at("version").asInt());
        }
        return out;
    }
    // Frees the record cache, as a new run of the game would start.
    void restartGame() {
        zr::CmUtil::destroyIns();
        zr::CmUtil::getIns()->setSearchPath();
    }
    bool partialFilesLeft() {
        for (const auto& entry : fs::recursive_directory_iterator(appStorage())) {
            if (entry.path().filename().string().find(".part-") != std::string::npos) return true;
        }
        return false;
    }
};

TEST_F(Loading, StateCheckReportsOneResultPerCase) {
    struct Case {
        nlohmann::json state;  // the app runs version 1.4.2
        int expected;
    };
    const Case cases[] = {
        {{{"maintenance", 1}, {"version", {{"new", "1.0.0"}, {"forced", 0}}}}, 4},
        {{{"maintenance", 2}, {"version", {{"new", "1.4.1"}, {"forced", 0}}}}, 7},  // only older versions wait
        {{{"maintenance", 2}, {"version", {{"new", "1.4.2"}, {"forced", 0}}}}, 4},
        {{{"maintenance", 0}, {"version", {{"new", "1.4.3"}, {"forced", 0}}}}, 1},
        {{{"maintenance", 0}, {"version", {{"new", "1.4.3"}, {"forced", 1}}}}, 5},
        {{{"maintenance", 0}, {"version", {{"new", "1.4.2"}, {"forced", 1}}}}, 1},
        {{{"maintenance", 5}, {"version", {{"new", "1.4.3"}, {"forced", 1}}}}, 5},  // 5 behaves as 0
        {{{"maintenance", 0}, {"version", {{"new", "1.4"}, {"forced", 1}}}}, 1},    // malformed: passes
        {nullptr, 1},                                                                // no state node
    };
    for (const Case& c : cases) {
        database["appstate_and"] = c.state;
        writeDatabase();
        EXPECT_EQ(run(zr::ELayerLoadingState), std::vector<int>{c.expected}) << c.state.dump();
        EXPECT_EQ(window(), nullptr);
        EXPECT_EQ(scene->getChildByTag(12001), nullptr) << "the layer removes itself";
    }
}

TEST_F(Loading, BasePackageFetchesEverythingOnceThenOnlyWhatTheCloudRaised) {
    publishBasePackage();
    EXPECT_EQ(run(zr::ELayerLoadingPackage), std::vector<int>{1});
    for (const std::string& file : baseFiles()) {
        EXPECT_EQ(readText(local(file)), readText(cloud / "Package" / file)) << file;
    }
    EXPECT_EQ(recorded(), (std::map<uint32_t, uint32_t>{
                              {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}, {10, 1}}));

    // Second start: everything is current; no window ever opens.
    restartGame();
    bool windowSeen = false;
    EXPECT_EQ(run(zr::ELayerLoadingPackage, nullptr, 3000, [&](int) { windowSeen |= window() != nullptr; }),
              std::vector<int>{1});
    EXPECT_FALSE(windowSeen);

    // The cloud raises skill 1 only, though every file changed there: only skill 1 comes down.
    std::map<std::string, std::string> before;
    for (const std::string& file : baseFiles()) {
        before[file] = readText(local(file));
        writeText(cloud / "Package" / file, changedBytes(file));
    }
    database["packageversion"]["6"]["version"] = 2;
    writeDatabase();
    restartGame();
    EXPECT_EQ(run(zr::ELayerLoadingPackage), std::vector<int>{1});
    for (const std::string& file : baseFiles()) {
        EXPECT_EQ(readText(local(file)) != before[file], file == "Skill/skill_no1.atc") << file;
    }
    EXPECT_EQ(recorded()[6], 2u);
}

// An effect read before a new version of its file comes down is read again once the download installs it.
TEST_F(Loading, AReDownloadedEmitterIsReadAgain) {
    auto emitter = [](int maxParticles) {
        engine::ValueMap m;
        m["maxParticles"] = maxParticles;
        m["particleLifespan"] = 1.0;
        return engine::Plist::toXml(engine::Value(m));
    };
    publishBasePackage();
    publish("Particle/ps_shot_bullet.plist", emitter(7), 8, 1);
    ASSERT_EQ(run(zr::ELayerLoadingPackage), std::vector<int>{1});
    engine::ParticleSystem* before = engine::ParticleSystem::create("ps_shot_bullet.plist");
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->getTotalParticles(), 7);

    publish("Particle/ps_shot_bullet.plist", emitter(9), 8, 2);
    ASSERT_EQ(run(zr::ELayerLoadingPackage), std::vector<int>{1});
    ASSERT_EQ(recordedOnDisk()[8], 2u);
    engine::ParticleSystem* after = engine::ParticleSystem::create("ps_shot_bullet.plist");
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->getTotalParticles(), 9);
}

TEST_F(Loading, OfflineAndLocalResourcesReportInTheFrameAfterCreation) {
    publishBasePackage();
    // Developer switch 6: done at once, whatever the kind (the preload too); nothing fetched.
    zr::Playdata::getIns()->setDebugFlag(zr::EDebugFlagLocalResources, true);
    for (zr::ELayerLoading kind : {zr::ELayerLoadingPackage, zr::ELayerLoadingGameMain, zr::ELayerLoadingState}) {
        std::vector<int> results;
        scene->addChild(zr::LayerLoading::createLayer(kind, [&](ELayerLoadingResult r) { results.push_back(r); },
                                                      nullptr));
        harness->step();
        EXPECT_EQ(results, std::vector<int>{1}) << kind;
    }
    EXPECT_FALSE(fs::exists(local("Quest/quest_no1.atc")));
    zr::Playdata::destroyIns();

    // Network off: 6 one frame later, no window, the layer gone.
    settings.networkOffline = true;
    host::HostActivity::install(settings);
    for (zr::ELayerLoading kind : {zr::ELayerLoadingPackage, zr::ELayerLoadingState, zr::ELayerLoadingReward}) {
        std::vector<int> results;
        scene->addChild(zr::LayerLoading::createLayer(kind, [&](ELayerLoadingResult r) { results.push_back(r); },
                                                      nullptr));
        harness->step();
        EXPECT_EQ(results, std::vector<int>{6}) << kind;
        harness->step(30);
        EXPECT_EQ(results.size(), 1u);
        EXPECT_EQ(scene->getChildByTag(12001), nullptr);
    }
    EXPECT_FALSE(fs::exists(local("Quest/quest_no1.atc")));
}

TEST_F(Loading, DownloadWindowFollowsTheProgress) {
    publishBasePackage();
    std::vector<std::string> counts, percents;
    std::set<uint32_t> maxima;
    bool stopButton = false;
    const std::string phaseText = zr_pif::Pif::getIns()->getLocalized("system_dl_main_download");
    bool phaseShown = false;
    run(zr::ELayerLoadingPackage, nullptr, 3000, [&](int) {
        engine::Node* w = window();
        if (!w) return;
        auto* total = dynamic_cast<engine::Label*>(w->getChildByTag(12006));
        auto* percent = dynamic_cast<engine::Label*>(w->getChildByTag(12007));
        auto* text = dynamic_cast<engine::Label*>(w->getChildByTag(12005));
        auto* gauge = dynamic_cast<zr::LayerGauge*>(w->getChildByTag(12002));
        ASSERT_TRUE(total && percent && text && gauge);
        if (counts.empty() || counts.back() != total->getString()) counts.push_back(total->getString());
        if (percents.empty() || percents.back() != percent->getString()) percents.push_back(percent->getString());
        maxima.insert(gauge->getGaugeMax());
        phaseShown |= text->getString() == phaseText;
        for (engine::Node* child : w->getChildren()) stopButton |= dynamic_cast<engine::ui::Button*>(child) != nullptr;
    });
    // Pass 1 has seven files (both tables, quest, weapon, two sheet files, a tune); passes 2 and 3 two each.
    for (const char* count : {"0/7", "6/7", "0/2", "1/2"}) {
        EXPECT_NE(std::find(counts.begin(), counts.end(), count), counts.end()) << count;
    }
    EXPECT_EQ(maxima, (std::set<uint32_t>{7, 2}));
    EXPECT_NE(std::find(percents.begin(), percents.end(), "100%"), percents.end());
    EXPECT_TRUE(phaseShown);
    EXPECT_TRUE(stopButton) << "the base package's window has a stop button";

    // Reward downloads show the same window without it.
    publish("Item/Weapon/weapon_no7.atc", archive("<root no=\"7\"/>"), 20, 1);
    zr::SVariables reward;
    reward.num2 = 1;
    reward.nums = {7};
    bool otherButton = false, otherWindow = false;
    EXPECT_EQ(run(zr::ELayerLoadingReward, &reward, 3000,
                  [&](int) {
                      if (engine::Node* w = window()) {
                          otherWindow = true;
                          for (engine::Node* child : w->getChildren())
                              otherButton |= dynamic_cast<engine::ui::Button*>(child) != nullptr;
                      }
                  }),
              std::vector<int>{1});
    EXPECT_TRUE(otherWindow);
    EXPECT_FALSE(otherButton);
    EXPECT_EQ(readText(local("Item/Weapon/weapon_no7.atc")), readText(cloud / "Package/Item/Weapon/weapon_no7.atc"));
}

TEST_F(Loading, StopMidTransferRecordsTheFinishedFilesOnlyAndLeavesNoPartialFile) {
    publishBasePackage();
    CloudServer server(cloud);
    server.slowDown("Package/Sound/BGM/bgm_no1.ogg", 20);  // the last file of pass 1
    useCloud(httpOptions(server));
    bool pressed = false;
    std::map<uint32_t, uint32_t> onDiskMidway;
    std::vector<int> results = run(zr::ELayerLoadingPackage, nullptr, 3000, [&](int) {
        engine::Node* w = window();
        auto* layer = dynamic_cast<zr::LayerLoading*>(scene->getChildByTag(12001));
        if (pressed || !w || !layer || layer->dlPath != "Sound/BGM/bgm_no1.ogg" || !layer->cloud.isDownloading) return;
        onDiskMidway = recordedOnDisk();  // what a crash at this moment would leave
        for (engine::Node* child : w->getChildren()) {
            if (auto* button = dynamic_cast<engine::ui::Button*>(child)) {
                const engine::Mat4 world = button->getNodeToWorldTransform();
                const engine::Size size = button->getContentSize();
                harness->tap(engine::Vec2(world.m[0] * size.width / 2 + world.m[4] * size.height / 2 + world.m[12],
                                          world.m[1] * size.width / 2 + world.m[5] * size.height / 2 + world.m[13]));
                pressed = true;
            }
        }
    });
    ASSERT_TRUE(pressed);
    EXPECT_EQ(results, std::vector<int>{3});
    host::cloud::App::destroyInstance();  // joins the cancelled transfer
    EXPECT_FALSE(fs::exists(local("Sound/BGM/bgm_no1.ogg")));
    EXPECT_FALSE(partialFilesLeft());
    EXPECT_EQ(recorded(), (std::map<uint32_t, uint32_t>{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}));
    // Each package was written as it completed: a crash in the middle of the phase kept them too.
    EXPECT_EQ(onDiskMidway, (std::map<uint32_t, uint32_t>{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}));
}

TEST_F(Loading, StalledTransferEndsAsNoNetwork) {
    publishBasePackage();
    CloudServer server(cloud);
    server.slowDown("Package/Sound/BGM/bgm_no1.ogg", -1);  // one piece, then nothing
    useCloud(httpOptions(server));
    int frames = 0;
    std::vector<int> results = run(zr::ELayerLoadingPackage, nullptr, 4000, [&](int frame) { frames = frame; });
    EXPECT_EQ(results, std::vector<int>{6});
    EXPECT_GE(frames, 30 * 60) << "30 s of frames without progress";
    EXPECT_EQ(scene->getChildByTag(12001), nullptr);
    host::cloud::App::destroyInstance();
    EXPECT_FALSE(fs::exists(local("Sound/BGM/bgm_no1.ogg")));
    EXPECT_FALSE(partialFilesLeft());
    EXPECT_EQ(recorded(), (std::map<uint32_t, uint32_t>{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}))
        << "the files before it were fetched whole";
}

TEST_F(Loading, HostileNamesFromTheCloudAndTheManifestAreSkipped) {
    writeManifest(R"(<files><file path="../../escape.atc"/><file path="Quest/../../../escape2.atc"/>
        <file path="Quest/quest_no1.atc"/></files>)");
    publish("Quest/quest_no1.atc", archive("<root no=\"1\"/>"), 2, 1);
    writeText(root / "escape.atc", "outside");
    // A cloud entry naming a path above the package folder, and a test file doing the same.
    database["packageversion"]["3"] = {{"name", "../x"}, {"version", 9}};
    database["testfiles"] = {"../../escape.atc", "C:\\evil.atc"};
    writeDatabase();
    zr::Playdata::getIns()->setDebugFlag(zr::EDebugFlagTestFiles, true);
    EXPECT_EQ(run(zr::ELayerLoadingPackage), std::vector<int>{1});
    EXPECT_EQ(readText(local("Quest/quest_no1.atc")), readText(cloud / "Package/Quest/quest_no1.atc"));
    EXPECT_EQ(readText(root / "escape.atc"), "outside");
    EXPECT_FALSE(fs::exists(appStorage() / "escape.atc"));
    EXPECT_FALSE(fs::exists(appStorage().parent_path() / "escape2.atc"));
    EXPECT_EQ(recorded(), (std::map<uint32_t, uint32_t>{{2, 1}}));
}

TEST_F(Loading, QuestDownloadGivesNewSubQuestsTheirFirstState) {
    writeManifest("");
    publish("Quest/quest_no1.atc", archive(R"(<root no="1"><quest><sub><quest no="2"/><quest no="3"/></sub></quest></root>)"), 0, 0);
    publish("Quest/quest_no2.atc", archive(R"(<root no="2"><quest><view state="enable"/></quest></root>)"), 12, 1);
    publish("Quest/quest_no3.atc", archive(R"(<root no="3"><quest><view state="enable"/></quest></root>)"), 13, 1);
    publish("UI/Map/Thumbnail/thumb_map_no1.png", content::png(), 14, 1);
    // The stage quest's own archive is on the device already (the base package brought it).
    writeText(local("Quest/quest_no1.atc"), readText(cloud / "Package/Quest/quest_no1.atc"));
    zr::Playdata* playdata = zr::Playdata::getIns();
    playdata->setQuestState(3, zr::EQuestState::Destroy);
    zr::SVariables quest;
    quest.num2 = 1;
    EXPECT_EQ(run(zr::ELayerLoadingQuest, &quest), std::vector<int>{1});
    EXPECT_EQ(readText(local("UI/Map/Thumbnail/thumb_map_no1.png")), content::png());
    EXPECT_EQ(playdata->getQuestState(2), static_cast<uint32_t>(zr::EQuestState::Enable));
    EXPECT_EQ(playdata->getQuestState(3), static_cast<uint32_t>(zr::EQuestState::Destroy)) << "kept";
}

// Each file below is answered badly by the server, though the transfer itself reports success for most: none
// is installed, none of their packages recorded; a second start against a good server fetches them all.
TEST_F(Loading, HostileServerLeavesNothingInstalledOrRecorded) {
    writeManifest(R"(<files><file path="Quest/quest_no1.atc"/><file path="Quest/quest_no2.atc"/>
        <file path="Quest/quest_no3.atc"/><file path="UI/Map/Thumbnail/thumb_map_no1.png"/>
        <file path="Quest/quest_no4.atc"/><file path="Particle/ps_cut.plist"/><file path="Spine/cut.json"/>
        <file path="Spine/cut.atlas"/><file path="Model/cut.obj"/><file path="UI/Map/Thumbnail/thumb_map_no2.png"/>
        </files><sound><bgm no="1"/><bgm no="2"/><se no="1"/></sound>)");
    // The transfers that lose half the file but agree with their own byte count: only the file itself tells.
    const std::map<std::string, std::pair<Misbehaviour, uint32_t>> hostile = {
        {"Quest/quest_no1.atc", {Misbehaviour::ShortLength, 1}},
        {"Quest/quest_no2.atc", {Misbehaviour::CloseWithoutLength, 2}},
        {"Quest/quest_no3.atc", {Misbehaviour::HtmlPage, 3}},
        {"UI/Map/Thumbnail/thumb_map_no1.png", {Misbehaviour::HtmlPage, 5}},
        {"Sound/BGM/bgm_no1.ogg", {Misbehaviour::Huge, 6}},
        {"Sound/SE/se_no1.ogg", {Misbehaviour::Endless, 7}},
        {"Particle/ps_cut.plist", {Misbehaviour::ShortLength, 8}},
        {"Spine/cut.json", {Misbehaviour::CloseWithoutLength, 9}},
        {"Spine/cut.atlas", {Misbehaviour::ShortLength, 10}},
        {"Model/cut.obj", {Misbehaviour::CloseWithoutLength, 11}},
        {"UI/Map/Thumbnail/thumb_map_no2.png", {Misbehaviour::CloseWithoutLength, 12}},
        {"Sound/BGM/bgm_no2.ogg", {Misbehaviour::ShortLength, 13}},
    };
    const std::string model = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nf 1 2 3\nf 2 4 3\n";
    for (const auto& [file, how] : hostile) {
        const std::string ext = fs::path(file).extension().string();
        publish(file, ext == ".atc"     ? archive("<root>" + std::string(4096, 'q') + "</root>")
                      : ext == ".png"   ? content::png(64)
                      : ext == ".plist" ? content::plist("particle")
                      : ext == ".json"  ? fileText(fs::path(TOLVARN_SOURCE_DIR) / "tests/data/skeleton/hero.json")
                      : ext == ".atlas" ? fileText(fs::path(TOLVARN_SOURCE_DIR) / "tests/data/skeleton/hero.atlas")
                      : ext == ".obj"   ? model
                                        : content::ogg(640),
                how.second, 1);
    }
    publish("Quest/quest_no4.atc", archive("<root no=\"4\"/>"), 4, 1);  // the one well-behaved file
    CloudServer server(cloud);
    for (const auto& [file, how] : hostile) server.misbehave("Package/" + file, how.first);
    useCloud(httpOptions(server));
    zr::LaunchConfig::get().maxDownloadBytes = 256 * 1024;

    EXPECT_EQ(run(zr::ELayerLoadingPackage), std::vector<int>{1});
    host::cloud::App::destroyInstance();  // joins the cancelled transfers
    for (const auto& [file, how] : hostile) EXPECT_FALSE(fs::exists(local(file))) << file;
    EXPECT_FALSE(partialFilesLeft());
    EXPECT_EQ(recorded(), (std::map<uint32_t, uint32_t>{{4, 1}}));

    server.behave();
    useCloud(httpOptions(server));
    restartGame();
    EXPECT_EQ(run(zr::ELayerLoadingPackage), std::vector<int>{1});
    for (const auto& [file, how] : hostile) EXPECT_EQ(readText(local(file)), readText(cloud / "Package" / file)) << file;
    EXPECT_EQ(recorded(), (std::map<uint32_t, uint32_t>{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1},
                                                        {8, 1}, {9, 1}, {10, 1}, {11, 1}, {12, 1}, {13, 1}}));
}

// Versions that would wrap or be stored as "-1" skip their package: the installed file stays, nothing is
// recorded, and a later good version still comes down.
TEST_F(Loading, PackageVersionsOutsideOneTo2To31AreSkipped) {
    const std::vector<nlohmann::json> bad = {-1,    0,    1.5,  4294967297ll, 2147483648ll, nlohmann::json::array({3}),
                                             "-1", "3x", true, nullptr};
    std::string files;
    for (std::size_t i = 0; i < bad.size(); ++i) files += "<file path=\"Quest/quest_no" + std::to_string(i + 10) + ".atc\"/>";
    writeManifest("<files>" + files + "</files>");
    const std::string oldBytes = archive("<root>old</root>"), newBytes = archive("<root>new</root>");
    for (std::size_t i = 0; i < bad.size(); ++i) {
        const std::string file = "Quest/quest_no" + std::to_string(i + 10) + ".atc";
        writeText(local(file), oldBytes);
        publish(file, newBytes, static_cast<uint32_t>(i + 10), 1);
        database["packageversion"][std::to_string(i + 10)]["version"] = bad[i];
    }
    // Package numbers are held to the same rule.
    database["packageversion"]["-3"] = {{"name", "quest_no10.atc"}, {"version", 5}};
    database["packageversion"]["4294967306"] = {{"name", "quest_no10.atc"}, {"version", 5}};
    writeDatabase();
    EXPECT_EQ(run(zr::ELayerLoadingPackage), std::vector<int>{1});
    for (std::size_t i = 0; i < bad.size(); ++i) {
        EXPECT_EQ(readText(local("Quest/quest_no" + std::to_string(i + 10) + ".atc")), oldBytes) << bad[i].dump();
    }
    EXPECT_TRUE(recorded().empty());

    for (std::size_t i = 0; i < bad.size(); ++i) database["packageversion"][std::to_string(i + 10)]["version"] = "2";
    database["packageversion"].erase("-3");
    database["packageversion"].erase("4294967306");
    writeDatabase();
    restartGame();
    EXPECT_EQ(run(zr::ELayerLoadingPackage), std::vector<int>{1});
    std::map<uint32_t, uint32_t> expected;
    for (std::size_t i = 0; i < bad.size(); ++i) {
        EXPECT_EQ(readText(local("Quest/quest_no" + std::to_string(i + 10) + ".atc")), newBytes);
        expected[static_cast<uint32_t>(i + 10)] = 2;
    }
    EXPECT_EQ(recorded(), expected);
}

// A failure that no waiting can mend is reported within a few frames, not after the 30 s rule: "no network"
// when the cloud cannot be reached, a failure when it answers with an error or the file cannot be stored.
TEST_F(Loading, ImmediateFailuresAreReportedAtOnce) {
    publishBasePackage();
    CloudServer server(cloud);
    struct Case {
        const char* what;
        std::function<void(host::cloud::AppOptions&)> arrange;
        int expected;
    };
    const Case cases[] = {
        {"database not JSON", [&](host::cloud::AppOptions&) { writeText(cloud / "database.json", "<html>"); }, 2},
        {"database answers 500",
         [&](host::cloud::AppOptions&) { server.misbehave("database.json", Misbehaviour::ServerError); }, 2},
        {"file answers 500",
         [&](host::cloud::AppOptions&) {
             server.misbehave("Package/Language/ja.lproj/Localizable.atc", Misbehaviour::ServerError);
         },
         2},
        {"data folder cannot be written",
         [&](host::cloud::AppOptions&) { writeText(appStorage() / "Package/Language", "a file where a folder goes"); },
         2},
        {"no server", [&](host::cloud::AppOptions& o) { o.databaseUrl = "http://127.0.0.1:1/database.json"; }, 6},
    };
    for (const Case& c : cases) {
        server.behave();
        writeDatabase();
        fs::remove_all(appStorage() / "Package");
        host::cloud::AppOptions options = httpOptions(server);
        c.arrange(options);
        useCloud(options);
        int frames = 0;
        EXPECT_EQ(run(zr::ELayerLoadingPackage, nullptr, 3000, [&](int frame) { frames = frame; }),
                  std::vector<int>{c.expected})
            << c.what;
        EXPECT_LT(frames, 30 * 60 / 2) << c.what << ": well before the 30 s no-progress rule";
        EXPECT_EQ(scene->getChildByTag(12001), nullptr) << c.what;
    }
    host::cloud::App::destroyInstance();
    EXPECT_FALSE(partialFilesLeft());
    EXPECT_TRUE(recorded().empty());
}

// A name the path check refuses leaves its package unrecorded, though its other file arrived; names with
// spaces, "+", "@" and any other UTF-8 come down as they are.
TEST_F(Loading, RefusedNameLeavesItsPackageIncomplete) {
    writeManifest(R"(<files><file path="Language/ja.lproj/Localizable.atc"/>
        <file path="Language/en.lproj/../en.lproj/Localizable.atc"/><file path="Quest/with space+a@b.atc"/>
        <file path="Quest/caf&#xe9;.atc"/></files>)");
    publish("Language/ja.lproj/Localizable.atc", archive("\"hello\"=\"ja\";\n"), 1, 1);
    publish("Quest/with space+a@b.atc", archive("<root/>"), 2, 1);
    publish("Quest/caf\xc3\xa9.atc", archive("<root/>"), 3, 1);
    EXPECT_EQ(run(zr::ELayerLoadingPackage), std::vector<int>{1});
    EXPECT_TRUE(fs::exists(local("Language/ja.lproj/Localizable.atc")));
    EXPECT_TRUE(fs::exists(local("Quest/with space+a@b.atc")));
    EXPECT_TRUE(fs::exists(local("Quest/caf\xc3\xa9.atc")));
    EXPECT_EQ(recorded(), (std::map<uint32_t, uint32_t>{{2, 1}, {3, 1}}));
}

}  // namespace
