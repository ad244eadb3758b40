#pragma once
// The help window of the log scene: a scrolling list of help topics, each a title strip and a read button.
// The battle controls are always listed; every other topic once the game has shown it for the first time
// (its story flag is set). A read button opens an explanation overlay over the window (a tap removes it)
// or pushes a tutorial page over the scene with music and effects left playing.

#include <functional>
#include <string>

#include "engine/math/Vec2.h"
#include "game/app/LayerBase.h"

namespace engine::ui {
class ScrollView;
}

namespace zr {

/// Help window (tag 23001, window 23002).
class LayerHelp : public LayerBase {
public:
    /// A window centred on centre, unfolding when animate is set; null when the layer cannot be made.
    static LayerHelp* createLayer(bool animate, const engine::Vec2& centre);
    /// A title strip: text at size in a horizontal, non-swallowing scroll view 450 x (2 x size) anchored at
    /// the middle of its left edge on position, so that a long title can be dragged sideways while a
    /// vertical drag still scrolls the list. Not yet added anywhere.
    static engine::ui::ScrollView* makeTextScrollView(const std::string& text, float size, const engine::Vec2& position);
    /// Closes the window: see zr::menupage::close.
    void removeLayer(const std::function<void()>& done, bool animate);

    /// Sequence 0: nothing to do but wait.
    void seqInit(float dt);
    void update(float dt) override;

    /// The height of the list's content for the story flags set now: 130 + 60 per listed gated topic,
    /// at least the view's 560; only the first topic counts without a save-data object.
    static float contentHeight();

    /// Node tags of the window, its list, and the read button of listed row n (0 first) in the list.
    static constexpr int kTagLayer = 23001, kTagWindow = 23002, kTagList = 1, kTagReadBase = 100;
    /// Window size.
    static constexpr float kWidth = 580, kHeight = 600;
    /// Seconds a read button stays disabled after a press.
    static constexpr float kReadPause = 0.5f;

    bool animate = false;  ///< whether the window opened with its unfolding

private:
    using LayerBase::init;
    bool init(bool animate, const engine::Vec2& centre);
};

}  // namespace zr
