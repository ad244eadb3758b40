// The one routine that makes every self-moving field enemy (regular draws, the bonus character, mobs that
// joined the fight, standby and summoned enemies), and the field's ground shadows it registers them with.

#include <algorithm>

#include "engine/actions/Actions.h"
#include "engine/scene/Layer.h"
#include "game/actors/enemies/GEnemy.h"
#include "game/battle/layers/LayerShadow.h"
#include "game/battle/manager/MngGame.h"
#include "game/common/Util.h"
#include "game/data/records/CmUtil.h"

namespace zr {

namespace {

// A size class drawn from the record's scale rows: the node scale, and the status, experience and gold
// multiplied by the row's power. Without rows, or when the draw falls outside them, nothing changes.
float applySizeClass(SDataEnemy& data) {
    if (data.scales.empty()) return 1.0f;
    auto* util = zrutil::Util::getIns();
    zrutil::LotTable rates;
    for (const SDataEnemyScale& row : data.scales) rates.push_back(row.rate);
    const int drawn = util->getLot(rates);
    if (drawn < 0) return 1.0f;
    const SDataEnemyScale& row = data.scales[static_cast<size_t>(drawn)];
    auto grow = [&row](uint32_t& value) {
        value = static_cast<uint32_t>(static_cast<double>(value) * static_cast<double>(row.power));
    };
    grow(data.status.hp);
    grow(data.status.atk);
    grow(data.status.def);
    grow(data.exp);
    grow(data.gold);
    return util->getRandFloat(row.min, row.max);
}
}  // namespace

LayerShadow* MngGame::getShadowLayer() const { return dynamic_cast<LayerShadow*>(layerChild(1, LayerShadow::kTagLayer)); }

void MngGame::addShadow(Char* chr) {
    if (LayerShadow* shadow = getShadowLayer()) shadow->add(chr);
}

Enemy* MngGame::addGEnemy(int index, uint32_t enemyNo, uint32_t level, bool deadCnt, bool start, int tag, bool count,
                          engine::Node* parent) {
    const SDataQuest record = quest;
    int32_t opacity = record.map.opacity;
    // Standby and summoned enemies may name an entry the quest does not have; they keep the map's opacity.
    if (index >= 0 && static_cast<size_t>(index) < record.enemies.size() &&
        record.enemies[static_cast<size_t>(index)].opacity != 0)
        opacity = record.enemies[static_cast<size_t>(index)].opacity;

    SDataEnemy data;
    CmUtil::getIns()->getDataEnemy(enemyNo, data);
    if (level == 0) {
        Hero* hero = getHero();
        level = hero ? hero->getData().level : 1;
    }
    data.level = level;
    const float scale = applySizeClass(data);

    engine::Node* home = parent ? parent : game.layers[1];
    GEnemy* enemy = GEnemy::createGEnemy(data);
    if (!enemy || !home) return nullptr;
    enemy->setDeadCnt(deadCnt);
    enemy->setTag(tag);
    enemy->setColor(getEnvColor());
    home->addChild(enemy);
    enemy->setScale(scale);
    enemy->setPosition(2272, 1280);
    enemy->setEnemyIndex(index);
    if (opacity < 0) enemy->setVisible(false);
    if (opacity > 0) enemy->setOpacity(static_cast<uint8_t>(std::min(opacity, 255)));
    CmUtil::getIns()->setEnemyAttack(enemy);

    if (start) {
        // The content size is only known once the body has been laid out, a frame after creation.
        enemy->runAction(engine::Sequence::create(
            engine::DelayTime::create(1.0f / 60.0f), engine::CallFuncN::create([](engine::Node* node) {
                auto* self = static_cast<Enemy*>(node);
                const SDataEnemy& own = self->getData();
                float y = 150;
                if (own.category == EEnemyCategory::Fly)
                    y += static_cast<float>(zrutil::Util::getIns()->getRandInt(own.heightMin, own.heightMax));
                self->setPosition(self->getContentSize().width + 1336, y);
            })));
    }
    enemy->setDirection(EDirection::Left);
    enemy->walk();

    // Leaving on the left is booked by the field update's rule, the same for every enemy.
    enemy->setOffscreenListener([this, life = lifeToken(), count](Char* chr) {
        if (!life.expired()) runEnemyOffscreen(static_cast<Enemy*>(chr), count);
    });

    enemyList.pushBack(enemy);
    if (count && index >= 0) zrutil::Util::getIns()->insertMapValue(enemyFieldMap, static_cast<uint32_t>(index), 1);
    addShadow(enemy);
    return enemy;
}

}  // namespace zr
