#pragma once
// A paged chooser over a list of quests: every open quest of the list is a button with the icon of its
// mode, eighteen to a page in six columns of three. The button released last is the choice (its icon
// blinks) and its quest number goes to the creator, which keeps the chooser and hides or shows it.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/math/Vec2.h"
#include "engine/ui/scrolling/PageView.h"
#include "game/app/LayerBase.h"

namespace engine {
class Ref;
namespace ui {
class Button;
class PageView;
}  // namespace ui
}  // namespace engine

namespace zr {

/// The quest chooser (tag 35001).
class LayerQuestSelect : public LayerBase {
public:
    /// The creator's answer: the chosen quest.
    using Callback = std::function<void(uint32_t)>;

    /// A chooser over the open quests of quests, centred at centre; markedIndex (a position among the shown
    /// quests, -1 none) starts as the choice. Null when init fails.
    static LayerQuestSelect* createLayer(const std::vector<uint32_t>& quests, int markedIndex, const Callback& callback,
                                         const engine::Vec2& centre, bool animatedClose);
    /// Nothing of its own to free: every node is a child.
    ~LayerQuestSelect() override = default;

    using LayerBase::init;  // the base's own init stays in reach beside this one
    /// Builds the window, its pages and buttons; false when the layer fails.
    bool init(const std::vector<uint32_t>& quests, int markedIndex, const Callback& callback,
              const engine::Vec2& centre, bool animatedClose);
    /// A quest button's touch: on release it becomes the choice and is reported.
    void onButtonClicked(engine::Ref* sender, int touchType);
    /// The base update, then sequence 0, the chooser's only one.
    void update(float dt) override;
    /// Sequence 0: nothing to do but wait for a button.
    void seqInit(float dt);
    /// The page view's listener; a page turn needs nothing.
    void pageViewEvent(engine::Ref* sender, engine::ui::PageView::EventType type);
    /// Closes (shrinking with animatedClose), then done, then removes the layer.
    void removeLayer(const std::function<void()>& done);
    /// Grows the window back from scale 0, then done.
    void open(const std::function<void()>& done);
    /// Shrinks the window to scale 0, then done.
    void close(const std::function<void()>& done);

    /// The page view, or null.
    engine::ui::PageView* getPageView() const { return pageView; }

    std::vector<uint32_t> questList;                ///< the open quests shown, in list order
    bool isCloseAnim = false;                       ///< removeLayer shrinks the window first
    engine::ui::Button* selectedButton = nullptr;   ///< the current choice (a child of a page)
    Callback callback;                              ///< the creator's answer

    /// Node and action tags.
    static constexpr int kTagLayer = 35001, kTagWindow = 35002, kTagIcon = 35003, kTagBlink = 35004;

private:
    void blink(engine::ui::Button* button);
    engine::Node* window = nullptr;
    engine::ui::PageView* pageView = nullptr;
};

}  // namespace zr
