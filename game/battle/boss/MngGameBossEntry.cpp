// How bosses come on: the trigger of the quest's boss entries, the warning banner with the queue of waiting
// bosses, and the entrance of a boss: an invincible walk to its post, its gauge and, 3 s after it appeared,
// its appearance scene and its start.

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"
#include "game/actors/enemies/Boss.h"
#include "game/battle/banners/LayerGameTitle.h"
#include "game/battle/layers/LayerShadow.h"
#include "game/battle/manager/MngGame.h"
#include "game/common/Util.h"
#include "game/common/media/Sound.h"
#include "game/data/records/CmUtil.h"

namespace zr {

namespace {

constexpr float kGroundY = 150.0f;
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kGaugeDelay = 1.5f;  // after the walk-in starts
constexpr float kStartDelay = 1.5f;  // after the gauge
constexpr int kBannerZ = 100;

bool isTriggered(const std::vector<uint32_t>& list, uint32_t index) {
    for (uint32_t i : list)
        if (i == index) return true;
    return false;
}

}  // namespace

void MngGame::setBossStatus(SDataEnemy& data) {
    auto scale = [](uint32_t value, float factor) {
        // Held to the field: a record's largest values times ten do not fit, and the cast would be undefined.
        return static_cast<uint32_t>(std::min<double>(static_cast<double>(value) * factor, UINT32_MAX));
    };
    data.status.hp = scale(data.status.hp, 10.0f);
    data.status.atk = scale(data.status.atk, 2.0f);
    data.status.def = scale(data.status.def, 1.5f);
    data.status.en = scale(data.status.en, 1.0f);
    data.exp = scale(data.exp, 5.0f);
    data.gold = scale(data.gold, 5.0f);
}

float MngGame::bossScale(const SDataEnemy& data) { return data.boss.scale == 0.0f ? 1.0f : data.boss.scale; }

bool MngGame::runBossTrigger() {
    zrutil::Util* util = zrutil::Util::getIns();
    for (uint32_t i = 0; i < quest.enemies.size(); ++i) {
        if (isTriggered(bossEntryList, i)) continue;
        const SDataQuestEnemy& entry = quest.enemies[i];
        bool due = false;
        switch (entry.type) {
            case EEnemyType::Last: due = enemies <= util->getMapSum(enemyKillMap); break;
            case EEnemyType::Time:
                due = entry.value <= static_cast<float>(getPlayTime() / 1000);
                break;
            case EEnemyType::Kill: due = entry.value <= static_cast<float>(util->getMapSum(enemyOutMap)); break;
            default: break;
        }
        if (!due) continue;
        bossEntryList.push_back(i);
        bossQueue.push_back(i);
        break;  // at most one a tick
    }

    if (bossTitle || bossQueue.empty()) return false;
    bossTitle = true;
    auto announce = [this, life = lifeToken()] {
        if (!life.expired() && !bossQueue.empty()) addBoss(bossQueue.front());  // the front stays queued
    };
    LayerGameTitle* banner = game.layers[4] ? LayerGameTitle::createLayer(ELayerGameTitle::Boss, announce) : nullptr;
    if (banner) {
        game.layers[4]->addChild(banner, kBannerZ);
    } else {
        engine::logWarn("MngGame", "no boss banner could be shown: the boss enters at once");
        announce();
    }
    Sound::getIns()->stopBGM(false);
    return true;
}

void MngGame::addBoss(uint32_t index) {
    if (index >= quest.enemies.size() || !game.layers[1]) {
        engine::logError("MngGame", "boss entry " + std::to_string(index) + " does not exist");
        return;
    }
    const SDataQuestEnemy entry = quest.enemies[index];
    SDataEnemy data;
    CmUtil::getIns()->getDataEnemy(entry.no, data);
    Hero* hero = getHero();
    data.level = entry.level != 0 ? entry.level : hero ? hero->getData().level : 1;
    setBossStatus(data);

    Boss* boss = Boss::createBoss(data);
    if (!boss) {
        // Without its boss the battle would wait for ever: the entry is given up and the next one may come.
        engine::logError("MngGame", "boss " + std::to_string(entry.no) + " could not be made: it is left out");
        if (!bossQueue.empty() && bossQueue.front() == index) bossQueue.pop_front();
        bossTitle = false;
        return;
    }
    boss->setEnemyType(entry.type);
    if (entry.type == EEnemyType::Last) boss->setRunDeath(false);  // it lies down and stays for the clear
    boss->setScale(bossScale(data));
    boss->setPosition(-1136.0f, 640.0f);
    game.layers[1]->addChild(boss, -1);
    boss->setBossDropItem(entry.item);
    boss->setEnemyIndex(static_cast<int>(index));
    const int32_t opacity = entry.opacity != 0 ? entry.opacity : quest.map.opacity;
    if (opacity < 0) boss->setVisible(false);
    else if (opacity > 0) boss->setOpacity(static_cast<uint8_t>(opacity > 255 ? 255 : opacity));

    if (mngGameState == EMngGameState::Play) Sound::getIns()->play(static_cast<ESoundBgm>(data.boss.bgm), true);

    boss->runAction(engine::Sequence::create(engine::DelayTime::create(kFrame),
                                             engine::CallFunc::create([this, life = lifeToken(), boss, index] {
        if (!life.expired()) enterBoss(boss, index);
    })));
}

void MngGame::enterBoss(Boss* boss, uint32_t index) {
    SDataEnemy& data = boss->getData();
    boss->setDirection(EDirection::Left);
    float y = kGroundY;
    if (data.category == EEnemyCategory::Fly) {
        y += data.boss.posY >= 1 ? static_cast<float>(data.boss.posY)
                                 : static_cast<float>(zrutil::Util::getIns()->getRandInt(data.heightMin, data.heightMax));
    }
    boss->setPosition(boss->getContentSize().width + 1336.0f, y);
    boss->walk();  // to its post, the record's boss x
    enemyFieldMap[index] += 1;
    enemyList.pushBack(boss);
    if (auto* shadows = dynamic_cast<LayerShadow*>(layerChild(1, LayerShadow::kTagLayer))) shadows->add(boss);
    boss->setInvincible(true);

    auto start = [this, life = lifeToken(), boss, index] {
        if (life.expired()) return;
        for (const SDataQuestEnemyEvent& event : quest.enemies[index].event) {
            if (event.type != EEventType::Pop) continue;
            routeEvent(event.no);
            break;
        }
        boss->setInvincible(false);
        CmUtil::getIns()->setEnemyAttack(boss);
        boss->setActionTime(zrutil::Util::getIns()->getTimeMs());
        boss->setStart(true);
    };
    boss->runAction(engine::Sequence::create(
        engine::DelayTime::create(kGaugeDelay), engine::CallFunc::create([this, life = lifeToken(), boss] {
            if (!life.expired()) showBossGauge(boss);
        }),
        engine::DelayTime::create(kStartDelay), engine::CallFunc::create(start)));
}

}  // namespace zr
