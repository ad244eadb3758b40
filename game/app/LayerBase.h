#pragma once
// Base of every game layer: a colour layer with a two-level state machine. Each frame a subclass runs the
// base update first, then the member of its current `seq`; step 0 does a sequence's work once and -1 waits
// until a closure (a window's answer, an action's end, a loading result) sets the next step or sequence.

#include <cstdint>

#include "engine/math/Color.h"
#include "engine/scene/Layer.h"

namespace zr {

/// A game layer with the sequence machine; updated exactly while it is part of the running scene.
class LayerBase : public engine::LayerColor {
public:
    LayerBase() = default;
    ~LayerBase() override = default;

    /// Initialises the colour layer with the engine's default fill.
    bool init() override;
    /// Forwards to the colour layer: fills a width x height rectangle.
    bool initWithColor(const engine::Color4B& color, float width, float height) override;
    /// Forwards to the colour layer: fills the design area.
    bool initWithColor(const engine::Color4B& color) override;

    /// Starts per-frame updates after the engine's own enter handling.
    void onEnter() override;
    /// Stops per-frame updates after the engine's own exit handling.
    void onExit() override;
    /// The base machine; subclasses call it first, then run their sequence member.
    void update(float dt) override;

    /// Sequence n from its start: step and count 0.
    void setSeq(int32_t n) { seq = n; step = 0; count = 0; }
    /// Step n of the current sequence, count 0.
    void setStep(int32_t n) { step = n; count = 0; }
    /// Base sequence n from its start.
    void setBaseSeq(int32_t n) { baseSeq = n; baseStep = 0; baseCount = 0; }
    /// Base step n, count 0.
    void setBaseStep(int32_t n) { baseStep = n; baseCount = 0; }
    /// Base sequence 0: its work is done at once, then it waits.
    void seqBaseInit(float dt);

    int32_t seq = 0;        ///< the subclass's sequence
    int32_t step = 0;       ///< step within it: 0 work to do, -1 waiting
    int32_t count = 0;      ///< the step's frame counter (subclasses advance it)
    int32_t baseSeq = 0;    ///< the base machine's sequence
    int32_t baseStep = 0;   ///< step within the base sequence
    int32_t baseCount = 0;  ///< the base step's counter
};

}  // namespace zr
