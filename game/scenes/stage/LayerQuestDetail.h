#pragma once
// The quest window the stage map opens for an open planet (and, with quest 0, for the black hole's opening
// story): the quest's name, summary and thumbnail, its mode, enemy levels, best score and chain, the
// planet's stamina with a gauge and a refill for gold, and an answer bar that starts the quest or cancels.
// A planet that was cleared once and has open sub-quests gets a button that switches to their chooser.

#include <cstdint>
#include <functional>

#include "engine/math/Vec2.h"
#include "game/app/LayerBase.h"

namespace engine {
class Node;
class Scale9Sprite;
}  // namespace engine

namespace zr {

class LayerGauge;
class LayerQuestSelect;

/// The quest detail window (tag 15001).
class LayerQuestDetail : public LayerBase {
public:
    /// The answer: (go, the quest to play).
    using Callback = std::function<void(bool, uint32_t)>;

    /// A window for quest no (0: the opening story) centred at centre; null when init fails.
    static LayerQuestDetail* createLayer(uint32_t no, const Callback& callback, const engine::Vec2& centre);
    /// Nothing of its own to free: every node is a child.
    ~LayerQuestDetail() override = default;

    using LayerBase::init;  // the base's own init stays in reach beside this one
    /// Builds the window, its answer bar and, when due, the sub-quest button; false when the layer fails.
    bool init(uint32_t no, const Callback& callback, const engine::Vec2& centre);
    /// Fills or refreshes the labels for quest n; stamina, gauge and refill always concern the planet.
    void makeDetail(uint32_t n);
    /// The answer bar's answer.
    void yesnoCb(bool answer);
    /// The sub-quest button: switches between the planet and its sub-quest chooser.
    void onSubButton();
    /// The chooser's answer: quest q becomes the one shown and played.
    void onQuestChosen(uint32_t q);
    /// The refill button: asks whether to refill the planet's stamina for gold.
    void makeRecovery();
    /// The refill question's answer.
    void onRecoveryAnswer(bool yes);
    /// Pushes the refill tutorial once, the first time a planet's stamina is not full; true when pushed.
    bool showInfo();
    /// Sequence 0: the refill tutorial.
    void seqInit(float dt);
    /// The base update, then the tutorial sequence.
    void update(float dt) override;

    Callback callback;          ///< the creator's answer
    uint32_t mainQuestNo = 0;   ///< the planet's quest (0: the opening story)
    bool isSubMode = false;     ///< the sub-quest chooser is in use
    uint32_t subQuestNo = 0;    ///< the sub-quest last chosen

    /// Node tags of the window.
    static constexpr int kTagLayer = 15001, kTagWindow = 15002, kTagSubButton = 15003, kTagName = 15004,
                         kTagSummary = 15005, kTagMode = 15006, kTagEnemyLevel = 15007, kTagStamina = 15008,
                         kTagScore = 15009, kTagChain = 15010, kTagGauge = 15011, kTagRecovery = 15012,
                         kTagYesNo = 14001, kTagChooser = 35001, kTagMsgWindow = 36001;
    /// Event flag set once the refill tutorial has been shown.
    static constexpr int kFlagRecoveryTutorial = 17;

private:
    void makeYesNo();
    void setLabel(int tag, const std::string& text, const char* font, float size, const engine::Vec2& at,
                  const engine::Size& box);
    void disableRecovery();
    engine::Node* window = nullptr;       ///< the window frame (a child, not owned apart)
    engine::Vec2 centre;
};

}  // namespace zr
