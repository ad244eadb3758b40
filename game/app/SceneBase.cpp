#include "game/app/SceneBase.h"

#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouch.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Director.h"
#include "game/data/loading/Package.h"
#include "game/data/save/Playdata.h"

namespace zr {

SceneBase::~SceneBase() {
    // A scene freed with the effect on must not leave its listener behind. The cleanup of layerZ3 may have
    // unregistered it already; the reference held here keeps the pointer valid for the check.
    if (tapListener) {
        if (engine::Director* director = engine::Director::peekInstance())
            director->getEventDispatcher()->removeEventListener(tapListener);
        tapListener->release();
        tapListener = nullptr;
    }
}

bool SceneBase::initScene(engine::Scene* engineScene) {
    if (!engineScene) return false;
    engineScene->setName("SceneBase");
    scene = engineScene;
    // The order matters: the scene layer must be the scene's second child, which is where the background
    // and foreground forwarding looks for it.
    layerZ0 = engine::Layer::create();
    scene->addChild(layerZ0, 0);
    scene->addChild(this, 1);
    layerZ2 = engine::Layer::create();
    scene->addChild(layerZ2, 2);
    layerZ3 = engine::Layer::create();
    scene->addChild(layerZ3, 3);
    layerZ4 = engine::Layer::create();
    scene->addChild(layerZ4, 4);
    return true;
}

bool SceneBase::init() { return engine::Layer::init(); }

void SceneBase::discard(SceneBase* layer) {
    if (layer->getParent()) layer->removeFromParent();
    layer->release();
}

void SceneBase::onEnter() {
    engine::Layer::onEnter();
    scheduleUpdate();
}

void SceneBase::onExit() {
    engine::Layer::onExit();
    unscheduleUpdate();
    // Also reached when a pause or tutorial scene is pushed over this one. Neither singleton is created
    // here: before the title has loaded the save, a new save data would be the new-game defaults.
    if (Playdata::existIns()) Playdata::getIns()->save(false);
    if (Package::existIns()) Package::getIns()->save(false);
}

void SceneBase::update(float dt) {
    if (baseSeq == 0) seqBaseInit(dt);
}

void SceneBase::seqBaseInit(float) {
    if (baseStep == 0) baseStep = -1;
}

void SceneBase::viewTouch(bool on) {
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    if (on) {
        if (tapListener || !layerZ3) return;
        auto* listener = engine::EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(false);
        engine::Layer* effects = layerZ3;
        listener->onTouchBegan = [effects](engine::Touch* touch) {
            if (auto* burst = engine::ParticleSystem::create(kTapEffectFile)) {
                burst->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
                burst->setAutoRemoveOnFinish(true);
                burst->setPosition(effects->convertTouchToNodeSpace(touch));
                effects->addChild(burst);
            }
            return false;  // never claims: the scene's own buttons still get the touch
        };
        dispatcher->addEventListenerWithSceneGraphPriority(listener, layerZ3);
        listener->retain();
        tapListener = listener;
    } else {
        if (!tapListener) return;
        dispatcher->removeEventListener(tapListener);
        tapListener->release();
        tapListener = nullptr;
        layerZ3->removeAllChildren();
    }
}

void SceneBase::appDidEnterBg() {
    if (Playdata::existIns()) Playdata::getIns()->save(false);
}

void SceneBase::appWillEnterFg() {}

}  // namespace zr
