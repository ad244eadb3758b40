#pragma once
// The shop's entry point, as little of it as the menu bar needs until the shop itself lands: the
// scene pattern and a plain screen with a caption and the menu bar of its kind, so that the bar's way in
// and back out can be walked. The shop's own work replaces this file pair.

#include "game/app/SceneBase.h"

namespace zr {

/// The shop scene (a placeholder screen for now).
class SceneShop : public SceneBase {
public:
    /// The scene pattern: an engine scene holding a new shop; the empty scene when init fails.
    static engine::Scene* createScene();
    /// Builds the placeholder screen and its menu bar; false only when the scene base's init fails.
    bool init() override;
    /// The base machine; the placeholder has no sequence of its own.
    void update(float dt) override;

    /// Node tag of the placeholder caption.
    static constexpr int kTagCaption = 5001;
};

}  // namespace zr
