// The battle's side of the planet-destruction screen: the field sinks and the screen rises over it; its
// answer either gives the planet part of its stamina back and returns to play, or lets the battle end.

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Layer.h"
#include "game/battle/destroy/DestroyRules.h"
#include "game/battle/destroy/LayerDestory.h"
#include "game/battle/manager/MngGame.h"
#include "game/common/Util.h"
#include "game/common/media/Sound.h"
#include "game/common/ui/LayerGauge.h"
#include "game/data/records/CmUtil.h"

namespace zr {

namespace {
// The camera follow of a special attack runs on the scene node under this tag; the screen waits for it.
constexpr int kTagCameraFollow = 42029;
constexpr size_t kFieldLayers = 5;  // layers 0 to 4 sink, layer 5 holds the screen
constexpr size_t kScreenLayer = 5;
const engine::Vec2 kSunk(0.0f, -100.0f);
const engine::Vec2 kScreenAway(0.0f, 640.0f);
}  // namespace

bool MngGame::showDestory() {
    if (game.sceneNode && game.sceneNode->getActionByTag(kTagCameraFollow)) return false;
    Sound::getIns()->pauseBGM();
    if (LayerGauge* en = gauge(kTagEnGauge)) en->setViewLine(false);
    CmUtil::getIns()->hideAdBanner();
    for (size_t i = 0; i < kFieldLayers; ++i) {
        if (engine::Layer* layer = game.layers[i])
            layer->runAction(engine::EaseIn::create(engine::MoveTo::create(0.3f, kSunk), 1.0f));
    }

    Hero* hero = getHero();
    const bool skip = giveUp || (hero && hero->getDeathFlag());
    std::weak_ptr<int> token = lifeToken();
    LayerDestory* screen = LayerDestory::createLayer(
        game.stageNo, destoryCnt,
        [this, token](bool revived) {
            if (!token.expired()) answerDestory(revived);
        },
        skip, getStamina());
    engine::Layer* top = game.layers[kScreenLayer];
    if (!screen || !top) {
        // Without a screen the planet is simply lost, as if no point had been broken.
        engine::logError("MngGame", "the destruction screen cannot be shown");
        answerDestory(false);
        return true;
    }
    screen->setContentSize(engine::Size(1136.0f, 740.0f));
    screen->setPosition(kScreenAway);
    top->addChild(screen);
    screen->setOpacity(0);
    screen->runAction(engine::Spawn::create(engine::FadeIn::create(1.0f),
                                            engine::EaseBackOut::create(engine::MoveTo::create(1.0f, engine::Vec2::ZERO))));
    return true;
}

void MngGame::answerDestory(bool revived) {
    if (!revived) {
        mngGameState = EMngGameState::Death;
        ++destoryCnt;
        return;
    }
    const SDestoryShare range = destoryRevivalShare(destoryCnt);
    const float share = zrutil::Util::getIns()->getRandFloat(range.low, range.high);
    ++destoryCnt;
    if (LayerGauge* stamina = gauge(kTagStamina))
        stamina->setGauge(static_cast<uint32_t>(share * static_cast<float>(stamina->getGaugeMax())), false, false);
    for (size_t i = 0; i < kFieldLayers; ++i) {
        if (engine::Layer* layer = game.layers[i])
            layer->runAction(engine::EaseOut::create(engine::MoveTo::create(1.1f, engine::Vec2::ZERO), 1.0f));
    }
    engine::Node* screen = layerChild(static_cast<int>(kScreenLayer), LayerDestory::kTagLayer);
    std::weak_ptr<int> token = lifeToken();
    auto backToPlay = [this, token] {
        if (token.expired()) return;
        Sound::getIns()->resumeBGM();
        mngGameState = EMngGameState::Play;
        if (LayerGauge* en = gauge(kTagEnGauge)) en->setViewLine(true);
    };
    if (!screen) {
        backToPlay();
        return;
    }
    screen->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::FadeOut::create(1.0f),
                              engine::EaseBackIn::create(engine::MoveTo::create(1.0f, kScreenAway))),
        engine::CallFunc::create(backToPlay), engine::RemoveSelf::create()));
}

}  // namespace zr
