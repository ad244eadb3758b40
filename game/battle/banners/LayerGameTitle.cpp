// The battle banner. Game over: the letters of its caption drop in one after another and bounce on one
// line; from 3 s on, the first touch marks the planet destroyed and leaves the battle for the result screen
// (a boosted or survival battle) or the stage map. Boss warning: "BOSS!!" springs in from the right, rests
// while its creator brings the boss in, and springs out to the left, taking the banner with it.

#include "game/battle/banners/LayerGameTitle.h"

#include <array>

#include "engine/actions/Actions.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouch.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/transitions/Transition.h"
#include "engine/text/Label.h"
#include "game/battle/manager/MngGame.h"
#include "game/common/media/Sound.h"
#include "game/data/records/CmUtil.h"
#include "game/data/save/Playdata.h"
#include "game/scenes/result/SceneResult.h"
#include "game/scenes/stage/SceneStage.h"

namespace zr {

namespace {
constexpr const char* kFont = "route159_heavyitalic.ttf";
constexpr float kFontSize = 100.0f;
constexpr int kCaptionZ = 100;
constexpr float kLine = 420.0f;
constexpr float kAbove = 740.0f;
constexpr float kTouchDelay = 3.0f;
constexpr ESoundBgm kGameOverMusic = static_cast<ESoundBgm>(7);

struct Piece {
    const char* text;
    float x;
};
// The wider gap between "t" and "F" is the space between the two words.
constexpr std::array<Piece, 12> kGameOver{{{"Q", 240}, {"u", 320}, {"e", 390}, {"s", 450}, {"t", 500}, {"F", 580},
                                           {"a", 640}, {"i", 690}, {"l", 730}, {"e", 790}, {"d", 860}, {"...", 960}}};

engine::Label* caption(const std::string& text, const engine::Color4B& colour) {
    engine::Label* label = engine::Label::createWithTTF(text, kFont, kFontSize);
    if (!label) return nullptr;
    label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    label->setTextColor(colour);
    label->enableShadow(engine::Color4B(0, 0, 0, 255), engine::Size(2.0f, -2.0f));
    return label;
}

/// The player leaves a lost battle: the planet of the battle is destroyed in the save data (also when a
/// sub-quest of it was played), then the result screen or the stage map.
void leaveLostBattle() {
    MngGame* mng = MngGame::getIns();
    const SGame& game = mng->getGame();
    // A manager without a set-up has no planet; a record for quest 0 would only clutter the save data.
    if (game.stageNo != 0) {
        Playdata::getIns()->setQuestStamina(game.stageNo, 0);
        Playdata::getIns()->setQuestState(game.stageNo, EQuestState::Destroy);
    }
    const SDataQuest* quest = CmUtil::getIns()->getDataQuest(game.questNo);
    const bool survival = quest && quest->mode == EQuestMode::Survival;
    engine::Director* director = engine::Director::getInstance();
    if (mng->getAtkBoost() || mng->getDefBoost() || mng->getAllBoost() || survival) {
        director->replaceScene(engine::TransitionFade::create(1.0f, SceneResult::createScene()));
        return;
    }
    director->purgeCachedData();
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    engine::TextureCache::getInstance()->removeAllTextures();
    director->replaceScene(engine::TransitionFade::create(1.0f, SceneStage::createScene()));
}
}  // namespace

LayerGameTitle* LayerGameTitle::createLayer(ELayerGameTitle kind, const std::function<void()>& callback) {
    auto* layer = new LayerGameTitle();
    if (!layer->init(kind, callback)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerGameTitle::init(ELayerGameTitle k, const std::function<void()>& cb) {
    const bool ok = LayerBase::init();
    if (!ok) return ok;
    setTag(kTagLayer);
    kind = k;
    callback = cb;
    if (kind == ELayerGameTitle::GameOver) buildGameOver();
    else if (kind == ELayerGameTitle::Boss) buildBoss();
    return ok;
}

void LayerGameTitle::buildGameOver() {
    Sound::getIns()->stop(ESoundSeNone);
    Sound::getIns()->play(kGameOverMusic, false);
    for (size_t i = 0; i < kGameOver.size(); ++i) {
        engine::Label* letter = caption(kGameOver[i].text, engine::Color4B(255, 255, 255, 255));
        if (!letter) continue;
        letter->setPosition(kGameOver[i].x, kAbove);
        addChild(letter, kCaptionZ);
        letter->runAction(engine::Sequence::create(
            engine::DelayTime::create(0.1f * static_cast<float>(i)),
            engine::EaseBounceOut::create(engine::MoveTo::create(1.0f, engine::Vec2(kGameOver[i].x, kLine)))));
    }
    runAction(engine::Sequence::create(engine::DelayTime::create(kTouchDelay), engine::CallFunc::create([this] {
        auto* listener = engine::EventListenerTouchAllAtOnce::create();
        listener->onTouchesBegan = [this](const std::vector<engine::Touch*>& touches) {
            if (touches.empty()) return;
            leaveLostBattle();
            // Last, since it drops this very handler: the battle is left once.
            engine::Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this);
        };
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    })));
}

void LayerGameTitle::buildBoss() {
    engine::Label* boss = caption("BOSS!!", engine::Color4B(255, 0, 0, 255));
    if (!boss) return;
    const float w = boss->getContentSize().width;
    boss->setPosition(1136.0f + w / 2.0f, kLine);
    addChild(boss, kCaptionZ);
    boss->runAction(engine::Sequence::create(
        engine::EaseElasticOut::create(engine::MoveTo::create(0.5f, engine::Vec2(568.0f, kLine)), 1.0f),
        engine::DelayTime::create(1.0f), engine::CallFunc::create([this] {
            if (callback) callback();
        }),
        engine::EaseElasticIn::create(engine::MoveTo::create(0.5f, engine::Vec2(-w / 2.0f, kLine)), 1.0f),
        engine::CallFunc::create([this] { removeFromParent(); })));
}

void LayerGameTitle::update(float dt) {
    LayerBase::update(dt);
    if (seq == 0) seqInit(dt);
}

void LayerGameTitle::seqInit(float) {
    if (step == 0) setStep(-1);
}

}  // namespace zr
