// The item base: body, base machine, HP, motions, hit box and look.

#include "game/actors/items/Item.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/sprites/Sprite.h"
#include "engine/skeleton/SkeletonNode.h"
#include "game/actors/base/HitBoxSprite.h"
#include "game/common/Util.h"
#include "game/common/media/MngSpine.h"

namespace zr {

// Gives an item its body, hit box, HP and motions, and runs a small state machine on them once per
// frame. init builds a skeleton or sprite body and an empty hit-box child; the first update
// replaces that child with the real box and moves on to standby. Standby takes queued damage off
// the HP and switches to the death state at 0. Subclasses run their own seq, step and count beside
// the base's itemSeq, itemStep and itemCount, so the two machines do not disturb each other.
bool Item::init(const SDataItem& record, const std::string& file, EItemType type) {
    if (!engine::Node::init()) return false;
    data = record;
    itemType = type;
    statusNow = statusMax;
    engine::Node* body = nullptr;
    if (type == EItemType::Spine) {
        const std::string atlas = file + ".atlas";
        const std::string json = file + ".json";
        // Skeleton data already held by MngSpine is used first; the files are read directly only
        // when it has none.
        if (engine::SkeletonData* shared = mng_spine::MngSpine::getIns()->getSpineSkeletonData(atlas, json))
            spineBody = engine::SkeletonNode::createWithData(shared);
        else
            spineBody = engine::SkeletonNode::createWithJsonFile(json, atlas, 1.0f);
        if (spineBody) spineBody->setStartListener([](engine::TrackEntry*) {});
        body = spineBody;
    } else {
        spriteBody = zrutil::Util::getIns()->getSprite(file + ".png");
        if (!spriteBody) {
            spriteBody = engine::Sprite::create();
            spriteBody->setOpacity(0);
            spriteBody->setTextureRect(engine::Rect(0, 0, 16, 16));
        }
        body = spriteBody;
    }
    if (body) {
        body->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
        body->setPosition(engine::Vec2(0, 0));
        addChild(body, 1);
    }
    engine::Node::setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    // Placeholder that lets getHitBox find a child before the first update builds the real one.
    addChild(engine::Sprite::create(), 3, kTagHitBox);
    return true;
}

engine::Node* Item::getBody() const {
    if (itemType == EItemType::Spine) return spineBody;
    return spriteBody;
}

// ---- Machine ------------------------------------------------------------------------------------

void Item::setItemSeq(int n) {
    // A new state starts at step 0 with its count cleared; the states do their entry work only at
    // step 0.
    itemSeq = n;
    itemStep = 0;
    itemCount = 0;
}

void Item::setItemStep(int n) {
    itemStep = n;
    itemCount = 0;
}

void Item::setSeq(int n) {
    seq = n;
    step = 0;
    count = 0;
}

void Item::setStep(int n) {
    step = n;
    count = 0;
}

void Item::forceDeath() {
    statusNow.hp = 0;
    setItemSeq(kItemSeqDeath);
}

void Item::onEnter() {
    engine::Node::onEnter();
    scheduleUpdate();
}

void Item::onExit() {
    engine::Node::onExit();
    unscheduleUpdate();
}

void Item::update(float) {
    switch (itemSeq) {
        case kItemSeqInit:
            if (itemStep == 0) {
                // Waits for the first update, so a direction set after init is already known.
                makeHitBox(direction);
                setItemSeq(kItemSeqStandby);
            }
            break;
        case kItemSeqStandby: seqItemStandby(); break;
        case kItemSeqDeath:
        case kItemSeqDeadEnd:
            // Step -1 marks the entry as done; the item then rests in this state.
            if (itemStep == 0) itemStep = -1;
            break;
        default: break;
    }
    // The edges count as inside: x 1136 is on screen, 1137 is not. The call repeats in each frame
    // spent outside. Subclass updates go on using the item afterwards, so a listener must not
    // destroy it on the spot.
    if (offscreenListener) {
        const engine::Vec2& p = getPosition();
        if (p.x < 0 || p.x > 1136 || p.y < 0 || p.y > 640) offscreenListener(this);
    }
}

void Item::seqItemStandby() {
    if (itemStep != 0) return;
    const uint64_t now = zrutil::Util::getIns()->getTimeMs();
    // Takes at most one queued hit per frame, and only when more than 50 ms have passed since the
    // last: after a hit at 1000 ms the next can land from 1051 ms.
    if (!damageQueue.empty() && now > damageTime + 50) {
        damageTime = now;
        // Capped at the largest int so that the negation below cannot overflow.
        const uint32_t amount = std::min<uint32_t>(damageQueue.front(), 2147483647u);
        damageQueue.pop_front();
        addHP(-static_cast<int>(amount));
    }
    // Tested in each standby frame, so HP that reached 0 in some other way also ends the item.
    if (statusNow.hp == 0) setItemSeq(kItemSeqDeath);
}

// ---- HP and motions -----------------------------------------------------------------------------

bool Item::damage(uint32_t) { return false; }

// Adds in 64 bits so neither sign can wrap, then clamps: 30 HP with -50 gives 0, and 80 of 100
// with +50 gives 100. The result is true even when the clamp leaves HP unchanged.
bool Item::addHP(int amount) {
    if (amount == 0) return false;
    const int64_t hp = std::clamp<int64_t>(static_cast<int64_t>(statusNow.hp) + amount, 0, statusMax.hp);
    statusNow.hp = static_cast<uint32_t>(hp);
    return true;
}

bool Item::playMotion(const std::string& name, bool loop) {
    if (!spineBody) return false;
    return spineBody->setAnimation(0, name, loop) != nullptr;
}

bool Item::idle() { return playMotion("idle", true); }
bool Item::walk() { return playMotion("walk", true); }
bool Item::run() { return playMotion("run", true); }
bool Item::guard() { return playMotion("guard", true); }
bool Item::jump() { return playMotion("jump", false); }
bool Item::knockback(uint32_t) { return playMotion("knockback", true); }
bool Item::fight() { return spineBody != nullptr; }
// Does not clear attackReady itself; a subclass that wants a reload has to do so.
bool Item::attack() { return attackReady && playMotion("attack", false); }

// ---- Facing, hit box and look -------------------------------------------------------------------

void Item::setDirection(EDirection d) {
    if (spineBody) {
        if (d == EDirection::Right) spineBody->setFlippedX(false);
        else if (d == EDirection::Left) spineBody->setFlippedX(true);
    }
    // Compared with the old facing, so this must stay ahead of the assignment below; the new one
    // is passed in as d.
    if (d != direction) makeHitBox(d);
    direction = d;
}

// Removes the old box by its tag first, so one hit box remains however often this runs.
void Item::makeHitBox(EDirection d) {
    removeChildByTag(kTagHitBox);
    engine::Sprite* box = createHitBoxSprite(getContentSize(), data.hitbox, true);
    engine::Vec2 position(static_cast<float>(data.hitbox.offsetX), static_cast<float>(data.hitbox.offsetY));
    // A skeleton's origin need not be the centre of its picture, so the box is moved to the middle
    // of the bounds and to their lower edge. Bounds from x -40 with width 100 shift it by 10;
    // fractions are cut off.
    if (spineBody && (d == EDirection::Left || d == EDirection::Right)) {
        const engine::Rect bounds = spineBody->getBoundingBox();
        position.x += std::trunc(bounds.origin.x + bounds.size.width / 2);
        position.y += std::trunc(bounds.origin.y);
    }
    box->setPosition(position);
    box->setAnchorPoint(getAnchorPoint());
    addChild(box, 3, kTagHitBox);
}

void Item::setEffect(const std::string& particleFile, ESoundSe se, bool atHalfHeight, engine::Vec2 position, float duration) {
    if (particleFile.empty()) return;
    // Played before the particle is loaded, so the sound is heard even when the particle cannot be
    // created.
    if (se != ESoundSeNone) Sound::getIns()->play(se, false);
    engine::ParticleSystem* particle = engine::ParticleSystem::create(particleFile);
    if (!particle) return;
    particle->setPosition(atHalfHeight ? engine::Vec2(0, getContentSize().height / 2) : position);
    // A negative duration leaves the particle's own settings as loaded.
    if (duration >= 0) {
        particle->setAutoRemoveOnFinish(true);
        particle->setDuration(duration);
    }
    addChild(particle, 2);
}

void Item::setItemVisible(bool visible, bool animate, float time) {
    if (!spineBody) return;
    // A fade-out still running would reach its closing Hide and make a body vanish that has just
    // been shown.
    spineBody->stopActionByTag(kActionVisible);
    engine::Action* action = nullptr;
    if (visible && animate) action = engine::FadeIn::create(time);
    else if (visible) spineBody->setVisible(true);
    else if (animate) action = engine::Sequence::create(engine::FadeOut::create(time), engine::Hide::create());
    else spineBody->setVisible(false);
    if (!action) return;
    action->setTag(kActionVisible);
    spineBody->runAction(action);
}

void Item::setColor(const engine::Color3B& colour) {
    if (engine::Node* body = getBody()) body->setColor(colour);
}

void Item::setAnchorPoint(const engine::Vec2& anchor) {
    engine::Node::setAnchorPoint(anchor);
    if (engine::Node* body = getBody()) body->setAnchorPoint(anchor);
}

// Measured from the body at the time of the call, so a skeleton's size can change with its pose.
engine::Size Item::getContentSize() const {
    if (itemType == EItemType::Spine) return spineBody ? spineBody->getBoundingBox().size : engine::Size();
    return spriteBody ? spriteBody->getContentSize() : engine::Size();
}

}  // namespace zr
