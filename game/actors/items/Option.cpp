// The option unit's motions and acting.

#include "game/actors/items/Option.h"

#include "engine/actions/Actions.h"
#include "engine/skeleton/SkeletonNode.h"
#include "game/common/media/Sound.h"
#include "game/data/records/CmUtil.h"

namespace zr {

// Runs an option unit: a skeleton that stands, jumps, attacks and performs an acting with a
// callback. state decides which motions may start, while seq drives the timing from update. acting
// switches to seq 2, where seqActing waits for the animation, reports back and returns to seq 1,
// which restores kStand.
Option* Option::createOption(const SDataOption& data) { return engine::makeAutoreleased<Option>(data); }

bool Option::init(const SDataOption& record) {
    if (!Item::init(record, "option_no" + std::to_string(record.no), EItemType::Spine)) return false;
    dataOption = record;
    // The first update in seq 1 sets kStand, the state that the motions below ask for.
    setSeq(1);
    return true;
}

std::string Option::getIconFileName() const { return "option_icon_no" + std::to_string(dataOption.no) + ".png"; }

void Option::onEnter() { Item::onEnter(); }
void Option::onExit() { Item::onExit(); }

void Option::update(float dt) {
    Item::update(dt);
    switch (seq) {
        case 0:
            if (step == 0) step = -1;
            break;
        case 1:
            if (step == 0) {
                // Keeps later frames from setting kStand again, which would cut short the kJumping
                // state of a jump in progress.
                step = -1;
                state = kStand;
            }
            break;
        case 2: seqActing(); break;
        default: break;
    }
}

bool Option::walk() { return state == kStand && Item::walk(); }

bool Option::jump() {
    if (state != kStand || !Item::jump()) return false;
    // Blocks walking, attacking, acting and a second jump until the landing callback.
    state = kJumping;
    runAction(engine::Sequence::create(engine::CallFunc::create([] { Sound::getIns()->play(static_cast<ESoundSe>(8), false); }),
                                       engine::JumpBy::create(0.7f, engine::Vec2(0, 0), 300.0f, 1),
                                       engine::CallFunc::create([this] {
                                           state = kStand;
                                           Item::idle();
                                       })));
    return true;
}

bool Option::attack() {
    if (state != kStand || !Item::attack()) return false;
    // state stays kStand during an attack, so only this flag holds back the next one, for 0.25 s.
    attackReady = false;
    runAction(engine::Sequence::create(engine::DelayTime::create(0.25f), engine::CallFunc::create([this] {
                                           Item::idle();
                                           attackReady = true;
                                       })));
    return true;
}

bool Option::acting(EActing kind, const ActingCallback& callback) {
    if (state != kStand || !spineBody) return false;
    // Uses track 1, apart from the motions on track 0; seqActing watches the same track to see
    // when it ends.
    spineBody->setAnimation(1, CmUtil::getIns()->getName(kind), false);
    actingKind = kind;
    actingCallback = callback;
    state = kActing;
    setSeq(2);
    return true;
}

void Option::seqActing() {
    switch (step) {
        case 0:
            state = kActing;
            // Only a Shot waits for its animation and calls back. Other kinds return to seq 1 at
            // once and stand again on the next update.
            if (actingKind == EActing::Shot) setStep(100);
            else setSeq(1);
            break;
        case 100:
            // An empty track 1 means the animation is over. Moving to step 101 makes the callback
            // run once per acting.
            if (spineBody && !spineBody->getCurrent(1)) {
                if (actingCallback) actingCallback(actingKind);
                setStep(101);
            }
            break;
        case 101:
            // setStep cleared count, so this holds the unit for 182 updates, about 3 s at 60 per
            // second, before it can stand again.
            if (++count >= 182) setSeq(1);
            break;
        default: break;
    }
}

}  // namespace zr
