#pragma once
// The first scene: loads the shared "ui_utility" sheet, then in its second frame hands over to the title
// scene, or, for developers with the forced start on, straight to the battle of the chosen quest.

#include <cstdint>
#include <functional>

#include "game/app/SceneBase.h"
#include "game/battle/SGame.h"
#include "game/data/records/SDataQuest.h"

namespace zr {

/// The boot scene.
class SceneBoot : public SceneBase {
public:
    /// The shared dialogs' sheet, which the boot scene loads and never unloads.
    static constexpr const char* kSheetPlist = "ui_utility.plist";
    /// Its texture.
    static constexpr const char* kSheetTexture = "ui_utility.pvr.ccz";

    /// Adds the "ui_utility" frames to the sprite-frame cache.
    SceneBoot();
    /// Builds the boot scene by the scene pattern; null when no engine scene can be made.
    static engine::Scene* createScene();
    /// The scene base; then the frame statistics follow developer switch 1 when the save data exists.
    bool init() override;
    /// The base machine, then sequence 0 (seqInit) or 2 (seqNext).
    void update(float dt) override;

    /// Sequence 0: moves on to sequence 2.
    void seqInit(float dt);
    /// Sequence 2: builds the next scene and replaces this one with it, without a transition.
    void seqNext(float dt);

    /// Looks a quest record up by number (null when there is none).
    using QuestLookup = std::function<const SDataQuest*(uint32_t)>;
    /// The developer start for quest `forcedQuest` with `maxQuest` quests: the quest itself when it is a
    /// planet's quest (F <= M), else the first quest 1..M listing it as a sub-quest, else quest 1.
    static SGame forcedStartGame(uint32_t forcedQuest, uint32_t maxQuest, const QuestLookup& quest);
};

}  // namespace zr
