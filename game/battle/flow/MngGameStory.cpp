// The story scenes a battle plays: at its start (before the caption), in its middle (a boss entering or
// falling) and at its end (after the clear). Each hands the field to the story layer and takes it back in
// the layer's end callback; the callbacks hold the manager's life token, since the layer may outlive it.

#include <string>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Layer.h"
#include "engine/text/Label.h"
#include "game/battle/manager/MngGame.h"
#include "game/common/Util.h"
#include "game/common/ui/LayerGauge.h"
#include "game/data/save/Playdata.h"
#include "game/events/EventBattle.h"
#include "game/events/LayerEvent.h"

namespace zr {

namespace {
constexpr int kStoryZ = 100;
constexpr uint8_t kSeeThrough = 50;
constexpr float kObjectFadeIn = 0.5f;
constexpr float kSkipFade = 0.3f;
constexpr float kOneFrame = 1.0f / 60.0f;
const engine::Vec2 kSceneLowered(0, -100);

// What a story scene asks of the battle, answered by whichever manager runs when it asks: the scene may
// outlive the battle by a frame, and then the defaults stand.
const EventBattle kStoryBattle{
    [] { return MngGame::existIns() ? MngGame::getIns()->getEnvColor() : engine::Color3B::WHITE; },
    [](bool show) {
        if (MngGame::existIns()) MngGame::getIns()->viewChar(show);
    },
    [](bool show) {
        if (MngGame::existIns()) MngGame::getIns()->viewItem(show);
    },
    []() -> Char* { return MngGame::existIns() ? MngGame::getIns()->getHero() : nullptr; },
};

/// The story layer for script, added to layer 1 over the field; null when it cannot be made.
LayerEvent* playStory(engine::Layer* layer1, uint32_t script, const std::function<void(bool)>& done, bool skippable) {
    if (!layer1) return nullptr;
    setEventBattle(&kStoryBattle);  // the scene shows and hides the field's characters through these
    LayerEvent* story = LayerEvent::createLayer(static_cast<ESeqLayerEvent>(script), done, skippable);
    if (!story) {
        engine::logError("MngGame", "story script " + std::to_string(script) + " could not be played");
        return nullptr;
    }
    layer1->addChild(story, kStoryZ);
    return story;
}
}  // namespace

bool MngGame::isEventDue(uint32_t script) const {
    if (script == 0) return false;
    Playdata* playdata = Playdata::getIns();
    return playdata->getQuestClear(game.questNo) == 0 || !playdata->getPdata().skipEvent;
}

void MngGame::showEvent() {
    if (layerChild(1, LayerEvent::kTagLayer)) return;
    if (mngGameState == EMngGameState::None) {
        startEvent();
    } else {
        endEvent();
    }
}

void MngGame::startEvent() {
    if (!isEventDue(quest.event.start)) {
        mngGameState = EMngGameState::Start;
        viewEvent();
        return;
    }
    dimFrontObjects();
    showTitle(true);
    if (game.sceneNode) game.sceneNode->setPosition(kSceneLowered);
    const bool entered = Playdata::getIns()->getQuestEntry(game.questNo) != 0;
    auto done = [this, life = lifeToken()](bool skipped) {
        if (!life.expired()) endStartEvent(skipped);
    };
    // Without its layer the scene can never end: the battle goes on as if it had been played.
    if (!playStory(game.layers[1], quest.event.start, done, entered)) restoreStartEvent();
}

void MngGame::endStartEvent(bool skipped) {
    if (!skipped || !game.layers[5]) {
        restoreStartEvent();
        return;
    }
    // The field is put back while the black hides it.
    auto* black = engine::LayerColor::create(engine::Color4B(0, 0, 0, 255), 1136, 740);
    black->setOpacity(0);
    black->setGlobalZOrder(1.0f);
    game.layers[5]->addChild(black);
    black->runAction(engine::Sequence::create(
        engine::FadeIn::create(kSkipFade), engine::DelayTime::create(kOneFrame),
        engine::CallFunc::create([this, life = lifeToken()] {
            if (life.expired()) return;
            restoreStartEvent();
            if (game.layers[1]) game.layers[1]->removeChildByTag(LayerEvent::kTagLayer);
        }),
        engine::DelayTime::create(kOneFrame), engine::FadeOut::create(kSkipFade), engine::RemoveSelf::create()));
}

void MngGame::restoreStartEvent() {
    if (game.sceneNode) game.sceneNode->setPosition(engine::Vec2(0, 0));
    if (game.layers[5]) game.layers[5]->removeChildByTag(kTagStoryBand);
    fadeInObjects();
    viewEvent();
    mngGameState = EMngGameState::Start;
}

void MngGame::routeEvent(uint32_t script) {
    if (script == 0) return;
    // A boss that walked in just before the battle ended starts its scene late; played now, the scene's end
    // would put a cleared or lost battle back into play and the result or the destruction would never come.
    if (mngGameState == EMngGameState::Clear || mngGameState == EMngGameState::Destroy ||
        mngGameState == EMngGameState::Death || mngGameState == EMngGameState::GameOver) {
        engine::logInfo("MngGame", "story scene " + std::to_string(script) + " skipped: the battle is over");
        return;
    }
    dimFrontObjects();
    for (int n : {4, 3})
        if (game.layers[n]) game.layers[n]->setVisible(false);
    touchEnable = formEnable = chargeEnable = false;
    if (Hero* hero = getHero()) hero->setInvincible(true);
    auto done = [this, life = lifeToken()](bool) {
        if (!life.expired()) endRouteEvent();
    };
    LayerEvent* story = playStory(game.layers[1], script, done, false);
    if (!story) {
        endRouteEvent();
        return;
    }
    story->setDimListener([this, life = lifeToken()] {
        if (!life.expired() && game.sceneNode) game.sceneNode->setPosition(kSceneLowered);
    });
    mngGameState = EMngGameState::Event;
}

void MngGame::endRouteEvent() {
    if (game.sceneNode) game.sceneNode->setPosition(engine::Vec2(0, 0));
    if (game.layers[5]) game.layers[5]->removeChildByTag(kTagStoryBand);
    fadeInObjects();
    for (int n : {4, 3})
        if (game.layers[n]) game.layers[n]->setVisible(true);
    touchEnable = formEnable = chargeEnable = true;
    if (Hero* hero = getHero()) hero->setInvincible(false);
    mngGameState = EMngGameState::Play;
}

void MngGame::endEvent() {
    if (!isEventDue(quest.event.end)) {
        toResult();
        return;
    }
    if (engine::Layer* display = game.layers[4]) {
        display->runAction(engine::Sequence::create(
            engine::DelayTime::create(0.5f), engine::CallFunc::create([this, life = lifeToken()] {
                if (life.expired()) return;
                if (game.layers[4]) game.layers[4]->setVisible(false);
                if (LayerGauge* en = gauge(kTagEnGauge)) en->setViewLine(false);
            })));
    }
    dimFrontObjects();
    const bool cleared = Playdata::getIns()->getQuestClear(game.questNo) != 0;
    auto done = [this, life = lifeToken()](bool) {
        if (!life.expired()) toResult();
    };
    LayerEvent* story = playStory(game.layers[1], quest.event.end, done, cleared);
    if (!story) {
        toResult();
        return;
    }
    story->setDimListener([this, life = lifeToken()] {
        if (!life.expired() && game.sceneNode) game.sceneNode->setPosition(kSceneLowered);
    });
}

void MngGame::dimFrontObjects() {
    for (Obj* obj : objList)
        if (game.layers[3] && obj->getParent() == game.layers[3]) obj->setOpacity(kSeeThrough);
}

void MngGame::fadeInObjects() {
    for (Obj* obj : objList) obj->runAction(engine::FadeIn::create(kObjectFadeIn));
}

void MngGame::viewEvent() {
    if (game.layers[4]) game.layers[4]->setVisible(true);
    if (Hero* hero = getHero()) hero->setVisible(true);
    for (const SDataQuestStandby& standby : quest.standby) {
        size_t index = 0;
        while (index < quest.enemies.size() && quest.enemies[index].no != standby.no) ++index;
        const uint32_t level = index < quest.enemies.size() ? quest.enemies[index].level : 0;
        Enemy* enemy = addGEnemy(static_cast<int>(index), standby.no, level, true, false, 0, true, nullptr);
        if (!enemy) continue;
        enemy->setPosition(static_cast<float>(standby.x), static_cast<float>(standby.y) + 150.0f);
        enemy->setScale(standby.scale);
        enemy->idle(false);
    }
    if (Enemy* bonus = getBonus()) bonus->setVisible(true);
}

void MngGame::viewChar(bool visible) {
    if (Hero* hero = getHero()) hero->setVisible(visible);
    if (Char* support = getSupport()) support->setVisible(visible);
    for (Enemy* enemy : enemyList) enemy->setVisible(visible);
    for (Enemy* mob : mobList) mob->setVisible(visible);
}

void MngGame::viewItem(bool visible) {
    for (Item* item : itemList) item->setVisible(visible);
    for (engine::Sprite* coin : goldList) coin->setVisible(visible);
}

void MngGame::showTitle(bool name) {
    if (!game.layers[5]) return;
    auto* band = engine::LayerColor::create(engine::Color4B(0, 0, 0, 255), 1136, 100);
    band->setPosition(engine::Vec2(0, 0));
    game.layers[5]->addChild(band, 0, kTagStoryBand);
    if (!name) return;
    engine::Label* label =
        engine::Label::createWithTTF(zrutil::Util::getIns()->getLocalized(quest.name), "cinecaption.ttf", 60);
    if (!label) return;
    label->setColor(engine::Color3B::WHITE);
    label->enableGlow(engine::Color4B(0, 0, 0, 128));
    label->setPosition(engine::Vec2(568, 650));
    label->setOpacity(0);
    band->addChild(label);
    label->runAction(engine::Sequence::create(engine::DelayTime::create(1.0f), engine::FadeIn::create(0.5f),
                                              engine::DelayTime::create(2.0f), engine::FadeOut::create(0.5f)));
    label->runAction(engine::Sequence::create(engine::DelayTime::create(3.5f), engine::ScaleBy::create(0.5f, 1.2f)));
}

}  // namespace zr
