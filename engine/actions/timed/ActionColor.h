#pragma once
// Appearance actions: opacity fades, colour tints and blinking.

#include <cstdint>

#include "engine/actions/timed/ActionInterval.h"
#include "engine/math/Color.h"

namespace engine {

/// Fades the node's opacity from its current value to a target (0..255).
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo* clone() const override;

protected:
    uint8_t from_ = 255, to_ = 255;
};

/// Fades the node in to full opacity.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override { return create(getDuration()); }
    FadeTo* reverse() const override;
};

/// Fades the node out to zero opacity.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override { return create(getDuration()); }
    FadeTo* reverse() const override { return FadeIn::create(getDuration()); }
};

/// Tints the node's colour from its current value to a target.
class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, const Color3B& color);
    static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b) { return create(duration, Color3B(r, g, b)); }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintTo* clone() const override;

private:
    Color3B from_, to_;
};

/// Adds signed deltas to the node's colour channels (clamped to 0..255 on the way).
class TintBy : public ActionInterval {
public:
    static TintBy* create(float duration, int16_t dr, int16_t dg, int16_t db);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintBy* clone() const override;
    TintBy* reverse() const override;

private:
    int16_t dr_ = 0, dg_ = 0, db_ = 0;
    Color3B from_;
};

/// Blinks the node a number of times; its visibility is restored when the action ends or stops.
class Blink : public ActionInterval {
public:
    static Blink* create(float duration, uint32_t times);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Blink* clone() const override;
    Blink* reverse() const override { return clone(); }

private:
    uint32_t times_ = 1;
    bool originalVisible_ = true;
};

}  // namespace engine
