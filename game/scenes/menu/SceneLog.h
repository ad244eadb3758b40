#pragma once
// The log scene: a background, the menu bar and one menu button that opens the help window beside it;
// pressing it again folds the window away and opens it anew.

#include "game/app/SceneBase.h"

namespace zr {

/// Log scene.
class SceneLog : public SceneBase {
public:
    /// The scene pattern: an engine scene holding a new log scene; the empty scene when init fails.
    static engine::Scene* createScene();

    /// Loads the scene's sheet.
    SceneLog();
    /// Removes the sheet's frames again.
    ~SceneLog() override;

    /// Builds the scene; false only when the scene base's init fails.
    bool init() override;
    /// Opens the help window for menu index 0; other indices do nothing.
    void showMenu(int index);
    /// The base machine, then sequence 0 (the scene only waits) or 1.
    void update(float dt) override;
    /// Sequence 0: the pages and buttons do the work; the scene only waits.
    void seqInit(float dt);
    /// Sequence 1: nothing enters it.
    void seqNext(float dt);

private:
    void onMenu(int index);
};

}  // namespace zr
