/*
 * Plays keyed animations on a fixed set of tracks, poses a skeleton with them and draws the result
 * as textured quads. Each track holds its current entry, with later ones linked behind it through
 * next_. An update runs in a fixed order: advance the track clocks, apply the entries to the pose,
 * recompute the bone transforms, collect what the step passed into pending_, then deliver it.
 * Drawing and bounds read the pose as last computed. initWithData has to succeed first, because
 * the pose methods, update and draw use pose_ unchecked.
 */
#include "engine/skeleton/SkeletonNode.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/Projection.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/skeleton/SkeletonDataCache.h"

namespace engine {

SkeletonNode* SkeletonNode::createWithJsonFile(const std::string& jsonFile, const std::string& atlasFile, float scale) {
    SkeletonData* data = SkeletonDataCache::getInstance()->get(jsonFile, atlasFile, scale);
    return data ? createWithData(data) : nullptr;
}

// The returned node belongs to the autorelease pool, so a caller that wants it past the frame must
// retain it or add it to a parent. A node whose init failed has not reached the pool and is
// deleted here.
SkeletonNode* SkeletonNode::createWithData(SkeletonData* data) {
    auto* node = new SkeletonNode();
    if (!node->initWithData(data)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

SkeletonNode::SkeletonNode() = default;
SkeletonNode::~SkeletonNode() = default;

bool SkeletonNode::initWithData(SkeletonData* data) {
    // data is tested first because the SkeletonPose constructor dereferences it.
    if (!data || !Node::init()) return false;
    pose_ = std::make_unique<SkeletonPose>(data);
    pending_.reserve(32);
    scheduleUpdate();
    return true;
}

// A non-null result proves that track is in range, which the callers rely on before they index
// tracks_. Nothing on the node changes here, so a failed request leaves the current animation
// playing.
TrackEntry* SkeletonNode::makeEntry(int track, const std::string& name, bool loop) {
    if (track < 0 || track >= kMaxTracks) {
        logWarn("skeleton", "track " + std::to_string(track) + " is out of range");
        return nullptr;
    }
    const SkeletonAnimation* animation = pose_->data()->findAnimation(name);
    if (!animation) {
        logWarn("skeleton", "no animation named " + name);
        return nullptr;
    }
    // The track holds one reference; the autoreleased one keeps the pointer we return valid for the
    // frame even if a listener replaces the entry at once.
    auto* entry = new TrackEntry(animation, track, loop);
    entry->autorelease();
    return entry;
}

// Closes an entry that the caller has already taken off its track. Entries still queued behind it
// are marked ended without a call to the end listener, since they had not begun. The ended_ test
// limits the listener to one call per entry.
void SkeletonNode::endEntry(TrackEntry* entry) {
    RefPtr<TrackEntry> keep(entry);
    for (TrackEntry* queued = entry->next_.get(); queued; queued = queued->next_.get()) queued->ended_ = true;
    entry->next_ = nullptr;
    if (entry->ended_) return;
    entry->ended_ = true;
    if (endListener_) endListener_(entry);
}

TrackEntry* SkeletonNode::setAnimation(int track, const std::string& name, bool loop) {
    TrackEntry* entry = makeEntry(track, name, loop);
    if (!entry) return nullptr;
    // A listener may drop the last outside reference to this node, and members are still used
    // after it returns.
    RefPtr<SkeletonNode> keep(this);
    if (RefPtr<TrackEntry> old = tracks_[track]) {
        // The track is emptied before the end listener runs, so getCurrent called from there gives
        // null instead of the old entry.
        tracks_[track] = nullptr;
        endEntry(old);
    }
    tracks_[track] = entry;
    if (startListener_) startListener_(entry);
    return entry;
}

TrackEntry* SkeletonNode::addAnimation(int track, const std::string& name, bool loop, float delay) {
    // An out-of-range track skips this branch and reaches makeEntry, which logs it and returns
    // null before tracks_ is indexed.
    if (track >= 0 && track < kMaxTracks && !tracks_[track]) {
        TrackEntry* entry = setAnimation(track, name, loop);
        if (entry) entry->delay_ = std::max(0.f, delay);
        return entry;
    }
    TrackEntry* entry = makeEntry(track, name, loop);
    if (!entry) return nullptr;
    TrackEntry* last = tracks_[track].get();
    while (last->next_) last = last->next_.get();
    // For a queued entry, delay_ is a point on its predecessor's clock. Behind a 2 s animation,
    // delay 0 gives 2, -0.5 gives 1.5 and -3 is clamped to 0. A looping predecessor counts as one
    // pass.
    entry->delay_ = delay > 0 ? delay : std::max(0.f, last->getDuration() + delay);
    last->next_ = entry;
    return entry;
}

// Also returns an entry that is still waiting out its delay.
TrackEntry* SkeletonNode::getCurrent(int track) const {
    return track >= 0 && track < kMaxTracks ? tracks_[track].get() : nullptr;
}

void SkeletonNode::clearTrack(int track) {
    if (track < 0 || track >= kMaxTracks || !tracks_[track]) return;
    RefPtr<SkeletonNode> keep(this);
    RefPtr<TrackEntry> old = tracks_[track];
    tracks_[track] = nullptr;
    endEntry(old);
}

void SkeletonNode::clearTracks() {
    for (int t = 0; t < kMaxTracks; ++t) clearTrack(t);
}

// Takes keys in (from, to], plus one exactly at from when includeFrom is set. A key on a step
// boundary thus fires once: steps 0 to 0.5 and 0.5 to 1 report a key at 0.5 in the first. The
// early break relies on events being sorted by time. The stored pointer refers into the
// animation's own list, which has to outlive delivery.
void SkeletonNode::queueEvents(TrackEntry* entry, float from, float to, bool includeFrom) {
    for (const SkeletonEvent& e : entry->animation_->events) {
        if (e.time > to) break;
        if (e.time > from || (includeFrom && e.time == from)) pending_.push_back({Happening::Event, entry, &e});
    }
}

// Finds the events, completes and end that the entry's last step passed.
void SkeletonNode::collect(TrackEntry* entry) {
    const float duration = entry->getDuration();
    const bool first = !entry->started_;
    entry->started_ = true;
    const float from = entry->lastTime_, to = entry->trackTime_;
    if (entry->loop_ && duration > 0) {
        // Example for a 1 s loop stepping from 0.9 to 1.2: the loop numbers are 0 and 1, so keys
        // in (0.9, 1] are queued, then Complete, then keys in [0, 0.2].
        const float loopsFrom = std::floor(from / duration), loopsTo = std::floor(to / duration);
        const float fromInLoop = from - loopsFrom * duration, toInLoop = to - loopsTo * duration;
        if (loopsFrom == loopsTo) {
            queueEvents(entry, fromInLoop, toInLoop, first);
        } else {
            // Wrapped: the rest of the old loop, its completion, then the new loop from its start.
            queueEvents(entry, fromInLoop, duration, first);
            pending_.push_back({Happening::Complete, entry, nullptr});
            queueEvents(entry, 0, toInLoop, true);
        }
        return;
    }
    queueEvents(entry, from, std::min(to, duration), first);
    // The from test reports completion on the step that crosses the end and not on later ones.
    // first covers a zero-length animation, where from is 0 and so not below the duration. A
    // zero-length loop also lands here: it completes once and stays on its track.
    if (to >= duration && (first || from < duration)) {
        // This item also holds a reference to entry, which keeps it alive when the track lets go
        // of it below.
        pending_.push_back({Happening::Complete, entry, nullptr});
        if (!entry->loop_) {
            // A one-shot leaves its track now; what was queued after it takes over.
            const int track = entry->track_;
            RefPtr<TrackEntry> next = entry->next_;
            // Unlinked before End is delivered, since endEntry would otherwise mark the successor
            // as ended and its Start would be dropped.
            entry->next_ = nullptr;
            tracks_[track] = next;
            pending_.push_back({Happening::End, entry, nullptr});
            if (next) pending_.push_back({Happening::Start, next, nullptr});
        }
    }
}

void SkeletonNode::update(float dt) {
    RefPtr<SkeletonNode> keep(this);
    dt *= timeScale_;
    for (int t = 0; t < kMaxTracks; ++t) {
        TrackEntry* entry = tracks_[t].get();
        if (!entry) continue;
        if (entry->delay_ > 0) {
            // With a delay of 0.1 and a step of 0.25, delay_ falls to -0.15 and the entry begins
            // at track time 0.15.
            entry->delay_ -= dt;
            if (entry->delay_ > 0) continue;
            entry->trackTime_ = -entry->delay_;  // the part of the step past the delay
            entry->delay_ = 0;
        } else if (entry->started_) {
            entry->lastTime_ = entry->trackTime_;
            entry->trackTime_ += dt;
        } else {
            // lastTime_ stays 0 on the first step, so collect covers the whole stretch from 0.
            entry->trackTime_ += dt;
        }
        // A queued entry starts once the current one has played up to its delay.
        if (TrackEntry* next = entry->next_.get(); next && entry->trackTime_ >= next->delay_) {
            RefPtr<TrackEntry> incoming = entry->next_;
            // The overshoot carries over: if the old clock reads 2.1 and the delay was 2, the new
            // entry starts at 0.1.
            incoming->trackTime_ = entry->trackTime_ - incoming->delay_;
            incoming->delay_ = 0;
            entry->next_ = nullptr;
            tracks_[t] = incoming;
            pending_.push_back({Happening::End, entry, nullptr});
            pending_.push_back({Happening::Start, incoming, nullptr});
        }
    }
    // Apply from track 0 up, so that later tracks win what they key.
    for (int t = 0; t < kMaxTracks; ++t) {
        TrackEntry* entry = tracks_[t].get();
        if (!entry || entry->delay_ > 0) continue;
        const float duration = entry->getDuration();
        float time = entry->trackTime_;
        // A 2 s loop at track time 5 is posed at 1. A one-shot past its end is held at its last
        // key instead.
        if (entry->loop_ && duration > 0) time = std::fmod(time, duration);
        else time = std::min(time, duration);
        pose_->apply(*entry->animation_, time);
    }
    // apply writes local bone values, so one recomputation after all tracks is enough.
    pose_->updateWorldTransform();
    // collect can take a finished one-shot off its track, so it runs after the apply pass, when
    // the last pose is already set.
    for (int t = 0; t < kMaxTracks; ++t) {
        TrackEntry* entry = tracks_[t].get();
        if (entry && entry->delay_ <= 0) collect(entry);
    }
    deliver();
}

void SkeletonNode::deliver() {
    // Listeners may set or clear animations (adding nothing to this list) or remove the node.
    for (size_t i = 0; i < pending_.size(); ++i) {
        // The copy holds its own reference to the entry while listeners run. The ended_ tests
        // below drop items whose entry an earlier listener replaced or cleared.
        const Pending item = pending_[i];
        TrackEntry* entry = item.entry.get();
        switch (item.kind) {
            case Happening::Start:
                if (!entry->ended_ && startListener_) startListener_(entry);
                break;
            case Happening::Event:
                if (!entry->ended_ && eventListener_) eventListener_(entry, *item.event);
                break;
            case Happening::Complete:
                if (!entry->ended_ && completeListener_) completeListener_(entry);
                break;
            case Happening::End:
                endEntry(entry);
                break;
        }
    }
    pending_.clear();
}

bool SkeletonNode::setAttachment(const std::string& slotName, const std::string& attachmentName) {
    return pose_->setAttachment(slotName, attachmentName);
}

bool SkeletonNode::setSkin(const std::string& skinName) { return pose_->setSkin(skinName); }

void SkeletonNode::setToSetupPose() {
    pose_->setToSetupPose();
    pose_->updateWorldTransform();
}

void SkeletonNode::setBonesToSetupPose() {
    pose_->setBonesToSetupPose();
    // Recomputed at once so that drawing and bounds show the reset before the next update.
    pose_->updateWorldTransform();
}

// No transform update is needed, because the bones are untouched.
void SkeletonNode::setSlotsToSetupPose() { pose_->setSlotsToSetupPose(); }

// Taking the magnitude first means repeated calls do not toggle: from -2, true gives -2 and false
// gives 2.
void SkeletonNode::setFlippedX(bool flipped) { setScaleX(flipped ? -std::fabs(getScaleX()) : std::fabs(getScaleX())); }

void SkeletonNode::draw(Renderer& renderer, const Mat4& transform) {
    if (displayedOpacity_ == 0) return;
    const Color4F tint(displayedColor_, displayedOpacity_ / 255.f);
    const bool flat = transform.isAffine2D();
    const Size design = flat ? Size() : Director::getInstance()->getWinSize();
    const Atlas* atlas = pose_->data()->getAtlas();
    const std::vector<int>& order = pose_->drawOrder();
    const std::vector<Bone>& bones = pose_->bones();
    const float* m = transform.m;
    // Quads are written straight into the draw queue, one run per texture and blend mode.
    Texture2D* batchTexture = nullptr;
    BlendMode batchBlend = BlendMode::Normal;
    Vertex* out = nullptr;
    int written = 0;
    for (size_t k = 0; k < order.size(); ++k) {
        const Slot& slot = pose_->slots()[static_cast<size_t>(order[k])];
        const RegionAttachment* att = slot.attachment;
        if (!att) continue;
        const Color4F c(tint.r * slot.color.r * att->color.r, tint.g * slot.color.g * att->color.g,
                        tint.b * slot.color.b * att->color.b, tint.a * slot.color.a * att->color.a);
        if (c.a <= 0) continue;
        Texture2D* texture = atlas ? atlas->getPageTexture(att->page) : nullptr;
        const BlendMode blend = slot.data->blend;
        // Slots skipped above do not break a run, but a change of texture or blend mode does,
        // because draw order must hold: textures A, B, A make three runs.
        if (!out || texture != batchTexture || blend != batchBlend) {
            if (out) renderer.endQuads(written);
            batchTexture = texture;
            batchBlend = blend;
            // Asks for room for all slots left, the most this run can need: with 10 slots and a
            // run starting at k = 4, that is 6 quads. endQuads is later told how many were
            // written.
            out = renderer.beginQuads(getGlobalZOrder(), texture, blend, static_cast<int>(order.size() - k));
            written = 0;
        }
        const Bone& bone = bones[static_cast<size_t>(slot.data->bone)];
        const Color4B color(c);
        // The attachment's corners go round the region; a queued quad is bottom-left, bottom-right,
        // top-left, top-right, so the last two swap.
        static constexpr int kCorner[4] = {0, 1, 3, 2};
        Vertex* v = out + written * 4;
        for (int i = 0; i < 4; ++i) {
            const int corner = kCorner[i];
            const Vec2 local = bone.localToWorld(att->corners[corner]);
            const Vec2 world = flat ? Vec2(m[0] * local.x + m[4] * local.y + m[12], m[1] * local.x + m[5] * local.y + m[13])
                                    : projectPoint(transform, local, design);
            v[i] = {world, color, att->uvs[corner]};
        }
        ++written;
    }
    if (out) renderer.endQuads(written);
}

// Slots without an attachment are left out, but fully transparent ones count, although draw skips
// them.
Rect SkeletonNode::getBoundingBox() const {
    const Mat4& toParent = getNodeToParentTransform();
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool any = false;
    for (const Slot& slot : pose_->slots()) {
        if (!slot.attachment) continue;
        const Bone& bone = pose_->bones()[static_cast<size_t>(slot.data->bone)];
        for (const Vec2& corner : slot.attachment->corners) {
            const Vec2 p = toParent.transformPoint(bone.localToWorld(corner));
            // The first corner seeds all four limits; starting from 0 would stretch the box to the
            // parent's origin.
            if (!any) { minX = maxX = p.x; minY = maxY = p.y; any = true; }
            minX = std::min(minX, p.x); maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y); maxY = std::max(maxY, p.y);
        }
    }
    if (!any) return Rect(getPosition(), Size());
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

}  // namespace engine
