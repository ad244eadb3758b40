#pragma once
// The game's bar gauge: a frame sprite over a bar sprite whose scale shows value / maximum. A value can be set
// at once or changed in a stepped animation of 30 frames; changes that come during an animation are queued
// and played one after another, with optional looping rising and falling sounds. A vertical gauge can draw
// nine stripe lines and a red borderline over its bar.
//
// Sound 0 means none: the gauge stops and plays only the sounds it was given, so that a gauge without sounds
// never touches the effects of the rest of the game. A maximum of 0 draws an empty bar.

#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vec2.h"
#include "game/app/LayerBase.h"
#include "game/common/Direction.h"
#include "game/common/media/Sound.h"

namespace engine {
class DrawNode;
class Scale9Sprite;
}  // namespace engine

namespace zr {

/// One overlay line of a gauge, in the gauge's space.
struct SGaugeLine {
    engine::Vec2 from, to;
    float width = 0;
    engine::Color4B color;
};

/// Bar gauge widget.
class LayerGauge : public LayerBase {
public:
    /// A gauge over frame and bar (both required) holding value of maximum; null when a sprite is missing.
    static LayerGauge* createLayer(engine::Scale9Sprite* frame, engine::Scale9Sprite* bar, uint32_t value,
                                   uint32_t maximum, EDirection direction, ESoundSe risingSound,
                                   ESoundSe fallingSound, int tag);
    ~LayerGauge() override;

    /// Share of the height where the red borderline is drawn (only strictly between 0 and 1).
    virtual float getBorderline() const { return borderline; }
    virtual void setBorderline(float share) { borderline = share; }
    /// Whether the nine stripe lines are drawn.
    virtual bool getStriped() const { return striped; }
    virtual void setStriped(bool on) { striped = on; }
    /// Whether any overlay line is drawn.
    virtual bool getViewLine() const { return viewLine; }
    virtual void setViewLine(bool on) { viewLine = on; }

    /// Sets the value; animate queues a change of 900 or more, any other change shows at once.
    void setGauge(uint32_t value, bool animate, bool sound);
    /// Adds a signed amount (clamped to 0..maximum); animate queues it behind a running animation.
    void addGauge(int32_t delta, bool animate, bool sound);
    /// Redraws the bar from the value (the shown value during an animation).
    void setGauge();
    /// Sets the maximum only; the bar changes at the next redraw.
    void setGaugeMax(uint32_t maximum) { maxValue = maximum; }
    uint32_t getGauge() const { return value; }
    /// The shown value, truncated.
    uint32_t getGaugeAnime() const { return static_cast<uint32_t>(shownValue); }
    uint32_t getGaugeMax() const { return maxValue; }
    /// value / maximum (0 for a maximum of 0).
    float getGaugePar() const;
    /// shown value / maximum (0 for a maximum of 0).
    float getGaugeParAnime() const;
    /// Tints the bar.
    void setGaugeColor(const engine::Color3B& color);
    /// The frame sprite.
    engine::Scale9Sprite* getWindow() const { return frame; }

    /// The lines the overlay draws now (none when the view line is off or the gauge is not vertical-up).
    std::vector<SGaugeLine> getOverlayLines() const;
    /// The steps of one animated change of d (negative falls): 30 equal steps, and for a rise of 30 or
    /// more a last step of the remainder.
    static std::vector<float> makeSteps(int32_t d);

    /// Sequence 0: idle.
    void seqInit(float dt);
    /// Sequence 1: step 0 takes the next target, step 1 plays its steps.
    void seqChange(float dt);

    /// Takes up the looping sound again when the gauge comes back in the middle of an animated change.
    void onEnter() override;
    /// Stops the looping sound: a gauge that is not on screen makes no sound.
    void onExit() override;
    void update(float dt) override;
    void draw(engine::Renderer& renderer, const engine::Mat4& transform) override;

    /// Frames of one animated change.
    static constexpr int kSteps = 30;

private:
    using LayerBase::init;  // the base's own init stays in sight beside the one below
    bool init(engine::Scale9Sprite* frame, engine::Scale9Sprite* bar, uint32_t value, uint32_t maximum,
              EDirection direction, ESoundSe risingSound, ESoundSe fallingSound, int tag);
    void applyScale(float shown);
    void stopSounds();
    void playSound(ESoundSe se, bool loop);
    void startLoop();
    void stopLoop();
    bool isStepping() const;
    void stopAnimation();

    float borderline = 0;
    bool striped = false;
    bool viewLine = true;
    engine::DrawNode* lines = nullptr;
    engine::Scale9Sprite* frame = nullptr;
    engine::Scale9Sprite* bar = nullptr;
    EDirection direction = EDirection::None;
    uint32_t maxValue = 0;
    uint32_t value = 0;
    ESoundSe risingSound = ESoundSeNone;
    ESoundSe fallingSound = ESoundSeNone;
    std::vector<uint32_t> targets;
    size_t targetRead = 0;
    std::vector<float> steps;
    float shownValue = 0;
    uint32_t currentTarget = 0;
    bool loopPlaying = false;  ///< the rising or falling sound of the change in progress is looping
};

}  // namespace zr
