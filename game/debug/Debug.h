#pragma once
// The developer menu: a translucent grey layer over the screen that opened it, with a scrollable list of
// 27 text commands. They flip the developer switches, restart, jump to the stage map, reset the save data,
// open the three editors, drive a running battle and read every game-data record once as a check.
//
// The list's scroll position lives for the whole run: in a file-level position shared by every menu and,
// for drags only, in developer value 2, from which a new menu starts.

#include <string>
#include <vector>

#include "engine/input/EventListenerMouse.h"
#include "engine/input/Touch.h"
#include "engine/math/Vec2.h"
#include "engine/ui/controls/Menu.h"
#include "game/app/LayerBase.h"

namespace zr {

class Debug;

/// One command row of the menu: its label and a factory the menu never calls.
struct SDebugTestName {
    const char* label;           ///< the row's text (switch rows end in ":" and get "ON" or "OFF")
    Debug* (*create)();          ///< unused; every row's factory answers null
};

/// The 27 rows; the row index is the command number.
extern const SDebugTestName g_aTestNames[27];

/// The developer menu layer (tag 51001 from the button that opens it).
class Debug : public LayerBase {
public:
    /// The menu's tag on the layer that holds it.
    static constexpr int kTagLayer = 51001;
    /// Local z order of item 0; item i has 10000 + i and tag i.
    static constexpr int kItemZ = 10000;
    /// Number of rows in the list.
    static constexpr int kItemCount = 27;
    /// Height of the scrollable list in points.
    static constexpr float kListHeight = 2240;

    /// A new menu (autoreleased); null when its initialiser fails.
    static Debug* createLayer();
    /// Puts the search paths back as they were when the menu opened.
    ~Debug() override;
    /// Grey at alpha 128 over the whole screen.
    bool init() override;
    /// The base exit, then a forced save: values the editors wrote straight into the save data reach the file.
    void onExit() override;
    /// The base update, then the label refresh.
    void update(float dt) override;

    /// Remembers where a touch began and takes it.
    bool onTouchBegan(engine::Touch* touch);
    /// Drags the list within its limits and keeps the position (also in developer value 2).
    void onTouchMoved(engine::Touch* touch);
    /// Scrolls the list by the wheel within its limits; the position is not kept in value 2.
    void onMouseScroll(const engine::MouseEvent& event);
    /// Runs the command of the tapped item.
    void menuCallback(engine::Ref* sender);
    /// Rewrites items 0 to 25 with their labels and switch states.
    void seqInit(float dt);

    /// The list of command items.
    engine::ui::Menu* getMenu() const { return menu; }
    /// Runs command `index` as a tap on its item would; an index outside 0..25 does nothing.
    void runCommand(int index);

    engine::Vec2 touchStart;             ///< where the last touch began or the last accepted drag step was
    engine::ui::Menu* menu = nullptr;    ///< the list of the 27 items (a child of the layer)

    /// The shared scroll position of every menu of this run.
    static engine::Vec2& menuPosition();

    /// Prefer createLayer(); the constructor builds the whole menu.
    Debug();

private:
    void scrollTo(float y, bool fromDrag, const engine::Vec2& touchAt);

    std::vector<std::string> pathsAtOpening_;  // the engine's search paths before the menu changed them
    std::vector<std::string> shownLabels_;     // what each item shows, so unchanged labels are not rebuilt
};

/// Reads every record of every kind whose archive the search paths find, then empties the record cache.
/// Answers the number of records read.
int debugLoadCheck();

}  // namespace zr
