/*
 * Animates a node's opacity, colour and visibility. startWithTarget() records the node's current
 * state, and update() works out each value from that record and the progress t, not from the
 * previous frame, so rounding errors do not add up. The fades and tints share channelAt, which
 * keeps results valid even when an easing wrapper passes t outside 0..1.
 */
#include "engine/actions/timed/ActionColor.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

namespace {

// from + delta·t, rounded to the nearest level and held in 0..255.
uint8_t channelAt(int from, int delta, float t) {
    // The clamp works on the wide signed value, before the cast. From 200 with delta 100 at t = 1
    // the sum is 300, which is held at 255; cast directly to uint8_t it would wrap to 44.
    long v = std::lround(static_cast<float>(from) + static_cast<float>(delta) * t);
    return static_cast<uint8_t>(std::clamp(v, 0L, 255L));
}

}  // namespace

// --- Fades ---------------------------------------------------------------------------

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* a = new FadeTo();
    a->initWithDuration(duration);
    a->to_ = opacity;
    return autoreleased(a);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    // The subtraction is done in int, so fading down gives a negative delta: from 255 to 0 at t =
    // 0.25 is 191.25, set as 191.
    if (target_) target_->setOpacity(channelAt(from_, to_ - from_, t));
}

FadeTo* FadeTo::clone() const { return create(getDuration(), to_); }

FadeIn* FadeIn::create(float duration) {
    auto* a = new FadeIn();
    a->initWithDuration(duration);
    a->to_ = 255;
    return autoreleased(a);
}

// The reverse fades to 0, not to the opacity the node had before the fade in.
FadeTo* FadeIn::reverse() const { return FadeOut::create(getDuration()); }

FadeOut* FadeOut::create(float duration) {
    auto* a = new FadeOut();
    a->initWithDuration(duration);
    a->to_ = 0;
    return autoreleased(a);
}

// --- Tints ---------------------------------------------------------------------------

TintTo* TintTo::create(float duration, const Color3B& color) {
    auto* a = new TintTo();
    a->initWithDuration(duration);
    a->to_ = color;
    return autoreleased(a);
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
}

void TintTo::update(float t) {
    if (!target_) return;
    target_->setColor(Color3B(channelAt(from_.r, to_.r - from_.r, t), channelAt(from_.g, to_.g - from_.g, t),
                              channelAt(from_.b, to_.b - from_.b, t)));
}

TintTo* TintTo::clone() const { return create(getDuration(), to_); }

TintBy* TintBy::create(float duration, int16_t dr, int16_t dg, int16_t db) {
    auto* a = new TintBy();
    a->initWithDuration(duration);
    a->dr_ = dr;
    a->dg_ = dg;
    a->db_ = db;
    return autoreleased(a);
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at every start, so a repeated run adds its deltas to the colour the last one left.
    from_ = target->getColor();
}

void TintBy::update(float t) {
    if (!target_) return;
    target_->setColor(Color3B(channelAt(from_.r, dr_, t), channelAt(from_.g, dg_, t), channelAt(from_.b, db_, t)));
}

TintBy* TintBy::clone() const { return create(getDuration(), dr_, dg_, db_); }

// Negating the deltas undoes the tint only if no channel hit a limit. Red 200 plus 100 stops at
// 255, and the reverse then takes it to 155, not 200.
TintBy* TintBy::reverse() const {
    return create(getDuration(), static_cast<int16_t>(-dr_), static_cast<int16_t>(-dg_), static_cast<int16_t>(-db_));
}

// --- Blink ---------------------------------------------------------------------------

Blink* Blink::create(float duration, uint32_t times) {
    auto* a = new Blink();
    a->initWithDuration(duration);
    a->times_ = times;
    return autoreleased(a);
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    originalVisible_ = target->isVisible();
}

void Blink::stop() {
    // Also covers a stop in the middle of a blink, when the node may be hidden. It comes before
    // the base stop, while target_ is still there to use.
    if (target_) target_->setVisible(originalVisible_);
    ActionInterval::stop();
}

void Blink::update(float t) {
    if (!target_) return;
    // Handles the end, where the node gets its recorded visibility back even if it started hidden,
    // and keeps zero blinks away from the division below.
    if (t >= 1.f || times_ == 0) {
        target_->setVisible(originalVisible_);
        return;
    }
    // Each blink is one slice of time: hidden for its first half, shown for the second.
    float slice = 1.f / static_cast<float>(times_);
    // With 2 blinks a slice is 0.5: t = 0.1 is hidden, t = 0.3 is past 0.25 and shown, and t = 0.6
    // leaves 0.1 and is hidden again.
    target_->setVisible(std::fmod(t, slice) > slice / 2);
}

Blink* Blink::clone() const { return create(getDuration(), times_); }

}  // namespace engine
