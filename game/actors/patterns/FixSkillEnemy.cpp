/*
 * Gives the enemy patterns their start-up and shared tools. The helpers turn the enemy's position
 * and the offsets in its data into field points, reading the enemy afresh at each call, so a late
 * shot starts where the enemy is by then. A pattern fills in a record, may tint it through
 * elementRule, and passes it to spawn or spawnCounted, which adds the callbacks that drop the
 * skill again.
 */
#include "game/actors/patterns/FixSkillEnemy.h"

#include "engine/particles/ParticleSystem.h"
#include "game/actors/enemies/Enemy.h"
#include "game/actors/skills/Skill.h"

namespace zr {

bool FixSkillEnemy::init(const SDataEnemyAttack* a, Enemy* enemy, const engine::Vec2& point, float value) {
    if (!FixSkill::init(enemy, point)) return false;
    // A null attack does not fail the init; attack and actionValue are then left as they were.
    if (a) {
        attack = *a;
        actionValue = value;
    }
    return true;
}

Enemy* FixSkillEnemy::getEnemy() const { return static_cast<Enemy*>(mySelf); }

engine::Vec2 FixSkillEnemy::weaponOffset() const {
    return getEnemy()->getData().pos.weapon;
}

engine::Vec2 FixSkillEnemy::weaponPoint(bool scaled) const {
    const Enemy* enemy = getEnemy();
    const engine::Vec2 w = weaponOffset();
    // For an enemy at (800, 200) with offset (60, 40) and scale 1.5, this gives (710, 260);
    // unscaled it gives (740, 240).
    const float s = scaled ? enemy->getScale() : 1.0f;
    return engine::Vec2(enemy->getPositionX() - w.x * s, enemy->getPositionY() + w.y * s);
}

engine::Vec2 FixSkillEnemy::handPoint() const {
    Enemy* enemy = getEnemy();
    const engine::Vec2 h = enemy->getData().pos.hand;
    return engine::Vec2(enemy->getPositionX() - h.x, enemy->getPositionY() + h.y);
}

void FixSkillEnemy::elementRule(SDataSkill& record) const {
    // Element 0 leaves the record's own element and color flag alone.
    if (attack.element == 0) return;
    record.element = attack.element;
    record.color = true;
}

Skill* FixSkillEnemy::spawn(const SDataSkill& record, const engine::Vec2& at) {
    Skill* skill = Skill::createSkill(record, getEnemy(), false);
    if (skill) skill->setPosition(at);
    return skill;
}

Skill* FixSkillEnemy::spawnCounted(const SDataSkill& record, const engine::Vec2& at, bool offscreen) {
    Skill* skill = spawn(record, at);
    if (!skill) return nullptr;
    // The callbacks hold a bare this, so they must not run after the pattern is destroyed.
    skill->setFinishListener([this](Skill* s) { dropOnFinish(s, true); });
    if (offscreen) skill->setOffscreenListener([this](Skill* s) { dropOnLeftExit(s); });
    keep(skill, true);
    return skill;
}

void FixSkillEnemy::charge(engine::Node* parent, const engine::Vec2& at, int z) {
    engine::ParticleSystem* effect = engine::ParticleSystem::create("ps_charge.plist");
    if (!effect) return;
    effect->setAutoRemoveOnFinish(true);
    effect->setPositionType(engine::ParticleSystem::PositionType::Grouped);
    effect->setPosition(at);
    effect->setDuration(1.0f);
    parent->addChild(effect, z);
}

}  // namespace zr
