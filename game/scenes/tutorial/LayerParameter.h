#pragma once
// The hero's values explained on one black page: a screenshot of the equipment screen, an intro text and one
// line per value, each led by the value's abbreviation as the screens show it. Like the how-to-play page it
// has no buttons, hands every tap to its owner and is removed by its owner, by its tag.

#include <functional>

#include "game/app/LayerBase.h"

namespace zr {

/// Parameter overlay (tag 34001).
class LayerParameter : public LayerBase {
public:
    /// A page calling onTap at the end of every tap on it (nothing for an empty onTap); null when the layer
    /// cannot be made. The caller adds it to its own node tree.
    static LayerParameter* createLayer(const std::function<void()>& onTap);

    /// Loads the tutorial sheet its screenshot comes from.
    LayerParameter();
    /// Removes the tutorial sheet's frames again.
    ~LayerParameter() override;

    /// Sequence 0: nothing to do but wait.
    void seqInit(float dt);
    void update(float dt) override;

    /// Node tag of the page.
    static constexpr int kTagLayer = 34001;
    /// The text scale away from Japanese.
    static constexpr float kScaleOtherLanguages = 0.82f;

private:
    using LayerBase::init;
    bool init(const std::function<void()>& onTap);
};

}  // namespace zr
