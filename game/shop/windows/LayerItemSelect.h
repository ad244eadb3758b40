#pragma once
// The item choice window: owned or offered items as icons, twelve to a page (three columns of four), one of
// them blinking as the highlight. It decides nothing about the items: the owner hears the index of the tapped
// icon in the list it passed. Taps are ignored while the window opens and once it has begun to close.

#include <functional>

#include "engine/base/Vector.h"
#include "engine/math/Vec2.h"
#include "engine/ui/controls/Button.h"
#include "engine/ui/scrolling/PageView.h"
#include "game/actors/items/Item.h"
#include "game/app/LayerBase.h"

namespace zr {

/// Paged item choice window (tag 18001; window 18002; buttons tagged with the item index).
class LayerItemSelect : public LayerBase {
public:
    /// A window on items (parentless nodes it adopts), highlighting `selected` (-1 none); markEquipped tints
    /// the buttons of parts the main set wears. Null when the layer cannot be made.
    static LayerItemSelect* createLayer(const engine::Vector<Item>& items, int selected,
                                        const std::function<void(int)>& callback, bool markEquipped,
                                        const engine::Vec2& position, bool animate);
    ~LayerItemSelect() override;

    /// Closes the window; done runs just before it leaves its parent. A second call does nothing.
    void removeLayer(const std::function<void()>& done);
    /// Starts the blink of the highlighted button (none when nothing is highlighted).
    void runSelectBtnAnime();
    /// Stops the highlighted button's actions and makes it opaque again.
    void stopSelectAnime();
    /// The buttons' touch handler: moves the highlight and answers the highlighted index.
    void onButtonClicked(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    /// The page view's handler; page turns need nothing.
    void pageViewEvent(engine::Ref* sender, engine::ui::PageView::EventType type);
    /// Sequence 0: nothing to do but wait.
    void seqInit(float dt);
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    /// The page view inside the window.
    engine::ui::PageView* getPageView() const;
    /// The button of item index i, or null.
    engine::ui::Button* getButton(int i) const;
    /// The highlighted button, or null.
    engine::ui::Button* getSelectedButton() const { return selectedButton; }
    /// Whether taps are answered (the opening has ended and closing has not begun).
    bool isAnswering() const { return ready && !closing; }

    static constexpr int kTagLayer = 18001, kTagWindow = 18002, kTagItem = 18003, kActionBlink = 18004;
    static constexpr int kTagPageView = 18005;  ///< the page view inside the window
    static constexpr int kColumns = 3, kRows = 4;

private:
    using LayerBase::init;
    bool init(const engine::Vector<Item>& items, int selected, const std::function<void(int)>& callback,
              bool markEquipped, const engine::Vec2& position, bool animate);

    bool animate = false;
    bool ready = false;
    bool closing = false;
    engine::ui::Button* selectedButton = nullptr;
    std::function<void(int)> callback;
};

/// Button colour of an equipped part: red on the main weapon only, blue on the main armour only, yellow on
/// both; white (untinted) otherwise.
engine::Color3B equippedPartsTint(bool onMainWeapon, bool onMainArmor);

/// Pages a window of perPage icons needs for count items: at least one.
int itemPageCount(int count, int perPage);

}  // namespace zr
