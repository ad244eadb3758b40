#pragma once
// The screen after a battle. It types the score lines one after another, each multiplied by the rate its
// battle figure earns, then adds the final score to the hero as experience on the level gauge, level by
// level, writes the battle's outcome to the save data, downloads and grants the equipment picked up, and
// returns to the stage map on OK. The battle manager still lives here and is its only source of figures.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/math/Vec2.h"
#include "game/app/SceneBase.h"
#include "game/data/loading/LayerLoading.h"
#include "game/data/records/DataWords.h"
#include "game/scenes/result/ResultRules.h"

namespace zr {

class LayerGauge;

/// The result scene.
class SceneResult : public SceneBase {
public:
    SceneResult() = default;
    ~SceneResult() override = default;

    /// The scene pattern; the battle shows it through a fade.
    static engine::Scene* createScene();
    /// Builds the captions and the level gauge, hooks the first tap and starts the lines after 1 s.
    bool init() override;
    /// The base machine, then 0 seqInit, 1 seqExp, 2 seqNext.
    void update(float dt) override;
    /// Sequence 0: waits while the score lines type themselves by actions.
    void seqInit(float dt);

    /// Starts the first score line.
    void showScore();
    /// Shows a rate ("x1.5") growing in at position.
    void showRate(const engine::Vec2& position, float rate);
    /// Types one line at position and calls done when it has ended; an empty text calls done at once.
    void runRpgLabel(const std::string& text, const engine::Vec2& position, std::function<void()> done);
    /// The captions of the mode lines of a kill quest.
    void initModeKill();
    /// The captions of the mode lines of a survival quest.
    void initModeSurvival();
    /// The captions of the mode lines of a time quest.
    void initModeTime();

    /// Sequence 1: the final score goes onto the level gauge as experience.
    void seqExp(float dt);
    /// Sequence 2: the outcome, the reward downloads, the gold line, the won items and the OK button.
    void seqNext(float dt);
    /// An icon of the won-items window was tapped: that item's summary.
    void itemAnswer(int index);

    bool touched = false;    ///< the lines type at once and silently, without pauses
    bool expTouched = false; ///< the experience phase was tapped (or is over)
    bool expAnime = true;    ///< experience goes onto the gauge with its animation
    uint32_t score = 0;      ///< the running score, then the final score
    uint32_t restExp = 0;    ///< experience still to add
    int dlKind = 0;          ///< item kind of the last reward download: 1 weapon, 2 armor, 3 parts
    ELayerLoadingResult dlResult = ELayerLoadingResultNone;  ///< the last failed download's result

    /// Node tags of the screen.
    static constexpr int kTagTyping = 9002, kTagGauge = 9003, kTagTotal = 9004, kTagLevel = 9005,
                         kTagTime = 9006, kTagLife = 9007, kTagMissed = 9008, kTagWild = 9009,
                         kTagDestroyed = 9010, kTagSummaryClose = 9011, kTagSummary = 37001, kTagOk = 9012,
                         kTagGold = 9013, kTagItems = 9014, kTagLevelEffect = 9015;

private:
    using SceneBase::init;
    // The lines after the first, each a step of one chain.
    void lineChain();
    void lineTime();
    void lineLife();
    void lineMissed();
    void lineWild();
    void lineDestroyed();
    void lineTotal();
    // Shows and applies a rate (when earned), then types text at position and goes on with next.
    void rateLine(const result::Rate& rate, const engine::Vec2& ratePos, const std::string& text,
                  const engine::Vec2& textPos, void (SceneResult::*next)());
    void modeCaptions();
    void levelEffect(const std::string& text, const engine::Color4B& color);
    LayerGauge* gauge() const;
    void downloadStep(int kind);
    void showRewards();
    void showOk();
    void askAfterFailure(bool second);

    EQuestMode mode = EQuestMode::None;
    uint32_t questSeconds = 0;
};

}  // namespace zr
