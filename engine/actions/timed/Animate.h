#pragma once
// Plays a frame animation on a sprite. The action lasts one loop's duration times the loop count;
// at each step the frame is the one whose slot holds the time into the current loop, so a frame
// of 0.1 s shows from 0.1 s on exactly (a boundary is reached within the same tolerance that ends
// intervals). At the end the last frame stays, unless the animation restores the original frame:
// then the frame the sprite had when the action started comes back when it ends or is stopped.
// On a node that is not a sprite the action runs its time and shows nothing.

#include <vector>

#include "engine/actions/timed/ActionInterval.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/sprites/Animation.h"

namespace engine {

class Sprite;

/// The frame-animation action.
class Animate : public ActionInterval {
public:
    /// Plays animation (shared, not copied); null for a null animation.
    static Animate* create(Animation* animation);
    Animation* getAnimation() const { return animation_.get(); }
    /// Index of the frame shown by the last step, or -1 before the first.
    int getCurrentFrameIndex() const { return current_; }

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Animate* clone() const override;
    /// The frames in reverse order, same timing.
    Animate* reverse() const override;

private:
    RefPtr<Animation> animation_;
    std::vector<double> starts_;  // start of each frame as a fraction of one loop
    Sprite* sprite_ = nullptr;
    RefPtr<SpriteFrame> original_;
    int current_ = -1;
};

}  // namespace engine
