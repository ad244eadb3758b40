#pragma once
// A plain text box of a given size (the pause scene shows the chosen row's summary in one). It does not
// close by itself: its owner closes it with removeLayer.

#include <functional>
#include <string>

#include "engine/math/Size.h"
#include "engine/math/Vec2.h"
#include "game/app/LayerBase.h"

namespace zr {

/// Text box (tag 38001; window 38002).
class LayerSummary : public LayerBase {
public:
    /// A box showing text (already localised) at position with size; null when the layer cannot be made.
    static LayerSummary* createLayer(const std::string& text, bool animate, engine::Vec2 position, engine::Size size);

    /// Closes the box (animated when it opened animated), calls done, then removes it.
    void removeLayer(const std::function<void()>& done);
    /// Sequence 0: nothing to do but wait.
    void seqInit(float dt);

    void update(float dt) override;

    /// Node tags of the box.
    static constexpr int kTagLayer = 38001, kTagWindow = 38002;

private:
    using LayerBase::init;  // the base's own init stays in sight beside the one below
    bool init(const std::string& text, bool animate, engine::Vec2 position, engine::Size size);

    bool animate = false;
};

}  // namespace zr
