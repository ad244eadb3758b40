// The hero's motions: every command checks the action state first and changes it only when the character's
// own motion started.

#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/skeleton/SkeletonNode.h"
#include "game/actors/base/KnockbackRatio.h"
#include "game/actors/heroes/Hero.h"
#include "game/common/media/Sound.h"
#include "game/data/records/CmUtil.h"

namespace zr {

namespace {

// Puts the hero's stances, jumps, strikes, barrier and hit reactions on top of the Char motions.
// The shared state decides which calls are accepted, and timed action sequences move it on later
// from their closing callbacks. Jumps and dives carry tags, so a motion that cuts in can stop them
// before their callback overwrites the new state. A close-range attack hands over to strikeEnd,
// which clears the reload and opens the window in which the next strike continues the combo.
// Subclasses call dash for the state change and then dashTo for the movement.
constexpr ESoundSe kSeJump = static_cast<ESoundSe>(8);
constexpr ESoundSe kSeKnockSmall = static_cast<ESoundSe>(17);
constexpr ESoundSe kSeKnockMedium = static_cast<ESoundSe>(18);
constexpr ESoundSe kSeKnockLarge = static_cast<ESoundSe>(19);
constexpr ESoundSe kSeBarrier = static_cast<ESoundSe>(21);
constexpr ESoundSe kSeBackstep = static_cast<ESoundSe>(28);

bool oneOf(EHeroState s, std::initializer_list<EHeroState> allowed) {
    for (EHeroState a : allowed)
        if (s == a) return true;
    return false;
}

}  // namespace

// Leaves state alone, so the caller still has to move it off Guard.
void Hero::endGuard() {
    removeChildByTag(kTagGuard);
    Sound::getIns()->stop(kSeBarrier);  // the effect number, never a player id
}

// Returns to the rest pose that fits the current state. A standing hero takes the stance asked for
// by forward, a hero already forward stays forward whatever the argument, and the dash and fight
// states go back to the fight stance.
bool Hero::idle(bool forward) {
    const int s = static_cast<int>(state);
    if (s > 10) return false;
    switch (state) {
        case EHeroState::Stand:
        case EHeroState::JumpStand:
        case EHeroState::Guard:
        case EHeroState::Backstep:
        case EHeroState::Acting: {
            if (!Char::idle(forward)) return false;
            setWeapon(data.weapon, 1);
            normalShot = false;
            // Must come before state is overwritten below, because Guard is the only sign that a
            // barrier has to be taken down.
            if (state == EHeroState::Guard) endGuard();
            setSeq(1);
            state = forward ? EHeroState::Forward : EHeroState::Stand;
            return true;
        }
        case EHeroState::Dash:
        case EHeroState::Fight:
        case EHeroState::JumpFight:
            // The state is kept here, so idle(false) after a strike or a landing in Fight leaves
            // the hero ready to strike again.
            if (!Char::fight()) return false;
            setWeapon(data.weapon, 2);
            return true;
        case EHeroState::Forward:
        case EHeroState::JumpForward:
            if (!Char::idle(forward)) return false;
            setWeapon(data.weapon, 1);
            normalShot = false;
            setSeq(1);
            state = EHeroState::Forward;
            return true;
        default: return false;
    }
}

bool Hero::walk() {
    if (state != EHeroState::Stand) return false;
    return Char::walk();
}

bool Hero::dash(bool back) {
    if (!oneOf(state, {EHeroState::Stand, EHeroState::JumpStand, EHeroState::Guard, EHeroState::Forward,
                       EHeroState::JumpForward}))
        return false;
    if (!Char::dash(back)) return false;
    // Without this the jump's landing callback would still fire and replace Dash with the stance
    // the jump started from.
    if (state == EHeroState::JumpStand || state == EHeroState::JumpForward) stopActionByTag(kActionJump);
    if (state == EHeroState::Guard) endGuard();
    state = EHeroState::Dash;
    return true;
}

// Glides to x on the ground line and then runs arrive, which is where the callers set the final
// state. The callback holds its own copy of arrive because it runs after this call has returned. A
// hero whose HP reached 0 on the way skips it and is not put back into a stance.
void Hero::dashTo(float x, float time, const std::function<void()>& arrive) {
    runAction(engine::Sequence::create(
        engine::EaseIn::create(engine::MoveTo::create(time, engine::Vec2(x, kGroundY)), 0.5f),
        engine::CallFunc::create([this, arrive] {
            if (statusNow.hp != 0) arrive();
        })));
}

// Jumps on the spot, with airtime and height both scaled by power: 1 gives 0.7 s and 300 units,
// 0.5 gives 0.35 s and 150. The airborne state remembers the stance, so dash and attack can tell a
// jump from stand, forward or fight.
bool Hero::jump(float power) {
    if (!oneOf(state, {EHeroState::Stand, EHeroState::Guard, EHeroState::Forward, EHeroState::Fight})) return false;
    if (!Char::jump(power)) return false;
    const EHeroState before = state;
    if (before == EHeroState::Guard) endGuard();
    if (before == EHeroState::Fight) state = EHeroState::JumpFight;
    else if (before == EHeroState::Forward) state = EHeroState::JumpForward;
    else state = EHeroState::JumpStand;
    // The barrier is already gone by now, so a jump out of Guard lands in Stand; other jumps land
    // where they began.
    const EHeroState landing = before == EHeroState::Guard ? EHeroState::Stand : before;
    engine::Action* action = engine::Sequence::create(
        engine::CallFunc::create([] { Sound::getIns()->play(kSeJump, false); }),
        engine::JumpBy::create(0.7f * power, engine::Vec2(0, 0), 300.0f * power, 1),
        engine::CallFunc::create([this, landing] {
            state = landing;
            // A hero still in normal shooting goes straight back to the looping shot animation;
            // idle would clear normalShot and end it.
            if (normalShot) {
                if (spineBody) spineBody->setAnimation(0, "attack_1_loop", true);
            } else {
                idle(false);
            }
        }));
    action->setTag(kActionJump);
    runAction(action);
    return true;
}

// Shoots from the stand and forward states and strikes from the fight states. Both paths are held
// back by attackReady, which the shot's reload timer or strikeEnd sets again.
bool Hero::attack(uint32_t no, engine::TrackEntry** out, float x) {
    if (static_cast<int>(state) > 8) return false;
    if (oneOf(state, {EHeroState::Stand, EHeroState::JumpStand, EHeroState::Guard, EHeroState::Forward,
                      EHeroState::JumpForward})) {
        if (!attackReady) return false;
        Char::attack(no, out, x);  // the shot itself is the battle manager's
        if (state == EHeroState::Guard) {
            state = EHeroState::Stand;
            endGuard();
        }
        attackReady = false;
        engine::Action* reload = engine::Sequence::create(engine::DelayTime::create(shotReload),
                                                          engine::CallFunc::create([this] { attackReady = true; }));
        reload->setTag(kActionReload);
        runAction(reload);
        return true;
    }
    if (state != EHeroState::Fight && state != EHeroState::JumpFight) return false;
    // attackReady is tested first, so Char::attack is not started while the previous strike is
    // still running.
    if (!attackReady || !Char::attack(no, out, 0.0f)) return false;
    attackReady = false;
    // Stops the old combo window, whose pending callbacks would otherwise change fightCombo in the
    // middle of this strike.
    stopActionByTag(kActionCombo);
    const SDataWeapon* weapon = CmUtil::getIns()->getDataWeapon(data.weapon);
    const int n = weapon ? static_cast<int>(weapon->fight.attack.size()) : 0;
    float wait = 0.2f;
    // Past the weapon's last entry the combo starts over after a longer pause. With 3 entries,
    // strikes made at fightCombo 0, 1 and 2 wait 0.2 s and lead to 1, 2 and 3; the one made at 3
    // waits 0.4 s and leads to 1. Without a weapon record n is 0, so the pause is 0.4 s.
    if (n <= fightCombo) {
        fightCombo = 0;
        wait = 0.4f;
    }
    const int next = fightCombo + 1;
    engine::Action* strike = engine::Sequence::create(engine::DelayTime::create(wait),
                                                      engine::CallFunc::create([this, next] { strikeEnd(next); }));
    strike->setTag(kActionReload);
    runAction(strike);
    // A strike in the air turns the jump into a dive to the fight position. The jump is stopped so
    // its landing callback cannot run, and the dive's own callback sets Fight instead. The time
    // grows with the y position: 0.24 s from y 300.
    if (state == EHeroState::JumpFight) {
        stopActionByTag(kActionJump);
        stopActionByTag(kActionDive);
        engine::Action* dive = engine::Sequence::create(
            engine::EaseIn::create(engine::MoveTo::create(0.0008f * getPositionY(), engine::Vec2(kFightX, kGroundY)), 3.0f),
            engine::CallFunc::create([this] {
                state = EHeroState::Fight;
                Char::fight();
            }));
        dive->setTag(kActionDive);
        runAction(dive);
    }
    return true;
}

// Ends a strike and times the next one. fightCombo is 0 at first, becomes next after
// fightComboTime1 and drops back to 0 after fightComboTime2. With times of 0.3 and 0.1 s, a strike
// 0.35 s later continues the combo, while one at 0.1 s or 0.5 s starts it again.
void Hero::strikeEnd(int next) {
    if (state == EHeroState::Fight || state == EHeroState::JumpFight) Char::fight();
    else Char::idle(false);
    fightCombo = 0;
    attackReady = true;
    engine::Action* window = engine::Sequence::create(engine::DelayTime::create(fightComboTime1),
                                                      engine::CallFunc::create([this, next] { fightCombo = next; }),
                                                      engine::DelayTime::create(fightComboTime2),
                                                      engine::CallFunc::create([this] { fightCombo = 0; }));
    window->setTag(kActionCombo);
    runAction(window);
}

bool Hero::backstep(bool far) {
    if (state != EHeroState::Forward && state != EHeroState::Fight) return false;
    if (!Char::backstep(far)) return false;
    float time = 0.2f, height = 50.0f, x = kStandX;
    // The long hop, 0.2 s and 50 high, is only for going from Fight back to the stand position.
    // Fight to forward, or forward to stand, takes 0.1 s and 25.
    if (far || state == EHeroState::Forward) {
        time = 0.1f;
        height = 25.0f;
        x = far ? kForwardX : kStandX;
    }
    setWeapon(data.weapon, 1);
    state = EHeroState::Backstep;
    Sound::getIns()->play(kSeBackstep, false);
    runAction(engine::Sequence::create(
        engine::EaseInOut::create(engine::Spawn::create(engine::JumpBy::create(time, engine::Vec2(0, 0), height, 1),
                                                        engine::MoveTo::create(time, engine::Vec2(x, kGroundY))),
                                  1.0f),
        engine::CallFunc::create([this, far] { idle(far); })));
    return true;
}

bool Hero::guard() {
    // Guarding again only refreshes the barrier's colour to match the current armour; false tells
    // the caller that no new guard began.
    if (state == EHeroState::Guard) {
        if (getChildByTag(kTagGuard)) recolourGuard();
        return false;
    }
    if (state != EHeroState::Stand || !Char::guard()) return false;
    if (!getChildByTag(kTagGuard)) {
        if (engine::ParticleSystem* barrier = setEffect("ps_barrier.plist", kSeBarrier, true, engine::Vec2(0, 0), -1.0f)) {
            barrier->setTag(kTagGuard);
            // Saved before the first recolouring, so that armour without an element can get the
            // effect's own colour back.
            guardColor = barrier->getStartColor();
            recolourGuard();
        }
    }
    state = EHeroState::Guard;
    return true;
}

void Hero::recolourGuard() {
    auto* barrier = dynamic_cast<engine::ParticleSystem*>(getChildByTag(kTagGuard));
    if (!barrier) return;
    const SDataArmor* armor = CmUtil::getIns()->getDataArmor(data.armor);
    const uint32_t element = armor ? armor->element : 0;
    if (element != 0) {
        engine::Color4F colour = CmUtil::getIns()->getElementColor4F(element);
        // Only the tint follows the element; the barrier keeps its present opacity.
        colour.a = barrier->getStartColor().a;
        barrier->setStartColor(colour);
    } else {
        barrier->setStartColor(guardColor);
    }
}

// Direct damage passes the guard untouched. Otherwise a guarding hero takes rate * (1 - barier) of
// the amount: rate 1 and barier 0.25 turn 100 into 75.
bool Hero::damage(uint32_t amount, bool direct) {
    if (direct) return Char::damage(amount, true);
    if (state == EHeroState::Guard) {
        const double cut = static_cast<double>(data.guard.rate) * (1.0 - barier) * amount;
        // Converting a double outside the range of uint32_t is undefined, so both ends are capped
        // before the cast.
        amount = cut <= 0.0 ? 0u : cut >= 4294967295.0 ? 4294967295u : static_cast<uint32_t>(cut);
    }
    return Char::damage(amount, false);
}

bool Hero::knockback(uint32_t amount, bool push, engine::Vec2 vector) {
    if (!oneOf(state, {EHeroState::Stand, EHeroState::Forward, EHeroState::Fight})) return false;
    // Also keeps the unsigned subtraction below from wrapping round.
    if (amount <= statusNow.def) return false;
    const double r = knockbackRatio(amount - statusNow.def, statusMax.hp);
    float rate = 1.0f, time = 0.05f, distance = 10.0f;
    CmUtil* cm = CmUtil::getIns();
    // The bounds are strict: a ratio of exactly 0.5 gets the medium reaction and exactly 0.2 the
    // small one.
    if (r > 0.5) {
        cm->runEffect(this, "ps_knockback_l.plist", kSeKnockLarge, true, 0.2f);
        rate = 3.0f, time = 0.15f, distance = 30.0f;
    } else if (r > 0.2) {
        cm->runEffect(this, "ps_knockback_m.plist", kSeKnockMedium, true, 0.2f);
        rate = 2.0f, time = 0.1f, distance = 20.0f;
    } else {
        cm->runEffect(this, "ps_knockback_s.plist", kSeKnockSmall, true, 0.2f);
        // A small hit without push shows its effect and sound but does not move the hero, so the
        // result is false.
        if (!push) return false;
    }
    if (!Char::knockback(amount, push, vector)) return false;
    // Pushes the hero back and returns it by the same distance, so its x ends where it began. A
    // ratio of 0.3 means 20 units each way, 0.1 s per leg.
    runAction(engine::Sequence::create(
        engine::EaseOut::create(engine::MoveBy::create(time, engine::Vec2(-distance, 0)), rate),
        engine::EaseOut::create(engine::MoveBy::create(time, engine::Vec2(distance, 0)), rate),
        engine::CallFunc::create([this] {
            // A hero that died or changed to another state during the push is left as it is.
            if (statusNow.hp != 0 && (state == EHeroState::Fight || state == EHeroState::Stand)) idle(false);
        })));
    return true;
}

}  // namespace zr
