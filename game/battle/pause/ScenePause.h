#pragma once
// The scene the battle's pause button pushes over the battle. While it shows, the battle stands still and
// the sound is paused. It offers giving up the quest (after a question), going back to it, one boost for
// the rest of the battle and, when the player owns any, the tools that call the bonus or support character.
// A row of either list is chosen by a first tap (its summary shows) and used by a second tap on it.

#include <cstdint>
#include <string>

#include "engine/ui/Widget.h"
#include "game/app/SceneBase.h"

namespace zr {

/// Pause scene.
class ScenePause : public SceneBase {
public:
    /// An engine scene holding a new pause scene; the caller pushes it.
    static engine::Scene* createScene();

    /// Loads the pause sheet.
    ScenePause();
    /// Removes the pause sheet's frames again.
    ~ScenePause() override;

    /// Pauses sound, shows the banner and builds the buttons; false only when the base's init fails.
    bool init() override;
    /// The base's enter.
    void onEnter() override;
    /// The base's exit (which saves).
    void onExit() override;
    /// The base machine, then the one sequence.
    void update(float dt) override;
    /// Sequence 0: nothing to do but wait.
    void seqInit(float dt);
    /// Back from the background: effects go on, the music stays paused while the pause shows.
    void appWillEnterFg() override;

    /// Opens the boost list (nothing when it is open).
    void showBoostList();
    /// Opens the tool list of the owned tools (nothing when it is open).
    void showToolList();
    /// A tap on boost row index: the first selects it, a second on the same row switches the boost on.
    void onBoostRow(int index);
    /// A tap on tool row index: the first selects it, a second on the same row uses the tool.
    void onToolRow(int index);

    /// The selected row of the list now open; -1 for none.
    int32_t selectIndex = -1;

    /// Node tags of the scene.
    static constexpr int kTagToolList = 10002, kTagBoostList = 10003, kTagToolBtn = 10004, kTagBoostBtn = 10005;
    static constexpr int kTagGiveUpBtn = 10006, kTagBackBtn = 10007, kTagToolIcon = 10008, kTagToolStock = 10009;
    /// The sheet this scene loads.
    static constexpr const char* kSheetPlist = "ui_pause.plist";
    static constexpr const char* kSheetTexture = "ui_pause.pvr.ccz";

private:
    void onGiveUp(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void onBack(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    /// A list button's release: closes the other list (and the text box) first, then opens its own.
    void onListButton(engine::Ref* sender, engine::ui::Widget::TouchEventType type, bool boosts);
    /// Shows text in the text box, replacing one that is shown without animation.
    void showSummary(const std::string& text);
    /// Closes the text box when it is shown.
    void closeSummary();
    /// A yes-only window with the text of key, after the refusal sound.
    void refuse(const std::string& key);
};

}  // namespace zr
