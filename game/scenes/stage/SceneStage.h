#pragma once
// The stage map: a star map that scrolls sideways, with one planet per quest of the planet list (a turning
// model, a dark locked one, or the debris of a destroyed one) joined by dotted routes, and a black hole in
// the middle of space that replays the opening story. A tap on an open planet downloads what its quest
// needs and opens the quest window; a tap on a destroyed one offers its revival for gold. Once shown, the
// scene frees what the last battle left behind; starting a battle empties the engine's caches first.

#include <cstdint>
#include <vector>

#include "game/app/SceneBase.h"
#include "game/data/loading/LayerLoading.h"

namespace engine {
class Touch;
class ParallaxNode;
class Layer;
class ParticleSystem;
}  // namespace engine

namespace zr {

class LayerMenu;

/// The stage map scene.
class SceneStage : public SceneBase {
public:
    /// Loads the shared sheets when they are missing, and the map's own sheet.
    SceneStage();
    /// Drops the map's own sheet.
    ~SceneStage() override;

    /// The scene pattern: an engine scene holding a new stage map; the empty scene when init fails.
    static engine::Scene* createScene();
    /// The map's menu bar (on the z-2 layer); null before init.
    LayerMenu* menuBar() const;
    /// Builds the map: menu bar, parallax layers, planets, routes, touch handling, music and scroll limit.
    bool init() override;
    /// (Re)builds the planet view of quest q on layer from its record and save state; nothing for a quest
    /// without a save record.
    void makeViewQuest(engine::Node* layer, uint32_t q);

    /// Runs the notice sequence.
    void update(float dt) override;
    /// Sequence 0: the map's notices, one after another.
    void seqInit(float dt);
    /// Opens the first due one-time notice in a message window; false when none is due.
    bool showInfo();
    /// Sequence 1: nothing but waiting (nothing selects it).
    void seqNext(float dt);
    /// Once the map is shown: the battle manager and the particle pool of the last battle are freed.
    void onEnterTransitionDidFinish() override;

    /// A touch began: the tap timer starts.
    void onTouchesBegan(const std::vector<engine::Touch*>& touches);
    /// The first touch drags the map sideways within its limits.
    void onTouchesMoved(const std::vector<engine::Touch*>& touches);
    /// A touch that ends within the tap time taps the planets and the black hole under it.
    void onTouchesEnded(const std::vector<engine::Touch*>& touches);

    /// The kind-4 loading's answer for quest q.
    void onQuestLoaded(uint32_t q, ELayerLoadingResult result);
    /// The quest window's answer: a start of quest n (with go) hands over to the battle.
    void onQuestAnswer(bool go, uint32_t n);
    /// The black hole's window answer: with go, the opening story plays.
    void onStoryAnswer(bool go, uint32_t n);
    /// Asks whether to revive the destroyed planet of quest q.
    void askRevival(uint32_t q);
    /// Revives planet q when the gold suffices (else says that it does not).
    void revive(uint32_t q);

    /// The map layer that holds the planets and routes, or null.
    engine::Node* getMapLayer() const;
    /// The parallax node that scrolls, or null.
    engine::ParallaxNode* getParallax() const;

    bool isTap = false;          ///< a touch began less than kTapTime ago
    int scrollLimit = -1;        ///< the map may not go left of x = -scrollLimit; -1: no such limit

    /// Node and action tags of the map.
    static constexpr int kTagParallax = 5002, kTagBackground = 5003, kTagMapLayer = 5004, kTagLightLayer = 5005,
                         kTagLightPoint = 5006, kTagTapTimer = 5007, kTagCentral = 0;
    /// Tags of the windows the map opens or waits on.
    static constexpr int kTagQuestDetail = 15001, kTagMsgWindow = 36001, kTagLoading = 12001;
    /// How long after its start a touch still counts as a tap.
    static constexpr float kTapTime = 0.15f;
    /// Where the map's windows stand.
    static constexpr float kWindowX = 600.0f, kWindowY = 360.0f;

private:
    void buildLight(engine::Layer* lightLayer);
    void tapAt(const engine::Vec2& location);
    bool windowOpen() const;
    void showLoadingFailure(ELayerLoadingResult result);
};

}  // namespace zr
