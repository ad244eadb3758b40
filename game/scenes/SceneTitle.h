#pragma once
// The title scene's entry point, which the boot scene hands over to. This is the least its caller needs until
// the title scene's own work lands: a coloured screen with the game's name and a "tap" caption, so that a run
// shows the game is alive. The state check, the package download and the save load come with that work.

#include "game/app/SceneBase.h"

namespace zr {

/// The title scene (a placeholder screen for now).
class SceneTitle : public SceneBase {
public:
    /// Builds the title scene by the scene pattern; null when no engine scene can be made.
    static engine::Scene* createScene();
    /// Builds the screen and switches the tap effect on, as the title does.
    bool init() override;
    /// The base machine, then the caption's blink.
    void update(float dt) override;

private:
    engine::Node* caption_ = nullptr;
};

}  // namespace zr
