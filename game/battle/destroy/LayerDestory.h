#pragma once
// The planet-destruction screen: the field has sunk, a turning planet rises against the stars and, unless
// the player gave up or the hero is dead, break points flare up on it for a few seconds. Each broken point
// raises the odds of a revival; the screen ends with a revival or an explosion and tells the battle
// manager through its answer, the only way it talks back.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/input/Touch.h"
#include "engine/scene/Node.h"
#include "game/app/LayerBase.h"
#include "game/battle/destroy/DestroyRules.h"
#include "game/data/records/SDataQuest.h"

namespace zr {

/// One break point on the planet.
struct SDestoryRevival {
    engine::RefPtr<engine::Node> node;  ///< its particle system (an empty node when the file is missing)
    bool hit = false;                   ///< broken
    int32_t chance = 0;                 ///< percent chance that one tap breaks it
};

/// The rolls the screen draws; the game's random source unless a test or a replay scripts them.
struct SDestoryRolls {
    std::function<int(int, int)> randInt;        ///< both bounds included
    std::function<float(float, float)> randFloat;  ///< from the lower bound up to the upper
};

/// The planet-destruction screen (tag 26001, in battle layer 5).
class LayerDestory : public LayerBase {
public:
    static constexpr int kTagLayer = 26001;         ///< the screen
    static constexpr int kTagPendingPoint = 26002;  ///< action: a break point still to come
    static constexpr int kTagHolder = 26003;        ///< the planet's tilted holder
    static constexpr int kTagModel = 26004;         ///< the planet model, child of the holder
    static constexpr int kTagAtmosphere = 26005;    ///< the atmosphere particles
    static constexpr int kTagCountdown = 26006;     ///< the countdown label
    static constexpr int kTagTurn = 26007;          ///< action: the planet's turn
    static constexpr int kTagFigure = 42016;        ///< the figure of the destruction animation

    /// A screen for the planet of stageNo at attempt (0 first) with the stamina it had (autoreleased);
    /// answer gets true for a revival, false for a destroyed planet; skip: no tapping. Null when init fails.
    static LayerDestory* createLayer(unsigned stageNo, unsigned attempt, const std::function<void(bool)>& answer,
                                     bool skip, unsigned stamina);
    using LayerBase::init;  // the base's own init stays in reach beside this one
    /// The black layer, the planet, its stars, the countdown and the start 1 s later.
    bool init(unsigned stageNo, unsigned attempt, const std::function<void(bool)>& answer, bool skip,
              unsigned stamina);
    /// The base update, then tapping (sequence 0) or the judgment (sequence 1).
    void update(float dt) override;
    /// Puts one break point on the planet; the index only orders the calls.
    void addBreakPoint(int index);
    /// The planet model, or null.
    engine::Node* getModel() const;

    /// Replaces the rolls (before the start, 1 s after creation, to script the whole screen).
    void setRolls(const SDestoryRolls& rolls) { this->rolls = rolls; }
    /// The break points so far, in the order they came.
    const std::vector<SDestoryRevival>& getBreakPoints() const { return breakPoints; }
    /// The row of the attempt table this screen plays.
    const SDestoryAttempt& getAttempt() const { return attemptRow; }
    /// Wall-clock ms at which tapping began; 0 before.
    uint64_t getStartTime() const { return startTime; }

private:
    void seqInit(float dt);
    void seqJudgment(float dt);
    void start();
    void startSkip();
    void touchesBegan(const std::vector<engine::Touch*>& touches);
    void runRevival();
    void runDestruction();
    void showFigure();
    void turnPlanet();
    void tintPlanet(int delta);
    void removeBreakPoints();

    unsigned stageNo = 0;
    unsigned attempt = 0;
    unsigned stamina = 0;
    bool skip = false;
    std::function<void(bool)> answer;
    SDestoryAttempt attemptRow;
    uint64_t startTime = 0;
    float modelUnit = 1.0f;  ///< the model's scale for a scale of 1 on this screen
    std::vector<SDestoryRevival> breakPoints;
    SDataQuest planet;
    SDestoryRolls rolls;
};

}  // namespace zr
