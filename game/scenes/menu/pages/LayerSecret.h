#pragma once
// An empty page window of the etc scene, opened and closed like its other pages. The etc scene's column
// has three entries, so nothing in the game opens it today; it is kept for a fourth entry.

#include <functional>

#include "engine/math/Vec2.h"
#include "game/app/LayerBase.h"

namespace zr {

/// Secret page (window tag: the layer's tag + 1).
class LayerSecret : public LayerBase {
public:
    /// A page centred on position with the layer tag tag, unfolding when animate is set; null when the layer
    /// cannot be made. It takes no touches: they pass to what lies beneath.
    static LayerSecret* createLayer(bool animate, const engine::Vec2& position, int tag);
    /// Closes the page: see zr::menupage::close.
    void removeLayer(const std::function<void()>& done, bool animate);

    /// Sequence 0: nothing to do but wait.
    void seqInit(float dt);
    void update(float dt) override;

    /// Window size.
    static constexpr float kSize = 580;

    bool animate = false;  ///< whether the page opened with its unfolding

private:
    using LayerBase::init;
    bool init(bool animate, const engine::Vec2& position, int tag);
};

}  // namespace zr
