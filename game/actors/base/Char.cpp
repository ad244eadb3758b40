// The character base: construction, the base machine, the damage queue, HP, status and elements.
// Motions, facing, hit box and look are in CharLook.cpp.

#include "game/actors/base/Char.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/sprites/Sprite.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/text/Label.h"
#include "game/common/Util.h"
#include "game/common/media/MngSpine.h"
#include "game/data/records/CmUtil.h"

namespace zr {

Char* Char::createChar(const SDataChar& data, const std::string& file, const std::vector<uint32_t>& partsWeapon,
                       const std::vector<uint32_t>& partsArmor) {
    return engine::makeAutoreleased<Char>(data, file, partsWeapon, partsArmor);
}

bool Char::init(const SDataChar& record, const std::string& file, const std::vector<uint32_t>& weaponParts,
                const std::vector<uint32_t>& armorParts) {
    if (!engine::Node::init()) return false;
    // The record and both part lists must be stored before recomputeMax, which reads them from the
    // members.
    data = record;
    partsWeapon = weaponParts;
    partsArmor = armorParts;

    // Passing false makes it compute the HP and EN maxima as well, so the copy into statusNow
    // starts the character full.
    recomputeMax(false);
    statusNow = statusMax;
    hpMin = statusNow.hp;

    if (!file.empty()) {
        fileName = file;
        engine::Node* body = nullptr;
        if (data.image == EImage::Spine) {
            const std::string atlas = file + ".atlas";
            const std::string json = file + ".json";
            // A skeleton from the manager has to be given back, so ownsSkeletonData is set for the
            // destructor. The fallback loads through the node itself and leaves the flag off.
            if (engine::SkeletonData* shared = mng_spine::MngSpine::getIns()->getSpineSkeletonData(atlas, json)) {
                spineBody = engine::SkeletonNode::createWithData(shared);
                ownsSkeletonData = true;
            } else {
                spineBody = engine::SkeletonNode::createWithJsonFile(json, atlas, 1.0f);
            }
            body = spineBody;
            if (spineBody) installSkeletonListeners();
        } else {
            spriteBody = zrutil::Util::getIns()->getSprite(file + ".png");
            body = spriteBody;
        }
        if (body) {
            // With the anchor at the bottom centre, the body stands on the node's origin, and
            // heights are measured upwards from 0.
            body->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
            body->setPosition(engine::Vec2(0, 0));
            addChild(body, 1);
        } else {
            engine::logError("char", "no body for \"" + file + "\": the character stands without one");
        }
        if (spineBody) {
            setWeapon(data.weapon, 1);
            setArmor(data.armor);
        }
    }
    setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    engine::Sprite* box = engine::Sprite::create();  // until the first makeHitBox
    addChild(box, 3, kTagHitBox);
    hitBoxNode = box;
    return true;
}

Char::~Char() {
    // The manager may already be gone when a late character is destroyed, so existIns is asked
    // first. The two names must be built just as init built them.
    if (ownsSkeletonData && mng_spine::MngSpine::existIns())
        mng_spine::MngSpine::getIns()->releaseSpineSkeletonData(fileName + ".atlas", fileName + ".json");
}

void Char::installSkeletonListeners() {
    spineBody->setStartListener([this](engine::TrackEntry* entry) { animationName = entry->getAnimationName(); });
    // An event named "se" carries a sound number in its int value. Any other event name is taken
    // as an animation to play on track 0, looping when the int is above 0.
    spineBody->setEventListener([this](engine::TrackEntry* entry, const engine::SkeletonEvent& event) {
        if (entry) animationName = entry->getAnimationName();
        if (event.getName() == "se") {
            Sound::getIns()->play(static_cast<ESoundSe>(event.intValue), false);
        } else {
            spineBody->setAnimation(0, event.getName(), event.intValue > 0);
        }
    });
}

// ---- Machines -----------------------------------------------------------------------------------

void Char::setCharSeq(int n) {
    // Each state handler does its work at step 0, so entering a state has to reset the step, even
    // when it is the state already running.
    charSeq = n;
    charStep = 0;
    charCount = 0;
}

void Char::setCharStep(int n) {
    charStep = n;
    charCount = 0;
}

void Char::setSeq(int n) {
    // This second machine follows the same reset rule, but update here drives only charSeq.
    seq = n;
    step = 0;
    count = 0;
}

void Char::setStep(int n) {
    step = n;
    count = 0;
}

void Char::onEnter() {
    engine::Node::onEnter();
    scheduleUpdate();
}

void Char::onExit() {
    engine::Node::onExit();
    unscheduleUpdate();
}

void Char::update(float) {
    // One handler runs per update. A state set inside a handler therefore starts on the next
    // update: HP reaching 0 in standby starts the death handler one update later.
    switch (charSeq) {
        case kCharSeqInit: seqCharInit(); break;
        case kCharSeqStandby: seqCharStandby(); break;
        case kCharSeqDeath: seqCharDeath(); break;
        case kCharSeqDeadEnd: seqCharDeadEnd(); break;
        default: break;
    }
    // A stopAllActions between setDirection and its delayed rebuild must not leave the placeholder box.
    if (hitBoxDue && !getActionByTag(kActionHitBox)) makeHitBox(hitBoxDirection);
    if (offscreenListener) {
        const engine::Vec2& p = getPosition();
        // The bounds themselves count as inside, and the listener is called on each update spent
        // outside. It comes last, so update touches nothing of the character after it.
        if (p.x < 0 || p.x > 1136 || p.y < 0 || p.y > 640) offscreenListener(this);
    }
}

void Char::seqCharInit() {
    if (charStep != 0) return;
    animationName.clear();
    setCharSeq(kCharSeqStandby);
}

void Char::seqCharStandby() {
    if (charStep != 0) return;
    const uint64_t now = zrutil::Util::getIns()->getTimeMs();
    // At most one queued hit lands per interval, so a burst of hits is spread over time, in the
    // order received.
    if (!damageQueue.empty() && now > damageTime + kDamageIntervalMs) {
        damageTime = now;
        const uint32_t amount = damageQueue.front();
        damageQueue.pop_front();
        // The hit has already left the queue, so one that addHP refuses because of invincible is
        // lost, not retried.
        addHP(-static_cast<int>(amount), true);  // queued amounts never exceed INT32_MAX
    }
    hpMin = std::min(hpMin, statusNow.hp);
    if (statusNow.hp == 0) setCharSeq(kCharSeqDeath);
}

void Char::seqCharDeath() {
    if (charStep != 0) return;
    removeChildByTag(kTagBodyBlow);
    damageQueue.clear();
    damageTime = 0;
    // Either the death routine or a delay leads on to the end state. With runDeath off and a
    // negative waitDeath, the character stays in the death state until other code changes it.
    if (runDeath) {
        CmUtil::getIns()->runDeath(this, [this] { setCharSeq(kCharSeqDeadEnd); });
    } else if (waitDeath >= 0.0f) {
        runAction(engine::Sequence::create(engine::DelayTime::create(waitDeath),
                                           engine::CallFunc::create([this] { setCharSeq(kCharSeqDeadEnd); })));
    }
    // Parks the step so that later updates skip this handler; otherwise a new death routine or
    // delay would start on each one.
    charStep = -1;
}

void Char::seqCharDeadEnd() {
    if (charStep == 0) charStep = -1;
}

// ---- Damage and HP ------------------------------------------------------------------------------

bool Char::damage(uint32_t amount, bool direct) {
    if (amount == 0) return false;
    int64_t value = amount;
    if (!direct) {
        // The barrier takes its share first, then defence is subtracted. For example, amount 100
        // with rate 0.25 and defence 10 gives 75 - 10 = 65. A direct hit skips both.
        const double rate = std::clamp(static_cast<double>(barrierRate), 0.0, 1.0);
        value = static_cast<int64_t>(std::trunc((1.0 - rate) * amount)) - static_cast<int64_t>(statusNow.def);
    }
    // The signed 64-bit value can go below zero when defence exceeds the hit; such a hit is
    // dropped and reported as false.
    if (value < 1) return false;
    // The queue feeds addHP's int: larger amounts are clamped rather than wrapped.
    damageQueue.push_back(static_cast<uint32_t>(std::min<int64_t>(value, std::numeric_limits<int32_t>::max())));
    return true;
}

bool Char::addHP(int amount, bool effect) {
    // A character at 0 HP cannot be healed here; forceRevival writes the HP directly instead.
    if (amount == 0 || statusNow.hp == 0) return false;
    if (effect && amount > 0) {
        if (engine::ParticleSystem* heal = engine::ParticleSystem::create("ps_heal.plist")) {
            heal->setAutoRemoveOnFinish(true);
            heal->setDuration(0.2f);
            heal->setPosition(engine::Vec2(0, getContentSize().height / 2));
            addChild(heal);
        }
    }
    if (effect && amount < 0) {
        // Invincibility blocks only losses made with effect set; a loss without it still goes
        // through.
        if (invincible) return false;
        // Negating in 64 bits avoids the overflow that the lowest int would cause.
        if (viewHpEnable) showDamageNumber(static_cast<uint32_t>(-static_cast<int64_t>(amount)));
    }
    // The sum is clamped between 0 and the maximum: 30 HP with -50 gives 0, and 90 with +50 under
    // a maximum of 100 gives 100.
    const int64_t hp = std::clamp<int64_t>(static_cast<int64_t>(statusNow.hp) + amount, 0, statusMax.hp);
    statusNow.hp = static_cast<uint32_t>(hp);
    return true;
}

void Char::showDamageNumber(uint32_t amount) {
    engine::Label* label = engine::Label::createWithTTF(std::to_string(amount), "vegur_bold.ttf", 50);
    if (!label) return;
    label->enableShadow(engine::Color4B(0, 0, 0, 255), engine::Size(2, -2));
    label->setTextColor(engine::Color4B(255, 0, 0, 255));
    label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    label->setScale(0.5f);
    zrutil::Util* util = zrutil::Util::getIns();
    const int dx = util->getRandInt(-50, 50);
    const int dy = util->getRandInt(10, 60);
    // In the main area the number is added to the parent, so it needs the character's position as
    // its base and does not follow the character afterwards. Elsewhere it is a child and starts
    // from the origin.
    const bool main = area == EQuestArea::Main && getParent();
    const engine::Vec2 base = main ? engine::Vec2(std::trunc(getPositionX()), std::trunc(getPositionY())) : engine::Vec2();
    const float h = getContentSize().height;
    float y = base.y + 0.8f * h;
    // A number that would rise past 640 starts lower. At y 500 with height 200 and dy 30 the sum
    // is 730, so it starts 80 above the base instead of 160. Heights over 1280 use the fixed 270.
    if (getPositionY() + h + static_cast<float>(dy) > 640.0f) y = base.y + (0.4f * h > 512.0f ? 270.0f : 0.4f * h);
    label->setPosition(engine::Vec2(base.x, y));
    if (main) getParent()->addChild(label, getLocalZOrder());
    else addChild(label, 1);
    // The number grows from half to full size while it moves for 0.2 seconds, holds for 0.3, then
    // removes itself.
    label->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::EaseOut::create(engine::MoveBy::create(0.2f, engine::Vec2(dx, dy)), 0.5f),
                              engine::ScaleTo::create(0.2f, 1.0f)),
        engine::DelayTime::create(0.3f), engine::RemoveSelf::create()));
}

