// Touch input of the battle. The screen is split at x 568: touches that begin on the left half move the
// hero (flick up jump, right dash, left guard / armour / back-step, down weapon) and, held still, pull gold;
// touches on the right half shoot, charge and strike. Flicks of both halves in one frame fire a special
// attack. A flick is a touch of at most 299 ms whose travel reaches 101 points; a short flick, read when the
// touch ends within 149 ms, needs 51 points.

#include <set>

#include "engine/actions/Actions.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Layer.h"
#include "game/actors/skills/Skill.h"
#include "game/battle/manager/MngGame.h"
#include "game/common/Util.h"
#include "game/common/media/Sound.h"
#include "game/data/records/CmUtil.h"

namespace zr {

namespace {
constexpr float kSplitX = 568.0f;
constexpr ESoundSe kSeCharge = static_cast<ESoundSe>(11);

// Milliseconds on the clock that must also stamp STouchInfo::beganTime, since ages come from
// subtracting the two.
uint64_t now() { return zrutil::Util::getIns()->getTimeMs(); }

bool isState(Hero* hero, std::initializer_list<EHeroState> states) {
    const EHeroState s = hero->getState();
    for (EHeroState e : states)
        if (s == e) return true;
    return false;
}

/// The flick direction of a travel of at least `reach` points, tested up, down, right, left.
EDirection flickOf(int dx, int dy, int reach) {
    // Vertical travel wins over horizontal: with a reach of 101, a travel of (150, 120) is Up
    // although it goes further sideways.
    if (dy >= reach) return EDirection::Up;
    if (dy <= -reach) return EDirection::Down;
    if (dx >= reach) return EDirection::Right;
    if (dx <= -reach) return EDirection::Left;
    return EDirection::None;
}

struct Travel {
    int dx;
    int dy;
    uint64_t age;
};

// Travel is cut to whole points, so 100.9 counts as 100 and misses a reach of 101. A touch stamped
// later than t gets age 0, where the unsigned subtraction would wrap to a huge age.
Travel travelOf(const STouchInfo& info, uint64_t t) {
    return {static_cast<int>(info.location.x - info.startLocation.x),
            static_cast<int>(info.location.y - info.startLocation.y), t >= info.beganTime ? t - info.beganTime : 0};
}
}  // namespace

// Both touch and touchEnd pass through here first, which is why they use getHero() afterwards
// without a null test.
bool MngGame::touchGate() const {
    if (mngGameState != EMngGameState::Play || !touchEnable || heroForm == 3) return false;
    Hero* hero = getHero();
    return hero && !hero->getDeathFlag();
}

void MngGame::touch(const std::map<int, STouchInfo>& touches) {
    // Cleared before the gate, so the pull ends as soon as input closes or the finger lifts; a
    // touch still held on the left sets it again below.
    goldPull = engine::Vec2(0, 0);
    if (!touchGate()) return;
    Hero* hero = getHero();
    const uint64_t t = now();
    std::set<EDirection> left, right;
    int rightCount = 0;
    const float collect = hero->getCollect();
    // A higher collect value shortens the wait, down to 50 ms: collect 2 gives 100 ms, collect 5
    // would give 40 and is raised to 50. Zero or less gives 200 and avoids the division.
    const uint64_t hold = std::max<uint64_t>(50, collect > 0 ? static_cast<uint64_t>(200.0f / collect) : 200);

    for (const auto& [id, info] : touches) {
        const Travel tr = travelOf(info, t);
        // Integer division makes this an age of at most 299 ms: 299 / 4 is 74, 300 / 4 is 75.
        const bool young = tr.age / 4 <= 74;
        const EDirection flick = young ? flickOf(tr.dx, tr.dy, 101) : EDirection::None;
        if (info.startLocation.x < kSplitX) {
            if (flick != EDirection::None) {
                left.insert(flick);
            } else if (tr.age > hold && !autoCollect) {
                // A touch past 299 ms comes here however far it has moved, since its flick is
                // None. The tag test keeps a single mark on the hero while the finger stays down.
                if (!hero->getChildByTag(kTagGoldHole)) {
                    attachMark(hero, "ps_gold_hole.plist", engine::Vec2(0, 0), 100, kTagGoldHole);
                    goldHoleTime = t;
                }
                if (isState(hero, {EHeroState::Stand, EHeroState::Forward, EHeroState::Fight})) {
                    // The pull weakens with time: with a hold of 200 ms it is 100 up to 399 ms, 50
                    // up to 599 ms and 10 from then on.
                    const float p = tr.age < 2 * hold ? 100.0f : tr.age < 3 * hold ? 50.0f : 10.0f;
                    goldPull = engine::Vec2(p, p);
                }
            }
            continue;
        }
        // Flicks count too, so a charge is not released while any finger is on the right half.
        // With several, the last one in map order sets the target.
        ++rightCount;
        shotTarget = info.location;
        if (flick != EDirection::None) {
            right.insert(flick);
        } else if (isState(hero, {EHeroState::Stand, EHeroState::JumpStand, EHeroState::Guard, EHeroState::Forward,
                                  EHeroState::JumpForward})) {
            if (chargeEnable) touchShot(hero, info, tr.age, t);
        } else if (isState(hero, {EHeroState::Fight, EHeroState::JumpFight})) {
            const int combo = hero->getFightCombo();
            // Combos 0, 1 and 2 use motions 3, 4 and 5; any other value falls back to 3. The combo
            // is read again after the attack, so runFight gets the value that attack leaves.
            const uint32_t motion = combo >= 0 && combo <= 2 ? static_cast<uint32_t>(3 + combo) : 3;
            if (hero->attack(motion, nullptr, 0)) runFight(hero->getFightCombo());
        }
    }

    const struct {
        EDirection l, r;
        EDoubleFlick sp;
    } doubles[] = {{EDirection::Up, EDirection::Up, EDoubleFlick::Up},
                   {EDirection::Down, EDirection::Down, EDoubleFlick::Down},
                   {EDirection::Right, EDirection::Left, EDoubleFlick::Inside},
                   {EDirection::Left, EDirection::Right, EDoubleFlick::Outside}};
    bool special = false;
    // Each half may hold several directions when several fingers flick; the first matching row
    // ends the search, so one call fires at most one special.
    for (const auto& d : doubles) {
        if (left.count(d.l) && right.count(d.r)) {
            runSpSkill(d.sp);
            special = true;
            break;
        }
    }
    // A special uses up the left flick, so an Up on both halves does not also start a jump.
    if (!special) touchLeftFlick(hero, left, rightCount, t);
    // Comes after the left flick, so releaseCharge tests the hero state which that flick left
    // behind.
    if (rightCount == 0) releaseCharge(hero);
}

// Runs on each call for a right-half touch that is no flick: first it tries the touch's one normal
// shot, then, once a shot has gone off, it raises the charge level with the touch's age. The
// charged shot itself is fired by releaseCharge.
void MngGame::touchShot(Hero* hero, const STouchInfo& info, uint64_t age, uint64_t t) {
    const bool super = heroForm == 2;
    // Negative times become 0 before the cast to unsigned, which would otherwise make them huge.
    uint64_t charge1 = static_cast<uint64_t>(std::max(0, hero->getChargeTime(1)));
    uint64_t charge2 = static_cast<uint64_t>(std::max(0, hero->getChargeTime(2)));
    if (super) {
        charge1 /= 2;
        charge2 /= 2;
    }
    const uint64_t last = hero->getNormalShotTime();
    const uint64_t since = last == 0 ? 0 : (t >= last ? t - last : 0);
    // The begin time identifies the touch that fired last. It is stored only when attack accepts,
    // so a refused shot is tried again on later calls while the finger stays down.
    if (info.beganTime != shotStartTime) {
        // The reload is in seconds: 0.4 gives 400 ms, or 1000 ms in form 2, where one reload pays
        // for a whole volley.
        const double reload = static_cast<double>(hero->getShotReload()) * 1000.0 * (super ? 2.5 : 1.0);
        // Only a hero that never shot fires without waiting: a shot of this very frame (since 0) must not
        // let a second held touch fire in the same frame.
        if (last == 0 || static_cast<double>(since) >= reload) {
            const uint32_t motion = hero->getNormalShot() || hero->getStandChargeShot() ? 0 : 1;
            if (hero->attack(motion, nullptr, 0)) {
                shotStartTime = info.beganTime;
                hero->setNormalShot(true);
                hero->setNormalShotTime(t);
                const engine::Vec2 from = info.startLocation;
                if (super) {
                    const uint32_t shots = hero->getShotRapidNum();
                    const float interval = hero->getShotRapidInterval();
                    // The first shot leaves at once and shot k after k intervals: three shots at
                    // 0.1 s leave at 0, 0.1 and 0.2 s, all toward the point where the touch began.
                    for (uint32_t k = 0; k < shots; ++k) {
                        if (k == 0) {
                            runShot(from, 0);
                            continue;
                        }
                        hero->runAction(engine::Sequence::create(
                            engine::DelayTime::create(static_cast<float>(k) * interval),
                            engine::CallFunc::create([this, life = lifeToken(), from] {
        // The hero's action may fire after this manager is gone, so the token is tested before any
        // member is used.
        if (!life.expired()) runShot(from, 0);
                            })));
                    }
                } else {
                    runShot(from, 0);
                }
            }
        }
    }
    // The normal-shot flag is set by an accepted shot and cleared in releaseCharge, so no charge
    // builds up before a shot or while guarding.
    if (hero->getState() == EHeroState::Guard || !hero->getNormalShot()) return;
    if (age > 150 && !hero->getChildByTag(kTagCharge)) {
        Sound::getIns()->play(kSeCharge, false);
        attachMark(hero, "ps_charge.plist", engine::Vec2(85, 125), 100, kTagCharge);
    }
    int level = 0;
    // The higher level is tested first. With times of 800 and 1600 ms, an age of 1000 gives level
    // 1; in form 2 they halve to 400 and 800, and the same age gives level 2.
    if (age >= charge2) level = 2;
    else if (age >= charge1) level = 1;
    // Attack is asked on each call while a level is reached, but the level is stored and the flash
    // run only when it changes.
    if (level && hero->attack(0, nullptr, 0) && hero->getChargeShot() != level) {
        hero->setChargeShot(level);
        runChargeFlash();
    }
}

// Acts on one direction only, in the order up, right, left, down, even when several fingers
// flicked.
void MngGame::touchLeftFlick(Hero* hero, const std::set<EDirection>& left, int rightCount, uint64_t t) {
    if (left.count(EDirection::Up)) {
        if (jumpEnable && hero->jump(1.0f)) {
            stopEup();
            stopEdown();
            hero->setStandChargeShot(false);
            scheduleLanding(hero, 0.63f);
        }
    } else if (left.count(EDirection::Right)) {
        // Read before dash, which may change the state: the strike belongs to a dash begun from a
        // state other than Forward or JumpForward.
        const EHeroState before = hero->getState();
        if (dashEnable && hero->dash(false)) {
            stopEup();
            stopEdown();
            hero->setStandChargeShot(false);
            if (before != EHeroState::Forward && before != EHeroState::JumpForward && heroForm == 1) runDashStrike(hero);
            stopChargeShot();
        }
    } else if (left.count(EDirection::Left)) {
        switch (hero->getState()) {
            case EHeroState::Stand:
                if (heroForm == 1) {
                    hero->guard();
                    stopChargeShot();
                    hero->setStandChargeShot(false);
                    armorChangeTime = t;
                } else if (heroForm == 2 && rightCount == 0) {
                    chgArmor();
                }
                break;
            case EHeroState::Guard:
                if (rightCount == 0 && heroForm == 1) {
                    chgArmor();
                    hero->guard();
                }
                break;
            case EHeroState::Forward:
                stopEup();
                stopEdown();
                hero->setStandChargeShot(false);
                stopChargeShot();
                hero->backstep(false);
                break;
            case EHeroState::Fight:
                stopEup();
                stopEdown();
                hero->backstep(false);
                break;
            default: break;
        }
    } else if (left.count(EDirection::Down)) {
        if (rightCount == 0 && isState(hero, {EHeroState::Stand, EHeroState::Forward, EHeroState::Fight})) chgWeapon();
    }
}

// Called whenever no finger is on the right half, so it must do no harm when nothing was charged:
// without a mark or a level it only clears the normal-shot flag.
void MngGame::releaseCharge(Hero* hero) {
    if (hero->getChildByTag(kTagCharge)) {
        hero->removeChildByTag(kTagCharge);
        Sound::getIns()->stop(kSeCharge);
    }
    const int level = hero->getChargeShot();
    if (level >= 1) {
        // The level is reset before the shot, so the next call cannot fire the same charge again.
        hero->setChargeShot(0);
        runShot(shotTarget, level);
        if (isState(hero, {EHeroState::Stand, EHeroState::Forward})) {
            hero->attack(heroForm == 2 ? 6 : 2, nullptr, 0);
            // Makes the next normal shot use motion 0 instead of 1, until a jump, dash, guard or
            // step back clears it.
            hero->setStandChargeShot(true);
        }
    }
    hero->setNormalShot(false);
}

void MngGame::touchEnd(const STouchInfo& info) {
    if (!touchGate() || info.startLocation.x >= kSplitX) return;
    const Travel tr = travelOf(info, now());
    if (tr.age > 149) return;
    Hero* hero = getHero();
    if (tr.dy >= 51) {
        if (jumpEnable && hero->jump(0.7f)) {
            stopEup();
            stopEdown();
            hero->setStandChargeShot(false);
            // The delay shrinks with the jump: 0.7 of the full jump's 0.63 s is 0.441 s.
            scheduleLanding(hero, 0.441f);
        }
    } else if (tr.dx >= 51) {
        if (dashEnable && hero->dash(true)) {
            stopEup();
            stopEdown();
            hero->setStandChargeShot(false);
            stopChargeShot();
        }
    } else if (tr.dx <= -51) {
        if (hero->getState() == EHeroState::Forward) {
            stopEup();
            stopEdown();
            hero->setStandChargeShot(false);
            stopChargeShot();
            hero->backstep(false);
        } else if (hero->getState() == EHeroState::Fight) {
            stopEup();
            stopEdown();
            hero->backstep(true);
        }
    }
}

// Places a short-lived hit area at the hero's feet when the jump should end. The delay must match
// the strength given to jump, since nothing here measures the landing itself.
void MngGame::scheduleLanding(Hero* hero, float seconds) {
    engine::RefPtr<Hero> keep(hero);
    hero->runAction(engine::Sequence::create(engine::DelayTime::create(seconds), engine::CallFunc::create([this, life = lifeToken(), keep] {
        if (life.expired()) return;
        // A jump that was broken off, or has already ended, makes no landing hit.
        if (!keep->getActionByTag(Hero::kActionJump)) return;
        engine::Layer* skills = game.layers[3];
        const SDataSkill* base = CmUtil::getIns()->getDataSkill(1);
        if (!skills || !base) return;
        // Changed in a copy, so that the shared skill record keeps its values.
        SDataSkill copy = *base;
        copy.hit = 1;
        copy.direct = true;
        copy.reaction = ESkillReaction::None;
        copy.hitbox.width = 80;
        copy.hitbox.height = 20;
        copy.hitbox.offsetX = -10;
        copy.hitbox.offsetY = -10;
        Skill* impact = Skill::createSkill(copy, keep.get(), true);
        if (!impact) return;
        impact->setPosition(keep->getPositionX(), Hero::kGroundY);
        skills->addChild(impact, 0, kTagLanding);
        // The layer shows the impact and this list makes updateSkill test it; both entries must go
        // together.
        heroSkillList.pushBack(impact);
        skills->runAction(engine::Sequence::create(engine::DelayTime::create(0.05f), engine::CallFunc::create([this, life = lifeToken()] {
            if (life.expired()) return;
            engine::Layer* layer = game.layers[3];
            if (!layer) return;
            // Looked up again by tag, because updateSkill may have dropped a finished impact in
            // the meantime; then there is nothing left to remove.
            if (auto* landed = dynamic_cast<Skill*>(layer->getChildByTag(kTagLanding))) {
                heroSkillList.eraseObject(landed);
                landed->removeFromParent();
            }
        })));
    })));
}

void MngGame::runDashStrike(Hero* hero) {
    const SDataSkill* base = CmUtil::getIns()->getDataSkill(1002);
    if (!base) return;
    SDataSkill copy = *base;
    // The hero's dash value scales the attack rate: a rate of 2 with a dash of 1.5 strikes at 3.
    copy.rate.atk *= hero->getDash();
    Skill* strike = Skill::createSkill(copy, hero, true);
    if (!strike) return;
    const engine::Size size = hero->getContentSize();
    // Measured in the hero's own space, as the strike is its child and moves with it: a hero of
    // 100 by 200 puts it at (50, 70).
    strike->setPosition(size.width / 2, size.height / 2 - 30);
    hero->addChild(strike, 1, kTagDashStrike);
    heroSkillList.pushBack(strike);
    engine::RefPtr<Skill> keep(strike);
    hero->runAction(engine::Sequence::create(engine::DelayTime::create(0.3f), engine::CallFunc::create([this, life = lifeToken(), keep] {
        if (life.expired()) return;
        // Removed from the hero only if still listed, since a finished strike may have been
        // dropped earlier. The held reference keeps it alive between the two removals.
        if (heroSkillList.eraseObject(keep.get())) keep->removeFromParent();
    })));
}

}  // namespace zr
