// A skill's construction, timers, per-frame machine and hit rules.

#include "game/actors/skills/Skill.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/sprites/Sprite.h"
#include "game/actors/base/Char.h"
#include "game/actors/base/HitBoxSprite.h"
#include "game/common/Pool.h"
#include "game/common/Util.h"
#include "game/common/media/Sound.h"
#include "game/data/loading/PackagePath.h"
#include "game/data/records/CmUtil.h"

namespace zr {
namespace {

constexpr ESoundSe kSeBroken = static_cast<ESoundSe>(15);  // a skill's durability is used up

// Clamps instead of wrapping: 3,000,000,000 becomes 2,147,483,647, where a bare cast would give a
// negative number.
int32_t toInt(uint64_t value) {
    return static_cast<int32_t>(std::min<uint64_t>(value, std::numeric_limits<int32_t>::max()));
}

// The sum is formed in 64 bits, so it cannot wrap before it is clamped.
uint32_t addClamped(uint32_t a, uint32_t b) {
    return static_cast<uint32_t>(std::min<uint64_t>(uint64_t(a) + b, std::numeric_limits<uint32_t>::max()));
}

}  // namespace

Skill* Skill::createSkill(const SDataSkill& record, Char* owner, bool bindOwner) {
    return engine::makeAutoreleased<Skill>(record, owner, bindOwner);
}

bool Skill::init(const SDataSkill& record, Char* ownerChar, bool bind) {
    if (!engine::Node::init() || !ownerChar) return false;
    bindOwner = bind;
    owner = ownerChar;
    data = record;

    const SCharStatus& ownerStatus = ownerChar->getStatusNow();
    // The owner's attack and defence are added once, at creation, so later changes to the owner do
    // not reach a skill in flight. Hit points and energy come from the record alone.
    data.status.atk = addClamped(data.status.atk, ownerStatus.atk);
    data.status.def = addClamped(data.status.def, ownerStatus.def);
    statusNow = {toInt(data.status.hp), toInt(data.status.atk), toInt(data.status.def), toInt(data.status.en)};
    elementsAtk = ownerChar->getElementsAtk();
    elementsDef = ownerChar->getElementsDef();

    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    if (data.image == EImage::Ps) {
        setIgnoreAnchorPointForPosition(true);
        const std::string file = "ps_" + data.name + ".plist";
        // A name that fails the check leaves the skill without a body; init logs that further down
        // but still succeeds.
        if (PackagePath::check(file, "skill record")) {
            particle = Pool::existIns() ? Pool::getIns()->popParticleSystemQuad(file) : nullptr;
            if (!particle) particle = engine::ParticleSystem::create(file);
        }
        if (particle) {
            // The start colour and angle are saved before the skill changes them, because the
            // destructor puts them back before the system returns to the pool for another skill.
            savedStartColor = particle->getStartColor();
            if (data.relative) particle->setPositionType(engine::ParticleSystem::PositionType::Relative);
            particle->setPosition(engine::Vec2(0, 0));
            particle->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            // Repeated because the first call came before the particle existed and could not reach
            // it.
            setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            addChild(particle, 1);
            savedAngle = particle->getAngle();
            if (data.color && data.element != 0) {
                engine::Color4F colour = CmUtil::getIns()->getElementColor4F(data.element);
                // The tint replaces the colour but keeps the particle's own opacity.
                colour.a = particle->getStartColor().a;
                particle->setStartColor(colour);
            }
        }
    } else {
        const std::string file = "sp_" + data.name + ".png";
        if (PackagePath::check(file, "skill record")) sprite = zrutil::Util::getIns()->getSprite(file);
        if (sprite) {
            sprite->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            sprite->setPosition(engine::Vec2(0, 0));
            addChild(sprite, 1);
            if (data.color && data.element != 0) {
                engine::Color3B colour;
                std::string name;
                CmUtil::getIns()->getElement(data.element, colour, name);
                sprite->setColor(colour);
            }
        }
    }
    if (!body()) engine::logError("skill", "skill " + std::to_string(data.no) + ": no body \"" + data.name + "\"");
    // The box takes its size from the body, so the body has to be in place first.
    makeHitBox();

    if (data.start > 0.0f) {
        // Until startStep runs, the skill is hidden, harmless and motionless, and its duration and
        // sound are held back too.
        enable = false;
        if (particle) particle->stopSystem();
        if (sprite) sprite->setVisible(false);
        runAction(engine::Sequence::create(engine::DelayTime::create(data.start),
                                           engine::CallFunc::create([this] { startStep(); })));
    } else {
        started = true;
    }
    if (data.wait > 0.0f) {
        enable = false;
        // Both timers count from creation, so the start delay is added: start 0.5 and wait 0.3
        // make the skill able to hit after 0.8 seconds.
        const float delay = data.wait + (data.start > 0.0f ? data.start : 0.0f);
        runAction(engine::Sequence::create(engine::DelayTime::create(delay),
                                           engine::CallFunc::create([this] { waitStep(); })));
    }
    if (started) {
        setDuration();
        seId = data.se ? Sound::getIns()->play(static_cast<ESoundSe>(data.se), false) : 0;
    }
    return true;
}

Skill::~Skill() {
    // A particle already given up in seqSkillStandby is null here, so it is neither pooled nor
    // released a second time.
    if (!particle) return;
    particle->setStartColor(savedStartColor);
    particle->setAngle(savedAngle);
    if (Pool::existIns()) Pool::getIns()->pushParticleSystemQuad(particle);
    // Balances the retain taken by setAutoRelease.
    if (autoRelease) particle->release();
}

engine::Node* Skill::body() const {
    if (particle) return particle;
    return sprite;
}

bool Skill::ownerOnField() const {
    const Char* o = owner.get();
    return o && o->getParent() && !o->getDeathFlag();
}

// ---- Timers -------------------------------------------------------------------------------------

void Skill::startStep() {
    if (!ownerOnField()) return;  // stays unstarted, hidden and harmless
    // The duration counts from the delayed start, not from creation.
    setDuration();
    if (particle) particle->resetSystem();
    if (sprite) sprite->setVisible(true);
    started = true;
    // With a wait time set, waitStep does the enabling instead.
    if (data.wait <= 0.0f) enable = true;
    seId = data.se ? Sound::getIns()->play(static_cast<ESoundSe>(data.se), false) : 0;
}

void Skill::waitStep() {
    if (ownerOnField()) enable = true;
}

void Skill::setDuration() {
    if (data.duration > 0.0f) {
        float delay = data.duration;
        if (particle) {
            particle->setDuration(data.duration);
            // The skill outlives its emission until the last particle can have faded: duration
            // 0.1, life 0.5 and variance 0.2 stop the emission at 0.1 seconds and finish the skill
            // at 0.8.
            delay = data.duration + particle->getLife() + particle->getLifeVar();
        }
        runAction(engine::Sequence::create(engine::DelayTime::create(delay),
                                           engine::CallFunc::create([this] { forceFinish(); })));
    }
    // Also covers a particle whose own file sets the duration. Endless particles and sprites get
    // no timer, so their effectEndListener is not called from here.
    if (particle && particle->getDuration() > 0.0f) {
        runAction(engine::Sequence::create(engine::DelayTime::create(particle->getDuration()),
                                           engine::CallFunc::create([this] {
                                               if (effectEndListener) effectEndListener(this);
                                           })));
    }
}

// ---- Frame --------------------------------------------------------------------------------------

void Skill::onEnter() {
    engine::Node::onEnter();
    scheduleUpdate();
}

void Skill::onExit() {
    engine::Node::onExit();
    unscheduleUpdate();
}

void Skill::update(float dt) {
    switch (skillSeq) {
        case kSkillSeqInit: seqSkillInit(dt); break;
        case kSkillSeqStandby: seqSkillStandby(dt); break;
        case kSkillSeqFinish: seqSkillFinish(dt); break;
        default: break;
    }
    // A skill that finished in this frame is not reported as off screen as well; its finish
    // listener follows on the next update.
    if (skillSeq == kSkillSeqFinish) return;
    if (offscreenListener && getParent()) {
        const engine::Vec2& p = getPosition();
        // Positions exactly on an edge still count as inside. The listener is called again in
        // every frame the skill stays outside, and it comes last so that nothing here touches the
        // skill after a listener has dropped it.
        if (p.x < 0 || p.y > 640 || p.x > 1136 || p.y < 0) offscreenListener(this);
    }
}

void Skill::seqSkillInit(float) {
    if (skillStep != 0) return;
    // The box from init may be out of date by now, for instance after setFlipY, so it is built
    // again before the skill goes live.
    makeHitBox();
    setSkillSeq(kSkillSeqStandby);
}

void Skill::seqSkillStandby(float) {
    if (skillStep != 0) return;
    // The vector is a distance per frame, not per second: an x of 20 moves the skill 1200 in 60
    // frames.
    if (started) setPosition(getPosition() + vector);
    if (bindOwner) {
        const Char* o = owner.get();
        // A bound skill ends when its owner dies or is gone; an unbound one carries on without it.
        if (!o || o->getDeathFlag()) setSkillSeq(kSkillSeqFinish);
    }
    // A limit of -1 means no limit. The total may overshoot when one call adds several hits, hence
    // the comparison with >=.
    if (data.hit != -1 && hitTotal >= data.hit) setSkillSeq(kSkillSeqFinish);
    // The extra reference from setAutoRelease is what keeps the particle valid to ask after it has
    // left its parent.
    if (autoRelease && particle && !particle->getParent()) {
        particle->release();  // it removed itself after emitting; nothing of it is used from here on
        particle = nullptr;
        setSkillSeq(kSkillSeqFinish);
    }
    // Damage only lowers the hit points; the break itself happens here, on the next standby frame.
    // A record with 0 hit points breaks in its first one.
    if (statusNow.hp == 0) {
        Sound::getIns()->play(kSeBroken, false);
        if (getParent()) {
            if (engine::ParticleSystem* flash = engine::ParticleSystem::create("ps_charge_flash.plist")) {
                flash->setAutoRemoveOnFinish(true);
                flash->setPositionType(engine::ParticleSystem::PositionType::Relative);
                flash->setPosition(getPosition());
                flash->setDuration(0.5f);
                // The flash hangs on the parent, so it plays on after the skill is removed.
                getParent()->addChild(flash);
            }
        }
        setSkillSeq(kSkillSeqFinish);
    }
    // When the boxes are shown, blue marks a skill that is enabled and grey one that is not.
    if (hitBoxesShown()) {
        if (engine::Node* box = getHitBox())
            box->setColor(enable ? engine::Color3B(0, 0, 255) : engine::Color3B(128, 128, 128));
    }
}

void Skill::seqSkillFinish(float) {
    if (skillStep != 0) return;
    // The flag stays set even if setFlipY restarts the machine, so the listener is not told twice
    // from here.
    if (!finish) {
        finish = true;
        // A sound still playing is cut off with the skill unless the record sets seEnd.
        if (seId != 0 && !data.seEnd) Sound::getIns()->stop(seId);
        if (finishListener) finishListener(this);
    }
    // Any step other than 0 parks the machine: later updates return at once.
    skillStep = -1;
}

void Skill::makeHitBox() {
    // The old box goes first, so that a rebuild leaves a single box under the tag.
    removeChildByTag(kTagHitBox);
    engine::Sprite* box = createHitBoxSprite(getContentSize(), data.hitbox, false);
    // The flip mirrors left to right: an offsetX of 30 becomes -30, while offsetY stays.
    const float offsetX = static_cast<float>(flipY ? -data.hitbox.offsetX : data.hitbox.offsetX);
    box->setPosition(engine::Vec2(offsetX, static_cast<float>(data.hitbox.offsetY)));
    box->setAnchorPoint(getAnchorPoint());
    addChild(box, 2, kTagHitBox);
    hitBoxNode = box;
}

// ---- Hits ---------------------------------------------------------------------------------------

bool Skill::isHitEnable(engine::Node* target) const {
    if (!enable) return false;
    if (data.hit != -1 && hitTotal >= data.hit) return false;
    // Without a target the question is just whether the skill can hit at all.
    if (!target) return true;
    return !hasHit(target);
}

bool Skill::hasHit(const engine::Node* target) const {
    // The addresses are compared first; an entry counts only while its node lives, since a freed node's
    // address may come back as another node's.
    for (size_t i = 0; i < hitAddresses.size(); ++i)
        if (hitAddresses[i] == target && hitList[i].get() == target) return true;
    return false;
}

void Skill::hitSkill(engine::Node* target, uint32_t hits) {
    if (!target) return;
    // The total grows on repeat hits too, though a target is listed once: 2 hits on a new target
    // and then 1 more on it make a total of 3 with one entry.
    hitTotal = toInt(static_cast<uint64_t>(std::max(hitTotal, 0)) + hits);
    if (hasHit(target)) return;
    if (hitList.size() >= hitSweepAt) {
        // A long-lived skill meets many short-lived ones (a barrier among the hero's shots): entries of
        // freed nodes can never count again, so they go before the list grows, and the tests stay as
        // short as the nodes still alive.
        size_t kept = 0;
        // Live entries move down in place. Since kept never passes i, no entry is overwritten
        // before it is read, and both lists are shifted alike because they share their indices.
        for (size_t i = 0; i < hitList.size(); ++i) {
            if (!hitList[i].get()) continue;
            if (kept != i) {
                hitList[kept] = std::move(hitList[i]);
                hitAddresses[kept] = hitAddresses[i];
            }
            ++kept;
        }
        hitList.resize(kept);
        hitAddresses.resize(kept);
        // The next sweep waits until the list has doubled, at 16 or more, which keeps the average
        // cost per hit low: 5 survivors give 16, 20 give 40.
        hitSweepAt = std::max<size_t>(16, kept * 2);
    }
    hitList.emplace_back(target);
    hitAddresses.push_back(target);
}

bool Skill::damage(uint32_t amount, bool pierce) {
    if (amount == 0) return false;
    // The arithmetic is done in 64 bits so that large amounts do not overflow. An attack of 50
    // against defence 20 takes 30; against defence 50 it takes nothing and returns false, unless
    // it pierces.
    const int64_t value = static_cast<int64_t>(amount) - (pierce ? 0 : statusNow.def);
    if (value <= 0) return false;
    const int64_t hp = static_cast<int64_t>(statusNow.hp) - value;
    statusNow.hp = hp < 1 ? 0 : static_cast<int32_t>(hp);
    return true;
}

// ---- Look ---------------------------------------------------------------------------------------

void Skill::setFlipY(bool flip) {
    // The scale below is negated rather than set, so a repeated call with the same value has to
    // stop here.
    if (flip == flipY) return;
    flipY = flip;
    if (engine::Node* b = body()) b->setScaleX(-b->getScaleX());
    // Restarting the sequence lets the hit box be rebuilt on the mirrored side.
    skillSeq = 0;
    skillStep = 0;
    skillCount = 0;
}

void Skill::setAutoRelease(bool on) {
    // Repeated calls with the same value stop here, so there is one retain to match one release.
    if (on == autoRelease) return;
    autoRelease = on;
    if (!particle) return;
    particle->setAutoRemoveOnFinish(on);
    if (on) particle->retain();
    else particle->release();
}

// Gives the longest life of a single particle, not the record's duration; 0 for a sprite.
float Skill::getDuration() const { return particle ? particle->getLife() + particle->getLifeVar() : 0.0f; }

engine::Size Skill::getContentSize() const {
    // A particle is measured by its texture, not by the area its particles spread over.
    if (particle) return particle->getTexture() ? particle->getTexture()->getContentSize() : engine::Size();
    if (sprite) return sprite->getContentSize();
    return engine::Size();
}

void Skill::setAnchorPoint(const engine::Vec2& anchor) {
    engine::Node::setAnchorPoint(anchor);
    if (engine::Node* b = body()) b->setAnchorPoint(anchor);
}

// ---- Sequences ----------------------------------------------------------------------------------

void Skill::setSeq(int n) {
    seq = n;
    step = 0;
    count = 0;
}

void Skill::setStep(int n) {
    step = n;
    count = 0;
}

// The step returns to 0 because the handlers above do nothing at any other step. The seq, step and
// count set by setSeq are separate and stay as they are.
void Skill::setSkillSeq(int n) {
    skillSeq = n;
    skillStep = 0;
    skillCount = 0;
}

void Skill::setSkillStep(int n) {
    skillStep = n;
    skillCount = 0;
}

}  // namespace zr