// Only the upper end needs a cap, as the value is unsigned. Setting 0 leads to death at the next
// standby update.
void Char::setHP(uint32_t hp) { statusNow.hp = std::min(hp, statusMax.hp); }

void Char::forceDeath() {
    // Zeroing the HP as well keeps addHP from healing a character that is dying.
    statusNow.hp = 0;
    setCharSeq(kCharSeqDeath);
}

void Char::forceRevival() {
    deathFlag = false;
    // HP must be above 0 before standby runs again, or that handler would send the character
    // straight back to death.
    statusNow.hp = statusMax.hp;
    damageQueue.clear();
    setCharSeq(kCharSeqStandby);
}

void Char::removeBarrier() {
    barrierRate = 0.0f;
    removeChildByTag(kTagBarrier);
}

// ---- Parts, status and elements -----------------------------------------------------------------

void Char::setPartsWeapon(const std::vector<uint32_t>& parts) {
    if (&parts != &partsWeapon) partsWeapon = parts;
}

void Char::setPartsArmor(const std::vector<uint32_t>& parts) {
    if (&parts != &partsArmor) partsArmor = parts;
}

std::vector<uint32_t> Char::getPartsAll() const {
    std::vector<uint32_t> all;
    // Entries of 0 are left out; weapon parts come first and duplicates are kept.
    for (uint32_t no : partsWeapon)
        if (no != 0) all.push_back(no);
    for (uint32_t no : partsArmor)
        if (no != 0) all.push_back(no);
    return all;
}

