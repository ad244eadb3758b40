#pragma once
// A paged chooser over rows that the caller builds (an icon, a name, a price): each row sits on a button, four
// rows to a page of a page view that the player swipes through, and the caller hears which row was pressed.
// The pressed row blinks until another is pressed or stopSelectAnime is called. It does not close by itself:
// its owner closes it with removeLayer.

#include <functional>
#include <string>

#include "engine/base/Vector.h"
#include "engine/math/Vec2.h"
#include "engine/ui/controls/Button.h"
#include "engine/ui/scrolling/PageView.h"
#include "game/app/LayerBase.h"

namespace zr {

/// List chooser (tag 40001; window 40002; page view 40004; row buttons tagged with their row index).
class LayerListSelect : public LayerBase {
public:
    /// A chooser of rows at position; buttonImage is the base of the row button frames ("_off", "_on", "_dis").
    static LayerListSelect* createLayer(engine::Vector<engine::Node>& rows, const std::function<void(int)>& callback,
                                        const std::string& buttonImage, const engine::Vec2& position, bool animate);

    /// Closes the chooser (animated when it opened animated), calls done, then removes it.
    void removeLayer(const std::function<void()>& done);
    /// Stops the selected row's blink and makes it fully opaque; the selection stays.
    void stopSelectAnime();
    /// Disables every row button (while the owner waits for a window of its own).
    void lockAllBtn();
    /// Enables every row button.
    void freeAllBtn();
    /// The row buttons' touch handler: selects the row and answers its index.
    void onButtonClicked(engine::Ref* sender, engine::ui::Widget::TouchEventType event);
    /// The page view's handler; page turns need nothing.
    void pageViewEvent(engine::Ref* sender, engine::ui::PageView::EventType event);
    /// Sequence 0: nothing to do but wait.
    void seqInit(float dt);

    /// The row buttons in row order.
    const engine::Vector<engine::ui::Button>& getButtons() const { return buttons; }
    /// The selected row button, or null.
    engine::ui::Button* getSelected() const { return selected; }

    void update(float dt) override;

    /// Node tags of the chooser.
    static constexpr int kTagLayer = 40001, kTagWindow = 40002, kTagPageView = 40004;
    /// Rows on one page.
    static constexpr int kRowsPerPage = 4;

private:
    using LayerBase::init;  // the base's own init stays in sight beside the one below
    bool init(engine::Vector<engine::Node>& rows, const std::function<void(int)>& callback,
              const std::string& buttonImage, const engine::Vec2& position, bool animate);

    bool animate = false;
    std::function<void(int)> callback;
    engine::ui::Button* selected = nullptr;
    engine::Vector<engine::ui::Button> buttons;
};

}  // namespace zr
