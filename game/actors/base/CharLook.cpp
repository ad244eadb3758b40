// The character's motions, facing and hit box, weapon and armour look, effects, visibility and size.

#include <cmath>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/sprites/Sprite.h"
#include "engine/skeleton/SkeletonNode.h"
#include "game/actors/base/Char.h"
#include "game/actors/base/HitBoxSprite.h"

namespace zr {

// ---- Motions ------------------------------------------------------------------------------------

bool Char::playMotion(const std::string& name, bool loop, engine::TrackEntry** out) {
    // Without a skeleton, or when the runtime returns no entry, out is left untouched, so the
    // caller must initialise its pointer. The name is not stored here: idle, walk and knockback
    // compare against animationName.
    if (!spineBody) return false;
    engine::TrackEntry* entry = spineBody->setAnimation(0, name, loop);
    if (entry && out) *out = entry;
    return entry != nullptr;
}

bool Char::idle(bool) {
    // A sprite body counts as idling and gives true, whereas walk gives false for it. The name
    // test keeps a loop that is called every frame from starting over.
    if (!spineBody || animationName == "idle") return true;
    return playMotion("idle", true);
}

bool Char::walk() {
    if (spineBody && animationName == "walk") return true;
    return playMotion("walk", true);
}

bool Char::run() { return playMotion("run", true); }
bool Char::dash(bool) { return playMotion("dash", false); }
bool Char::guard() { return playMotion("guard", false); }
bool Char::jump(float) { return playMotion("jump", false); }
bool Char::fight() { return playMotion("fight", true); }
bool Char::backstep(bool) { return playMotion("backstep", false); }
bool Char::down() { return playMotion("down", true); }
bool Char::bodyblow(float, const engine::Vec2&) { return playMotion("bodyblow", false); }
bool Char::floating(float) { return playMotion("floating", true); }

bool Char::knockback(uint32_t, bool force, engine::Vec2) {
    // Refusal comes before the body test, so a sprite character reports it too. The force flag
    // overrides neither this nor the attack test; it only turns a failed start into true.
    if (invincible || !knockbackEnable) return false;
    if (!spineBody) return true;
    // Matches the word anywhere in the name, so "attack" and "attack_2" both count, and the caller
    // gets true although no knockback motion starts.
    if (animationName.find("attack") != std::string::npos) return true;  // an attack is not interrupted
    return playMotion("knockback", false) || force;
}

bool Char::attack(uint32_t no, engine::TrackEntry** out, float) {
    // Tests attackReady but does not clear it. Number 0 plays "attack", 2 plays "attack_2".
    if (charSeq != kCharSeqStandby || !attackReady) return false;
    return playMotion(no == 0 ? std::string("attack") : "attack_" + std::to_string(no), false, out);
}

// ---- Facing and hit box -------------------------------------------------------------------------

void Char::setDirection(EDirection d) {
    if (spineBody) {
        if (d == EDirection::Right) spineBody->setFlippedX(false);
        else if (d == EDirection::Left) spineBody->setFlippedX(true);
    }
    // The mirroring above is immediate; an unchanged facing needs no new box. None is never
    // treated as unchanged, so it schedules a rebuild each time.
    if (d == hitBoxDirection && hitBoxDirection != EDirection::None) return;
    hitBoxDirection = d;
    hitBoxDue = true;
    // The callback reads hitBoxDirection when it runs, not d. Left then Right within the delay
    // gives two rebuilds, both for Right.
    engine::Action* later = engine::Sequence::create(engine::DelayTime::create(1.0f / 60.0f),
                                                     engine::CallFunc::create([this] { makeHitBox(hitBoxDirection); }));
    later->setTag(kActionHitBox);
    runAction(later);
}

EDirection Char::getDirection() const {
    if (!spineBody) return EDirection::None;
    return spineBody->isFlippedX() ? EDirection::Left : EDirection::Right;
}

void Char::makeHitBox(EDirection d) {
    hitBoxDue = false;
    // The old box stays in place until this moment, so hit tests during the delay still find one.
    removeChildByTag(kTagHitBox);
    engine::Sprite* box = createHitBoxSprite(getContentSize(), data.hitbox, true);
    // Negated as a float: the record's int32 offset may be INT32_MIN, whose integer negation is undefined.
    const float offsetX = static_cast<float>(data.hitbox.offsetX) * (d == EDirection::Left ? -1.0f : 1.0f);
    engine::Vec2 position(offsetX, static_cast<float>(data.hitbox.offsetY));
    // Adds the body's horizontal centre and bottom edge, cut towards zero. With origin x -31,
    // width 81 and offset 12 facing left, x is -12 + 9 = -3. Without a skeleton or a left or right
    // facing, only the record's offset counts.
    if (spineBody && (d == EDirection::Left || d == EDirection::Right)) {
        const engine::Rect bounds = spineBody->getBoundingBox();
        position.x += std::trunc(bounds.origin.x + bounds.size.width / 2);
        position.y += std::trunc(bounds.origin.y);
    }
    box->setPosition(position);
    box->setAnchorPoint(getAnchorPoint());
    addChild(box, 3, kTagHitBox);
}

// ---- Weapon, armour, effects, visibility --------------------------------------------------------

void Char::setWeapon(uint32_t no, uint32_t pose) {
    // The record copy changes even without a skeleton, because the weapon's element and the status
    // maximum are looked up by this number. Number 12 in pose 1 shows "weapon_no12_1".
    data.weapon = no;
    if (spineBody) spineBody->setAttachment("l_weapon", "weapon_no" + std::to_string(no) + "_" + std::to_string(pose));
}

void Char::setArmor(uint32_t no) {
    data.armor = no;
    if (spineBody) spineBody->setAttachment("r_shield", "armor_no" + std::to_string(no));
}

engine::ParticleSystem* Char::setEffect(const std::string& particleFile, ESoundSe se, bool atHalfHeight,
                                        engine::Vec2 position, float duration) {
    if (particleFile.empty()) return nullptr;
    // The sound starts before the particle is created, so it plays even when that fails and null
    // is returned.
    if (se != ESoundSeNone) Sound::getIns()->play(se, false);
    engine::ParticleSystem* particle = engine::ParticleSystem::create(particleFile);
    if (!particle) return nullptr;
    particle->setPositionType(engine::ParticleSystem::PositionType::Relative);
    particle->setPosition(atHalfHeight ? engine::Vec2(0, getContentSize().height / 2) : position);
    // A negative duration keeps the file's own and sets no automatic removal here.
    if (duration >= 0) {
        particle->setAutoRemoveOnFinish(true);
        particle->setDuration(duration);
    }
    addChild(particle, 2);
    return particle;
}

void Char::setCharVisible(bool visible, bool animate, float time) {
    if (!spineBody) return;
    // A fade-out still running would end in Hide and make a body that has since been shown vanish
    // again.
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

void Char::setColor(const engine::Color3B& colour) {
    if (spineBody) spineBody->setColor(colour);
    if (spriteBody) spriteBody->setColor(colour);
}

void Char::setOpacity(uint8_t opacity) {
    engine::Node::setOpacity(opacity);
    if (spineBody) spineBody->setOpacity(opacity);
    if (spriteBody) spriteBody->setOpacity(opacity);
}

engine::Size Char::getContentSize() const {
    // Measured from the body at each call; makeHitBox and setEffect take their sizes from here.
    if (spineBody) return spineBody->getBoundingBox().size;
    if (spriteBody) return spriteBody->getBoundingBox().size;
    return engine::Node::getContentSize();
}

}  // namespace zr
