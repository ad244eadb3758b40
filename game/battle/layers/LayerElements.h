#pragma once
// The element explanation page: a picture, an introduction and one line per element (icon, name and what
// it does). It claims every touch and calls its owner at the end of each tap; the owner removes it.

#include <functional>

#include "game/app/LayerBase.h"

namespace zr {

/// Element explanation overlay (tag 33001).
class LayerElements : public LayerBase {
public:
    /// A page calling onClose at the end of every tap (nothing for an empty one); null when it cannot be made.
    static LayerElements* createLayer(const std::function<void()>& onClose);

    /// Loads the tutorial sheet the chart comes from.
    LayerElements();
    /// Removes the tutorial sheet's frames again.
    ~LayerElements() override;

    /// Sequence 0: nothing to do but wait.
    void seqInit(float dt);
    void update(float dt) override;

    /// Node tag of the page.
    static constexpr int kTagLayer = 33001;

private:
    using LayerBase::init;
    bool init(const std::function<void()>& onClose);
};

}  // namespace zr
