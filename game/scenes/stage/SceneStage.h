#pragma once
// The stage map's entry point, as little of it as its callers need until the stage map itself lands: the
// scene pattern (the title replaces itself with it, without a transition), a plain screen that shows the
// hand-over arrived with the menu bar, and, once shown, freeing what the last battle left behind. The star
// map, its planets and the quest windows come with the stage map's own work, which replaces this file pair.

#include "game/app/SceneBase.h"

namespace zr {

/// The stage map scene (a placeholder screen for now).
class SceneStage : public SceneBase {
public:
    /// The scene pattern: an engine scene holding a new stage map; the empty scene when init fails.
    static engine::Scene* createScene();
    /// Builds the placeholder screen; false only when the scene base's init fails.
    bool init() override;
    /// Once the map is shown: the battle manager and the particle pool of the last battle are freed.
    void onEnterTransitionDidFinish() override;

    /// Node tag of the placeholder caption.
    static constexpr int kTagCaption = 5001;
    /// The sheet of the menu bar and the shared menu frames, and its texture.
    static constexpr const char* kSheetCm = "ui_cm.plist";
    static constexpr const char* kSheetCmTexture = "ui_cm.pvr.ccz";
};

}  // namespace zr
