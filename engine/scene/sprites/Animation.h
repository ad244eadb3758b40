#pragma once
// A frame animation: sprite frames, each shown for a number of delay units, a delay per unit in
// seconds, a loop count, and whether the sprite gets its original frame back at the end. The
// Animate action plays it; one Animation can be shared by many Animate actions.

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vector.h"
#include "engine/scene/sprites/SpriteFrame.h"

namespace engine {

/// Frames and timing of a frame animation.
class Animation : public Ref {
public:
    /// An empty animation (add frames, set the delay).
    static Animation* create();
    /// Frames shown delayPerUnit seconds each, played loops times.
    static Animation* createWithSpriteFrames(const Vector<SpriteFrame>& frames, float delayPerUnit = 0,
                                             unsigned loops = 1);
    /// The same from a plain list; null entries are skipped.
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit = 0,
                                             unsigned loops = 1);
    bool init() { return true; }

    /// Appends a frame shown for delayUnits units (null is ignored).
    void addSpriteFrame(SpriteFrame* frame, float delayUnits = 1);
    /// Appends the whole image of a file (through the texture cache); false when it is missing.
    bool addSpriteFrameWithFile(const std::string& file);

    size_t getFrameCount() const { return frames_.size(); }
    SpriteFrame* getFrame(size_t index) const { return frames_[index].frame.get(); }
    float getDelayUnits(size_t index) const { return frames_[index].delayUnits; }
    /// The sum of every frame's delay units.
    float getTotalDelayUnits() const;

    /// Seconds per delay unit (negative counts as 0).
    void setDelayPerUnit(float seconds) { delayPerUnit_ = seconds > 0 ? seconds : 0; }
    float getDelayPerUnit() const { return delayPerUnit_; }
    /// Times the frames are played; 0 makes a zero-length animation that lands on the last frame.
    void setLoops(unsigned loops) { loops_ = loops; }
    unsigned getLoops() const { return loops_; }
    /// Seconds of one loop.
    float getDuration() const { return getTotalDelayUnits() * delayPerUnit_; }
    /// Whether the sprite shows the frame it had before the animation once it ends or is stopped.
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }

    /// A copy sharing the frames (autoreleased).
    Animation* clone() const;

private:
    struct Frame {
        RefPtr<SpriteFrame> frame;
        float delayUnits;
    };

    std::vector<Frame> frames_;
    float delayPerUnit_ = 0;
    unsigned loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

}  // namespace engine
