#pragma once
// The story-scene player: one scripted scene over the battle field (a quest's start or end, or a boss scene).
// The battle creates it with the script number, the end callback and whether a touch may skip it, and adds it
// to its battle layer. The layer stages its own actors, shows speeches in balloons, dims to black and back,
// plays effects and music, and at its end fades to black and calls the battle back.
//
// A script is a switch on `step`: each step starts one staged thing and waits at -1; that thing's completion
// sets the next step. The scripts keep no pointers between steps: they find actors and balloons by tag.
//
// The end callback runs at most once. Once it has run (a skip, or finish calling back), every script closure
// still pending does nothing: step setters, music and sounds, a second finish. The children's own actions
// run on (a balloon keeps typing, a running dim still calls its work and the dim listener).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Vector.h"
#include "engine/math/Vec2.h"
#include "game/app/LayerBase.h"
#include "game/common/Direction.h"

namespace engine {
class Node;
class ParticleSystem;
}  // namespace engine

namespace zr {

class Char;
class LayerBalloon;
class LayerShadow;

/// The story scripts by number; the quest data stores them. 2q - 1 starts and 2q ends quest q (q 1 to 10).
enum ESeqLayerEvent : int32_t {
    ESeqLayerEventInit = 0,  ///< nothing
    ESeqLayerEventQ1Start = 1,
    ESeqLayerEventQ1End = 2,
    ESeqLayerEventQ2Start = 3,
    ESeqLayerEventQ2End = 4,
    ESeqLayerEventQ3Start = 5,
    ESeqLayerEventQ3End = 6,
    ESeqLayerEventQ4Start = 7,
    ESeqLayerEventQ4End = 8,
    ESeqLayerEventQ5Start = 9,
    ESeqLayerEventQ5End = 10,
    ESeqLayerEventQ6Start = 11,
    ESeqLayerEventQ6End = 12,
    ESeqLayerEventQ7Start = 13,
    ESeqLayerEventQ7End = 14,
    ESeqLayerEventQ8Start = 15,
    ESeqLayerEventQ8End = 16,
    ESeqLayerEventQ9End = 18,
    ESeqLayerEventQ10Start = 19,
    ESeqLayerEventQ10End = 20,
    ESeqLayerEventMax = 32,  ///< the highest script number
};

/// Where a phrase places an actor and how it joins the scene.
struct EventPlace {
    int tag = -1;          ///< node tag (-1: none)
    int z = 0;             ///< local z in the event layer
    bool listed = true;    ///< hidden with the staged actors when the scene fades back
    bool shadow = true;    ///< registered with the shadow layer
    float scale = 1.0f;    ///< uniform scale
};

/// How a phrase's balloon differs from the scripts' defaults.
struct EventBalloon {
    float ratio = 0.5f;                       ///< pointer position along its edge
    EDirection direction = EDirection::Down;  ///< pointer edge (None: no pointer)
    int tag = 28001;                          ///< balloon tag
};

/// One speech of the later scenes' tables: the step that opens it, its speaker and number, how many
/// lines (keys speaker + no + "_1" on), where its balloon stands and how its pointer looks.
struct EventSpeech {
    int32_t step;                             ///< the step that opens it
    const char* speaker;                      ///< "hero" or "enemy"
    int no;                                   ///< the speech's number
    int lines;                                ///< 1 to 3 keys
    float x, y;                               ///< balloon centre
    float ratio = 0.5f;                       ///< pointer position along its edge
    EDirection direction = EDirection::Down;  ///< pointer edge
    const char* prefix = nullptr;             ///< a key prefix other than the script's own
};

/// The speech a table holds for step, or null.
template <size_t N>
const EventSpeech* speechAt(const EventSpeech (&table)[N], int32_t step) {
    for (const EventSpeech& speech : table)
        if (speech.step == step) return &speech;
    return nullptr;
}

/// The story-event layer (tag 27001).
class LayerEvent : public LayerBase {
public:
    static constexpr int kTagLayer = 27001;    ///< the layer itself
    static constexpr int kTagHero = 27002;     ///< the staged hero
    static constexpr int kTagSupport = 27003;  ///< the staged support character
    static constexpr int kTagBoss = 27004;     ///< the staged boss
    static constexpr int kTagBalloon = 28001;  ///< the speech balloon
    static constexpr float kSkipArmTime = 1.0f;  ///< seconds before a touch may skip
    static constexpr float kFadeTime = 0.5f;     ///< seconds of a dim's or finish's fade
    static constexpr float kGroundY = 150.0f;    ///< where the actors stand

    /// A layer playing script; endCallback gets true when the player skipped. Null when the layer fails.
    static LayerEvent* createLayer(ESeqLayerEvent script, const std::function<void(bool)>& endCallback,
                                   bool skippable);
    using LayerBase::init;  // the base's own init stays in reach beside this one
    /// Tags the layer, hides the banner, arms the skip after 1.0 s when skippable, adds the shadow layer.
    bool init(ESeqLayerEvent script, const std::function<void(bool)>& endCallback, bool skippable);
    ~LayerEvent() override = default;

