/*
 * Runs eight shot patterns as small state machines on seq: 0 waits for launchReady, 1 watches the
 * count of live skills and 2 finishes; the boulder skips 1. A pattern that fires everything at
 * once moves on inside launch. One that fires over time stays at seq 0 with step -1, and a timed
 * action on the pattern itself moves seq later. Shots mostly go through spawnCounted, whose finish
 * callback takes them off the count again.
 */
#include "game/actors/patterns/FixSkillEnemyShots.h"

#include <algorithm>
#include <functional>

#include "engine/actions/Actions.h"
#include "engine/particles/ParticleSystem.h"
#include "game/actors/enemies/Enemy.h"
#include "game/actors/skills/Skill.h"
#include "game/common/Util.h"
#include "game/common/media/Sound.h"

namespace zr {
namespace {

zrutil::Util* util() { return zrutil::Util::getIns(); }

// Schedules calls on node one interval apart (the first after one interval).
void every(engine::Node* node, float interval, int times, const std::function<void(int)>& call) {
    engine::Vector<engine::FiniteTimeAction> steps;
    // With interval 0.3 and times 3, call runs at 0.3, 0.6 and 0.9 s with k = 1, 2 and 3.
    for (int k = 1; k <= times; ++k) {
        steps.pushBack(engine::DelayTime::create(interval));
        // Both call and k are copied, since the steps run after this function has returned.
        steps.pushBack(engine::CallFunc::create([call, k] { call(k); }));
    }
    node->runAction(engine::Sequence::create(steps));
}

}  // namespace

// Each expansion defines one createFixSkill that passes its own class to make, so that the right
// type is constructed and its init failure comes back as null.
#define TOLVARN_ENEMY_PATTERN_FACTORY(N)                                                                      \
    FixSkillEnemy_##N* FixSkillEnemy_##N::createFixSkill(const SDataEnemyAttack* a, Enemy* e,               \
                                                         const engine::Vec2& p, float v) {                  \
        return make<FixSkillEnemy_##N>(a, e, p, v);                                                          \
    }
TOLVARN_ENEMY_PATTERN_FACTORY(2)
TOLVARN_ENEMY_PATTERN_FACTORY(3)
TOLVARN_ENEMY_PATTERN_FACTORY(4)
TOLVARN_ENEMY_PATTERN_FACTORY(5)
TOLVARN_ENEMY_PATTERN_FACTORY(6)
TOLVARN_ENEMY_PATTERN_FACTORY(7)
TOLVARN_ENEMY_PATTERN_FACTORY(8)
TOLVARN_ENEMY_PATTERN_FACTORY(9)
#undef TOLVARN_ENEMY_PATTERN_FACTORY

// The counting patterns share one frame: launch, count watch, finish.
#define TOLVARN_COUNTING_UPDATE(N)                          \
    void FixSkillEnemy_##N::update(float) {                 \
        switch (seq) {                                      \
            case 0: if (launchReady()) launch(); break;     \
            case 1: countWatch(); break;                    \
            case 2: seqSkillFinish(); break;                \
            default: break;                                 \
        }                                                   \
    }
TOLVARN_COUNTING_UPDATE(2)
TOLVARN_COUNTING_UPDATE(3)
TOLVARN_COUNTING_UPDATE(5)
TOLVARN_COUNTING_UPDATE(6)
TOLVARN_COUNTING_UPDATE(7)
TOLVARN_COUNTING_UPDATE(8)
TOLVARN_COUNTING_UPDATE(9)
#undef TOLVARN_COUNTING_UPDATE

// ---- 2: laser lines ----

void FixSkillEnemy_2::launch() {
    // Two coin flips: half the launches give a vertical line alone, a quarter a horizontal one
    // alone and a quarter both.
    if (util()->getRandInt(0, 1) == 1) {
        line(true);
        if (util()->getRandInt(0, 1) == 1) line(false);
    } else {
        line(false);
    }
    // Moving to the count watch at once works because line has already raised liveCount for each
    // beam still waiting to fire.
    setSeq(1);
}

void FixSkillEnemy_2::line(bool horizontal) {
    ++liveCount;  // the pending beam counts until it has fired and ended
    const float at = horizontal ? static_cast<float>(util()->getRandInt(150, 500))
                                : static_cast<float>(util()->getRandInt(300, 800));
    // The pointer marks the edge point where the beam will appear; without a positive actionValue
    // there is no such warning.
    if (actionValue > 0) {
        if (engine::ParticleSystem* pointer = engine::ParticleSystem::create("ps_laser_pointer.plist")) {
            pointer->setAutoRemoveOnFinish(true);
            pointer->setPositionType(engine::ParticleSystem::PositionType::Grouped);
            pointer->setPosition(horizontal ? engine::Vec2(1136, at) : engine::Vec2(at, 640));
            pointer->setDuration(horizontal ? actionValue : 1.0f);
            if (horizontal) pointer->setScale(-1.0f);
            else pointer->setRotation(90.0f);
            addChild(pointer);
        }
    }
    // The value is the delay before the beam, and a negative one is taken as 0.
    runAction(engine::Sequence::create(engine::DelayTime::create(std::max(actionValue, 0.0f)),
                                       engine::CallFunc::create([this, horizontal, at] { beam(horizontal, at); })));
}

