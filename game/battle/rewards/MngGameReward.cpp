// The kill reward: one kill, the score, the coins thrown onto the field and the hero's experience.

#include <algorithm>
#include <cstdint>

#include "engine/scene/Layer.h"
#include "game/battle/manager/MngGame.h"
#include "game/battle/rewards/KillReward.h"
#include "game/common/ui/LayerGauge.h"
#include "game/data/records/CmUtil.h"

namespace zr {

namespace {
constexpr float kGroundY = 150.0f;
}

void MngGame::setGetEnemyReward(Enemy* enemy, bool mob) {
    if (!enemy) return;
    addKillCnt(1);
    const SDataEnemy& data = enemy->getData();
    const KillReward reward = calcKillReward(data.level, data.exp, data.gold, atkBoost, defBoost, allBoost);
    addScoreCnt(static_cast<int32_t>(std::min<uint32_t>(reward.score, INT32_MAX)));

    engine::Node* field = game.layers[2];
    if (field) {
        // A mob walks in the background, far from the hero: its coins rain onto the field instead.
        engine::Vector<engine::Sprite> coins;
        if (mob) {
            coins = CmUtil::getIns()->runGold(field, reward.gold);
        } else {
            const engine::Vec2 at = enemy->getPosition();
            const int fall = static_cast<int>(-10.0f - (at.y - kGroundY));
            coins = CmUtil::getIns()->runGold(field, at, reward.gold, fall);
        }
        for (engine::Sprite* coin : coins) goldList.pushBack(coin);
    }

    if (!quest.levelup) return;
    Hero* hero = getHero();
    if (!hero || !hero->addExp(reward.score)) return;
    if (LayerGauge* hp = gauge(kTagHpGauge)) hp->setGaugeMax(hero->getStatusMax().hp);
    showLevelup();
}

}  // namespace zr
