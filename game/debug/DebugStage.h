#pragma once
// The developer editor of the quests: states, clear and start counts, stamina, and the forced-start quest.

#include <cstdint>
#include <string>

#include "engine/ui/controls/EditBox.h"
#include "game/app/LayerBase.h"

namespace zr {

/// Stage editor: writes the quest records and developer value 1.
class DebugStage : public LayerBase, public engine::ui::EditBoxDelegate {
public:
    /// The editor's tag on the developer menu.
    static constexpr int kTagLayer = 53001;
    /// Value label: the forced-start quest.
    static constexpr int kTagForcedQuest = 53002;

    /// A new editor (autoreleased); null when its initialiser fails.
    static DebugStage* createLayer();
    ~DebugStage() override = default;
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

    /// Developer value 1 = inputNo (from 1).
    void applyForcedQuest();
    /// Every quest and its sub-quests open, with one more clear and start each.
    void clearAll();
    /// Every quest and its sub-quests closed with zero counts, then quests 1 to inputNo cleared as clearAll does.
    void clearUpTo();
    /// Every quest's planet destroyed (sub-quests untouched).
    void destroyAll();
    /// Every quest's stamina = inputNo (from 1), within each quest's maximum.
    void applyStamina();

    int32_t inputNo = 0;  ///< the number last confirmed in the box
};

}  // namespace zr
