#include "game/scenes/stage/StageSeams.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Transition.h"
#include "game/data/save/Playdata.h"
#include "game/scenes/stage/SceneStage.h"

namespace zr::stageseam {
namespace {

constexpr const char* kLockedName = "locked";

}  // namespace

void addMenuBar(engine::Node* layer) {
    if (!layer) return;
    engine::Node* bar = engine::Node::create();
    layer->addChild(bar, 0, kTagMenuBar);
}

void lockMenuBar(engine::Node* layer) {
    if (engine::Node* bar = layer ? layer->getChildByTag(kTagMenuBar) : nullptr) bar->setName(kLockedName);
}

void freeMenuBar(engine::Node* layer) {
    if (engine::Node* bar = layer ? layer->getChildByTag(kTagMenuBar) : nullptr) bar->setName("");
}

bool isMenuBarLocked(engine::Node* layer) {
    engine::Node* bar = layer ? layer->getChildByTag(kTagMenuBar) : nullptr;
    return bar && bar->getName() == kLockedName;
}

bool showNotices(SceneStage*) { return false; }

void playOpeningStory() {
    Playdata* playdata = Playdata::getIns();
    playdata->setEventFlag(static_cast<EEventFlag>(1), true);
    if (playdata->getQuestState(1) != static_cast<uint32_t>(EQuestState::Destroy)) {
        playdata->setQuestState(1, EQuestState::Enable);
    }
    engine::Scene* map = SceneStage::createScene();
    engine::Director::getInstance()->replaceScene(engine::TransitionMoveInT::create(1.0f, map));
}

void pushRecoveryTutorial(const std::string& title, const std::string&, const std::string& picture) {
    engine::logInfo("stage", "tutorial page \"" + title + "\" (" + picture + ") is not built yet; not shown");
}

}  // namespace zr::stageseam
