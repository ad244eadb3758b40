#pragma once
// The first screen a player sees: the animated logo, a blinking "Push START" and the version. A tap starts
// the start-up chain: the application-state check, the base package check and download, the save data,
// a short fade of the music and the hand-over to the stage map. Every failure ends in a message and brings
// the title back to waiting for a tap. The battle and result screens come back here after a download the
// player gave up; the save data already in memory then goes on being used.

#include <cstdint>

#include "game/app/SceneBase.h"
#include "game/data/loading/LayerLoading.h"

namespace engine {
class EventListenerTouchOneByOne;
class Node;
class Touch;
}  // namespace engine

namespace zr {

/// The title scene.
class SceneTitle : public SceneBase {
public:
    /// Loads the title's sprite sheet; every scene owns its sheet for its lifetime.
    SceneTitle();
    /// Drops the title sheet's frames and the tap listener.
    ~SceneTitle() override;

    /// The scene pattern; callers replace the running scene with it, without a transition.
    static engine::Scene* createScene();
    /// Builds the nodes, the tap effect, music 13 preloaded at the title volume, the logo and the tap listener.
    bool init() override;
    /// The base machine, then 0 seqInit, 1 seqLoading, 3 seqNext.
    void update(float dt) override;

    /// Sequence 0: waiting for a tap.
    void seqInit(float dt);
    /// Sequence 1: the state check (step 0), the package check (step 1), back to waiting (step 2).
    void seqLoading(float dt);
    /// Sequence 3: the music fades out, then the stage map replaces the title.
    void seqNext(float dt);

    /// The tap: the title's own listeners pause, sound 1, the prompt hides, the loading sequence starts.
    bool onTap(engine::Touch* touch);
    /// The state check's answer.
    void answerState(ELayerLoadingResult result);
    /// The package check's answer.
    void answerPackage(ELayerLoadingResult result);
    /// Brings the save file into memory unless the save data in memory is already in step with it.
    static void loadSaveData();

    float bgmVolume = 0.3f;  ///< the title's music volume, whatever the player's setting; faded to 0 at the end

    /// Node tag of the prompt.
    static constexpr int kTagPrompt = 3004;
    /// Sequences.
    static constexpr int32_t kSeqInit = 0, kSeqLoading = 1, kSeqNext = 3;
    /// The music the title plays once when the logo is complete.
    static constexpr int32_t kTitleMusic = 13;
    /// What the fade takes off the music volume each frame.
    static constexpr float kFadeStep = 0.005f;
    /// The title's sprite sheet.
    static constexpr const char* kSheetPlist = "ui_title.plist";
    static constexpr const char* kSheetTexture = "ui_title.pvr.ccz";

private:
    // The logo letter has faded in: the shooting star crosses, the lit letter, the music and the stardust.
    void runLogoFinale();
    // A one-button message window of the host text `key`; its answer brings the title back to waiting.
    void showFailure(const char* key, int z);
    // The save file cannot be read and will not be saved over: a one-button message, then the game goes on.
    void showSaveBlocked();
    // The yes/no window of a required update.
    void showUpdateRequired();

    engine::Node* logoLetter = nullptr;     // the letter the finale lights (a child of this layer)
    engine::Node* shootingStar = nullptr;   // crosses the screen in the finale, then removes itself
    engine::EventListenerTouchOneByOne* tapListener_ = nullptr;  // retained here while the scene lives
};

}  // namespace zr
