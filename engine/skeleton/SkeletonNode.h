#pragma once
// A node that shows and animates a skeleton. Tracks are applied from track 0 up each update, so
// a later track overrides the values it keys (there is no cross-fading: mix durations are 0).
// Bones and slots keep the values last applied, so a finished one-shot holds its last pose until
// another animation keys those values or setToSetupPose resets them.
//
// Listeners: start fires inside setAnimation before it returns (and when a queued entry begins),
// end when an entry leaves its track (replaced, cleared, or a non-looping entry reaching its end),
// complete each time an entry reaches its end (every loop), and event for every key in
// (last time, time], across loop wraps. Events, completes and ends found by an update are
// delivered after the new pose is applied, so a listener may set or clear animations safely;
// an entry's remaining queued events are dropped once it has ended.
//
// Drawing queues one triangle batch per run of slots that share texture and blend mode. The
// node's colour and opacity multiply into the slots' colours. The per-frame work reuses its buffers.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonPose.h"
#include "engine/skeleton/TrackEntry.h"

namespace engine {

/// A skeleton-animated node.
class SkeletonNode : public Node {
public:
    /// Number of tracks; track indices run from 0 to kMaxTracks - 1.
    static constexpr int kMaxTracks = 8;

    using EntryListener = std::function<void(TrackEntry*)>;
    using EventListener = std::function<void(TrackEntry*, const SkeletonEvent&)>;

    /// A node for a JSON skeleton and its atlas, through the shared data cache; null when either fails to load.
    static SkeletonNode* createWithJsonFile(const std::string& jsonFile, const std::string& atlasFile, float scale = 1);
    /// A node for loaded data (shared, retained); null for null data.
    static SkeletonNode* createWithData(SkeletonData* data);

    /// Use the factories; public so that subclasses can construct it.
    SkeletonNode();
    ~SkeletonNode() override;
    /// Poses data at its setup pose and schedules updates; false for null data.
    bool initWithData(SkeletonData* data);

    // --- Animation -------------------------------------------------------------------
    /// Plays an animation on a track now, replacing what was there; null (logged) for an unknown name or track.
    TrackEntry* setAnimation(int track, const std::string& name, bool loop);
    /// Queues an animation after the track's last entry: it starts delay seconds after that entry started, or,
    /// for delay <= 0, when it ends plus delay. On an empty track it plays after delay seconds. Null when unknown.
    TrackEntry* addAnimation(int track, const std::string& name, bool loop, float delay = 0);
    /// The entry playing on a track, or null.
    TrackEntry* getCurrent(int track = 0) const;
    /// Ends the track's entry (its end listener runs) and drops what was queued after it.
    void clearTrack(int track = 0);
    void clearTracks();
    /// Speed of every track (1 = as keyed).
    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }

    void setStartListener(EntryListener l) { startListener_ = std::move(l); }
    void setEndListener(EntryListener l) { endListener_ = std::move(l); }
    void setCompleteListener(EntryListener l) { completeListener_ = std::move(l); }
    void setEventListener(EventListener l) { eventListener_ = std::move(l); }

    // --- Pose --------------------------------------------------------------------------
    /// Shows attachment name in a slot ("" hides it); false, and no change, for an unknown slot or attachment.
    bool setAttachment(const std::string& slotName, const std::string& attachmentName);
    /// Looks attachments up in this skin first, then the default; false for an unknown skin.
    bool setSkin(const std::string& skinName);
    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();
    /// Mirrors the skeleton left to right through the sign of the x scale.
    void setFlippedX(bool flipped);
    bool isFlippedX() const { return getScaleX() < 0; }
    /// A bone or slot of the pose by name, or null.
    Bone* findBone(const std::string& name) { return pose_->findBone(name); }
    Slot* findSlot(const std::string& name) { return pose_->findSlot(name); }
    SkeletonPose& getPose() { return *pose_; }
    SkeletonData* getSkeletonData() const { return pose_->data(); }

    // --- Node ------------------------------------------------------------------------
    /// Advances the tracks, applies them and delivers what happened (scheduled while running).
    void update(float dt) override;
    void draw(Renderer& renderer, const Mat4& transform) override;
    /// The bounds of the current pose's attachments in the parent's space.
    Rect getBoundingBox() const override;

private:
    enum class Happening : uint8_t { Start, Event, Complete, End };
    struct Pending {
        Happening kind;
        RefPtr<TrackEntry> entry;
        const SkeletonEvent* event;
    };

    TrackEntry* makeEntry(int track, const std::string& name, bool loop);
    void endEntry(TrackEntry* entry);
    void queueEvents(TrackEntry* entry, float from, float to, bool includeFrom);
    void collect(TrackEntry* entry);
    void deliver();

    std::unique_ptr<SkeletonPose> pose_;
    RefPtr<TrackEntry> tracks_[kMaxTracks];
    float timeScale_ = 1;
    EntryListener startListener_, endListener_, completeListener_;
    EventListener eventListener_;
    std::vector<Pending> pending_;
};

}  // namespace engine
