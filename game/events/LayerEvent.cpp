/*
 * Builds a story layer from a script number and drives it frame by frame: update looks up the
 * current sequence's member function in a table and calls it, and the scripts stage actors through
 * the helpers here. A scene ends in one of two ways, finish after a black has faded in or skip on
 * an armed touch, and both go through endWith. The ended flag is the shared guard that keeps the
 * late callbacks of one ending from acting after the other. Timed work sits either on the layer,
 * where skip stops it, or on a child node, where it runs on and must check for itself.
 */
#include "game/events/LayerEvent.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/base/WeakRef.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouch.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "game/actors/base/Char.h"
#include "game/battle/layers/LayerShadow.h"
#include "game/common/media/Sound.h"
#include "game/data/records/CmUtil.h"
#include "game/events/EventBattle.h"
#include "game/platform/AdMob.h"

namespace zr {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kBlackWidth = 1136.0f;
constexpr float kBlackHeight = 740.0f;
constexpr int kBlackZ = 100;

}  // namespace

LayerEvent* LayerEvent::createLayer(ESeqLayerEvent scene, const std::function<void(bool)>& callback, bool skippable) {
    // The new layer is deleted by hand while init can still fail; after autorelease the caller has
    // to add it to a parent or retain it to keep it.
    auto* layer = new LayerEvent();
    if (!layer->init(scene, callback, skippable)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerEvent::init(ESeqLayerEvent scene, const std::function<void(bool)>& callback, bool skippable) {
    if (!LayerBase::init()) return false;
    endCallback = callback;
    setTag(kTagLayer);
    // bannerHidden records that this layer hid the banner, so finish shows it again only in that
    // case.
    if (fb_admob::AdMob::getIns()->isAdMobBanner(0)) {
        bannerHidden = true;
        CmUtil::getIns()->hideAdBanner();
    }
    // Kept apart from seq because skip sets seq to 0, while the dialogue keys and getScript still
    // need the number the layer was created with.
    script = scene;
    setSeq(scene);
    // A bad or unwritten number only warns: init still succeeds, and update then finds no script
    // to run.
    if (scene < ESeqLayerEventInit || scene > ESeqLayerEventMax)
        engine::logWarn("LayerEvent", "no story scene " + std::to_string(scene) + ": nothing plays");
    else if (scene != ESeqLayerEventInit && !hasScript(scene))
        engine::logWarn("LayerEvent", "story scene " + std::to_string(scene) + " is not written yet: nothing plays");
    if (skippable) {
        auto* listener = engine::EventListenerTouchAllAtOnce::create();
        // Touches in the first kSkipArmTime seconds reach the listener but are ignored, as
        // skipArmed is set by the delayed action below.
        listener->onTouchesBegan = [this](const std::vector<engine::Touch*>&) {
            if (skipArmed) skip();
        };
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
        runAction(engine::Sequence::create(engine::DelayTime::create(kSkipArmTime),
                                           engine::CallFunc::create([this] { skipArmed = true; })));
    }
    if (LayerShadow* shadow = LayerShadow::createLayer()) addChild(shadow, -1);
    return true;
}

void LayerEvent::setDimListener(const std::function<void()>& listener) { dimListener = listener; }

void LayerEvent::onEnter() { LayerBase::onEnter(); }

void LayerEvent::onExit() { LayerBase::onExit(); }

LayerShadow* LayerEvent::getShadow() const {
    return dynamic_cast<LayerShadow*>(getChildByTag(LayerShadow::kTagLayer));
}

// Scenes come in start and end pairs, odd numbers starting. Scene 5 gives (5 + 1) / 2 = 3, so
// "serif_q3_s_"; scene 22 gives index (22 - 21) / 2 = 0, so "serif_q101_e_". Scenes 31 and 32
// break the pattern and are answered first.
std::string LayerEvent::keyPrefix(int32_t scene) {
    if (scene < 1 || scene > ESeqLayerEventMax) return "";
    if (scene == 31) return "serif_q10_p_";
    if (scene == 32) return "serif_q10_k_";
    static const int kLaterQuests[] = {101, 102, 103, 108, 312};  // scripts 21 to 30
    const int quest = scene <= 20 ? (scene + 1) / 2 : kLaterQuests[(scene - 21) / 2];
    return "serif_q" + std::to_string(quest) + (scene % 2 ? "_s_" : "_e_");
}

LayerEvent::Script LayerEvent::scriptOf(int32_t scene) {
    // One row a scene, by number; quest 9's start (17) is written with the later scenes.
    static const Script kScripts[ESeqLayerEventMax + 1] = {
        nullptr,
        &LayerEvent::seq1s,  &LayerEvent::seq1e,  &LayerEvent::seq2s,  &LayerEvent::seq2e,  &LayerEvent::seq3s,
        &LayerEvent::seq3e,  &LayerEvent::seq4s,  &LayerEvent::seq4e,  &LayerEvent::seq5s,  &LayerEvent::seq5e,
        &LayerEvent::seq6s,  &LayerEvent::seq6e,  &LayerEvent::seq7s,  &LayerEvent::seq7e,  &LayerEvent::seq8s,
        &LayerEvent::seq8e,  &LayerEvent::seq9s,  &LayerEvent::seq9e,  &LayerEvent::seq10s, &LayerEvent::seq10e,
        &LayerEvent::seq11s, &LayerEvent::seq11e, &LayerEvent::seq12s, &LayerEvent::seq12e, &LayerEvent::seq13s,
        &LayerEvent::seq13e, &LayerEvent::seq14s, &LayerEvent::seq14e, &LayerEvent::seq15s, &LayerEvent::seq15e,
        &LayerEvent::seq16p, &LayerEvent::seq16k,
    };
    // The range check must come before the lookup, since the number may come from outside; the row
    // order has to match the scene numbers.
    return scene > 0 && scene <= ESeqLayerEventMax ? kScripts[scene] : nullptr;
}

void LayerEvent::update(float dt) {
    LayerBase::update(dt);
    if (seq == ESeqLayerEventInit) seqInit(dt);
    else if (const Script run = scriptOf(seq)) (this->*run)(dt);
}

bool LayerEvent::hasScript(int32_t scene) { return scriptOf(scene) != nullptr; }

void LayerEvent::seqInit(float) {
    // Step -1 is the waiting state, so the sequence idles from its second frame on.
    if (step == 0) step = -1;
}

void LayerEvent::endWith(bool skipped) {
    if (ended) return;
    // Set before the callback runs, so a finish or skip made from inside it returns or calls back
    // no second time.
    ended = true;
    engine::RefPtr<LayerEvent> keep(this);  // the owner may remove the layer inside its callback
    if (endCallback) endCallback(skipped);
}

void LayerEvent::skip() {
    engine::RefPtr<LayerEvent> keep(this);  // the end callback may remove the layer
    engine::Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this);
    skipArmed = false;
    Sound::getIns()->stopBGM(false);
    Sound::getIns()->stop(ESoundSeNone);
    // Stops only actions on the layer itself; those on the blacks, actors and balloons go on and
    // rely on the ended checks.
    stopAllActions();
    endWith(true);
    setSeq(0);
}

engine::Node* LayerEvent::makeBlack() {
    engine::LayerColor* black = engine::LayerColor::create(engine::Color4B(0, 0, 0, 255), kBlackWidth, kBlackHeight);
    // Starts transparent so that the caller's FadeIn has something to fade from.
    black->setOpacity(0);
    black->setGlobalZOrder(1.0f);
    addChild(black, kBlackZ);
    return black;
}

void LayerEvent::dim(const std::function<void()>& work) {
    engine::Node* black = makeBlack();
    // The work runs about 0.52 s in (0.5 s fade plus one frame), so changes to the stage happen
    // behind full black; one more frame passes before the fade out. The sequence is on the black,
    // so a skip does not stop it.
    black->runAction(engine::Sequence::create(
        engine::FadeIn::create(kFadeTime), engine::DelayTime::create(kFrame), engine::CallFunc::create([this, work] {
            if (work) work();
            if (dimListener) dimListener();
        }),
        engine::DelayTime::create(kFrame), engine::FadeOut::create(kFadeTime)));
}

void LayerEvent::finish(bool fadeBack, bool showBattle) {
    if (ended) return;
    Sound::getIns()->stop(ESoundSeNone);
    engine::Node* black = makeBlack();
    // Weak because the closure belongs to an action of the black itself; a strong reference would
    // make the two keep each other alive.
    engine::WeakRef<engine::Node> weakBlack(black);
    // Without a fade back the layer and its opaque black stay in place after the callback, and
    // removing them is left to the owner.
    if (!fadeBack) {
        black->runAction(engine::Sequence::create(engine::FadeIn::create(kFadeTime), engine::CallFunc::create([this] {
                                                      // A skip during the fade has already called back, so
                                                      // the banner and the callback are both left alone.
                                                      if (ended) return;
                                                      if (bannerHidden) CmUtil::getIns()->showAdBanner();
                                                      endWith(false);
                                                  })));
        return;
    }
    black->runAction(engine::Sequence::create(
        engine::FadeIn::create(kFadeTime), engine::DelayTime::create(kFrame),
        engine::CallFunc::create([this, showBattle, weakBlack] {
            if (ended) {
                // Skipped while the black came in: the owner deals with the screen.
                if (engine::Node* b = weakBlack.get()) b->stopAllActions();
                // Stopping the actions also cancels the fade out and the removeFromParent at the
                // end of this sequence.
                return;
            }
            for (size_t i = 0; i < stagedNodes.size(); ++i) stagedNodes.at(i)->setVisible(false);
            if (showBattle) {
                eventViewChar(true);
                eventViewItem(true);
            }
            // Comes before endWith, whose callback may remove the layer; no member is touched
            // after it.
            if (bannerHidden) CmUtil::getIns()->showAdBanner();
            endWith(false);
        }),
        engine::DelayTime::create(kFrame), engine::FadeOut::create(kFadeTime),
        engine::CallFunc::create([this] { removeFromParent(); })));
}

// ---- Staging operations ----------------------------------------------------------------------------

Char* LayerEvent::adventHero() {
    se(39);
    particle("ps_black_hole_advent.plist", engine::Vec2(300, 250), 2.0f);
    // Placed without a shadow, since the hero is still invisible; the callback below registers him
    // when he appears.
    Char* hero = place(makeHero(1), engine::Vec2(300, kGroundY), EDirection::Right,
                       {kTagHero, 0, true, false, 1.0f});
    if (!hero) return nullptr;
    hero->idle(false);
    hero->setVisible(false);
    // The hero may be gone when the two seconds are over, so the closure holds him weakly.
    engine::WeakRef<Char> weak(hero);
    runAction(engine::Sequence::create(engine::DelayTime::create(2.0f), engine::CallFunc::create(live([this, weak] {
                                           Char* h = weak.get();
                                           if (!h) return;
                                           h->setVisible(true);
                                           // He opens from zero width at full height: visible at 2
                                           // s, full width at 3 s. The wait is on the layer, so a
                                           // skip in the first two seconds leaves him hidden.
                                           h->setScale(0.0f, 1.0f);
                                           h->runAction(engine::ScaleTo::create(1.0f, 1.0f));
                                           if (LayerShadow* shadow = getShadow()) shadow->add(h);
                                           particle("ps_flash.plist", engine::Vec2(300, 250), 1.0f);
                                       }))));
    return hero;
}

Char* LayerEvent::standHero(unsigned heroNo) {
    Char* hero = place(makeHero(heroNo), engine::Vec2(300, kGroundY), EDirection::Right, {kTagHero});
    if (hero) hero->idle(false);
    return hero;
}

Char* LayerEvent::standSupport() {
    Char* support = place(makeEnemy(1000), engine::Vec2(450, kGroundY), EDirection::Right, {kTagSupport});
    if (support) support->idle(false);
    return support;
}

Char* LayerEvent::standBoss(unsigned enemyNo) {
    SDataEnemy record;
    CmUtil::getIns()->getDataEnemy(enemyNo, record);
    // The record supplies x and scale; a scale of zero or less falls back to 1, so the boss cannot
    // vanish or flip through it.
    Char* boss = place(makeEnemy(enemyNo), engine::Vec2(static_cast<float>(record.boss.posX), kGroundY),
                       EDirection::Left, {kTagBoss, 0, true, true, record.boss.scale > 0 ? record.boss.scale : 1.0f});
    if (boss) boss->idle(false);
    return boss;
}

Char* LayerEvent::downBoss(unsigned enemyNo) {
    SDataEnemy record;
    CmUtil::getIns()->getDataEnemy(enemyNo, record);
    Char* boss = place(makeEnemy(enemyNo), engine::Vec2(static_cast<float>(record.boss.posX), kGroundY),
                       EDirection::Left, {kTagBoss, 0, true, true, record.boss.scale > 0 ? record.boss.scale : 1.0f});
    // The qualified name calls the base version of down even where the actor's class overrides it.
    if (boss) boss->Char::down();
    return boss;
}

void LayerEvent::explosionBoss(const std::function<void()>& done) {
    Char* boss = actor(kTagBoss);
    if (!boss) {
        engine::logWarn("LayerEvent", "explosionBoss: no staged boss");
        // done is dropped here, so a script that waits on it would stay at its step; blastBossThen
        // covers that case by running its callback at once.
        return;
    }
    blowUp(boss);
    // The wait runs on the boss node, which therefore has to stay in the layer, though hidden,
    // until done is called.
    afterOn(boss, 2.0f, done);
}

void LayerEvent::deathBoss() {
    Char* boss = actor(kTagBoss);
    if (!boss) return;
    boss->forceDeath();
    // The shadow is taken off by hand, as place registered the boss with the shadow layer
    // separately.
    if (LayerShadow* shadow = getShadow()) shadow->del(boss);
}

}  // namespace zr
