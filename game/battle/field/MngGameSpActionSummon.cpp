// The special actions that bring in another enemy: the barrier, kept up by a summoned keeper until the
// keeper dies or the barrier is worn down, and the hologram, one more enemy at a time. Spawning may give no
// enemy (an unknown record, a full field): the barrier then stands without a keeper, the hologram is skipped.

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Layer.h"
#include "game/actors/skills/Skill.h"
#include "game/battle/manager/MngGame.h"
#include "game/common/Util.h"
#include "game/common/media/Sound.h"
#include "game/data/records/CmUtil.h"

namespace zr {

namespace {
constexpr float kGrowSeconds = 0.1f;
constexpr float kTurnSeconds = 3.0f;
// Makes the barrier stand a tenth taller than its bearer.
constexpr float kBarrierOverSize = 1.1f;
constexpr float kHologramSeconds = 0.1f;
constexpr float kGroundY = 150.0f;
}  // namespace

namespace {
// The record number an action's value names; 0 for values no record can have (below 1, too large, not a number).
uint32_t recordOfValue(float value) {
    // NaN fails both comparisons. The upper bound is the largest float below 2^32, so the cast
    // cannot leave the range of uint32_t, which would be undefined. Fractions are cut: 7.9 names
    // record 7, while 0.9 gives 0.
    return value >= 1.0f && value < 4294967040.0f ? static_cast<uint32_t>(value) : 0;
}
}  // namespace

// A value that names no record falls back to the standard keeper, so the barrier action always has
// a number to spawn.
uint32_t MngGame::spBarrierKeeperNo(float value) {
    const uint32_t no = recordOfValue(value);
    return no ? no : kSpBarrierKeeper;
}

// Places the summoned keeper at a random spot, its x drawn between 400 and the bearer's own, then
// pins it there: it neither walks nor is knocked back. The warp effect is optional, and the keeper
// works without it.
void MngGame::spActionKeeper(Enemy* keeper, Enemy* bearer) {
    if (!keeper || !bearer) return;
    zrutil::Util* util = zrutil::Util::getIns();
    keeper->setPosition(engine::Vec2(static_cast<float>(util->getRandInt(400, static_cast<int>(bearer->getPositionX()))),
                                     static_cast<float>(util->getRandInt(200, 500))));
    keeper->idle(false);
    keeper->setMoveEnable(false);
    keeper->setKnockbackEnable(false);
    keeper->setBarrierTarget(bearer);
    if (engine::ParticleSystem* warp = engine::ParticleSystem::create("ps_warp.plist")) {
        warp->setAutoRemoveOnFinish(true);
        keeper->addChild(warp, 1);
    }
}

// The tagged child on the enemy is the repeat block, so it counts per enemy and not for the whole
// field. The skill record is looked up before the keeper is spawned, so a missing record brings in
// no keeper.
void MngGame::runSpActionEnemy1(Enemy* enemy, Char*, float value) {
    if (!enemy || enemy->getChildByTag(kTagSpBarrier)) return;
    const SDataSkill* record = CmUtil::getIns()->getDataSkill(kSpBarrierSkill);
    if (!record) {
        engine::logWarn("MngGame", "the barrier's skill record is missing; the barrier action does nothing");
        return;
    }
    const uint32_t keeperNo = spBarrierKeeperNo(value);
    Enemy* keeper = addGEnemy(-1, keeperNo, enemy->getData().level, false, false, 0, false, nullptr);
    if (keeper) {
        spActionKeeper(keeper, enemy);
    } else {
        engine::logWarn("MngGame", "barrier keeper " + std::to_string(keeperNo) + " did not enter; the barrier stands alone");
    }

    const SDataSkill copy = *record;
    Skill* barrier = Skill::createSkill(copy, enemy, true);
    if (!barrier) {
        engine::logWarn("MngGame", "the barrier skill could not be made");
        return;
    }
    const engine::Vec2 at = enemy->getData().pos.barrier;
    barrier->setPosition(engine::Vec2(-at.x, at.y));  // enemies face left
    const std::weak_ptr<int> life = lifeToken();
    barrier->setFinishListener([this, life](Skill* skill) {
        // Leaving the parent and the list can drop the last references to the skill; this one
        // keeps it alive until the listener returns. The list belongs to the manager, so it is
        // touched only while the life token holds.
        engine::RefPtr<Skill> keep(skill);
        skill->removeFromParent();
        if (!life.expired()) enemySkillList.eraseObject(skill);
    });
    barrier->setScale(0);
    enemy->addChild(barrier, 100, kTagSpBarrier);
    enemySkillList.pushBack(barrier);

    const float skillHeight = barrier->getContentSize().height;
    // Fits the barrier to the enemy's height: an enemy 300 high and a skill 150 high give 2 * 1.1
    // = 2.2. A skill without height would divide by zero, so it gets plain 1.1.
    const float scale = (skillHeight > 0 ? enemy->getContentSize().height / skillHeight : 1.0f) * kBarrierOverSize;
    barrier->runAction(engine::Sequence::create(
        engine::ScaleTo::create(kGrowSeconds, scale),
        engine::CallFunc::create([barrier] {
            Sound::getIns()->play(static_cast<ESoundSe>(21), false);
            // The endless turn starts only once the barrier has grown to full size.
            barrier->runAction(engine::RepeatForever::create(engine::RotateBy::create(kTurnSeconds, 360)));
        })));
    enemy->setInvincible(true);
}

// The repeat block looks for the summoned enemy itself on layer 1, by the tag handed to addGEnemy,
// so the short effect needs no tag. Unlike the keeper, a hologram has no fallback record: a bad
// value asks for number 0. Effect and sound come before the spawn and play even if no enemy
// enters.
void MngGame::runSpActionEnemy5(Enemy* enemy, Char*, float value) {
    engine::Layer* effects = game.layers[3];
    if (!enemy || !effects || layerChild(1, kTagSpHologram)) return;
    const int x = zrutil::Util::getIns()->getRandInt(350, 850);
    const engine::Vec2 at(static_cast<float>(x), kGroundY);
    spActionEffect(effects, "ps_hologram.plist", at, kHologramSeconds, engine::Node::INVALID_TAG);
    Sound::getIns()->play(static_cast<ESoundSe>(26), false);
    const uint32_t no = recordOfValue(value);
    Enemy* hologram = addGEnemy(-1, no, enemy->getData().level, false, false, kTagSpHologram, false, nullptr);
    if (!hologram) {
        engine::logWarn("MngGame", "hologram enemy " + std::to_string(no) + " did not enter");
        return;
    }
    // Uses the same point as the effect, so the enemy appears inside it.
    hologram->setPosition(at);
    hologram->idle(false);
}

}  // namespace zr
