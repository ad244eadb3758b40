/*
 * Answers the stage map's calls for notices and the opening story: the first opens nothing, the
 * second saves the story's outcome and then builds a fresh map.
 */
#include "game/scenes/stage/StageSeams.h"

#include "engine/scene/Director.h"
#include "engine/scene/Transition.h"
#include "game/data/save/Playdata.h"
#include "game/scenes/stage/SceneStage.h"

namespace zr::stageseam {
bool showNotices(SceneStage*) { return false; }

void playOpeningStory() {
    Playdata* playdata = Playdata::getIns();
    playdata->setEventFlag(static_cast<EEventFlag>(1), true);
    // A destroyed planet keeps its state; enabling it would undo the loss.
    if (playdata->getQuestState(1) != static_cast<uint32_t>(EQuestState::Destroy)) {
        playdata->setQuestState(1, EQuestState::Enable);
    }
    engine::Scene* map = SceneStage::createScene();
    engine::Director::getInstance()->replaceScene(engine::TransitionMoveInT::create(1.0f, map));
}

}  // namespace zr::stageseam
