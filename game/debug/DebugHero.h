#pragma once
// The developer editor of the hero: level, main weapon and armour, and the owned items.

#include <cstdint>
#include <string>

#include "engine/ui/controls/EditBox.h"
#include "game/app/LayerBase.h"

namespace zr {

/// Hero editor: writes the hero block and the inventory of the save data.
class DebugHero : public LayerBase, public engine::ui::EditBoxDelegate {
public:
    /// The editor's tag on the developer menu.
    static constexpr int kTagLayer = 52001;
    /// Value labels: level, main weapon, main armour.
    static constexpr int kTagLevel = 52002, kTagWeapon = 52003, kTagArmor = 52004;

    /// A new editor (autoreleased); null when its initialiser fails.
    static DebugHero* createLayer();
    ~DebugHero() override = default;
    /// Only the base's enter.
    void onEnter() override;
    /// Only the base's exit.
    void onExit() override;
    /// The base update, then the value labels.
    void update(float dt) override;
    /// Builds the frame, the number box and the rows; false when the base layer cannot be initialised.
    bool init() override;
    /// Rewrites the value labels from the save data.
    void seqInit(float dt);

    /// Logs the start of editing.
    void editBoxEditingDidBegin(engine::ui::EditBox* box) override;
    /// Logs the end of editing.
    void editBoxEditingDidEnd(engine::ui::EditBox* box) override;
    /// Logs the changed text; the number is not taken yet.
    void editBoxTextChanged(engine::ui::EditBox* box, const std::string& text) override;
    /// Takes the box's number: the only way inputNo changes.
    void editBoxReturn(engine::ui::EditBox* box) override;

    /// Level = inputNo (from 1), and exp from the level table when the level is on it; written directly.
    void applyLevel();
    /// Main weapon = inputNo (from 1), written directly, and the weapon owned.
    void applyWeapon();
    /// Main armour = inputNo (from 1), written directly, and the armour owned.
    void applyArmor();
    /// Owns weapons 4 to 9, 11 and 21.
    void addAllWeapons();
    /// Owns armours 4 to 9.
    void addAllArmors();
    /// Twelve of each part 10k + 1 to 10k + 6, k = 0 to 18.
    void addAllParts();
    /// Three of each tool 1 to 5.
    void addAllTools();
    /// One more copy of part inputNo (from 1).
    void addOnePart();

    int32_t inputNo = 0;  ///< the number last confirmed in the box
};

}  // namespace zr
