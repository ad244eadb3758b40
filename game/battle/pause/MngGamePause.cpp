// The pause button's release: the pause scene goes over the battle (the battle scene's exit and enter keep
// the paused span out of play time).

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "game/battle/manager/MngGame.h"
#include "game/battle/pause/ScenePause.h"

namespace zr {

void MngGame::pushPause() {
    engine::Scene* pause = ScenePause::createScene();
    if (!pause) {
        engine::logWarn("MngGame", "the pause scene could not be made");
        return;
    }
    engine::Director::getInstance()->pushScene(pause);
}

}  // namespace zr