void Char::updateStatus(uint32_t level, bool fillHp, bool keepHpEn) {
    // Level 0 means keep the level but recompute. An unchanged level returns here, before fillHp
    // is looked at, so it does not refill the HP.
    if (level != 0 && level == data.level) return;
    if (level != 0) data.level = level;
    recomputeMax(keepHpEn);
    // Without fillHp the current HP stays as it was, even if the maximum changed, whereas attack,
    // defence and EN are always set to their maxima below.
    if (fillHp) statusNow.hp = statusMax.hp;
    statusNow.atk = statusMax.atk;
    statusNow.def = statusMax.def;
    statusNow.en = statusMax.en;
}

void Char::updateStatus(bool keepHpEn) {
    // Unlike the overload with a level, this one leaves the current HP and EN alone.
    recomputeMax(keepHpEn);
    statusNow.atk = statusMax.atk;
    statusNow.def = statusMax.def;
}

void Char::recomputeMax(bool keepHpEn) {
    const std::vector<uint32_t> parts = getPartsAll();
    CmUtil* cm = CmUtil::getIns();
    // With keepHpEn the old HP and EN maxima stay, and only attack and defence follow the new
    // record and parts.
    if (!keepHpEn) {
        statusMax.hp = cm->getMax(EStatus::Hp, data, parts);
        statusMax.en = cm->getMax(EStatus::En, data, parts);
    }
    statusMax.atk = cm->getMax(EStatus::Atk, data, parts);
    statusMax.def = cm->getMax(EStatus::Def, data, parts);
}

ElementMap Char::elementsOf(uint32_t itemElement, const std::vector<uint32_t>& parts) const {
    ElementMap elements;
    // Element 0 means none. The map holds each element once, so an item of element 2 with parts of
    // 2 and 3 yields 2 and 3.
    if (itemElement != 0) elements[itemElement] = true;
    for (uint32_t no : parts) {
        if (no == 0) continue;
        const SDataParts* part = CmUtil::getIns()->getDataParts(no);
        if (part && part->element != 0) elements.emplace(part->element, true);
    }
    return elements;
}

ElementMap Char::getElementsAtk() const {
    const SDataWeapon* weapon = CmUtil::getIns()->getDataWeapon(data.weapon);
    // Without a weapon record the item counts as having no element, and the parts alone decide.
    return elementsOf(weapon ? weapon->element : 0, partsWeapon);
}

ElementMap Char::getElementsDef() const {
    const SDataArmor* armor = CmUtil::getIns()->getDataArmor(data.armor);
    return elementsOf(armor ? armor->element : 0, partsArmor);
}

}  // namespace zr
