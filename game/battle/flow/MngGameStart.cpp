// The start of play: the "Ready..." caption sweeping across the field, then play with its clock restarted,
// and the music chosen again in the first frame of every stretch of play.

#include "engine/actions/Actions.h"
#include "engine/scene/Layer.h"
#include "engine/text/Label.h"
#include "engine/ui/controls/Button.h"
#include "game/actors/enemies/Boss.h"
#include "game/battle/layers/LayerBattleInfo.h"
#include "game/battle/manager/MngGame.h"
#include "game/common/Util.h"
#include "game/common/media/Sound.h"
#include "game/common/ui/LayerGauge.h"

namespace zr {

namespace {
constexpr ESoundSe kSeReady = static_cast<ESoundSe>(8);
constexpr ESoundBgm kBgmSuperForm = static_cast<ESoundBgm>(3);
constexpr ESoundBgm kBgmSupport = static_cast<ESoundBgm>(12);
constexpr float kCaptionY = 420.0f;
constexpr int kCaptionZ = 100;

/// The caption's text, or an empty node in its place when the font is missing: the caption's timing
/// starts play, so it must run either way.
engine::Node* makeCaption(const std::string& text, const char* font, float size) {
    if (engine::Label* label = engine::Label::createWithTTF(text, font, size)) {
        label->setColor(engine::Color3B::WHITE);
        label->enableShadow(engine::Color4B(0, 0, 0, 255), engine::Size(2, -2));
        return label;
    }
    return engine::Node::create();
}
}  // namespace

void MngGame::showStart() {
    mngGameState = EMngGameState::Start;
    Sound::getIns()->play(kSeReady, false);
    if (engine::Layer* display = game.layers[4]) {
        display->removeChildByTag(kTagStartCaption);
        engine::Node* caption = makeCaption("Ready...", "route159_heavyitalic.ttf", 100);
        caption->setPosition(engine::Vec2(-568, kCaptionY));
        display->addChild(caption, kCaptionZ, kTagStartCaption);
        const auto life = lifeToken();
        caption->runAction(engine::Sequence::create(
            engine::DelayTime::create(0.5f), engine::CallFunc::create([this, life] {
                if (life.expired()) return;
                if (LayerGauge* en = gauge(kTagEnGauge)) {
                    en->setBorderline(enBorderline);
                    en->setViewLine(true);
                }
            }),
            engine::EaseElasticOut::create(engine::MoveTo::create(0.5f, engine::Vec2(568, kCaptionY)), 1.0f),
            engine::DelayTime::create(0.8f), engine::CallFunc::create([caption] {
                zrutil::Util::getIns()->runShake(caption, 4, 10);
            }),
            engine::DelayTime::create(0.8f),
            engine::EaseElasticIn::create(engine::MoveTo::create(0.5f, engine::Vec2(1704, kCaptionY)), 1.0f),
            engine::CallFunc::create([this, life] {
                if (!life.expired()) startPlay();
            })));
    } else {
        startPlay();  // no display to run the caption on: play at once rather than never
    }
    updateEnvchanges();
    if (game.layers[4] && !layerChild(4, kTagBattleInfo)) {
        if (auto* panel = LayerBattleInfo::createLayer(ELayerBattleInfoKind::Equip)) game.layers[4]->addChild(panel);
    }
}

void MngGame::startPlay() {
    mngGameState = EMngGameState::Play;
    if (game.layers[4]) game.layers[4]->removeChildByTag(kTagStartCaption);
    startTime = zrutil::Util::getIns()->getTimeMs();
    stopStart = 0;
    totalStopTime = 0;
    for (int tag : {kTagEUp, kTagEDown, kTagPause})
        if (auto* button = dynamic_cast<engine::ui::Button*>(layerChild(4, tag))) button->setEnabled(true);
    Enemy* bonus = getBonus();
    for (Enemy* enemy : enemyList)
        if (enemy != bonus) enemy->walk();
}

void MngGame::showPlay() {
    Sound* sound = Sound::getIns();
    if (Boss* boss = isExistBoss()) {
        if (!sound->isPlaying(ESoundBgmNone)) sound->play(static_cast<ESoundBgm>(boss->getData().boss.bgm), true);
    } else if (heroForm == 3) {
        // the wild form keeps whatever plays
    } else if (heroForm == 2) {
        sound->play(kBgmSuperForm, true);
    } else if (getSupport()) {
        sound->play(kBgmSupport, true);
    } else {
        const auto bgm = static_cast<ESoundBgm>(quest.map.bgm);
        if (!sound->isPlaying(bgm)) sound->play(bgm, true);
    }
    if (LayerGauge* en = gauge(kTagEnGauge)) en->setBorderline(enBorderline);
}

}  // namespace zr
