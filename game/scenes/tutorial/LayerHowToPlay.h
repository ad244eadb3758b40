#pragma once
// The controls explained on one black page: two battle screenshots and the captions beside and over them.
// It has no buttons: every tap goes to its owner, which removes the page by its tag when it is done with it.
// The page's opacity cascades to every caption, so an owner can fade the whole page in at once.

#include <functional>

#include "game/app/LayerBase.h"

namespace zr {

/// How-to-play overlay (tag 32001).
class LayerHowToPlay : public LayerBase {
public:
    /// A page calling onTap at the end of every tap on it (nothing for an empty onTap); null when the layer
    /// cannot be made. The caller adds it to its own node tree.
    static LayerHowToPlay* createLayer(const std::function<void()>& onTap);

    /// Loads the tutorial sheet its screenshots come from.
    LayerHowToPlay();
    /// Removes the tutorial sheet's frames again.
    ~LayerHowToPlay() override;

    /// Sequence 0: nothing to do but wait.
    void seqInit(float dt);
    void update(float dt) override;

    /// Node tag of the page.
    static constexpr int kTagLayer = 32001;
    /// The text scale away from Japanese.
    static constexpr float kScaleOtherLanguages = 0.8f;

private:
    using LayerBase::init;
    bool init(const std::function<void()>& onTap);
};

}  // namespace zr
