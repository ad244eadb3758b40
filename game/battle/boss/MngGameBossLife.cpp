// A boss on the field: when it may act and its pinch, its death (defeat, or a transformation into another
// boss), the end of a boss with the queue and the music, and the transformation itself.

#include <string>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"
#include "engine/scene/sprites/Scale9Sprite.h"
#include "game/actors/enemies/Boss.h"
#include "game/battle/layers/LayerShadow.h"
#include "game/battle/manager/MngGame.h"
#include "game/common/Util.h"
#include "game/common/media/Sound.h"
#include "game/common/ui/LayerGauge.h"
#include "game/data/records/CmUtil.h"

namespace zr {

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kPinchShare = 0.3f;
constexpr ESoundBgm kBgmPinch = static_cast<ESoundBgm>(14);
constexpr ESoundBgm kBgmSuper = static_cast<ESoundBgm>(3);
constexpr float kTrfAfterScene = 1.0f;  // a transformation waits this long behind its kill scene

LayerShadow* shadowOf(engine::Node* layer) {
    return layer ? dynamic_cast<LayerShadow*>(layer->getChildByTag(LayerShadow::kTagLayer)) : nullptr;
}

}  // namespace

bool MngGame::runBossStandby(Boss* boss, float& cycle) {
    if (!boss || !boss->getStart()) return false;
    if (boss->getPositionX() != static_cast<float>(boss->getData().boss.posX)) return false;  // not at its post yet
    cycle = boss->getBossAttackCyc();
    LayerGauge* bar = gauge(kTagBossGauge);
    if (bar && bar->getGaugePar() < kPinchShare) {
        cycle *= 0.5f;
        if (Sound::getIns()->getPlaying() != kBgmPinch) Sound::getIns()->play(kBgmPinch, true);
    }
    return true;
}

bool MngGame::runBossDeath(Boss* boss) {
    if (!boss) return false;
    if (!boss->getParentEnemy()) {
        bool transforms = false;
        bool killScene = false;
        SDataQuestEnemyTrf trf;
        const int index = boss->getEnemyIndex();
        if (index >= 0 && static_cast<size_t>(index) < quest.enemies.size()) {
            const SDataQuestEnemy& entry = quest.enemies[static_cast<size_t>(index)];
            for (const SDataQuestEnemyEvent& event : entry.event) {
                if (event.type != EEventType::Kill) continue;
                routeEvent(event.no);
                killScene = true;
                break;
            }
            trf = entry.trf;
            transforms = trf.type == EQuestEnemyTrf::Kill;
        }

        if (LayerGauge* bar = gauge(kTagBossGauge)) {
            bar->setGauge(0, false, true);
            // The fading gauge gives up its tag at once, so that the boss that replaces this one gets a
            // gauge of its own and the gauge update no longer feeds this one.
            bar->setTag(-1);
            engine::RefPtr<LayerGauge> keep(bar);
            if (engine::Node* frame = bar->getWindow()) {
                frame->runAction(engine::Sequence::create(engine::FadeOut::create(1.0f),
                                                          engine::CallFunc::create([keep] { keep->removeFromParent(); })));
            } else {
                bar->removeFromParent();
            }
        }

        if (transforms) {
            boss->forceRevival();  // not defeated: no reward, no count, no drops
            if (killScene && game.layers[5]) {
                engine::RefPtr<Boss> old(boss);
                game.layers[5]->runAction(engine::Sequence::create(
                    engine::DelayTime::create(kTrfAfterScene), engine::CallFunc::create([this, life = lifeToken(), old, trf] {
                        if (!life.expired()) chgBoss(old.get(), trf.no, trf.level, true);
                    })));
            } else {
                chgBoss(boss, trf.no, trf.level, true);
            }
            return true;
        }
    }

    if (boss->getEnemyType() == EEnemyType::Last) {
        boss->down();  // it lies on the field, with its shadow, for the clear
    } else {
        boss->idle(false);
        if (LayerShadow* shadows = shadowOf(game.layers[1])) shadows->del(boss);
    }
    return false;
}

bool MngGame::runBossDeadEnd(Boss* boss) {
    if (!boss) return false;
    const bool last = boss->getEnemyType() == EEnemyType::Last;
    // A last boss stays listed and comes here in every frame: its end is booked once.
    if (bookedBossList.contains(boss)) return last;
    bookedBossList.pushBack(boss);

    bossTitle = false;
    if (!bossQueue.empty()) bossQueue.pop_front();
    if (last) lastBossDead = true;
    if (boss->getData().boss.bgm != 0) restoreFieldMusic();
    ++deadBossCnt;
    return last;
}

void MngGame::restoreFieldMusic() {
    Sound* sound = Sound::getIns();
    if (heroForm == 3) sound->stopBGM(false);
    else if (heroForm == 2) sound->play(kBgmSuper, true);
    else sound->play(static_cast<ESoundBgm>(quest.map.bgm), true);
}

void MngGame::chgBoss(Boss* boss, uint32_t enemyNo, uint32_t level, bool hide) {
    if (!boss || !game.layers[1]) return;
    SDataEnemy data;
    CmUtil::getIns()->getDataEnemy(enemyNo, data);
    data.level = level != 0 ? level : boss->getData().level;
    setBossStatus(data);

    Boss* next = Boss::createBoss(data);
    if (!next) {
        engine::logError("MngGame", "boss " + std::to_string(enemyNo) + " could not be made: the old one stays");
        return;
    }
    next->setEnemyType(boss->getEnemyType());
    if (next->getEnemyType() == EEnemyType::Last) next->setRunDeath(false);
    next->setScale(bossScale(data));
    next->setPosition(-1136.0f, 640.0f);
    game.layers[1]->addChild(next, boss->getLocalZOrder());
    next->setBossDropItem(boss->getBossDropItem());
    next->setParentEnemy(boss);
    if (hide) next->setVisible(false);  // a story scene shows the field's characters again
    showBossGauge(next);

    const engine::Vec2 at = boss->getPosition();
    engine::RefPtr<Boss> old(boss);
    next->runAction(engine::Sequence::create(
        engine::DelayTime::create(kFrame), engine::CallFunc::create([this, life = lifeToken(), old, next, at] {
            if (life.expired()) return;
            LayerShadow* shadows = shadowOf(game.layers[1]);
            old->removeFromParent();
            enemyList.eraseObject(old.get());
            if (shadows) shadows->del(old.get());
            next->setDirection(EDirection::Left);
            next->setPosition(at);
            next->idle(false);
            enemyList.pushBack(next);
            if (shadows) shadows->add(next);
            next->setActionTime(zrutil::Util::getIns()->getTimeMs());
            next->setStart(true);
        })));
}

}  // namespace zr
