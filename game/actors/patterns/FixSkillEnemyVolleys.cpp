/*
 * Runs the patterns that fire several counted shots. Patterns 12 and 14 put one delayed action per
 * shot or volley on the pattern at launch, while 13 waits out a charge and fires its whole fan at
 * once. In each, step -1 marks the wait with seq still 0, and the last firing sets seq to 1 so
 * that countWatch takes over. Vectors, offsets and angles come from the attack's motions in 12 and
 * 14, and from fixed tables in 13.
 */
#include "game/actors/patterns/FixSkillEnemyVolleys.h"

#include "engine/actions/Actions.h"
#include "game/actors/enemies/Enemy.h"
#include "game/actors/skills/Skill.h"
#include "game/common/Util.h"
#include "game/common/media/Sound.h"

namespace zr {

FixSkillEnemy_12* FixSkillEnemy_12::createFixSkill(const SDataEnemyAttack* a, Enemy* e, const engine::Vec2& p, float v) {
    return make<FixSkillEnemy_12>(a, e, p, v);
}
FixSkillEnemy_13* FixSkillEnemy_13::createFixSkill(const SDataEnemyAttack* a, Enemy* e, const engine::Vec2& p, float v) {
    return make<FixSkillEnemy_13>(a, e, p, v);
}
FixSkillEnemy_14* FixSkillEnemy_14::createFixSkill(const SDataEnemyAttack* a, Enemy* e, const engine::Vec2& p, float v) {
    return make<FixSkillEnemy_14>(a, e, p, v);
}
FixSkillEnemy_15* FixSkillEnemy_15::createFixSkill(const SDataEnemyAttack* a, Enemy* e, const engine::Vec2& p, float v) {
    return make<FixSkillEnemy_15>(a, e, p, v);
}
FixSkillEnemy_16* FixSkillEnemy_16::createFixSkill(const SDataEnemyAttack* a, Enemy* e, const engine::Vec2& p, float v) {
    return make<FixSkillEnemy_16>(a, e, p, v);
}

// ---- 12: double-shot volleys ----

void FixSkillEnemy_12::update(float) {
    switch (seq) {
        case 0: if (launchReady()) launch(); break;
        case 1: countWatch(); break;
        case 2: seqSkillFinish(); break;
        default: break;
    }
}

void FixSkillEnemy_12::launch() {
    // Drawn once per launch, so all volleys are evenly spaced.
    const float interval = zrutil::Util::getIns()->getRandFloat(0.1f, 0.15f);
    const int n = static_cast<int>(actionValue);
    // A value such as 0.8 is cut to 0. No volley would then be the last one, and seq would never
    // leave 0, so the pattern ends here.
    if (n < 1) {
        setSeq(2);
        return;
    }
    for (int i = 0; i < n; ++i) {
        const bool last = i == n - 1;
        // The first volley has no delay: with n = 3 and interval 0.12 they come at 0, 0.12 and
        // 0.24 s.
        runAction(engine::Sequence::create(engine::DelayTime::create(interval * static_cast<float>(i)),
                                           engine::CallFunc::create([this, last] { volley(last); })));
    }
    setStep(-1);
}

void FixSkillEnemy_12::volley(bool last) {
    const engine::Vec2 w = weaponOffset();
    // The pair sits 8 above and 8 below the weapon point before scaling, so at scale 1.5 the two
    // shots are 24 apart.
    makeSkill(engine::Vec2(w.x, w.y + 8.0f));
    makeSkill(engine::Vec2(w.x, w.y - 8.0f));
    if (last) setSeq(1);
}

void FixSkillEnemy_12::makeSkill(const engine::Vec2& point) {
    Enemy* enemy = getEnemy();
    SDataSkill record = skillRecord(33);
    elementRule(record);
    const SDataMotions& m = attack.motions;
    const float s = enemy->getScale();
    // A positive offsetX moves the start right and a positive offsetY moves it up. For an enemy at
    // (900, 200) with scale 1, point (50, 38) and offset (10, -5), the shot starts at (860, 233).
    const engine::Vec2 at(enemy->getPositionX() - (point.x - static_cast<float>(m.offsetX)) * s,
                          enemy->getPositionY() + (point.y + static_cast<float>(m.offsetY)) * s);
    Skill* shot = spawnCounted(record, at, true);
    if (!shot) return;
    shot->setFlipY(true);
    // An x of 0 in the attack means no speed was given, and -15 is used; y is taken as it is, 0
    // included.
    shot->setVector(engine::Vec2(m.vectorX != 0.0f ? m.vectorX : -15.0f, m.vectorY));
    shot->setRotation(shot->getRotation() + m.angle);
}

// ---- 13: charge and fan of five ----

void FixSkillEnemy_13::update(float) {
    switch (seq) {
        case 0:
            if (launchReady()) {
                const engine::Vec2 w = weaponOffset();
                // The point is mirrored in x because the effect is a child of the enemy and uses
                // its local space.
                charge(getEnemy(), engine::Vec2(-w.x, w.y), 1);
                runAction(engine::Sequence::create(engine::DelayTime::create(1.0f),
                                                   engine::CallFunc::create([this] { fire(); })));
                setStep(-1);
            }
            break;
        case 1: countWatch(); break;
        case 2: seqSkillFinish(); break;
        default: break;
    }
}

void FixSkillEnemy_13::fire() {
    Enemy* enemy = getEnemy();
    // An enemy that died during the charge fires nothing, and the pattern goes straight to its
    // finish.
    if (enemy->getDeathFlag()) {
        setSeq(2);
        return;
    }
    static const float kRotation[5] = {-10, -20, -30, -70, -80};
    static const engine::Vec2 kVector[5] = {{-12, -2}, {-12, -4}, {-12, -6}, {-4, -14}, {-2, -14}};
    // Rotation and vector share the index: the first three shots fan out at a shallow slope to the
    // left, the last two drop steeply.
    for (int i = 0; i < 5; ++i) {
        SDataSkill record = skillRecord(8);
        // Set without the zero check of elementRule, so element 0 also replaces the record's own
        // element.
        record.element = attack.element;
        record.color = true;
        record.duration = 1.0f;
        Skill* shot = spawnCounted(record, weaponPoint(true), false);
        if (!shot) continue;
        shot->setScale(enemy->getScale());
        shot->setFlipY(true);
        shot->setRotation(kRotation[i]);
        shot->setVector(kVector[i]);
    }
    setSeq(1);
}

// ---- 14 to 16: aimed bursts ----

void FixSkillEnemy_14::update(float) {
    switch (seq) {
        case 0: if (launchReady()) launch(); break;
        case 1: countWatch(); break;
        case 2: seqSkillFinish(); break;
        default: break;
    }
}

void FixSkillEnemy_14::launch() {
    int n = static_cast<int>(actionValue);
    if (n <= 0) {
        // The default is written back because shot compares its index with actionValue again;
        // changing n alone would make the first shot count as the last.
        actionValue = 3.0f;
        n = 3;
    }
    for (int i = 0; i < n; ++i) {
        runAction(engine::Sequence::create(engine::DelayTime::create(shape.interval * static_cast<float>(i)),
                                           engine::CallFunc::create([this, i] { shot(i); })));
    }
    setStep(-1);
}

void FixSkillEnemy_14::shot(int i) {
    makeSkill();
    // With actionValue 3 this holds for i = 2. The shot is made before the test, so it is counted
    // before the watch begins.
    if (i + 1 >= static_cast<int>(actionValue)) setSeq(1);
}

void FixSkillEnemy_14::makeSkill() {
    Enemy* enemy = getEnemy();
    SDataSkill record = skillRecord(shape.skill);
    elementRule(record);
    Skill* shot = spawnCounted(record, weaponPoint(true), true);
    if (shot) {
        shot->setScale(enemy->getScale());
        shot->setFlipY(true);
        engine::Vec2 v(attack.motions.vectorX, attack.motions.vectorY);
        // Each shot draws its own shift of up to 1 on both axes, which spreads the burst around
        // the attack's vector.
        if (shape.jitter) {
            zrutil::Util* util = zrutil::Util::getIns();
            v.x += util->getRandFloat(-1.0f, 1.0f);
            v.y += util->getRandFloat(-1.0f, 1.0f);
        }
        shot->setVector(v);
        // The turn is added to the rotation the skill already has and does not follow the jitter.
        shot->setRotation(shot->getRotation() + attack.motions.angle);
    }
    // Played once per shot, whether or not the skill could be made.
    Sound::getIns()->play(static_cast<ESoundSe>(shape.se), false);
}

}  // namespace zr
