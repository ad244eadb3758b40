#pragma once
// An animation playing on one track of a skeleton node. The node holds the entry while it is on
// its track; a caller that keeps the pointer longer than the frame retains it.

#include <string>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace engine {

class SkeletonNode;

/// One animation on one track.
class TrackEntry : public Ref {
public:
    /// The animation's name.
    const std::string& getAnimationName() const { return animation_->name; }
    /// The animation's length in seconds (its last key).
    float getDuration() const { return animation_->duration; }
    const SkeletonAnimation* getAnimation() const { return animation_; }
    int getTrackIndex() const { return track_; }
    bool isLoop() const { return loop_; }
    /// Seconds played since the entry started (not wrapped by loops).
    float getTrackTime() const { return trackTime_; }
    /// Seconds still to wait before the entry starts playing.
    float getDelay() const { return delay_; }
    /// Whether the entry has left its track (its end listener has run).
    bool hasEnded() const { return ended_; }

    /// Made by SkeletonNode; public so that it can be constructed there.
    TrackEntry(const SkeletonAnimation* animation, int track, bool loop)
        : animation_(animation), track_(track), loop_(loop) {}

private:
    friend class SkeletonNode;
    const SkeletonAnimation* animation_;
    int track_;
    bool loop_;
    float trackTime_ = 0;
    float lastTime_ = 0;
    float delay_ = 0;
    bool started_ = false;  // has been applied once, so keys at time 0 have fired
    bool ended_ = false;
    RefPtr<TrackEntry> next_;  // queued by addAnimation
};

}  // namespace engine
