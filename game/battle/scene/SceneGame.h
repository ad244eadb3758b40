#pragma once
// The scene of one battle. It builds the six battle layers and a black cover, runs the battle's downloads
// and preload, has the battle manager build the field, shows the first-time explanations and pages, and
// from then on follows the manager's state each frame (sequence = state + 2). It keeps the map of active
// touches that the manager reads every play frame, and forwards enter, exit, background and foreground so
// that paused or background time does not count as play time.

#include <map>

#include "engine/base/RefPtr.h"
#include "engine/math/Mat4.h"
#include "game/app/SceneBase.h"
#include "game/battle/SGame.h"
#include "game/battle/input/STouchInfo.h"

namespace engine {
class DrawNode;
class EventListenerTouchAllAtOnce;
class Renderer;
class Touch;
}  // namespace engine

namespace zr {

/// The battle scene.
class SceneGame : public SceneBase {
public:
    /// Builds the battle scene for a set-up record by the scene pattern; null when no engine scene can be made.
    static engine::Scene* createScene(SGame& game);
    /// Destroys any battle manager of an earlier battle and loads the battle's sheets.
    SceneGame();
    /// Unregisters the touch listener and unloads the battle's own sheets.
    ~SceneGame() override;
    /// The base's own init, kept in sight beside the one below.
    using SceneBase::init;
    /// Layers, cover, touch listener, music off, banner set-up; then the loading sequence.
    bool init(const SGame& game);

    void update(float dt) override;
    /// Follows the battle manager's state: state s (1..8) selects sequence s + 2.
    void checkMngGameState();
    /// Enter, then the manager's stop ends.
    void onEnter() override;
    /// Exit (saves), then the manager's stop begins; the touch map is emptied, since the ends of its touches
    /// go elsewhere now.
    void onExit() override;
    void appDidEnterBg() override;
    void appWillEnterFg() override;

    // ---- Sequences (scene/SceneGameLoad.cpp, scene/SceneGameTuto.cpp, here) -----------------------------
    void seqInit(float dt);
    void seqLoad(float dt);
    void seqTuto(float dt);
    void seqStart(float dt);
    void seqPlay(float dt);
    void seqPause(float dt);
    void seqEvent(float dt);
    void seqDeath(float dt);
    void seqDestroy(float dt);
    void seqGameOver(float dt);
    void seqClear(float dt);
    void seqNext(float dt) {}

    // ---- Touch closures ----------------------------------------------------------------------------------
    void touchesBegan(const std::vector<engine::Touch*>& touches);
    void touchesMoved(const std::vector<engine::Touch*>& touches);
    void touchesEnded(const std::vector<engine::Touch*>& touches);

    // ---- Debug drawing (a developer hooks onDraw into draw to see where the mobs walk) --------------------
    /// Draws every mob-line path of the battle manager over the field, white at half alpha.
    void onDraw(engine::Renderer& renderer, const engine::Mat4& transform);
    /// The mob-line paths as splines of 100 pieces, line width 1, laid into lines (emptied first).
    static void drawMobLines(engine::DrawNode* lines);

    /// The scene's copy of the record.
    const SGame& getGame() const { return game; }
    /// The active touches by id.
    const std::map<int, STouchInfo>& getTouchMap() const { return touchMap; }

    static constexpr int kTagCover = 4002;  ///< the black cover

    /// The battle downloads' callback: on success the field is built and the preload runs; any other
    /// result opens the reconnect question (its text tells a missing network apart).
    void loaded(int result);

private:
    void showLoadFailure(int result);
    void showReturnTitle();
    bool pushNextPage();
    void showOverlay(engine::Node* overlay);
    void closeOverlay(int tag, int sound, int flag, int nextStep);

    engine::Mat4 debugModelView;                 ///< the transform onDraw was given, kept for its lines
    engine::RefPtr<engine::DrawNode> debugLines;  ///< the debug drawing's shapes, made on first use
    SGame game;
    engine::EventListenerTouchAllAtOnce* touchListener = nullptr;
    std::map<int, STouchInfo> touchMap;
    bool tutoLock = false;
};

}  // namespace zr
