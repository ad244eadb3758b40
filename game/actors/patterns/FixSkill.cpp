/*
 * Keeps the books of a scripted attack: which skills it has spawned, how many still count, and
 * which sequence it is in. Derived patterns spawn once launchReady allows it and register skills
 * through keep; drop takes them out again. When the count runs out, countWatch moves to the finish
 * sequence, where seqSkillFinish raises the finish flag.
 */
#include "game/actors/patterns/FixSkill.h"

#include "game/actors/base/Char.h"
#include "game/actors/skills/Skill.h"
#include "game/data/records/CmUtil.h"

namespace zr {

FixSkill::~FixSkill() {
    for (Skill* skill : skillList) {
        // Listeners are cut before the list lets go, since a skill held elsewhere could outlive
        // the pattern and call back into it.
        skill->setFinishListener(nullptr);
        skill->setEffectEndListener(nullptr);
        skill->delOffscreenListener();
        skill->stopAllActions();
    }
    skillList.clear();
    if (mySelf) mySelf->release();
}

bool FixSkill::init(Char* owner, const engine::Vec2& point) {
    if (!owner) return false;
    if (!Node::init()) return false;
    setPosition(0, 0);
    setTag(kTagPattern);
    mySelf = owner;
    // Retained only after Node::init succeeded, so the destructor's release matches exactly one
    // retain.
    mySelf->retain();
    position = point;
    return true;
}

void FixSkill::setSeq(int n) {
    seq = n;
    step = 0;
    count = 0;
}

void FixSkill::setStep(int n) {
    step = n;
    count = 0;
}

void FixSkill::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void FixSkill::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

bool FixSkill::launchReady() {
    if (step == 0) {
        setStep(1);
        return false;
    }
    // Stays true on every call until the caller changes step or seq, so launch work must move on
    // or it repeats.
    return step == 1 && start;
}

void FixSkill::seqSkillFinish() {
    if (step != 0) return;
    step = -1;
    finish = true;
}

void FixSkill::countWatch() {
    // setSeq also resets step to 0, which seqSkillFinish needs to run.
    if (step == 0 && liveCount <= 0) setSeq(2);
}

SDataSkill FixSkill::skillRecord(uint32_t n) {
    const SDataSkill* record = CmUtil::getIns()->getDataSkill(n);
    return record ? *record : SDataSkill();
}

void FixSkill::keep(Skill* skill, bool counted) {
    if (!skill) return;
    addChild(skill);
    skillList.pushBack(skill);
    if (counted) ++liveCount;
}

void FixSkill::drop(Skill* skill, bool counted) {
    if (!skill) return;
    // Often called from the skill's own frame: it must outlive this call, so its last hold is let go at
    // the frame's end.
    skill->retain();
    skill->removeFromParent();
    const bool listed = skillList.eraseObject(skill);
    skill->autorelease();
    // A skill already off the list is not counted again: dropping one twice from a count of 2
    // leaves 1.
    if (counted && listed) --liveCount;
}

void FixSkill::dropOnFinish(Skill* skill, bool counted) { drop(skill, counted); }

void FixSkill::dropOnLeftExit(Skill* skill) {
    // Meant for skills kept as counted, as the drop lowers liveCount; one exactly at the edge
    // stays.
    if (skill && skill->getPositionX() < kLeftEdge) drop(skill, true);
}

Skill* FixSkill::watched() const { return static_cast<Skill*>(getChildByTag(kTagWatched)); }

}  // namespace zr
