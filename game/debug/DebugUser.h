#pragma once
// The developer editor of the player: the two currencies, the event flags and the downloaded packages.

#include <cstdint>
#include <string>

#include "engine/ui/controls/EditBox.h"
#include "game/app/LayerBase.h"

namespace zr {

/// User editor: writes gold, charge and the event flags, and deletes the package folder.
class DebugUser : public LayerBase, public engine::ui::EditBoxDelegate {
public:
    /// The editor's tag on the developer menu.
    static constexpr int kTagLayer = 54001;
    /// Value labels: gold, charge.
    static constexpr int kTagGold = 54002, kTagCharge = 54003;

    /// A new editor (autoreleased); null when its initialiser fails.
    static DebugUser* createLayer();
    ~DebugUser() override = default;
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

    /// Gold = inputNo (from 0), written directly.
    void applyGold();
    /// Gold = 999,999,999, written directly.
    void maxGold();
    /// Charge = inputNo (from 0), written directly.
    void applyCharge();
    /// Charge = 999,999,999, written directly.
    void maxCharge();
    /// Event flags 1 to 32 on.
    void enableAllEvents();
    /// Every event flag cleared directly, then flags 1 to inputNo (1..32) on.
    void enableEventsUpTo();
    /// Event flag inputNo (1..32) on.
    void enableEvent();
    /// Event flags 1 to 32 off.
    void disableAllEvents();
    /// Deletes the downloaded package folder in app storage; the installed-version list stays as it is.
    void deletePackages();

    int32_t inputNo = 0;  ///< the number last confirmed in the box
};

}  // namespace zr
