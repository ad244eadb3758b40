/*
 * Keeps two numbers: the true value, which changes at once, and the shown value, which sets the
 * bar's scale and may lag behind. Animated changes put targets in a queue; in sequence 1 each
 * update either takes the next target and splits the distance into steps, or adds one step to the
 * shown value. When the queue is used up the gauge goes idle. The looping sound lasts as long as
 * the steps do, and leaving the scene silences it without dropping the animation.
 */
#include "game/common/ui/LayerGauge.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/draw/DrawNode.h"
#include "engine/scene/sprites/Scale9Sprite.h"

namespace zr {
namespace {
constexpr float kOverlayZ = 2;
constexpr int32_t kAnimateAtOnce = 900;  // setGauge animates only changes this large
}  // namespace

LayerGauge* LayerGauge::createLayer(engine::Scale9Sprite* frame, engine::Scale9Sprite* bar, uint32_t value,
                                    uint32_t maximum, EDirection direction, ESoundSe risingSound,
                                    ESoundSe fallingSound, int tag) {
    auto* gauge = new LayerGauge();
    if (!gauge->init(frame, bar, value, maximum, direction, risingSound, fallingSound, tag)) {
        delete gauge;
        return nullptr;
    }
    gauge->autorelease();
    return gauge;
}

LayerGauge::~LayerGauge() {
    if (loopPlaying) stopLoop();
}

bool LayerGauge::init(engine::Scale9Sprite* frameSprite, engine::Scale9Sprite* barSprite, uint32_t startValue,
                      uint32_t maximum, EDirection dir, ESoundSe rising, ESoundSe falling, int tag) {
    // Fails before any sprite is added or stored, so createLayer can simply delete the gauge.
    if (!LayerBase::init() || !frameSprite || !barSprite) return false;
    frame = frameSprite;
    bar = barSprite;
    maxValue = maximum;
    risingSound = rising;
    fallingSound = falling;
    direction = dir;
    value = std::min(startValue, maximum);
    shownValue = static_cast<float>(value);
    currentTarget = value;

    setTag(tag);
    addChild(bar, 0);
    addChild(frame, 1);
    // The bar takes the frame's size, anchor and position, so at full scale it covers the frame
    // exactly. Scaling works about the anchor, which therefore decides the end that stays put.
    bar->setContentSize(frame->getContentSize());
    bar->setAnchorPoint(frame->getAnchorPoint());
    bar->setPosition(frame->getPosition());

    lines = engine::DrawNode::create();
    lines->setGlobalZOrder(kOverlayZ);
    addChild(lines, 2);
    setGauge();
    return true;
}

std::vector<float> LayerGauge::makeSteps(int32_t d) {
    const float step = static_cast<float>(d) / kSteps;
    std::vector<float> list(kSteps, step);
    const auto whole = static_cast<int32_t>(step);
    // The first test also keeps the modulo from dividing by zero. A rise of 1000 gives 30 steps of
    // 33.33 and a last one of 1000 % 33 = 10; a rise of 900 has no remainder, and a fall never
    // gets one because whole is negative.
    if (whole >= 1 && d % whole != 0) list.push_back(static_cast<float>(d % whole));
    return list;
}

void LayerGauge::applyScale(float shown) {
    const float scale = maxValue == 0 ? 0.0f : shown / static_cast<float>(maxValue);
    // Left, Right and None all scale the width.
    if (direction == EDirection::Up || direction == EDirection::Down) bar->setScaleY(scale);
    else bar->setScaleX(scale);
}

void LayerGauge::setGauge() { applyScale(seq == 1 ? shownValue : static_cast<float>(value)); }

float LayerGauge::getGaugePar() const {
    return maxValue == 0 ? 0.0f : static_cast<float>(value) / static_cast<float>(maxValue);
}

float LayerGauge::getGaugeParAnime() const { return maxValue == 0 ? 0.0f : shownValue / static_cast<float>(maxValue); }

void LayerGauge::setGaugeColor(const engine::Color3B& color) { bar->setColor(color); }

void LayerGauge::stopSounds() {
    // Stopping number 0 would stop every effect of the game; a gauge stops only its own sounds.
    if (risingSound != ESoundSeNone) Sound::getIns()->stop(risingSound);
    if (fallingSound != ESoundSeNone) Sound::getIns()->stop(fallingSound);
}

void LayerGauge::playSound(ESoundSe se, bool loop) {
    if (se != ESoundSeNone) Sound::getIns()->play(se, loop);
}

bool LayerGauge::isStepping() const {
    // A count of 0 is left out because seqChange starts the sound itself on the first step.
    return seq == 1 && step == 1 && count > 0 && static_cast<size_t>(count) < steps.size();
}

void LayerGauge::startLoop() {
    // The first step is enough to tell the direction, since all steps of one change have the same
    // sign.
    const ESoundSe se = steps.empty() || steps.front() > 0 ? risingSound : fallingSound;
    playSound(se, true);
    loopPlaying = se != ESoundSeNone;
}

void LayerGauge::stopLoop() {
    stopSounds();
    loopPlaying = false;
}

void LayerGauge::stopAnimation() {
    // Outside sequence 1 there is no queue to drop, so idle gauges are left as they are.
    if (seq != 1) return;
    // A change cut short must not leave its sound looping on.
    if (loopPlaying) stopLoop();
    targets.clear();
    targetRead = 0;
    steps.clear();
    setSeq(0);
}

void LayerGauge::setGauge(uint32_t newValue, bool animate, bool sound) {
    // Compared with the true value, so setting the value a running animation is heading for leaves
    // that animation alone.
    if (newValue == value) return;
    const uint32_t old = value;
    value = std::min(newValue, maxValue);
    stopLoop();
    // Signed 64-bit numbers keep a fall from wrapping round: 100 to 50 gives -50.
    const int64_t change = static_cast<int64_t>(newValue) - static_cast<int64_t>(old);
    if (animate && std::llabs(change) >= kAnimateAtOnce) {
        // Drops the targets still waiting, so this value is the only one left; addGauge appends
        // instead. The sound argument has no effect on this path, as the loop starts with the
        // first step.
        targets.clear();
        targetRead = 0;
        targets.push_back(value);
        setSeq(1);
        return;
    }
    stopAnimation();
    shownValue = static_cast<float>(value);
    currentTarget = value;
    setGauge();
    if (sound) playSound(newValue < old ? fallingSound : risingSound, false);
}

void LayerGauge::addGauge(int32_t delta, bool animate, bool sound) {
    if (delta == 0) return;
    // Computed in 64 bits, so neither end can wrap: 100 with a delta of -300 gives 0.
    const int64_t next = std::clamp<int64_t>(static_cast<int64_t>(value) + delta, 0, maxValue);
    value = static_cast<uint32_t>(next);
    if (animate) {
        // Unlike setGauge, small changes are animated too. Two additions of 100 to 500 queue 600
        // and 700, which are played one after the other.
        targets.push_back(value);
        // A running sequence is not set again, so the change in progress plays to its end first.
        if (seq != 1) setSeq(1);
        return;
    }
    stopAnimation();
    shownValue = static_cast<float>(value);
    currentTarget = value;
    setGauge();
    if (sound) playSound(delta < 1 ? fallingSound : risingSound, false);
}

void LayerGauge::seqInit(float) {
    if (step == 0) step = -1;
}

void LayerGauge::seqChange(float) {
    if (step == 0) {
        if (targetRead >= targets.size()) {
            targets.clear();
            targetRead = 0;
            setSeq(0);
            return;
        }
        currentTarget = targets[targetRead++];
        // Measured from the shown value, so each change begins where the bar stands. A distance
        // below one unit truncates to 0, and the next update looks at the next target.
        const auto d = static_cast<int32_t>(static_cast<float>(currentTarget) - shownValue);
        if (d == 0) return;
        steps = makeSteps(d);
        setStep(1);
        return;
    }
    if (step != 1) return;
    const auto k = static_cast<size_t>(count);
    if (k < steps.size() && steps[k] != 0) {
        if (k == 0) startLoop();
        shownValue = std::clamp(shownValue + steps[k], 0.0f, static_cast<float>(maxValue));
        applyScale(shownValue);
    }
    ++count;
    // A change takes one update per step: 30, or 31 with a remainder. The last step and the
    // setting to the exact target happen in the same update, so an overshoot is not left standing.
    if (static_cast<size_t>(count) >= steps.size()) {
        stopLoop();
        steps.clear();
        // The remainder step can overshoot the target by up to one unit; the bar ends exactly on it.
        shownValue = static_cast<float>(currentTarget);
        applyScale(shownValue);
        setStep(0);
    }
}

std::vector<SGaugeLine> LayerGauge::getOverlayLines() const {
    std::vector<SGaugeLine> out;
    if (!viewLine || direction != EDirection::Up) return out;
    const engine::Size size = frame->getContentSize();
    const float x0 = frame->getPositionX() - size.width * frame->getAnchorPoint().x;
    // Line heights count upwards from the frame's position, which is its bottom edge when the
    // anchor's y is 0.
    const float y = frame->getPositionY();
    if (striped) {
        for (int i = 1; i <= 9; ++i) {
            // For a height of 300 the lines lie 30, 60 and so on up to 270 above the base, with
            // the middle one, at 150, in grey. They stop 5 short of each side.
            const float at = y + static_cast<float>(i) * 0.1f * size.height;
            const engine::Color4B color = i == 5 ? engine::Color4B(200, 200, 200, 255) : engine::Color4B::WHITE;
            out.push_back({{x0 + 5, at}, {x0 + 5 + (size.width - 10), at}, 3, color});
        }
    }
    if (borderline > 0 && borderline < 1) {
        const float at = y + size.height * borderline;
        out.push_back({{x0, at}, {x0 + size.width, at}, 5, engine::Color4B(255, 0, 0, 255)});
    }
    return out;
}

void LayerGauge::draw(engine::Renderer& renderer, const engine::Mat4& transform) {
    engine::LayerColor::draw(renderer, transform);
    // The overlay node is drawn right after this layer, so its lines follow every change of the properties.
    lines->clear();
    // drawSegment takes a radius, hence half the width: the red line of 5 is drawn with 2.5.
    for (const SGaugeLine& line : getOverlayLines())
        lines->drawSegment(line.from, line.to, line.width / 2, engine::Color4F(line.color));
}

void LayerGauge::onEnter() {
    LayerBase::onEnter();
    // onExit cleared loopPlaying but kept the steps, so the change resumes with its sound. A gauge
    // that is idle or between targets stays silent.
    if (isStepping() && !loopPlaying) startLoop();
}

void LayerGauge::onExit() {
    LayerBase::onExit();
    if (loopPlaying) stopLoop();
}

void LayerGauge::update(float dt) {
    LayerBase::update(dt);
    // Only one sequence runs per update, so a gauge that goes idle in seqChange reaches seqInit on
    // the next one.
    if (seq == 1) seqChange(dt);
    else if (seq == 0) seqInit(dt);
}

}  // namespace zr
