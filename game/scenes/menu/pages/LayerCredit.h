#pragma once
// The credits page of the etc scene: a vertically scrolling list of who made the game and where its
// sample fonts, sounds and art come from. It only shows text; the wording is fixed here, not localised.

#include <functional>

#include "engine/math/Vec2.h"
#include "game/app/LayerBase.h"

namespace zr {

/// Credits page (tag 24001, window 24002).
class LayerCredit : public LayerBase {
public:
    /// A page centred on centre, unfolding when animate is set; null when the layer cannot be made.
    static LayerCredit* createLayer(bool animate, const engine::Vec2& centre);
    /// Closes the page: see zr::menupage::close.
    void removeLayer(const std::function<void()>& done, bool animate);

    /// Sequence 0: nothing to do but wait.
    void seqInit(float dt);
    void update(float dt) override;

    /// Node tags of the page, its window and the list inside the window.
    static constexpr int kTagLayer = 24001, kTagWindow = 24002, kTagList = 1;
    /// Window size, and the height of the list's content (the view shows 560 of it).
    static constexpr float kWidth = 580, kHeight = 600, kInnerHeight = 770;

    bool animate = false;  ///< whether the page opened with its unfolding

private:
    using LayerBase::init;
    bool init(bool animate, const engine::Vec2& centre);
};

}  // namespace zr
