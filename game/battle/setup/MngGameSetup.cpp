// The set-up of a quest's field: background, hero, display, standing bonus character, kill target, field
// objects, drop rates and the first weather, from the played quest (Q), its planet's stage quest (P) and
// the map source (S: P when Q uses its parent's map, else Q). Missing records read as empty ones.

#include <algorithm>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/scene/Layer.h"
#include "engine/scene/sprites/Sprite.h"
#include "game/battle/layers/LayerShadow.h"
#include "game/battle/manager/MngGame.h"
#include "game/common/Util.h"
#include "game/data/records/CmUtil.h"
#include "game/data/save/Playdata.h"
#include "game/platform/Pif.h"

namespace zr {

void MngGame::init(const SGame& record) {
    game = record;
    zr_pif::Pif::getIns()->setAdCtl(true);
    CmUtil* cm = CmUtil::getIns();
    quest = SDataQuest();
    stage = SDataQuest();
    cm->getDataQuest(game.questNo, quest);
    cm->getDataQuest(game.stageNo, stage);
    map = quest.map.useParent ? stage : quest;
    if (!game.layers[0] || !game.layers[1] || !game.layers[4]) {
        engine::logError("MngGame", "the battle's layers are missing; no field is built");
        return;
    }

    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("bg_no" + std::to_string(map.map.no) + ".plist");
    minZOrder = maxZOrder = 0;
    for (const SDataQuestImage& image : map.map.images) {
        engine::Sprite* sprite = zrutil::Util::getIns()->getSprite(image.name);
        minZOrder = std::min(minZOrder, image.zo);
        maxZOrder = std::max(maxZOrder, image.zo);
        if (!sprite) continue;
        sprite->setAnchorPoint(engine::Vec2(0, 0));
        sprite->setPosition(image.x, image.y + 100);
        game.layers[0]->addChild(sprite, image.zo);
    }
    auto* band = engine::LayerColor::create(engine::Color4B(0, 0, 0, 255), 1136, 100);
    game.layers[4]->addChild(band, minZOrder - 1);
    if (engine::Sprite* banner = zrutil::Util::getIns()->getSprite("ui_game_banner.png")) {
        banner->setAnchorPoint(engine::Vec2(0.5f, 0));
        banner->setPosition(568, 0);
        game.layers[4]->addChild(banner, -1, kTagBanner);
    }
    const bool startScene = quest.event.start != 0;
    if (startScene) game.layers[4]->setVisible(false);

    SDataHero heroData;
    cm->getDataHero(1, heroData);
    MyHero* hero = MyHero::createMyHero(heroData, Playdata::getIns()->getPdata().hero);
    heroForm = 1;
    if (hero) {
        hero->setDirection(EDirection::Right);
        hero->idle(false);
        hero->setPosition(300, 150);
        game.layers[1]->addChild(hero, 1, kTagHero);
        if (startScene) hero->setVisible(false);
    } else {
        engine::logError("MngGame", "the hero could not be made");
    }
    if (LayerShadow* shadow = LayerShadow::createLayer()) {
        game.layers[1]->addChild(shadow, -1);
        shadow->add(hero);
    }

    initDisplay(hero);

    if (quest.bonusAlways) {
        bonusAlways = true;
        const uint32_t level = hero ? hero->getData().level : 1;
        if (Enemy* bonus = addGEnemy(-1, 1, level, false, false, kTagBonus, false, nullptr)) {
            bonus->setPosition(200, 150);
            bonus->setDirection(EDirection::Right);
            bonus->idle(false);
            bonus->setLocalZOrder(1);
            bonus->setInvincible(true);
            bonus->setOpacity(255);
            bonus->setVisible(false);
        }
    }

    for (const SDataQuestEnemy& entry : quest.enemies) {
        if (entry.num != 0 && !entry.nocount) enemies += entry.num;
        if (entry.type == EEnemyType::Last) lastBoss = true;
        SDataEnemy enemyData;
        cm->getDataEnemy(entry.no, enemyData);
        if (Enemy* probe = Enemy::createEnemy(enemyData)) {
            game.layers[1]->addChild(probe);
            probeEnemyList.pushBack(probe);
        }
    }
    if (game.sceneNode) {
        game.sceneNode->runAction(engine::Sequence::create(engine::DelayTime::create(1.0f / 60.0f),
                                                           engine::CallFunc::create([this, life = lifeToken()] {
        if (!life.expired()) initMobPaths();
    })));
    }

    for (size_t i = 0; i < map.map.objects.size(); ++i) {
        addObj(map.map.objects[i], true);
        const SDataObj* obj = cm->getDataObj(map.map.objects[i].no);
        if (obj && obj->category == EObjCategory::Tree) treeEntryList.push_back(static_cast<int32_t>(i));
    }
    for (const SDropItem& drop : quest.item.option) dropRateList.push_back(drop.rate);
    envTagList = {kTagCloud, kTagRain, kTagThunder, kTagFireRain};
    updateEnvchanges();
}

void MngGame::initMobPaths() {
    int widest = 0;
    for (Enemy* probe : probeEnemyList) widest = std::max(widest, static_cast<int>(probe->getContentSize().width));
    const float w = static_cast<float>(widest);
    for (const SDataQuestMobLine& line : map.map.lines) {
        PointArray* path = PointArray::create();
        // A line of fewer than two points keeps its place with an empty path, so that the other lines'
        // paths stay at their lines' indexes.
        if (line.vec2.size() >= 2) {
            const engine::Vec2 first = line.vec2.front();
            const engine::Vec2 last = line.vec2.back();
            const bool rightward = first.x < last.x;
            // The path starts and ends one scaled enemy width beyond the line's own ends, so that mobs walk
            // in from off the line and out past it; a leftward line mirrors a rightward one.
            const float margin = line.scale * w;
            path->points.reserve(line.vec2.size() + 2);
            path->points.emplace_back(rightward ? first.x - margin : first.x + margin, first.y);
            path->points.insert(path->points.end(), line.vec2.begin(), line.vec2.end());
            path->points.emplace_back(rightward ? last.x + margin : last.x - margin, first.y);
        }
        mobPathList.pushBack(path);
        mobPathRevList.pushBack(PointArray::create());
    }
    for (Enemy* probe : probeEnemyList) probe->removeFromParent();
    probeEnemyList.clear();
}

}  // namespace zr
