#pragma once
// The stage map's test bench: a small star system of four planets (records in the device's package folder),
// a triangle standing in for the planet model, the route dot emitter, the frames the map's windows name,
// and the save data set per test.

#include "tests/game/data/LoadingTestSupport.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/scenes/stage/SceneStage.h"

namespace stagetest {

using namespace loadingtest;

/// The scene layer of the running engine scene (the scene pattern puts it second).
template <class T>
T* runningLayer() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene && scene->getChildrenCount() > 1 ? dynamic_cast<T*>(scene->getChildren().at(1)) : nullptr;
}

/// Every node of type T under root.
template <class T>
void collect(engine::Node* root, std::vector<T*>& out) {
    if (auto* t = dynamic_cast<T*>(root)) out.push_back(t);
    for (engine::Node* child : root->getChildren()) collect(child, out);
}
template <class T>
std::vector<T*> all(engine::Node* root) {
    std::vector<T*> out;
    if (root) collect(root, out);
    return out;
}

class StageFixture : public LoadingFixture {
protected:
    void SetUp() override {
        LoadingFixture::SetUp();
        engine::setLogLevel(engine::LogLevel::Error);  // sheets, fonts and sounds are missing here
        engine::FileUtils::getInstance()->setWritablePath(data.string());
        writeText(local("setting_no1.atc"), archive(R"(<root no="1"><setting><max stage="1" quest="4" story="3"/></setting></root>)"));
        writeText(local("Stage/stage_no1.atc"), archive(R"(<root no="1"><stage><scroll>
            <quest no="1"/><quest no="2"/><quest no="3"/><quest no="4"/></scroll></stage></root>)"));
        // Planet 3 stands beyond the first screen; planet 1 has two sub-quests.
        quest(1, 420, 330, 0.75f, 300, 100, R"(<sub><quest no="101"/><quest no="102"/></sub>)");
        quest(2, 640, 220, 0.8f, 1000, 120, "");
        quest(3, 1400, 360, 1.0f, 40, 140, "");
        quest(4, 1700, 250, 1.0f, 50, 160, "");
        quest(101, 0, 0, 1.0f, 10, 100, "", "survival");
        quest(102, 0, 0, 1.0f, 10, 100, "", "time");
        writeText(local("Model/model_planet.obj"), "v -50 -50 0\nv 50 -50 0\nv 0 50 0\nf 1 2 3\n");
        for (const char* emitter : {"ps_road_point.plist", "ps_light_point.plist", "ps_blackhole_warp.plist"}) {
            writeText(local(std::string("Particle/") + emitter),
                      readText(fs::path(TOLVARN_SOURCE_DIR) / "content/particle/package" / emitter));
        }
        addWindowFrames();
        zr::CmUtil::getIns()->setSearchPath();
        playdata = zr::Playdata::getIns();
        for (uint32_t q : {1u, 2u, 3u, 4u}) playdata->setQuestState(q, zr::EQuestState::Disable);
        playdata->setQuestState(1, zr::EQuestState::Enable);
        // The map's one-time notices are all seen, so that no message window stands over the map; the
        // notice tests clear them again.
        for (int32_t flag : kNoticeFlags) playdata->setEventFlag(static_cast<zr::EEventFlag>(flag), true);
    }
    void TearDown() override {
        LoadingFixture::TearDown();
        engine::setLogLevel(engine::LogLevel::Debug);
    }

    /// A quest record at (x, y) with its revival price and maximum stamina; extra goes inside "quest".
    void quest(uint32_t no, int x, int y, float scale, uint32_t gold, uint32_t stamina, const std::string& extra,
               const char* mode = "kill") {
        const std::string n = std::to_string(no);
        writeText(local("Quest/quest_no" + n + ".atc"),
                  archive("<root no=\"" + n + "\"><cm name=\"quest_name_no" + n + "\" summary=\"quest_summary_no" + n +
                          "\"/><quest mode=\"" + mode + "\">" + extra + "<view state=\"disable\" x=\"" +
                          std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" scale=\"" + std::to_string(scale) +
                          "\" time=\"2.0\"><lines><line x=\"" + std::to_string(x + 40) + "\" y=\"" + std::to_string(y) +
                          "\" num=\"4\" vecX=\"30\" vecY=\"0\"/></lines></view><map stamina=\"" + std::to_string(stamina) +
                          "\" gold=\"" + std::to_string(gold) + "\"/></quest></root>"));
    }

    // The frames of the windows' buttons, so that they have a size.
    static void addWindowFrames() {
        std::vector<uint8_t> pixels(static_cast<size_t>(64 * 64 * 4), 255);
        engine::Texture2D* texture = engine::Texture2D::createWithPixels(pixels.data(), 64, 64);
        auto* cache = engine::SpriteFrameCache::getInstance();
        for (const char* name : {"ui_utility_window_yesno.png", "ui_utility_yes_off.png", "ui_utility_yes_on.png",
                                 "ui_utility_no_off.png", "ui_utility_no_on.png", "ui_cm_item_off.png",
                                 "ui_cm_item_on.png", "ui_cm_mode_kill.png", "ui_cm_mode_survival.png",
                                 "ui_cm_mode_time.png", "ui_cm_quest_off.png", "ui_cm_quest_on.png",
                                 "ui_stage_recovery_off.png", "ui_stage_recovery_on.png", "ui_stage_recovery_dis.png",
                                 "ui_utility_window.png", "ui_utility_gauge.png"}) {
            cache->addSpriteFrame(engine::SpriteFrame::createWithTexture(texture, engine::Rect(0, 0, 60, 60)), name);
        }
    }

    /// Shows a fresh stage map and answers its layer.
    zr::SceneStage* showMap() {
        engine::Director::getInstance()->replaceScene(zr::SceneStage::createScene());
        harness->step(2);
        return runningLayer<zr::SceneStage>();
    }

    zr::Playdata* playdata = nullptr;
    /// The event flags the map's notices set when they close.
    static constexpr int32_t kNoticeFlags[] = {24, 19, 20, 21, 22, 23, 26, 18};
};

}  // namespace stagetest
