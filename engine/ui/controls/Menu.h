#pragma once
// A layer of menu items that takes touches: a touch that begins on an enabled, visible item
// selects it and is swallowed; moving over another item selects that one instead; the release
// activates the item under the finger (none when it ended outside every item); a cancelled touch
// activates nothing. Like the engines the game was written for, the menu fills the screen, sits at
// its centre and places items relative to that centre.

#include <initializer_list>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/input/EventListenerTouch.h"
#include "engine/scene/Layer.h"
#include "engine/ui/controls/MenuItem.h"

namespace engine::ui {

/// A set of tappable items.
class Menu : public Layer {
public:
    /// An empty menu (autoreleased).
    static Menu* create();
    /// A menu with items.
    static Menu* create(std::initializer_list<MenuItem*> items);
    /// A menu with items.
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    bool init() override;

    /// When disabled the menu takes no touches.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    /// Swallows the touches it claims (true by default).
    void setSwallowTouches(bool swallow) { listener_->setSwallowTouches(swallow); }

    /// Stacks the items top to bottom around the centre, padding points apart.
    void alignItemsVertically(float padding = 5);
    /// Lines the items up left to right around the centre, padding points apart.
    void alignItemsHorizontally(float padding = 5);

    void onEnter() override;
    void onExit() override;

    /// Prefer create().
    Menu() = default;

private:
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch);
    void onTouchCancelled(Touch* touch);
    MenuItem* itemAt(const Vec2& worldPoint) const;
    bool isVisibleInTree() const;

    RefPtr<EventListenerTouchOneByOne> listener_;
    RefPtr<Touch> touch_;
    RefPtr<MenuItem> selected_;
    bool enabled_ = true;
};

}  // namespace engine::ui