    /// Stores the listener run after every dim's work, replacing an earlier one.
    void setDimListener(const std::function<void()>& listener);

    void onEnter() override;
    void onExit() override;
    /// The base update, then the script of seq (0 idles; above 32 nothing).
    void update(float dt) override;

    // ---- The player's operations the scripts are built on ----------------------------------------

    /// Fades a black over everything in 0.5 s, runs work and then the dim listener, fades back in 0.5 s.
    void dim(const std::function<void()>& work);
    /// Ends the scene: a black fades in; fadeBack false leaves it and calls back; true calls back while
    /// black, hides the staged actors (showBattle: shows the battle's again), fades out and removes the layer.
    void finish(bool fadeBack, bool showBattle);
    /// The hero warps in through a black hole at (300, 150) over 2 s; sets no step.
    Char* adventHero();
    /// Hero record heroNo standing at (300, 150), facing right.
    Char* standHero(unsigned heroNo);
    /// The support character standing at (450, 150), facing right.
    Char* standSupport();
    /// Enemy record enemyNo at its boss position and scale, standing, facing left.
    Char* standBoss(unsigned enemyNo);
    /// As standBoss, lying down.
    Char* downBoss(unsigned enemyNo);
    /// The staged boss blows up; done 2.0 s later. Nothing at all without a staged boss.
    void explosionBoss(const std::function<void()>& done);
    /// The staged boss dies at once and leaves the shadow layer.
    void deathBoss();

    // ---- What the battle and the tests read ------------------------------------------------------

    /// Whether the end callback has run (or the scene was skipped).
    bool isEnded() const { return ended; }
    /// Whether a touch now skips the scene.
    bool isSkipArmed() const { return skipArmed; }
    /// Every actor the scene staged.
    const engine::Vector<engine::Node>& getStagedNodes() const { return stagedNodes; }
    /// The shadow layer child.
    LayerShadow* getShadow() const;
    /// The script the layer was created with.
    int32_t getScript() const { return script; }
    /// The dialogue-key prefix of the script ("serif_q1_s_"); empty for numbers without a scene.
    static std::string keyPrefix(int32_t script);

protected:
    // ---- Phrases: each makes one row of a script a single line -----------------------------------

    /// fn, unless the scene has ended (or the layer is gone) by the time it runs.
    std::function<void()> live(std::function<void()> fn);
    /// A step setter that does nothing once the scene has ended.
    std::function<void()> toStep(int32_t next);
    /// A call of finish that does nothing once the scene has ended.
    std::function<void()> toFinish(bool fadeBack, bool showBattle);
    /// A balloon of the script's dialogue keys (suffixes of its prefix) centred at at, added at z 0; once read
    /// it closes itself (animated) and then runs then.
    LayerBalloon* balloon(const std::vector<std::string>& keys, const engine::Vec2& at, std::function<void()> then,
                          const EventBalloon& look = {});
    /// After seconds on the layer (stopped by a skip), step next.
    void afterOnLayer(float seconds, int32_t next);
    /// After seconds on node (not stopped by a skip), then.
    void afterOn(engine::Node* node, float seconds, std::function<void()> then);
    /// A balloon pointing down with its pointer at r along the edge.
    static EventBalloon ratio(float r) { return EventBalloon{r, EDirection::Down}; }
    /// What fades when an actor fades: its skeleton body, or the actor itself without one.
    static engine::Node* bodyOf(Char* actor);
    /// Hero record heroNo as an actor (not yet placed); null when it cannot be made.
    Char* makeHero(unsigned heroNo);
    /// Enemy record enemyNo as an actor (not yet placed); null when it cannot be made.
    Char* makeEnemy(unsigned enemyNo);
    /// Places actor at at facing facing: tagged, scaled, tinted, added, listed and shadowed as how says.
    Char* place(Char* actor, const engine::Vec2& at, EDirection facing, const EventPlace& how);
    /// A particle file at at on the layer, removed when done; duration negative keeps the file's own.
    engine::ParticleSystem* particle(const std::string& file, const engine::Vec2& at, float duration, int z = 0);
    /// The actor leaves through a black hole: its width shrinks to nothing (it stays in the layer).
    void blackHoleExit(Char* actor);
    /// The actor, placed with width factor 0 and no shadow, comes out of a black hole.
    void blackHoleEntry(Char* actor);
    /// The actor blows up: a fire burst at its place and local z, the actor hidden and off the shadow layer.
    void blowUp(Char* actor);
    /// Hides the battle's characters and items.
    void hideBattle();
    /// Stops the music and every effect.
    void stopMusicAndSounds();
    /// Music n, looped (nothing once the scene has ended).
    void music(int n);
    /// Effect n once (nothing once the scene has ended).
    void se(int n);
    /// The child actor with the tag, or null.
    Char* actor(int tag) const;
    /// The boss x of the actor's own enemy record.
    uint32_t bossX(const Char* actor) const;
    /// The point half the actor's content height above its position.
    engine::Vec2 midHeight(const Char* actor) const;

    // ---- Phrases of the scenes of quests 4 to 10 ---------------------------------------------------

