#pragma once
// A black window with one item's picture, its name and its summary text wrapped below, chosen by item kind
// and data number. Built complete, no animation, no sound, no touches; its owner removes it by its tag.

#include <cstdint>

#include "engine/math/Vec2.h"
#include "game/app/LayerBase.h"
#include "game/data/save/PlaydataBody.h"

namespace zr {

/// Item summary window (tag 37001; window 37002).
class LayerItemSummary : public LayerBase {
public:
    /// A window on item kind (1 weapon, 2 armour, 3 parts, 4 tool) and number at position. Any other kind
    /// gives an empty window. Null when the layer cannot be made.
    static LayerItemSummary* createLayer(EItemKind kind, uint32_t no, engine::Vec2 position);

    /// Sequence 0: nothing to do but wait.
    void seqInit(float dt);
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    static constexpr int kTagLayer = 37001, kTagWindow = 37002;
    static constexpr float kSummaryHeight = 250;  ///< height of the box the summary wraps in

private:
    using LayerBase::init;
    bool init(EItemKind kind, uint32_t no, engine::Vec2 position);
};

}  // namespace zr
