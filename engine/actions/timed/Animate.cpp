/*
 * Shows the frames of a shared Animation on a sprite according to progress. create() turns the
 * frame delays into a table of start times, and update() searches it for the frame due at the
 * current time in the loop. startWithTarget() finds the sprite and may save its frame, which
 * stop() puts back, so restoring depends on stop() being called.
 */
#include "engine/actions/timed/Animate.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/sprites/Sprite.h"

namespace engine {

Animate* Animate::create(Animation* animation) {
    if (!animation) {
        logError("Animate", "no animation to play");
        return nullptr;
    }
    auto* a = new Animate();
    a->animation_ = animation;
    const double perUnit = animation->getDelayPerUnit();
    double start = 0;
    for (size_t i = 0; i < animation->getFrameCount(); ++i) {
        // These are seconds into one loop: delays of 1, 2 and 1 units at 0.1 s give starts 0, 0.1
        // and 0.3 and a loop of 0.4 s.
        a->starts_.push_back(start);
        start += animation->getDelayUnits(i) * perUnit;
    }
    a->duration_ = start * animation->getLoops();
    return autoreleased(a);
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    sprite_ = dynamic_cast<Sprite*>(target);
    if (!sprite_) logWarn("Animate", "target is not a sprite; nothing is shown");
    original_ = sprite_ && animation_->getRestoreOriginalFrame() ? sprite_->getSpriteFrame() : nullptr;
    current_ = -1;
}

void Animate::stop() {
    // A sprite that is being destroyed (no references left) has nothing to restore into.
    if (sprite_ && original_ && sprite_->getReferenceCount() > 0) sprite_->setSpriteFrame(original_.get());
    // Clearing both makes later update() calls do nothing and a second stop() restore nothing.
    sprite_ = nullptr;
    original_ = nullptr;
    ActionInterval::stop();
}

void Animate::update(float t) {
    if (!sprite_ || starts_.empty()) return;
    // The last frame is the default, used at the end and when there are no loops or no duration to
    // divide by.
    int index = static_cast<int>(starts_.size()) - 1;
    const unsigned loops = animation_->getLoops();
    if (t < 1.f && loops > 0 && duration_ > 0) {
        const double loopLength = duration_ / loops;
        const double time = static_cast<double>(t) * duration_;
        // The tolerance of timeReached, so a loop or frame boundary falls in the frame that reaches it.
        const double loop = std::floor((time + 1e-6) / loopLength);
        // With three 0.1 s frames and 2 loops, t = 0.75 is 0.45 s: loop 1, 0.15 s into it, so
        // index 1.
        const double intoLoop = time - loop * loopLength;
        index = 0;
        while (index + 1 < static_cast<int>(starts_.size()) && timeReached(intoLoop, starts_[static_cast<size_t>(index) + 1]))
            ++index;
    }
    // Starting from -1 guarantees that the first update sets a frame.
    if (index == current_) return;
    current_ = index;
    sprite_->setSpriteFrame(animation_->getFrame(static_cast<size_t>(index)));
}

Animate* Animate::clone() const { return create(animation_.get()); }

Animate* Animate::reverse() const {
    Animation* reversed = Animation::create();
    // The decrement inside the test lets the unsigned index reach 0 without wrapping, and an empty
    // animation skips the loop.
    for (size_t i = animation_->getFrameCount(); i-- > 0;)
        reversed->addSpriteFrame(animation_->getFrame(i), animation_->getDelayUnits(i));
    reversed->setDelayPerUnit(animation_->getDelayPerUnit());
    reversed->setLoops(animation_->getLoops());
    reversed->setRestoreOriginalFrame(animation_->getRestoreOriginalFrame());
    return create(reversed);
}

}  // namespace engine