    /// Stops music and sounds, then a dim that hides the battle, stands hero 1, runs stage and steps to 1
    /// a second later.
    void openEndScene(const std::function<void()>& stage);
    /// Enemy record enemyNo lying at its boss x (scale 1), facing left, tagged tag, not listed; ownDown picks
    /// the actor's own down motion over the base one.
    Char* lyingEnemy(unsigned enemyNo, int tag, bool ownDown);
    /// After seconds on the layer, a self-closing balloon retagged tag that starts nothing.
    void secondBalloon(float seconds, const std::vector<std::string>& keys, const engine::Vec2& at, int tag);
    /// After seconds on the layer, a balloon whose closing runs then.
    void balloonAfter(float seconds, const std::vector<std::string>& keys, const engine::Vec2& at,
                      std::function<void()> then, const EventBalloon& look = {});
    /// The actor at width factor 0 (horizontal scale 0, vertical 1): invisible until scaled back.
    static void widthFactorZero(Char* actor);
    /// One beam of the shooter tagged shooterTag: the first kind from the left, the second from the right.
    void beamShot(int shooterTag, bool fromRight);
    /// n beam shots of shooterTag, shot i after i x interval seconds, each on its own sequence on the layer.
    void beamVolley(int shooterTag, bool fromRight, int n, double interval);
    /// The healer's healing: its attack, the healing particle and the spinning barrier picture (tag 27010)
    /// growing at pictureAt; the picture, or null when it cannot be loaded.
    engine::Node* healing(Char* healer, const engine::Vec2& pictureAt);
    /// The hologram effect at the actor: its sound and a one-second emitter left on the layer once spent.
    void hologram(Char* actor);
    /// The actor jumps times times on the spot, a sound with each jump.
    void repeatedJumps(Char* actor, int times);
    /// A soul rises at from, floats to the hero, fades there and then steps to next; the support turns left
    /// on the way. Without its particle file the step still comes, five seconds later.
    void soulToHero(const engine::Vec2& from, int32_t next);
    /// Effect n looped (nothing once the scene has ended).
    void seLoop(int n);

private:
    engine::Node* makeBlack();
    void skip();
    void endWith(bool skipped);

    void seqInit(float dt);
    void seq1s(float dt);
    void seq1e(float dt);
    void seq2s(float dt);
    void seq2e(float dt);
    void seq3s(float dt);
    void seq3e(float dt);

    // The scenes of quests 4 to 10 (quest 9's start lives with the later quests).
    void seq4s(float dt);
    void seq4e(float dt);
    void seq5s(float dt);
    void seq5e(float dt);
    void seq6s(float dt);
    void seq6e(float dt);
    void seq7s(float dt);
    void seq7e(float dt);
    void seq8s(float dt);
    void seq8e(float dt);
    void seq9e(float dt);
    void seq10s(float dt);
    void seq10e(float dt);
    /// A scene's script, run once a frame while the layer is in that sequence.
    using Script = void (LayerEvent::*)(float);
    /// The script of scene (1 to 32), or null for a number no script is written for.
    static Script scriptOf(int32_t scene);
    /// Whether a script of that number is written (the others play nothing and warn).
    static bool hasScript(int32_t script);

    // ---- Quest 9's start, the side quests' scenes and quest 10's boss scenes -------------------------

    void seq9s(float dt);
    void seq11s(float dt);
    void seq11e(float dt);
    void seq12s(float dt);
    void seq12e(float dt);
    void seq13s(float dt);
    void seq13e(float dt);
    void seq14s(float dt);
    void seq14e(float dt);
    void seq15s(float dt);
    void seq15e(float dt);
    void seq16p(float dt);
    void seq16k(float dt);
    /// The scene's last call: unless the event flag is already set, a tutorial page (title and text keys,
    /// picture) is pushed through a 1.0 s fade, the flag set and the tool's count set to 3, and the scene
    /// finishes 1.0 s later in the layer's time (that is, once the page has closed); with the flag set it
    /// finishes at once. Nothing once the scene has ended.
    void tutorialThenFinish(int32_t flag, const std::string& title, const std::string& text,
                            const std::string& picture, uint32_t tool, bool fadeBack);
    /// The speech's balloon; once read it closes and runs then.
    LayerBalloon* speak(const EventSpeech& speech, std::function<void()> then);
    /// The staged boss blows up and then runs 2.0 s later; without a staged boss, then runs at once.
    void blastBossThen(std::function<void()> then);
    /// The actor moves to at in seconds, eased in (easeIn) or out by rate, then runs then (when set).
    void easedMove(Char* a, const engine::Vec2& at, float seconds, bool easeIn, float rate,
                   std::function<void()> then);
    /// The actor makes one jump of height to at in seconds with ease-in-out rate, then runs then.
    void easedJump(Char* a, const engine::Vec2& at, float height, float seconds, float rate,
                   std::function<void()> then);

    std::function<void(bool)> endCallback;
    std::function<void()> dimListener;
    engine::Vector<engine::Node> stagedNodes;
    bool skipArmed = false;
    bool bannerHidden = false;
    bool ended = false;
    int32_t script = 0;
};

}  // namespace zr
