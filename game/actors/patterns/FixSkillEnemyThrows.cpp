/*
 * Runs three patterns that send one object through the air and replace it with a burst. In 1 and
 * 10 the object is a skill tagged kTagWatched, which bombWatch polls each frame while seq is 1; in
 * 11 it is a plain node whose own action reports the impact. The burst comes from runBom, and its
 * finish callback sets seq to 2, which ends the pattern. The watched skill's finish callback must
 * be cleared before the swap, or dropping it could end the pattern ahead of the burst.
 */
#include "game/actors/patterns/FixSkillEnemyThrows.h"

#include "engine/actions/Actions.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/sprites/Sprite.h"
#include "game/actors/enemies/Enemy.h"
#include "game/actors/skills/Skill.h"
#include "game/common/Util.h"
#include "game/common/media/Sound.h"
#include "game/data/records/CmUtil.h"

namespace zr {
namespace {

constexpr float kFieldWidth = 1136.0f;

float distance(const engine::Vec2& a, const engine::Vec2& b) { return (a - b).length(); }

}  // namespace

FixSkillEnemy_1* FixSkillEnemy_1::createFixSkill(const SDataEnemyAttack* a, Enemy* e, const engine::Vec2& p, float v) {
    return make<FixSkillEnemy_1>(a, e, p, v);
}
FixSkillEnemy_10* FixSkillEnemy_10::createFixSkill(const SDataEnemyAttack* a, Enemy* e, const engine::Vec2& p, float v) {
    return make<FixSkillEnemy_10>(a, e, p, v);
}
FixSkillEnemy_11* FixSkillEnemy_11::createFixSkill(const SDataEnemyAttack* a, Enemy* e, const engine::Vec2& p, float v) {
    return make<FixSkillEnemy_11>(a, e, p, v);
}

// ---- 1: lob and burst ----

void FixSkillEnemy_1::update(float) {
    switch (seq) {
        case 0: if (launchReady()) launch(); break;
        case 1: bombWatch(); break;
        case 2: seqSkillFinish(); break;
        default: break;
    }
}

void FixSkillEnemy_1::launch() {
    Enemy* enemy = getEnemy();
    // Flight time grows with the distance to the target point, at 2 s per field width: 568 away
    // takes 1 s.
    const float t = distance(position, enemy->getPosition()) / kFieldWidth * 2.0f;
    if (Skill* lob = spawn(skillRecord(6001), handPoint())) {
        // A lob that ends on its own (destroyed in the air) takes the pattern with it: nothing will burst.
        lob->setFinishListener([this](Skill* s) {
            dropOnFinish(s, false);
            setSeq(2);
        });
        lob->setTag(kTagWatched);
        keep(lob, false);
        // The jump is relative: the lob ends at its start, the hand point, plus the vector from
        // the enemy to the target.
        lob->runAction(engine::JumpBy::create(t, position - enemy->getPosition(), 50.0f, 1));
    }
    Sound::getIns()->play(static_cast<ESoundSe>(24), false);
    // The timer runs on the pattern, not on the lob, and lasts as long as the jump, so the lob
    // bursts on arrival even when it has not come down to kGroundY.
    runAction(engine::Sequence::create(engine::DelayTime::create(t), engine::CallFunc::create([this] { landing(); })));
    setSeq(1);
}

void FixSkillEnemy_1::landing() {
    // bombWatch may have burst the lob before the timer fires; without this check the burst would
    // be made from a null skill.
    if (Skill* lob = watched()) burstWatched(lob);
}

void FixSkillEnemy_1::bombWatch() {
    if (step != 0) return;
    Skill* lob = watched();
    // Bursts early when the lob reaches the ground or can no longer be hit.
    if (lob && (lob->getPositionY() <= kGroundY || !lob->isHitEnable(nullptr))) burstWatched(lob);
}

void FixSkillEnemy_1::burstWatched(Skill* lob) {
    // The position is copied first, since the lob may not outlive drop.
    const engine::Vec2 at = lob->getPosition();
    lob->setFinishListener(nullptr);
    drop(lob, false);
    runBom(at);
}

void FixSkillEnemy_1::runBom(const engine::Vec2& point) {
    SDataSkill record = skillRecord(1016);
    elementRule(record);
    Skill* burst = spawn(record, point);
    // With no burst there is no finish callback to wait for, so the pattern has to be ended here.
    if (!burst) {
        setSeq(2);
        return;
    }
    burst->setFinishListener([this](Skill* s) {
        dropOnFinish(s, false);
        setSeq(2);
    });
    keep(burst, false);
}

// ---- 10: thrown shell ----

void FixSkillEnemy_10::update(float) {
    switch (seq) {
        case 0: if (launchReady()) makeSkill(); break;
        case 1: bombWatch(); break;
        case 2: seqSkillFinish(); break;
        default: break;
    }
}

void FixSkillEnemy_10::makeSkill() {
    const engine::Vec2 from = weaponPoint(false);
    // Slower than the lob, at 5 s per field width: 568 away takes 2.5 s.
    const float t = distance(position, getEnemy()->getPosition()) / kFieldWidth * 5.0f;
    if (Skill* shell = spawn(skillRecord(29), from)) {
        // As the lob: a shell that ends in the air ends the pattern.
        shell->setFinishListener([this](Skill* s) {
            dropOnFinish(s, false);
            setSeq(2);
        });
        shell->setTag(kTagWatched);
        keep(shell, false);
        // The target is absolute and lies on kGroundY, so the end of the jump meets the test in
        // bombWatch and no separate landing timer is needed.
        shell->runAction(engine::JumpTo::create(t, engine::Vec2(position.x, kGroundY), 20.0f, 1));
    } else {
        setSeq(2);
        return;
    }
    setSeq(1);
}

void FixSkillEnemy_10::bombWatch() {
    if (step != 0) return;
    Skill* shell = watched();
    // Keeps waiting while the shell is above the ground and can still be hit.
    if (!shell || !(shell->getPositionY() <= kGroundY || !shell->isHitEnable(nullptr))) return;
    const engine::Vec2 at = shell->getPosition();
    shell->setFinishListener(nullptr);
    drop(shell, false);
    runBom(at);
}

void FixSkillEnemy_10::runBom(const engine::Vec2& point) {
    SDataSkill record = skillRecord(25);
    // Overrides the record's own duration for this copy.
    record.duration = 0.5f;
    Skill* burst = spawn(record, point);
    if (!burst) {
        setSeq(2);
        return;
    }
    // Disables the burst as soon as its effect ends; the pattern itself goes on until the finish
    // callback.
    burst->setEffectEndListener([](Skill* s) { s->setEnable(false); });
    burst->setFinishListener([this](Skill* s) {
        dropOnFinish(s, false);
        setSeq(2);
    });
    keep(burst, false);
}

// ---- 11: falling rock ----

void FixSkillEnemy_11::update(float) {
    // State 1 has no case because nothing is polled: the rock's action calls impact, and the
    // burst's callback sets seq to 2.
    switch (seq) {
        case 0: if (launchReady()) makeSkill(); break;
        case 2: seqSkillFinish(); break;
        default: break;
    }
}

void FixSkillEnemy_11::makeSkill() {
    zrutil::Util* util = zrutil::Util::getIns();
    engine::Node* rock = engine::Node::create();
    addChild(rock);
    engine::Size size;
    if (engine::Sprite* body = util->getSprite("sp_rock.png")) {
        size = body->getContentSize();
        body->setPosition(0, 0);
        rock->addChild(body);
        body->runAction(engine::RepeatForever::create(engine::RotateBy::create(0.5f, 360.0f)));
    }
    const float x = static_cast<float>(util->getRandInt(568, 1136));
    // Twice its height above the top edge hides the whole rock at first: a sprite 60 high starts
    // at y 760.
    rock->setPosition(x, 640.0f + 2.0f * size.height);
    if (engine::ParticleSystem* trail = engine::ParticleSystem::create("ps_fire_comet.plist")) {
        trail->setPositionType(engine::ParticleSystem::PositionType::Free);
        trail->setScale(2.0f);
        trail->setPosition(-0.25f * size.width, -0.25f * size.height);
        // Element 0 has no tint of its own here, so the trail starts white.
        trail->setStartColor(attack.element != 0 ? CmUtil::getIns()->getElementColor4F(attack.element)
                                                 : engine::Color4F(1, 1, 1, 1));
        rock->addChild(trail, 1);
    }
    const float t = util->getRandFloat(2.0f, 3.0f);
    // The rock starts over the right half and lands 300 to 500 further left: from x 800 with a
    // draw of 400 it lands at 400. The hero's position plays no part.
    const engine::Vec2 target(x - static_cast<float>(util->getRandInt(300, 500)), kGroundY);
    // The easing makes the fall start slowly and speed up. The bare rock pointer holds because the
    // rock itself runs this action.
    rock->runAction(engine::Sequence::create(engine::EaseIn::create(engine::MoveTo::create(t, target), 2.0f),
                                             engine::CallFunc::create([this, rock] { impact(rock); })));
    Sound::getIns()->play(static_cast<ESoundSe>(36), false);
    setSeq(1);
}

void FixSkillEnemy_11::impact(engine::Node* rock) {
    // Read before the removal, which may destroy the rock.
    const engine::Vec2 at = rock->getPosition();
    rock->removeFromParent();
    runBom(at);
}

void FixSkillEnemy_11::runBom(const engine::Vec2& point) {
    SDataSkill record = skillRecord(25);
    record.duration = 0.5f;
    record.element = attack.element;
    record.color = true;
    Skill* burst = spawn(record, point);
    if (!burst) {
        setSeq(2);
        return;
    }
    burst->setEffectEndListener([](Skill* s) { s->setEnable(false); });
    burst->setFinishListener([this](Skill* s) {
        dropOnFinish(s, false);
        setSeq(2);
    });
    keep(burst, false);
}

}  // namespace zr
