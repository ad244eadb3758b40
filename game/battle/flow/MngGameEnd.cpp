// The end of a battle: the game-over banner, the clear caption that waits three seconds before a touch
// counts, and the fade to the result screen. Both ends count one more entry of the quest; only the result
// screen counts the clear itself.

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/transitions/Transition.h"
#include "engine/text/Label.h"
#include "engine/ui/controls/Button.h"
#include "game/battle/banners/LayerGameTitle.h"
#include "game/battle/manager/MngGame.h"
#include "game/common/Util.h"
#include "game/common/media/Sound.h"
#include "game/common/ui/LayerGauge.h"
#include "game/data/save/Playdata.h"
#include "game/platform/AdMob.h"
#include "game/platform/Pif.h"
#include "game/scenes/result/SceneResult.h"

namespace zr {

namespace {
constexpr ESoundSe kSeClear = static_cast<ESoundSe>(9);
constexpr float kClearDeafSeconds = 3.0f;
constexpr float kResultFade = 1.0f;
constexpr int kCaptionZ = 100;

/// The banner ad goes away for the end screens.
void endAds() {
    zr_pif::Pif::getIns()->setAdCtl(true);
    fb_admob::AdMob::getIns()->deleteAdMobBanner(0);
}

/// One letter of the clear caption, popping in after delay.
void addClearLetter(engine::Layer* display, const char* letter, float x, float delay) {
    engine::Label* label = engine::Label::createWithTTF(letter, "route159_heavyitalic.ttf", 100);
    if (!label) return;
    label->setColor(engine::Color3B::WHITE);
    label->enableShadow(engine::Color4B(0, 0, 0, 255), engine::Size(2, -2));
    label->setPosition(engine::Vec2(x, 420));
    label->setScale(0.0f);
    display->addChild(label, kCaptionZ);
    label->runAction(engine::Sequence::create(engine::DelayTime::create(delay),
                                              engine::EaseBounceOut::create(engine::ScaleTo::create(0.2f, 1.0f))));
}
}  // namespace

void MngGame::showGameOver() {
    gameOver = true;
    endAds();
    Playdata::getIns()->addQuestEntry(game.questNo);
    endTime = zrutil::Util::getIns()->getTimeMs();
    if (game.layers[5]) {
        if (LayerGameTitle* banner = LayerGameTitle::createLayer(ELayerGameTitle::GameOver, {}))
            game.layers[5]->addChild(banner);
    }
    mngGameState = EMngGameState::GameOver;
}

void MngGame::showClear() {
    endAds();
    Playdata::getIns()->addQuestEntry(game.questNo);

    for (Enemy* enemy : enemyList) enemy->idle(false);
    if (Char* support = getSupport()) {
        support->idle(false);
        if (game.layers[3]) game.layers[3]->removeChildByTag(kTagSupportBarrier);
    }

    chargeEnable = false;
    stopChargeShot();
    for (int tag : {kTagEUp, kTagEDown, kTagPause})
        if (auto* button = dynamic_cast<engine::ui::Button*>(layerChild(4, tag))) button->setEnabled(false);

    endTime = zrutil::Util::getIns()->getTimeMs();
    hpMinRate = 0.0f;
    if (Hero* hero = getHero()) {
        // A hero at 0 HP has no rate to speak of; dividing would give infinity or NaN to the result screen.
        const uint32_t hp = hero->getStatusNow().hp;
        if (hp != 0) hpMinRate = static_cast<float>(hero->getHpMin()) / static_cast<float>(hp);
    }

    Sound::getIns()->play(kSeClear, false);
    if (engine::Layer* display = game.layers[4]) {
        static const char* const kLetters[] = {"Q", "u", "e", "s", "t", "C", "l", "e", "a", "r", "!"};
        static const float kX[] = {260, 340, 410, 470, 530, 600, 660, 720, 790, 850, 910};
        for (size_t i = 0; i < 11; ++i) addClearLetter(display, kLetters[i], kX[i], 0.1f * static_cast<float>(i));
    }

    if (!game.sceneNode) return;
    game.sceneNode->runAction(engine::Sequence::create(
        engine::DelayTime::create(kClearDeafSeconds), engine::CallFunc::create([this, life = lifeToken()] {
            if (life.expired() || !game.sceneNode) return;
            auto* listener = engine::EventListenerTouchAllAtOnce::create();
            listener->onTouchesBegan = [this, life, listener](const std::vector<engine::Touch*>&) {
                const auto alive = life;  // the closure goes with the listener below
                MngGame* self = this;
                engine::Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
                if (!alive.expired()) self->leaveClear();
            };
            engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
                listener, game.sceneNode);
        })));
}

void MngGame::leaveClear() {
    if (quest.event.end != 0) {
        mngGameState = EMngGameState::Event;  // the battle scene's event sequence opens the end scene
    } else {
        toResult();
    }
}

void MngGame::toResult() {
    if (LayerGauge* en = gauge(kTagEnGauge)) en->setViewLine(false);
    lastStamina = getStamina();
    engine::Scene* result = SceneResult::createScene();
    if (!result) {
        engine::logError("MngGame", "the result screen could not be made");
        return;
    }
    engine::Director::getInstance()->replaceScene(
        engine::TransitionFade::create(kResultFade, result, engine::Color3B(0, 0, 0)));
}

}  // namespace zr
