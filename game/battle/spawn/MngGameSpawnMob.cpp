// Mobs: enemies of the background that walk a quest mob line, drawn from the entries whose enemy may stand
// in the line's area. A mob's walk ends with a call at the end of its path action, so every mob, flying,
// bobbing on a wave or on a short line, frees its place on the field exactly once.

#include <algorithm>

#include "engine/actions/Actions.h"
#include "engine/scene/Layer.h"
#include "game/actors/enemies/Mob.h"
#include "game/battle/manager/MngGame.h"
#include "game/common/Util.h"
#include "game/data/records/CmUtil.h"

namespace zr {

void MngGame::addMob(PointArray* path, const SDataQuestMobLine& line) {
    if (!path || path->points.size() < 2 || !game.layers[0]) return;
    auto* util = zrutil::Util::getIns();
    const SDataQuest record = quest;
    if (util->getMapSum(enemyFieldMap) > record.map.limit) return;
    const int drawn = util->getLot(getSpawnWeights(record, &line.area));
    if (drawn < 0) return;
    const SDataQuestEnemy& entry = record.enemies[static_cast<size_t>(drawn)];

    SDataEnemy data;
    CmUtil::getIns()->getDataEnemy(entry.no, data);
    if (entry.level != 0) {
        data.level = entry.level;
    } else if (Hero* hero = getHero()) {
        data.level = hero->getData().level;
    }
    Mob* mob = Mob::createMob(data);
    if (!mob) return;
    mob->setDeadCnt(entry.num != 0 && !entry.nocount);
    mob->setPosition(-1136, -640);
    mob->setScale(util->getRandFloat(line.scale * 0.9f, line.scale * 1.1f));
    mob->setArea(line.area);
    game.layers[0]->addChild(mob, line.zo);
    const int32_t opacity = entry.opacity != 0 ? entry.opacity : record.map.opacity;
    if (opacity < 0) mob->setVisible(false);
    if (opacity > 0) mob->setOpacity(static_cast<uint8_t>(std::min(opacity, 255)));

    const float s = mob->getScale();
    if (line.wave) {
        auto* wave = engine::RepeatForever::create(engine::Sequence::create(
            engine::MoveBy::create(1.0f, engine::Vec2(0, -30 * s)), engine::MoveBy::create(1.0f, engine::Vec2(0, 30 * s))));
        wave->setTag(kTagMobWave);
        mob->runAction(wave);
    }
    mob->setEnemyIndex(drawn);
    util->insertMapValue(enemyFieldMap, static_cast<uint32_t>(drawn), 1);

    const std::vector<engine::Vec2> points = path->points;
    int lift = 0;
    if (data.category == EEnemyCategory::Fly)
        lift = static_cast<int>(s * static_cast<float>(util->getRandInt(data.heightMin, data.heightMax))) / 4;
    const bool fromRight = points.front().x >= 1136;
    mob->runAction(engine::Sequence::create(
        engine::DelayTime::create(1.0f), engine::CallFuncN::create([fromRight, lift](engine::Node* node) {
            auto* self = static_cast<Mob*>(node);
            self->walk();
            self->setDirection(fromRight ? EDirection::Left : EDirection::Right);
            self->setPosition(0, static_cast<float>(lift));
        }),
        engine::CardinalSplineBy::create(line.duration, points, line.tension),
        engine::CallFuncN::create([this, life = lifeToken(), drawn](engine::Node* node) {
            if (!life.expired()) finishMob(static_cast<Enemy*>(node), drawn);
        })));
    mobList.pushBack(mob);
}

void MngGame::finishMob(Enemy* mob, int index) {
    if (!mob || !mobList.contains(mob)) return;
    if (index >= 0) lowerEntry(enemyFieldMap, static_cast<uint32_t>(index));
    mob->retain();  // the list may hold its last reference
    mobList.eraseObject(mob);
    mob->removeFromParent();
    mob->release();
}

}  // namespace zr
