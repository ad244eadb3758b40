#pragma once
// The obtained-items window: the items just won or drawn as icons, five to a page in one row. Weapons,
// armours and parts are shown through new icons built from their data numbers, so the given nodes may stay
// in use elsewhere. It answers taps from its creation on and reports the tapped index.

#include <functional>

#include "engine/base/Vector.h"
#include "engine/math/Vec2.h"
#include "engine/ui/controls/Button.h"
#include "engine/ui/scrolling/PageView.h"
#include "game/actors/items/Item.h"
#include "game/app/LayerBase.h"

namespace zr {

/// Paged obtained-items window (tag 19001; window 19002; buttons tagged with the item index).
class LayerGetItemSelect : public LayerBase {
public:
    /// A window on items at position; callback hears the tapped index. Null when the layer cannot be made.
    static LayerGetItemSelect* createLayer(const engine::Vector<Item>& items, const std::function<void(int)>& callback,
                                           const engine::Vec2& position, bool animate);
    ~LayerGetItemSelect() override;

    /// Closes the window; done runs just before it leaves its parent. A second call does nothing.
    void removeLayer(const std::function<void()>& done);
    /// The buttons' touch handler: answers the tapped index.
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

    static constexpr int kTagLayer = 19001, kTagWindow = 19002, kTagItem = 19003;
    static constexpr int kTagPageView = 19005;  ///< the page view inside the window
    static constexpr int kColumns = 5;

private:
    using LayerBase::init;
    bool init(const engine::Vector<Item>& items, const std::function<void(int)>& callback,
              const engine::Vec2& position, bool animate);

    bool animate = false;
    bool closing = false;
    std::function<void(int)> callback;
};

}  // namespace zr
