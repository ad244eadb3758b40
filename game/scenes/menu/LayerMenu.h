#pragma once
// The navigation bar of the five menu scenes: a column of buttons along the left edge, one per scene. A
// press fades through black into that scene. The bar's own scene's button is disabled and marked by a
// particle effect; scenes the story has not opened yet stay disabled; the shop is refused while the first
// planet is destroyed. Every later access finds a button by its tag among the bar's children.

#include <cstdint>

#include "game/app/LayerBase.h"

namespace zr {

/// The menu scene a bar belongs to (and the button of each); 0 only as the argument of lockAllBtn/freeAllBtn.
enum EMenuKind : int32_t {
    EMenuKindNone = 0,
    EMenuKindStage = 1,
    EMenuKindLog = 2,
    EMenuKindEdit = 3,
    EMenuKindShop = 4,
    EMenuKindEtc = 5,
};

/// Menu bar (tag 16001; buttons 16002..16006 by kind).
class LayerMenu : public LayerBase {
public:
    /// A bar for the scene of kind; null when the layer cannot be made. The scene adds it to its z-2 layer.
    static LayerMenu* createLayer(EMenuKind kind);

    /// Disables every button but the one of kind (all five for 0 or any value outside 1..5).
    void lockAllBtn(EMenuKind kind);
    /// Enables every button but the one of kind (all five for 0 or outside 1..5), story gates included.
    void freeAllBtn(EMenuKind kind);

    /// Sequence 0: nothing to do but wait.
    void seqInit(float dt);
    void update(float dt) override;

    /// The button tag of a kind 1..5; 0 for any other value.
    static int buttonTag(EMenuKind kind);

    /// Node tag of the bar.
    static constexpr int kTagLayer = 16001;
    /// Effect file of the marker over the bar's own button.
    static constexpr const char* kMarkerFile = "ps_select_btn.plist";
    /// The first planet's quest: while it is destroyed the shop is refused.
    static constexpr uint32_t kShopGateQuest = 1;

private:
    using LayerBase::init;
    bool init(EMenuKind kind);
    void setAllEnabled(EMenuKind except, bool enabled);
};

}  // namespace zr
