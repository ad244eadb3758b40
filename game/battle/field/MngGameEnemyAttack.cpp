// An enemy's attacks: a scripted pattern, or one skill placed and moved by the attack's motions, and the
// body blow's contact skill. Every skill an enemy launches leaves its list through the removal rule, so an
// enemy hidden at its dead end goes away with the last of its skills.

#include <algorithm>

#include "engine/actions/Actions.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"
#include "game/actors/patterns/FixSkillEnemy.h"
#include "game/actors/skills/Skill.h"
#include "game/battle/manager/MngGame.h"
#include "game/data/records/CmUtil.h"

namespace zr {

namespace {
/// Skill record 1 is the template of every contact skill.
constexpr uint32_t kContactSkill = 1;

/// Whether a skill stands more than half a screen beyond the field.
bool farOffField(const engine::Vec2& p, const engine::Size& size) {
    return p.x < -(size.width + 568.0f) || p.y < -(size.height + 320.0f) || p.x > size.width + 1704.0f ||
           p.y > size.height + 960.0f;
}
}  // namespace

void MngGame::runEnemyAttack(Enemy* enemy, Hero* hero, uint32_t no, float value) {
    const std::vector<SDataEnemyAttack>& attacks = enemy->getData().attacks;
    const auto found =
        std::find_if(attacks.begin(), attacks.end(), [no](const SDataEnemyAttack& a) { return a.no == no; });
    if (found == attacks.end()) return;
    const SDataEnemyAttack attack = *found;
    if (!enemy->attack(attack.anime, nullptr, attack.start > 0 ? attack.start : 0.0f)) return;

    if (attack.fixSkill != 0) {
        FixSkill* pattern = MngFixSkill::getIns()->crateFixSkill(&attack, enemy, hero->getPosition(), value);
        if (!pattern) return;
        if (game.layers[3]) game.layers[3]->addChild(pattern);
        enemyFixSkillList.pushBack(pattern);
        pattern->setStart(true);
        return;
    }

    const SDataSkill* base = CmUtil::getIns()->getDataSkill(attack.skill);
    if (!base) return;
    SDataSkill copy = *base;
    if (attack.start >= 0) copy.start = attack.start;
    if (attack.wait >= 0) copy.wait = attack.wait;
    if (attack.element != 0) {
        copy.element = attack.element;
        copy.color = true;
    }
    Skill* skill = Skill::createSkill(copy, enemy, attack.addSelf);
    if (!skill) return;
    const float ox = static_cast<float>(attack.motions.offsetX);
    const float oy = static_cast<float>(attack.motions.offsetY);
    if (attack.addSelf) {
        skill->setPosition(ox, oy);
        enemy->addChild(skill, 1);
    } else if (game.layers[3]) {
        skill->setPosition(enemy->getPositionX() + enemy->getScaleX() * ox,
                           enemy->getPositionY() + enemy->getScaleY() * oy);
        game.layers[3]->addChild(skill);
    }
    skill->setScaleX(enemy->getScaleX());
    skill->setScaleY(enemy->getScaleY());
    skill->setVector(engine::Vec2(attack.motions.vectorX, attack.motions.vectorY));
    skill->setRotation(skill->getRotation() + attack.motions.angle);
    skill->setFlipY(true);  // enemies face left
    watchEnemySkill(skill, attack);
    enemySkillList.pushBack(skill);
}

void MngGame::watchEnemySkill(Skill* skill, const SDataEnemyAttack& attack) {
    skill->setEffectEndListener([](Skill* s) { s->setEnable(false); });
    // A finished skill always applies the removal rule here, in its own frame, before anything else may
    // sweep it off the list: otherwise its dead owner would stay hidden on the field for good.
    skill->setFinishListener([this, life = lifeToken()](Skill* s) {
        if (life.expired()) return;
        engine::RefPtr<Skill> keep(s);
        releaseEnemySkill(s);
        s->removeFromParent();
    });
    if (attack.motions.duration > 0) {
        const float delay = std::max(0.0f, attack.motions.duration + attack.start);
        skill->runAction(engine::Sequence::create(engine::DelayTime::create(delay),
                                                  engine::CallFunc::create([this, life = lifeToken(), skill] {
                                                      if (life.expired()) return;
                                                      engine::RefPtr<Skill> keep(skill);
                                                      releaseEnemySkill(skill);
                                                      skill->removeFromParent();
                                                  })));
        return;
    }
    skill->setOffscreenListener([this, life = lifeToken()](Skill* s) {
        if (life.expired() || !farOffField(s->getPosition(), s->getContentSize())) return;
        engine::RefPtr<Skill> keep(s);
        s->setVector(engine::Vec2(0, 0));
        releaseEnemySkill(s);
        // Its particles finish their life before the node goes.
        s->runAction(engine::Sequence::create(engine::DelayTime::create(s->getDuration()), engine::RemoveSelf::create()));
        s->delOffscreenListener();  // last: this ends the closure itself
    });
}

void MngGame::releaseEnemySkill(Skill* skill) {
    engine::RefPtr<Skill> keep(skill);
    removeOwnerWithLast(skill);
    enemySkillList.eraseObject(skill);
}

void MngGame::runEnemyBodyBlow(Enemy* enemy, Hero* hero, float value) {
    const float d = enemy->getPosition().distance(hero->getPosition());
    const float k = value * d / 1136.0f;
    if (!enemy->bodyblow(k, hero->getPosition())) return;
    const SDataSkill* base = CmUtil::getIns()->getDataSkill(kContactSkill);
    if (!base) return;
    SDataSkill copy = *base;
    copy.duration = k;
    engine::Node* box = enemy->getHitBox();
    if (box) {
        copy.hitbox.width = static_cast<int32_t>(box->getContentSize().width);
        copy.hitbox.height = static_cast<int32_t>(box->getContentSize().height);
    }
    Skill* skill = Skill::createSkill(copy, enemy, true);
    if (!skill) return;
    if (box) {
        skill->setPosition(box->getPosition());
        skill->setAnchorPoint(box->getAnchorPoint());
    }
    skill->setFinishListener([this, life = lifeToken()](Skill* s) {
        if (life.expired()) return;
        engine::RefPtr<Skill> keep(s);
        releaseEnemySkill(s);
        s->removeFromParent();
    });
    enemy->addChild(skill);
    enemySkillList.pushBack(skill);
}

}  // namespace zr
