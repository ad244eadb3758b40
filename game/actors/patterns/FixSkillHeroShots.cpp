/*
 * Runs the hero's bomb and spread patterns as small state machines stepped by update: state 0
 * waits for launchReady and fires, state 1 watches what was fired, state 2 runs the finish. A bomb
 * travels on a jump action, is swapped for a burst where it comes down, and the burst's finish
 * listener moves the pattern to state 2. A spread creates three shots in a single frame and leaves
 * the waiting to countWatch. Skills are registered with keep and leave through drop or a listener.
 */
#include "game/actors/patterns/FixSkillHeroShots.h"

#include "engine/actions/Actions.h"
#include "game/actors/heroes/Hero.h"
#include "game/actors/heroes/SuperHero.h"
#include "game/actors/skills/Skill.h"
#include "game/common/media/Sound.h"
#include "game/data/records/CmUtil.h"

namespace zr {
namespace {

constexpr uint32_t kBombSkill = 1;
constexpr uint32_t kBurstSkill = 1010;
constexpr uint32_t kSpreadSkill = 2;
constexpr ESoundSe kSeBombThrow = static_cast<ESoundSe>(32);

}  // namespace

// ---- Bomb family ----

FixSkillHero_1* FixSkillHero_1::createFixSkill(Hero* hero, const engine::Vec2& point) {
    return make<FixSkillHero_1>(hero, point);
}
FixSkillHero_2* FixSkillHero_2::createFixSkill(Hero* hero, const engine::Vec2& point) {
    return make<FixSkillHero_2>(hero, point);
}
FixSkillHero_3* FixSkillHero_3::createFixSkill(Hero* hero, const engine::Vec2& point) {
    return make<FixSkillHero_3>(hero, point);
}

void FixSkillHero_1::update(float) {
    switch (seq) {
        case 0: seqSkillInit(); break;
        case 1: seqSkillRun(); break;
        case 2: seqSkillFinish(); break;
        default: break;
    }
}

void FixSkillHero_1::seqSkillInit() {
    if (!launchReady()) return;
    Hero* hero = getHero();
    const float launchY = FixSkillHero::getPosY();
    // The record is a local copy, so the overrides below change this bomb alone.
    SDataSkill record = skillRecord(kBombSkill);
    record.image = EImage::Sprite;
    record.name = "bom_1";
    record.hit = shape.bombHit;
    Skill* bomb = Skill::createSkill(record, hero, true);
    if (bomb) {
        bomb->setPosition(hero->getPositionX() + 100.0f, launchY);
        bomb->setFinishListener([this](Skill* s) { dropOnFinish(s, false); });
        bomb->setTag(kTagWatched);
        keep(bomb, false);
        const engine::Vec2 aim = CmUtil::getIns()->getShotPos(hero, position, engine::Vec2(0, launchY));
        // JumpBy is relative to the launch point: an aim.y of 325 ends the flight 500 to the right
        // and 200 up, with an arc of 50 on the way.
        bomb->runAction(engine::JumpBy::create(shape.flight, engine::Vec2(500.0f, aim.y - 125.0f), 50.0f, 1));
    }
    Sound::getIns()->play(kSeBombThrow, false);
    // The timer runs on the pattern, not on the bomb, so landing still comes and ends the pattern
    // when no bomb could be created.
    runAction(engine::Sequence::create(engine::DelayTime::create(shape.flight),
                                       engine::CallFunc::create([this] { landing(); })));
    setSeq(1);
}

void FixSkillHero_1::seqSkillRun() {
    if (step != 0) return;
    Skill* bomb = watched();
    // A bomb that reaches the ground before its flight time is over bursts there instead of
    // sinking below it.
    if (bomb && bomb->getPositionY() <= kGroundY) burstWatched(bomb);
}

void FixSkillHero_1::landing() {
    if (Skill* bomb = watched()) burstWatched(bomb);
    else setSeq(2);
}

void FixSkillHero_1::burstWatched(Skill* bomb) {
    // The position is copied first, because the bomb is not to be used after drop.
    const engine::Vec2 at = bomb->getPosition();
    drop(bomb, false);
    runBom(at);
}

void FixSkillHero_1::runBom(const engine::Vec2& point) {
    SDataSkill record = skillRecord(kBurstSkill);
    record.duration = shape.burstTime;
    record.hit = shape.burstHit;
    Skill* burst = Skill::createSkill(record, getHero(), true);
    // Without a burst there is no finish listener to end the pattern, so it moves on to state 2
    // here.
    if (!burst) {
        setSeq(2);
        return;
    }
    burst->setPosition(point);
    burst->setFinishListener([this](Skill* s) {
        dropOnFinish(s, false);
        setSeq(2);
    });
    keep(burst, false);
}

// ---- Spread family ----

FixSkillHero_4* FixSkillHero_4::createFixSkill(Hero* hero, const engine::Vec2& point) {
    return make<FixSkillHero_4>(hero, point);
}
FixSkillHero_5* FixSkillHero_5::createFixSkill(Hero* hero, const engine::Vec2& point) {
    return make<FixSkillHero_5>(hero, point);
}
FixSkillHero_6* FixSkillHero_6::createFixSkill(Hero* hero, const engine::Vec2& point) {
    return make<FixSkillHero_6>(hero, point);
}

float FixSkillHero_4::getPosY() const {
    const Hero* hero = getHero();
    if (hero->getState() != EHeroState::JumpStand) return hero->getPositionY() + 125.0f;
    const bool support = dynamic_cast<const SuperHero*>(hero) != nullptr;
    return hero->getPositionY() + (support ? 85.0f : 80.0f);
}

void FixSkillHero_4::update(float) {
    switch (seq) {
        case 0:
            if (launchReady()) {
                makeSkill(shape.spread, false);
                makeSkill(0, true);
                makeSkill(-shape.spread, false);
                // Leaving state 0 in the same frame keeps the spread from being fired again.
                setSeq(1);
            }
            break;
        case 1: countWatch(); break;
        case 2: seqSkillFinish(); break;
        default: break;
    }
}

void FixSkillHero_4::makeSkill(float dirY, bool centre) {
    Hero* hero = getHero();
    SDataSkill record = skillRecord(kSpreadSkill);
    if (shape.atkRate > 0) record.rate.atk = shape.atkRate;
    if (shape.hit != 0) record.hit = shape.hit;
    if (!centre) record.se = 0;
    // Unbound, the shot flies on after the hero's death, whereas the bomb and its burst end with
    // him.
    Skill* shot = Skill::createSkill(record, hero, false);
    if (!shot) return;
    shot->setPosition(hero->getPositionX() + 100.0f, getPosY() + shape.heightOff);
    shot->setFinishListener([this](Skill* s) { dropOnFinish(s, true); });
    // Once emission stops, the particles still fading out can no longer hit.
    shot->setEffectEndListener([](Skill* s) { s->setEnable(false); });
    shot->setOffscreenListener([this](Skill* s) { dropOnLeftExit(s); });
    const float r = CmUtil::getIns()->getReticleRand(hero, shape.bias);
    float vy = r * dirY;
    // With pattern 4's spread 15 and centre 5, r = 1 sends the middle shot straight and the sides
    // at 15 and -15; r = 0.5 gives -2.5 and 7.5 and -7.5; r = 1.2 gives 6 and 18 and -18.
    if (centre) vy = r == 1.0f ? 0.0f : (r < 1.0f ? -r * shape.centre : r * shape.centre);
    shot->setVector(engine::Vec2(20.0f, vy));
    keep(shot, true);
    if (shape.life > 0) {
        // The action belongs to the shot, so it goes away with it and the captured pointer is not
        // used later.
        shot->runAction(engine::Sequence::create(engine::DelayTime::create(shape.life),
                                                 engine::CallFunc::create([this, shot] { drop(shot, true); })));
    }
}

}  // namespace zr
