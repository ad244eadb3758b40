#pragma once
// The sound page of the etc scene: two sliders, music and effects, that store the volume in the save data
// and apply it to the sound player while the ball is dragged. It plays nothing of its own when they move.

#include <functional>

#include "engine/math/Vec2.h"
#include "game/app/LayerBase.h"

namespace zr {

/// Sound page (window tag: the layer's tag + 1).
class LayerSound : public LayerBase {
public:
    /// A page centred on centre with the given layer tag, unfolding when animate is set; null when the layer
    /// cannot be made. The caller adds it.
    static LayerSound* createLayer(bool animate, const engine::Vec2& centre, int tag);
    /// Closes the page: see zr::menupage::close. The page never closes itself.
    void removeLayer(const std::function<void()>& done, bool animate);

    /// Sequence 0: nothing to do but wait.
    void seqInit(float dt);
    void update(float dt) override;

    /// Node tags inside the window of the two sliders.
    static constexpr int kTagSliderBgm = 1, kTagSliderSe = 2;
    /// Window size.
    static constexpr float kWidth = 580, kHeight = 250;

    bool animate = false;  ///< whether the page opened with its unfolding

private:
    using LayerBase::init;
    bool init(bool animate, const engine::Vec2& centre, int tag);
};

}  // namespace zr
