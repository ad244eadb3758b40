#pragma once
// A full-screen black window with the player's best score and chain, level and gold, three whistle slots
// that sell a whistle for 1000 gold each, and a few credit lines. Nothing opens it today; its owner loads
// the "ui_cm" sheet, adds it and removes it, normally in the tap callback.

#include <cstdint>
#include <functional>

#include "game/app/LayerBase.h"

namespace zr {

/// Information window (tag 31001; gold value 31002).
class LayerInfo : public LayerBase {
public:
    /// A window calling onTap once, at the end of the first tap that reaches its background (nothing for an
    /// empty onTap); null when the layer cannot be made.
    static LayerInfo* createLayer(const std::function<void()>& onTap);

    /// Sequence 0: nothing to do but wait.
    void seqInit(float dt);
    void update(float dt) override;

    /// The quest number the best score and chain are kept under on this platform.
    static uint32_t recordQuest();

    /// Node tags: the window, the gold value, and whistle slot i (0..2), a button or an owned picture.
    static constexpr int kTagLayer = 31001, kTagGold = 31002, kTagSlotBase = 31010;
    /// The price of one whistle, and the tool number of the whistle.
    static constexpr int32_t kWhistlePrice = 1000;
    static constexpr uint32_t kWhistleTool = 1;

private:
    using LayerBase::init;
    bool init(const std::function<void()>& onTap);
    void buy(int slot);
    void showOwned(int slot, const engine::Vec2& at);
};

}  // namespace zr