void FixSkillEnemy_2::beam(bool horizontal, float at) {
    --liveCount;  // the pending line becomes its beam, which spawnCounted counts
    SDataSkill record = skillRecord(24);
    elementRule(record);
    record.duration = 1.0f;
    // The beam enters at the right edge heading left, or at the top heading down. No off-screen
    // callback is asked for, so the count falls through the finish callback.
    Skill* beam = spawnCounted(record, horizontal ? engine::Vec2(1136, at) : engine::Vec2(at, 640), false);
    if (beam) beam->setVector(horizontal ? engine::Vec2(-30, 0) : engine::Vec2(0, -30));
}

// ---- 3: charge and spread of three ----

void FixSkillEnemy_3::launch() {
    const engine::Vec2 w = weaponOffset();
    // The effect becomes a child of the enemy, so the point is in the enemy's own space, with x
    // mirrored, and the charge moves with the enemy.
    charge(getEnemy(), engine::Vec2(-w.x, w.y), 0);
    runAction(engine::Sequence::create(engine::DelayTime::create(1.0f), engine::CallFunc::create([this] { fire(); })));
    // Marks the launch as done while seq is still 0; fire moves seq on after the charge.
    setStep(-1);
}

void FixSkillEnemy_3::fire() {
    Enemy* enemy = getEnemy();
    // The enemy can die during the 1 s charge. Nothing is fired then, and seq must go to 2 here
    // because no later step would move it.
    if (enemy->getDeathFlag()) {
        setSeq(2);
        return;
    }
    static const float kRotation[3] = {-160, -180, -200};
    static const engine::Vec2 kVector[3] = {{-8, 4}, {-8, 0}, {-8, -4}};
    // The two tables are read by the same index: shot 0 is turned to -160 and rises, shot 1 goes
    // straight left and shot 2 sinks. A shot that could not be made is skipped without touching
    // the count.
    for (int i = 0; i < 3; ++i) {
        SDataSkill record = skillRecord(8);
        elementRule(record);
        record.duration = 2.0f;
        Skill* shot = spawnCounted(record, weaponPoint(true), false);
        if (!shot) continue;
        shot->setScale(enemy->getScale());
        shot->setRotation(kRotation[i]);
        shot->setVector(kVector[i]);
    }
    setSeq(1);
}

// ---- 4: boulder throw ----

void FixSkillEnemy_4::update(float) {
    // There is no state 1, since the single boulder is not counted: its callbacks or its last
    // action set seq to 2.
    switch (seq) {
        case 0: if (launchReady()) launch(); break;
        case 2: seqSkillFinish(); break;
        default: break;
    }
}

void FixSkillEnemy_4::launch() {
    const engine::Vec2 hand = handPoint();
    Skill* boulder = spawn(skillRecord(6003), hand);
    if (!boulder) {
        setSeq(2);
        return;
    }
    // Replaces the hand position from spawn with one above the field. With a boulder 80 high it
    // starts at y 720, straight over the hand.
    boulder->setPosition(hand.x, 640.0f + boulder->getContentSize().height);
    boulder->setFinishListener([this](Skill* s) { end(s); });
    boulder->setOffscreenListener([this](Skill* s) {
        // The boulder starts outside the field, so being off-screen alone must not end it. Only
        // having passed the left edge by its full width counts: for width 80, x below -80.
        if (s->getPositionX() < -s->getContentSize().width) end(s);
    });
    addChild(boulder);
    boulder->setScale(2.0f);
    const float fall = static_cast<float>(util()->getRandInt(-1000, -500));
    // It drops to the hand in 0.5 s, rests 0.3 s, then spins and flies one field width left in 2 s
    // while sinking 500 to 1000. The last call ends the pattern after 2.8 s even if neither
    // callback has come.
    boulder->runAction(engine::Sequence::create(
        engine::MoveTo::create(0.5f, hand), engine::DelayTime::create(0.3f), engine::CallFunc::create([boulder] {
            boulder->runAction(engine::RepeatForever::create(engine::RotateBy::create(3.0f, 360.0f)));
            Sound::getIns()->play(static_cast<ESoundSe>(24), false);
        }),
        engine::MoveBy::create(2.0f, engine::Vec2(-1136, fall)), engine::CallFunc::create([this] { setSeq(2); })));
    skillList.pushBack(boulder);
    setStep(-1);
}

