// The battle flow: the least the rest of the battle needs of it until it land: the start goes straight to play, a lost planet to game over.

#include "engine/actions/Actions.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Button.h"
#include "game/battle/layers/LayerBattleInfo.h"
#include "game/battle/manager/MngGame.h"
#include "game/common/LayerGauge.h"
#include "game/common/Util.h"

namespace zr {

namespace {
// Time between the start and play, spent in the scene node's delay action.
constexpr float kStartCaptionSeconds = 1.5f;
}

// The None check lets the event begin once: startEvent leaves the state at Start, so a later call
// returns at once.
void MngGame::showEvent() {
    if (mngGameState != EMngGameState::None) return;
    startEvent();
}

void MngGame::startEvent() {
    viewEvent();
    mngGameState = EMngGameState::Start;
}

void MngGame::endEvent() { toResult(); }
void MngGame::routeEvent(uint32_t) {}

// Undoes the hiding that init does for a quest with a start event, where layer 4 and the hero are
// built invisible.
void MngGame::viewEvent() {
    if (game.layers[4]) game.layers[4]->setVisible(true);
    if (Hero* hero = getHero()) hero->setVisible(true);
}

void MngGame::viewChar(bool visible) {
    if (Hero* hero = getHero()) hero->setVisible(visible);
}

void MngGame::viewItem(bool) {}
void MngGame::showTitle(bool) {}

void MngGame::showStart() {
    mngGameState = EMngGameState::Start;
    // The tag lookup keeps a repeated start from stacking a second equipment panel on layer 4.
    if (game.layers[4] && !layerChild(4, kTagBattleInfo)) {
        if (auto* panel = LayerBattleInfo::createLayer(ELayerBattleInfoKind::Equip)) game.layers[4]->addChild(panel);
    }
    if (LayerGauge* en = gauge(kTagEnGauge)) en->setViewLine(true);
    updateEnvchanges();
    // Without a scene node nothing could run the delay, so play begins within this call.
    if (!game.sceneNode) {
        startPlay();
        return;
    }
    game.sceneNode->runAction(engine::Sequence::create(engine::DelayTime::create(kStartCaptionSeconds),
                                                       engine::CallFunc::create([this, life = lifeToken()] {
        // The scene node owns the action and may outlive the manager, so the token is tested
        // before this is touched.
        if (!life.expired()) startPlay();
    })));
}

void MngGame::startPlay() {
    mngGameState = EMngGameState::Play;
    startTime = zrutil::Util::getIns()->getTimeMs();
    // The pause bookkeeping restarts together with startTime, so no stopped time from before play
    // is carried into it.
    totalStopTime = 0;
    stopStart = 0;
    // initDisplay creates these buttons disabled; a button that is missing fails the cast and is
    // skipped.
    for (int tag : {kTagEUp, kTagEDown, kTagPause})
        if (auto* button = dynamic_cast<engine::ui::Button*>(layerChild(4, tag))) button->setEnabled(true);
}

void MngGame::showPlay() {}

void MngGame::showGameOver() {
    gameOver = true;
    endTime = zrutil::Util::getIns()->getTimeMs();
    mngGameState = EMngGameState::GameOver;
}

void MngGame::showClear() { endTime = zrutil::Util::getIns()->getTimeMs(); }
void MngGame::toResult() {}

}  // namespace zr
