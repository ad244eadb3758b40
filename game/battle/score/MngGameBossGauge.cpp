// The boss gauge: a red bar at the top right that slides in with the boss, follows its HP every frame and
// blinks red while the boss is below 30 % of its HP.

#include "engine/actions/Actions.h"
#include "engine/scene/Layer.h"
#include "engine/scene/sprites/Scale9Sprite.h"
#include "game/actors/enemies/Boss.h"
#include "game/battle/manager/MngGame.h"
#include "game/common/ui/LayerGauge.h"

namespace zr {

namespace {
const engine::Rect kInsets(10, 10, 30, 30);
constexpr float kPinchShare = 0.3f;
}  // namespace

Boss* MngGame::isExistBoss() const {
    for (Enemy* enemy : enemyList) {
        Boss* boss = enemy->asBoss();
        if (boss && !boss->getDeathFlag()) return boss;
    }
    return nullptr;
}

void MngGame::showBossGauge(Boss* boss) {
    if (!boss || !game.layers[4] || layerChild(4, kTagBossGauge)) return;
    engine::Scale9Sprite* frame = engine::Scale9Sprite::createWithSpriteFrameName("ui_cmg_window.png", kInsets);
    engine::Scale9Sprite* bar = engine::Scale9Sprite::createWithSpriteFrameName("ui_cmg_gauge_red.png", kInsets);
    if (!frame || !bar) return;
    frame->setContentSize(engine::Size(400, 20));
    frame->setAnchorPoint(engine::Vec2(1.0f, 0.5f));
    frame->setPosition(engine::Vec2(1111, 620));
    frame->setOpacity(200);
    bar->setOpacity(200);
    const uint32_t hp = boss->getStatusMax().hp;
    LayerGauge* gauge =
        LayerGauge::createLayer(frame, bar, hp, hp, EDirection::Left, ESoundSeNone, ESoundSeNone, kTagBossGauge);
    if (!gauge) return;
    game.layers[4]->addChild(gauge, 0, kTagBossGauge);
    gauge->setPosition(engine::Vec2(1136, 0));
    gauge->runAction(engine::EaseBounceOut::create(engine::MoveTo::create(1.0f, engine::Vec2(0, 0))));
}

void MngGame::updateBossGauge(engine::Node* node, Boss* boss) {
    auto* gauge = dynamic_cast<LayerGauge*>(node);
    if (!gauge || !boss) return;
    gauge->setGauge(boss->getStatusNow().hp, false, true);
    engine::Scale9Sprite* frame = gauge->getWindow();
    if (!frame) return;
    const bool blinking = frame->getActionByTag(kTagBossBlink) != nullptr;
    if (gauge->getGaugePar() < kPinchShare) {
        if (blinking) return;
        auto* blink = engine::RepeatForever::create(engine::Sequence::create(
            engine::TintTo::create(1.0f, 255, 0, 0), engine::TintTo::create(1.0f, 255, 255, 255)));
        blink->setTag(kTagBossBlink);
        frame->runAction(blink);
    } else if (blinking) {
        frame->stopActionByTag(kTagBossBlink);
        frame->setColor(engine::Color3B::WHITE);
    }
}

}  // namespace zr