void FixSkillEnemy_4::end(Skill* boulder) {
    drop(boulder, false);
    setSeq(2);
}

// ---- 5: salvo of three ----

void FixSkillEnemy_5::launch() {
    // One random pair shifts all three vectors, so the salvo keeps its shape. With rx 0.5 and ry
    // -0.5 they become (-5.5, 2.5), (-7.5, 0.5) and (-8.5, -0.5).
    const float rx = util()->getRandFloat(-0.5f, 0.5f);
    const float ry = util()->getRandFloat(-0.5f, 0.5f);
    const engine::Vec2 kVector[3] = {{rx - 6, ry + 3}, {rx - 8, ry + 1}, {rx - 9, ry}};
    for (const engine::Vec2& v : kVector) {
        Skill* shot = spawnCounted(skillRecord(27), weaponPoint(false), true);
        if (!shot) continue;
        shot->setRotation(-180.0f);
        shot->setVector(v);
    }
    setSeq(1);
}

// ---- 6: ground wave of nine ----

void FixSkillEnemy_6::launch() {
    // The interval is drawn once, so the blasts are evenly spaced and the ninth comes after 1.8 to
    // 4.5 s. Only that one sets seq to 1, so the count watch cannot start while blasts are still
    // to come.
    every(this, util()->getRandFloat(0.2f, 0.5f), 9, [this](int k) {
        blast(k);
        if (k == 9) setSeq(1);
    });
    setStep(-1);
}

void FixSkillEnemy_6::blast(int k) {
    SDataSkill record = skillRecord(26);
    record.duration = 1.0f;
    elementRule(record);
    // k starts at 1: with the hand at x 1000 the blasts stand at 900, 800 and so on down to 100.
    // The hand is read again for each blast, so a moving enemy shifts the rest of the wave.
    Skill* wave = spawnCounted(record, engine::Vec2(handPoint().x - 100.0f * static_cast<float>(k), kGroundY), false);
    // Disables the blast when its effect ends; dropping it from the count is left to the finish
    // callback.
    if (wave) wave->setEffectEndListener([](Skill* s) { s->setEnable(false); });
}

// ---- 7: three shots ----

void FixSkillEnemy_7::launch() {
    every(this, util()->getRandFloat(0.1f, 0.3f), 3, [this](int k) {
        makeSkill();
        if (k == 3) setSeq(1);
    });
    setStep(-1);
}

void FixSkillEnemy_7::makeSkill() {
    Skill* shot = spawnCounted(skillRecord(27), weaponPoint(false), true);
    // The x part falls between -7 and -5, so each shot flies left at its own speed and slant.
    if (shot) shot->setVector(engine::Vec2(util()->getRandFloat(-1, 1) - 6.0f, util()->getRandFloat(-1, 1)));
}

// ---- 8: three shots of a chosen record ----

void FixSkillEnemy_8::launch() {
    every(this, util()->getRandFloat(0.1f, 0.15f), 3, [this](int k) {
        makeSkill();
        if (k == 3) setSeq(1);
    });
    setStep(-1);
}

void FixSkillEnemy_8::makeSkill() {
    // The fraction is cut off: 40.7 picks record 40, while 0.9, 0 and negative values fall back to
    // record 11.
    const int chosen = static_cast<int>(actionValue);
    SDataSkill record = skillRecord(chosen > 0 ? static_cast<uint32_t>(chosen) : 11u);
    elementRule(record);
    Skill* shot = spawnCounted(record, weaponPoint(true), true);
    if (!shot) return;
    shot->setFlipY(true);
    shot->setVector(engine::Vec2(-10.0f, util()->getRandFloat(-1, 1)));
}

// ---- 9: charged beam ----

void FixSkillEnemy_9::launch() {
    // Here the effect is a child of the pattern, so it takes a full field point and does not
    // follow the enemy, unlike the charge of pattern 3.
    charge(this, weaponPoint(false), 0);
    Sound::getIns()->play(static_cast<ESoundSe>(11), false);
    runAction(engine::Sequence::create(engine::DelayTime::create(1.0f), engine::CallFunc::create([this] {
                                           // The beam is made first, so that it is already counted
                                           // when the count watch starts.
                                           makeSkill();
                                           setSeq(1);
                                       })));
    setStep(-1);
}

void FixSkillEnemy_9::makeSkill() {
    Skill* beam = spawnCounted(skillRecord(28), weaponPoint(false), true);
    if (!beam) return;
    beam->setFlipY(true);
    beam->setVector(engine::Vec2(-1, 0));
}

}  // namespace zr
