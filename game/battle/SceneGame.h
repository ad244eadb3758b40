#pragma once
// The battle scene's entry point, which the boot scene's developer start calls. This is the least its callers
// need until the battle scene's own work lands: a scene that keeps its set-up record, hands it to the battle
// manager when it becomes active, and shows which quest it was built for.

#include "game/app/SceneBase.h"
#include "game/battle/SGame.h"

namespace zr {

/// The battle scene (entry point only for now).
class SceneGame : public SceneBase {
public:
    /// Builds the battle scene for a set-up record by the scene pattern; null when no engine scene can be made.
    static engine::Scene* createScene(SGame& game);
    /// The base's own init, kept in sight beside the one below.
    using SceneBase::init;
    /// Copies the whole record into the scene.
    bool init(const SGame& game);
    /// Hands the record to the battle manager, as the battle does once its scene is active.
    void onEnter() override;

    /// The scene's copy of the record.
    const SGame& getGame() const { return game_; }

private:
    SGame game_;
};

}  // namespace zr
