#pragma once
// The numbers of one weapon, armour or part: four status rows with their rates, four assist rows, the parts
// slots of a weapon or armour and the element. Values above zero are green and below zero red; a rate other
// than 1 stands at the row's right end. It shows a snapshot and takes no touches; its owner closes it.

#include <functional>
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Vec2.h"
#include "game/actors/items/Item.h"
#include "game/app/LayerBase.h"
#include "game/data/save/PlaydataBody.h"

namespace engine {
class Node;
}

namespace zr {

/// How one status row reads: the value text, its colour and offset, and the rate text when there is one.
struct StatusRowLook {
    std::string valueText;        ///< sign or blank, value, unit
    float valueOffset = 0;        ///< x offset of the value from the window's middle
    engine::Color3B valueColor;   ///< green above 0, red below, black for 0
    bool showRate = false;        ///< the rate is not exactly 1
    std::string rateText;         ///< control byte 8, "x", two blanks, the rate
    engine::Color3B rateColor;    ///< green above 1, red below
};

/// The look of a row of value, rate and unit at fontSize; plusSign writes "+" before positive values.
StatusRowLook statusRowLook(int value, float rate, const std::string& unit, bool plusSign, float fontSize);

/// Item status window (tag 20001; window 20002).
class LayerItemStatus : public LayerBase {
public:
    /// A window on item (only read; null or another class gives an empty window) at position; slotKind
    /// says which slot a part is meant for (0 none, 1 weapon, 2 armour). Null when the layer cannot be made.
    static LayerItemStatus* createLayer(Item* item, bool animate, EItemKind slotKind, const engine::Vec2& position);

    /// Closes the window (animated or at once); done runs before it leaves its parent. A second call does nothing.
    void removeLayer(const std::function<void()>& done, bool animate);
    /// Fills the four status rows every item kind has (power, guard, energy, vitality).
    void showBaseStatus(const SDataItem& data, float fontSize, bool plusSign);
    /// Fills the rows of a weapon.
    void showWeapon(Item* item);
    /// Fills the rows of an armour.
    void showArmor(Item* item);
    /// Fills the rows of a part; a group its slot kind rules out shows 0 without a rate.
    void showParts(Item* item);
    /// Draws one row at row index; nothing for an empty label.
    void showStatus(const std::string& label, float fontSize, int row, int value, float rate,
                    const std::string& unit, bool plusSign);
    /// Draws the element row.
    void showElemnt();
    /// Sequence 0: nothing to do but wait.
    void seqInit(float dt);
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    /// The shown item's kind (0 for an empty window).
    EItemKind getKind() const { return kind; }

    static constexpr int kTagLayer = 20001, kTagWindow = 20002;

private:
    using LayerBase::init;
    bool init(Item* item, bool animate, EItemKind slotKind, const engine::Vec2& position);
    engine::Node* window() const;

    bool animate = false;
    bool closing = false;
    EItemKind kind = EItemKind::None;
    EItemKind slotKind = EItemKind::None;
    uint32_t element = 0;
};

}  // namespace zr
