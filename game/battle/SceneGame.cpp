/*
 * Copies the set-up record at init, shows its numbers as a caption, and passes the record on when
 * the scene is entered.
 */
#include "game/battle/SceneGame.h"

#include <string>

#include "engine/scene/Layer.h"
#include "engine/text/Label.h"
#include "game/battle/MngGame.h"

namespace zr {

engine::Scene* SceneGame::createScene(SGame& game) { return createSceneOf<SceneGame>(game); }

bool SceneGame::init(const SGame& game) {
    if (!SceneBase::init()) return false;
    game_ = game;
    layerZ0->addChild(engine::LayerColor::create(engine::Color4B(16, 16, 24, 255)));
    const std::string caption = "quest " + std::to_string(game_.questNo) + " / stage " + std::to_string(game_.stageNo);
    // A label that cannot be made only costs the caption; init still succeeds.
    if (auto* label = engine::Label::createWithSystemFont(caption, "arial", 32)) {
        label->setPosition(568, 320);
        addChild(label);
    }
    return true;
}

void SceneGame::onEnter() {
    SceneBase::onEnter();
    // Creates the manager if needed and overwrites its record on every entry.
    MngGame::getIns()->init(game_);
}

}  // namespace zr
