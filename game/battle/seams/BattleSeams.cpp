// The battle manager's members that the later battle work builds (battle flow and hand-over, spawning,
// field update, hit resolution, rewards, bosses, the destruction screen, special attacks and the pause
// scene), with the least the main road needs of them: the flow goes from the start straight to play, a
// lost planet goes straight to game over, and the field updates and spawns do nothing yet.

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Button.h"
#include "game/battle/layers/LayerBattleInfo.h"
#include "game/battle/manager/MngGame.h"
#include "game/common/LayerGauge.h"
#include "game/common/Util.h"

namespace zr {

namespace {
constexpr float kStartCaptionSeconds = 1.5f;
}

void MngGame::showEvent() {
    if (mngGameState != EMngGameState::None) return;
    if (game.layers[4]) game.layers[4]->setVisible(true);
    if (Hero* hero = getHero()) hero->setVisible(true);
    mngGameState = EMngGameState::Start;
}

void MngGame::showStart() {
    mngGameState = EMngGameState::Start;
    if (game.layers[4] && !layerChild(4, kTagBattleInfo)) {
        if (auto* panel = LayerBattleInfo::createLayer(ELayerBattleInfoKind::Equip)) game.layers[4]->addChild(panel);
    }
    if (LayerGauge* en = gauge(kTagEnGauge)) en->setViewLine(true);
    updateEnvchanges();
    if (!game.sceneNode) {
        startPlay();
        return;
    }
    game.sceneNode->runAction(engine::Sequence::create(engine::DelayTime::create(kStartCaptionSeconds),
                                                       engine::CallFunc::create([this, life = lifeToken()] {
        if (!life.expired()) startPlay();
    })));
}

void MngGame::startPlay() {
    mngGameState = EMngGameState::Play;
    startTime = zrutil::Util::getIns()->getTimeMs();
    totalStopTime = 0;
    stopStart = 0;
    for (int tag : {kTagEUp, kTagEDown, kTagPause})
        if (auto* button = dynamic_cast<engine::ui::Button*>(layerChild(4, tag))) button->setEnabled(true);
}

void MngGame::showPlay() {}

void MngGame::showGameOver() {
    gameOver = true;
    endTime = zrutil::Util::getIns()->getTimeMs();
    mngGameState = EMngGameState::GameOver;
}

bool MngGame::showDestory() {
    mngGameState = EMngGameState::Death;  // no revival screen yet: the planet is lost
    return true;
}

void MngGame::showClear() { endTime = zrutil::Util::getIns()->getTimeMs(); }

void MngGame::pushPause() { engine::logInfo("MngGame", "the pause scene is not part of this build yet"); }

void MngGame::updateSkill() {}
void MngGame::updateSp() {}
void MngGame::updateHero() {}
void MngGame::updateEnemy() {}
void MngGame::updateMob() {}
void MngGame::updateObj() {}
void MngGame::updateItem() {}
void MngGame::updateGold() {}
void MngGame::runHeroAutoCollect() {}
void MngGame::addEnemy() {}
void MngGame::addMob(PointArray*, const SDataQuestMobLine&) {}
void MngGame::addItem() {}
void MngGame::addObj(const SDataQuestObj&, bool) {}
Enemy* MngGame::addGEnemy(int, uint32_t, uint32_t, int) { return nullptr; }
void MngGame::runSpSkill(EDoubleFlick) {}
void MngGame::updateBossGauge(engine::Node*, bool) {}
bool MngGame::isExistBoss() const { return false; }

}  // namespace zr
