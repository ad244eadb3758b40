#pragma once
// The etc scene: a starry background, the menu bar, and a column of three menu buttons that open the
// sound, setting and credits pages beside it. One page at a time: a press folds the open page away first
// and opens the chosen one when the fold is done (the same button closes and reopens its page).

#include "game/app/SceneBase.h"

namespace zr {

/// Etc scene.
class SceneEtc : public SceneBase {
public:
    /// The scene pattern: an engine scene holding a new etc scene; the empty scene when init fails.
    static engine::Scene* createScene();

    /// Loads the scene's sheet.
    SceneEtc();
    /// Removes the sheet's frames again.
    ~SceneEtc() override;

    /// Builds the scene; false only when the scene base's init fails.
    bool init() override;
    /// Opens the page of menu index 0 sound, 1 setting, 2 credits, 3 secret; other indices do nothing.
    void showMenu(int index);
    /// The base machine, then sequence 0 (the scene only waits) or 1.
    void update(float dt) override;
    /// Sequence 0: the pages and buttons do the work; the scene only waits.
    void seqInit(float dt);
    /// Sequence 1: nothing enters it.
    void seqNext(float dt);

    /// Layer tags of the pages, in the order the menu closes them.
    static constexpr int kPageTags[] = {21001, 22001, 24001, 25001};

private:
    void onMenu(int index);
};

}  // namespace zr
